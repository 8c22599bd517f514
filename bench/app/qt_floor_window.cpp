// The floor the program's start is measured against: a plain Qt window with a menu
// bar, a status bar and 30 widgets, which quits as soon as it has been painted once.
// `qt_floor_window FILE.DB` first reads the contact table's first record in key order (one
// keyed read, as SQLite's shell would) into the fields. MERRIVAN_FIRST_PAINT_FILE=FILE names a
// file made at the first paint, as the program's own marker.

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include <sqlite3.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

class QuitOnPaint : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            if (const QString marker = qEnvironmentVariable("MERRIVAN_FIRST_PAINT_FILE");
                !marker.isEmpty()) {
                std::ofstream(marker.toStdString()) << "painted\n";
            }
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool done_ = false;
};

// The first record of the contact table in `file`, by its key: the texts of its columns.
std::vector<QString> firstRecord(const char* file) {
    std::vector<QString> texts;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* read = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT * FROM MERRIVAN ORDER BY \"Company Name\", \"Phone "
                               "Number\", \"Type of Job\", \"Fax Number\" LIMIT 1",
                               -1, &read, nullptr) == SQLITE_OK &&
            sqlite3_step(read) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(read); ++c) {
                const unsigned char* text = sqlite3_column_text(read, c);
                texts.push_back(QString::fromUtf8(text ? reinterpret_cast<const char*>(text) : ""));
            }
        }
        sqlite3_finalize(read);
    }
    sqlite3_close(db);
    return texts;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Floor"));
    for (const char* title : {"&File", "&Edit", "&Movement", "&Help"}) {
        window.menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Item"));
    }
    auto* central = new QWidget;
    auto* form = new QFormLayout(central);
    const std::vector<QString> record = argc > 1 ? firstRecord(argv[1]) : std::vector<QString>();
    for (int i = 0; i < 15; ++i) {
        auto* field = new QLineEdit;
        if (static_cast<std::size_t>(i) < record.size()) {
            field->setText(record[static_cast<std::size_t>(i)]);
        }
        form->addRow(new QLabel(QStringLiteral("Field %1 :").arg(i)), field);
    }
    window.setCentralWidget(central);
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    QuitOnPaint quit;
    central->installEventFilter(&quit);
    window.show();
    return app.exec();
}
