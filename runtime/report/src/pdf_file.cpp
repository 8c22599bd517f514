/*
 * Renders a report through a QPdfWriter, then judges success by the file on disk as well as by the
 * returned status.
 */
#include "merrivan/report/pdf_file.h"

#include <QPdfWriter>

#include <system_error>

#include "src/headless_gui.h"

namespace merrivan::report {

Status writeReportPdf(const Layout& layout, RecordSource& records, const RenderContext& context,
                      const std::filesystem::path& file) {
    // Returns before the writer exists, so an earlier PDF survives a missing field.
    if (Status fields = checkFields(layout, records.fieldNames()); !fields) {
        return fields;
    }
    HeadlessGui gui;
    Status status;
    {
        // The writer is destroyed at the end of this scope, before the file is measured or
        // removed.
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
