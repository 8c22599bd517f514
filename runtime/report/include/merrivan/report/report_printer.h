#pragma once
// Prints a report module by name with default settings: no dialog, the system's
// default printer, or, where no printer is set up, a PDF file in the working
// directory named after the report and the time ("MVMAIN-20240301-142501.pdf").

#include <QDateTime>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "merrivan/report/record_source.h"
#include "merrivan/report/renderer.h"
#include "merrivan/status.h"

namespace merrivan::report {

enum class Destination {
    kDefaultPrinter,  // the system's default printer; a PDF file when there is none
    kPdfFile,         // always a PDF file (tests, and a machine without printing)
};

struct PrintJob {
    std::string reportName;                         // "MVMAIN"; the layout is NAME.RDL
    std::vector<std::filesystem::path> layoutDirs;  // searched in order for NAME.RDL
    std::filesystem::path pdfDirectory;             // where a PDF file is written
    Destination destination = Destination::kDefaultPrinter;
    QDateTime now = QDateTime::currentDateTime();  // the header's date and the file's time stamp
    PageProgress onPage = nullptr;                 // told before each page (renderer.h)
};

struct PrintOutcome {
    std::string printerName;        // the printer the job went to, or "" for a PDF file
    std::filesystem::path pdfFile;  // the PDF written, or empty for a printer
    // A sentence for the status line, naming the whole path of a PDF file so that the user can
    // find it: "MVMAIN printed to /home/ann/jobs/MVMAIN-20240301-142501.pdf."
    std::string describe(const std::string& reportName) const;
};

// Opens the records of the table a layout names (e.g. ":PRIV:ANSWER.DB").
using RecordOpener = std::function<Result<std::unique_ptr<RecordSource>>(const std::string& table)>;

// Finds NAME.RDL (any case) in the first directory that has it (findFileAnyCase,
// find_file.h); kNotFound: "The report layout NAME.RDL was not found (looked in A, B)."
Result<std::filesystem::path> findLayout(const std::string& reportName,
                                         const std::vector<std::filesystem::path>& dirs);

// A missing or broken layout, an unreadable table, a field the table lacks, a page
// that cannot hold the layout, or a printer that fails are errors; nothing is
// reported as printed then. A PDF left half-written by a failure is removed.
Result<PrintOutcome> printReport(const PrintJob& job, const RecordOpener& openRecords);

// The runtime's date text for `date`: M/D/YYYY (3/1/1993).
std::string dateText(const QDate& date);

}  // namespace merrivan::report
