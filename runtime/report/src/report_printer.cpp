/*
 * Takes a print job from a report name to a printed report or a PDF file. printReport loads the
 * layout, opens the records of the table that the layout names, checks the fields and then chooses
 * the output; the first error ends the job. Both outputs set the page layout on their device
 * before they call renderReport, which reads the printable area from it. The outcome carries a
 * printer name or a PDF path, and describe() tells the two apart by whether the printer name is
 * empty.
 */
#include "merrivan/report/report_printer.h"

#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <system_error>

#include "merrivan/find_file.h"
#include "merrivan/report/layout_parser.h"
#include "merrivan/report/renderer.h"

namespace merrivan::report {
namespace {

// A file name in `dir` that does not exist yet: NAME-yyyyMMdd-HHmmss.pdf, then -2, -3 ...
std::filesystem::path freshPdfName(const std::filesystem::path& dir, const std::string& name,
                                   const QDateTime& now) {
    // The time goes down to the second, so two prints of one report within the same second would
    // share a name; the second of them gets "-2".
    std::string stem = name + "-" + now.toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
    std::filesystem::path p = dir / (stem + ".pdf");
    for (int n = 2; std::filesystem::exists(p); ++n) {
        p = dir / (stem + "-" + std::to_string(n) + ".pdf");
    }
    return p;
}

Result<PrintOutcome> printToPdf(const Layout& layout, RecordSource& records, const PrintJob& job) {
    std::error_code ec;
    // With the error code passed in, a folder that cannot be examined counts as missing instead of
    // throwing.
    if (!std::filesystem::is_directory(job.pdfDirectory, ec)) {
        return Status::error(ErrorCode::kIo, "The report " + job.reportName +
                                                 " could not be written: the folder " +
                                                 job.pdfDirectory.string() + " does not exist.");
    }
    std::filesystem::path file = freshPdfName(job.pdfDirectory, job.reportName, job.now);
    // Declared outside the block so that it outlives the writer. The writer's destruction at the
    // end of the block lets go of the file before it is examined or removed below.
    Status status;
    {
        QPdfWriter writer(QString::fromStdString(file.string()));
        writer.setCreator(QStringLiteral("Merrivan"));
        writer.setTitle(QString::fromStdString(layout.title.empty() ? layout.name : layout.title));
        // Has to precede the rendering, which derives its scale from the device's resolution: 1440
        // twips become 600 pixels.
        writer.setResolution(600);
        applyPageLayout(layout, writer);
        status = renderReport(layout, records, writer,
                              RenderContext{dateText(job.now.date()), job.onPage});
    }
    if (!status) {
        // Removes a partly written PDF. The outcome of the removal is not looked at, so the caller
        // gets the rendering error.
        std::filesystem::remove(file, ec);
        return status;
    }
    // A rendering without errors is not taken as proof of a file: it must exist on disk and not be
    // empty.
    if (!std::filesystem::exists(file, ec) || std::filesystem::file_size(file, ec) == 0) {
        std::filesystem::remove(file, ec);
        return Status::error(ErrorCode::kIo, "The report " + job.reportName +
                                                 " could not be written to " + file.string() + ".");
    }
    PrintOutcome out;
    out.pdfFile = file;
    return out;
}

Result<PrintOutcome> printToPrinter(const Layout& layout, RecordSource& records,
                                    const PrintJob& job, const QPrinterInfo& info) {
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(job.reportName));
    applyPageLayout(layout, printer);
    Status status =
        renderReport(layout, records, printer, RenderContext{dateText(job.now.date()), job.onPage});
    std::string name = info.printerName().toStdString();
    // Rendering may fail after some pages are painted, so the print run is aborted instead of
    // being ended like a complete report.
    if (!status) {
        printer.abort();
        return status;
    }
    // The printer's state can report a failure that the painting calls did not, hence this second
    // test after a successful rendering.
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted) {
        return Status::error(
            ErrorCode::kIo,
            "The printer " + name + " could not print the report " + job.reportName + ".");
    }
    PrintOutcome out;
    out.printerName = name;
    return out;
}

}  // namespace

std::string PrintOutcome::describe(const std::string& reportName) const {
    if (!printerName.empty()) {
        return reportName + " sent to the printer " + printerName + ".";
    }
    return reportName + " printed to " + pdfFile.string() + ".";
}

// Month, day, year without leading zeros: the seventh of March starts with "3/7/". This text
// replaces "{date}" in report headers.
std::string dateText(const QDate& date) {
    return std::to_string(date.month()) + "/" + std::to_string(date.day()) + "/" +
           std::to_string(date.year());
}

Result<std::filesystem::path> findLayout(const std::string& reportName,
                                         const std::vector<std::filesystem::path>& dirs) {
    return findFileAnyCase(reportName + ".RDL", dirs, "report layout");
}

Result<PrintOutcome> printReport(const PrintJob& job, const RecordOpener& openRecords) {
    Result<std::filesystem::path> path = findLayout(job.reportName, job.layoutDirs);
    if (!path) {
        return path.status();
    }
    Result<Layout> layout = loadLayout(path->string());
    if (!layout) {
        return layout.status();
    }
    Result<std::unique_ptr<RecordSource>> records = openRecords(layout->table);
    if (!records) {
        return records.status();
    }
    // renderReport makes the same check, but here it comes before an output is chosen, so a layout
    // with an unknown field fails without a printer or a PDF file being opened.
    if (Status s = checkFields(layout.value(), records.value()->fieldNames()); !s) {
        return s;
    }
    if (job.destination == Destination::kDefaultPrinter) {
        QPrinterInfo info = QPrinterInfo::defaultPrinter();
        // Without a default printer the job falls through to the PDF below instead of failing.
        if (!info.isNull()) {
            return printToPrinter(layout.value(), *records.value(), job, info);
        }
    }
    return printToPdf(layout.value(), *records.value(), job);
}

}  // namespace merrivan::report
