#include "merrivan/report/pdf_file.h"

#include <QApplication>
#include <QPdfWriter>

#include <memory>
#include <system_error>

namespace merrivan::report {

namespace {

// Qt's notes on a headless run (no XDG_RUNTIME_DIR, ...) are not the user's business here: the
// outcome comes back as a Status.
void quietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// A Qt application for painting, made on the offscreen platform for the length of one PDF when
// the program has none: a widgets one, since a lead page may hold a chart (monthly_chart.h).
class HeadlessGui {
  public:
    HeadlessGui() {
        if (QCoreApplication::instance() != nullptr) {
            return;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
        previous_ = qInstallMessageHandler(quietMessages);
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    ~HeadlessGui() {
        if (app_) {
            app_.reset();
            qInstallMessageHandler(previous_);
        }
    }
    HeadlessGui(const HeadlessGui&) = delete;
    HeadlessGui& operator=(const HeadlessGui&) = delete;

  private:
    int argc_ = 1;
    char name_[9] = "merrivan";
    char* argv_[2] = {name_, nullptr};
    QtMessageHandler previous_ = nullptr;
    std::unique_ptr<QApplication> app_;
};

}  // namespace

Status writeReportPdf(const Layout& layout, RecordSource& records, const RenderContext& context,
                      const std::filesystem::path& file) {
    if (Status fields = checkFields(layout, records.fieldNames()); !fields) {
        return fields;
    }
    HeadlessGui gui;
    Status status;
    {
        QPdfWriter writer(QString::fromStdString(file.string()));
        writer.setCreator(QStringLiteral("Merrivan"));
        writer.setTitle(QString::fromStdString(layout.title));
        writer.setResolution(600);
        applyPageLayout(layout, writer);
        status = renderReport(layout, records, writer, context);
    }
    std::error_code ec;
    if (status &&
        (!std::filesystem::exists(file, ec) || std::filesystem::file_size(file, ec) == 0)) {
        status = Status::error(ErrorCode::kIo, file.string() + " could not be written.");
    }
    if (!status) {
        std::filesystem::remove(file, ec);
    }
    return status;
}

}  // namespace merrivan::report
