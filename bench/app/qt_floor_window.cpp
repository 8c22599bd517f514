// The floor the program's start is measured against: a plain Qt window with a menu
// bar, a status bar and 30 widgets, which quits as soon as it has been painted once.

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

namespace {

class QuitOnPaint : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool done_ = false;
};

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
    for (int i = 0; i < 15; ++i) {
        form->addRow(new QLabel(QStringLiteral("Field %1 :").arg(i)), new QLineEdit);
    }
    window.setCentralWidget(central);
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    QuitOnPaint quit;
    central->installEventFilter(&quit);
    window.show();
    return app.exec();
}
