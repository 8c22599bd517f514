/*
 * Runs printReport from start to finish on layouts written to a temporary folder and records held
 * in memory, then reads the PDF back as text. A PrintJob carries the name, folders and fixed
 * clock, and a RecordOpener supplies the rows once the layout has named its table. The tests cover
 * a report of several pages, one with no records, and failures along the way from finding the
 * layout to writing the file. The Qt application has to exist before printing, so they call app()
 * first.
 */
#include "merrivan/report/report_printer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <memory>

#include "merrivan/testing/pdf_text.h"
#include "merrivan/testing/temp_dir.h"

namespace merrivan::report {
namespace {

using merrivan::testing::pdfText;
using merrivan::testing::TempDir;

// Made once and shared by the tests of this program, since Qt allows one application object at a
// time. The arguments are static because Qt refers to them for as long as the application lives.
QGuiApplication& app() {
    static int argc = 1;
    static char name[] = "report_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication a(argc, argv);
    return a;
}

// The rows passed to rows() list their values in this order. A layout field with any other name is
// refused.
const std::vector<std::string> kFields = {"Company Name", "Phone Number", "City"};

// Builds an opener that hands out a new source over the same rows at each call, whatever table is
// asked for. The rows are captured by copy, so the caller's list may go; askedTable is only a
// pointer, so its string must outlive the opener.
RecordOpener rows(std::vector<std::vector<std::string>> records,
                  std::string* askedTable = nullptr) {
    return
        [records, askedTable](const std::string& table) -> Result<std::unique_ptr<RecordSource>> {
            if (askedTable != nullptr) {
                *askedTable = table;
            }
            return std::unique_ptr<RecordSource>(new MemoryRecordSource(kFields, records));
        };
}

// No paper, margin or empty line is given, so the tests that print this also rely on the defaults:
// letter paper, half-inch margins and the standard text for an empty report.
const char* kList = R"(report PHONES
title "Phone List"
table ":PRIV:ANSWER.DB"
header 700
  text 0 0 5000 300 "{title}" size=14 bold
  text 5000 0 5000 300 "Page {page} of {pages}" align=right
  text 0 320 5000 260 "Printed {date}"
record 260
  field 0 0 4000 260 "Company Name"
  field 4000 0 2000 260 "Phone Number"
  field 6000 0 2000 260 "City"
)";

PrintJob pdfJob(const TempDir& dir, const std::string& name) {
    PrintJob job;
    job.reportName = name;
    // The first folder does not exist, so the search has to carry on to the second, and a failed
    // search has to name both in this order.
    job.layoutDirs = {dir.path() / "missing", dir.path()};
    job.pdfDirectory = dir.path();
    job.destination = Destination::kPdfFile;
    job.now = QDateTime(QDate(2024, 3, 1), QTime(14, 25, 1));
    return job;
}

TEST(ReportPrinter, PrintsEveryRecordToATimeStampedPdf) {
    app();
    TempDir dir;
    dir.write("phones.rdl", kList);  // found whatever the case of the name
    std::vector<std::vector<std::string>> records;
    for (int i = 1; i <= 120; ++i) {
        // Even-numbered records have a blank city, so blank values pass through printing too.
        records.push_back({"Company " + std::to_string(i), "555-01" + std::to_string(i),
                           i % 2 ? "Springfield" : ""});
    }
    std::string table;
    PrintJob job = pdfJob(dir, "PHONES");
    std::vector<std::pair<int, int>> progress;  // told before each page: page, pages
    job.onPage = [&progress](int page, int pages) { progress.emplace_back(page, pages); };
    Result<PrintOutcome> out = printReport(job, rows(records, &table));
    ASSERT_TRUE(out) << out.status().message();
    // The total is known before the first page: 120 records at 52 a page make 52 + 52 + 16, hence
    // 3 at each call.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(table, ":PRIV:ANSWER.DB");
    EXPECT_EQ(out->pdfFile, dir.path() / "PHONES-20240301-142501.pdf");
    EXPECT_EQ(out->describe("PHONES"),
              "PHONES printed to " + (dir.path() / "PHONES-20240301-142501.pdf").string() + ".");

    std::string text = pdfText(out->pdfFile);
    EXPECT_NE(text.find("Phone List"), std::string::npos);
    EXPECT_NE(text.find("Printed 3/1/2024"), std::string::npos);
    // One record from each page: 1 to 52 are on the first, 53 to 104 on the second and the rest on
    // the third. The space after the number keeps "Company 1" from being found inside "Company
    // 120".
    for (int i : {1, 57, 120}) {
        std::string company = "Company " + std::to_string(i) + " ";
        EXPECT_NE(text.find(company), std::string::npos) << company;
    }
    EXPECT_NE(text.find("555-01120"), std::string::npos);
    // Letter paper, half-inch margins: (14400 - 700) / 260 = 52 records a page.
    EXPECT_NE(text.find("Page 3 of 3"), std::string::npos);
    EXPECT_EQ(text.find("Page 4"), std::string::npos);

    // A second print in the same second does not overwrite the first.
    Result<PrintOutcome> again = printReport(pdfJob(dir, "PHONES"), rows(records));
    ASSERT_TRUE(again);
    // The clock is fixed, so both prints ask for the same file name and the second receives a
    // number.
    EXPECT_EQ(again->pdfFile, dir.path() / "PHONES-20240301-142501-2.pdf");
}

TEST(ReportPrinter, NoRecordsPrintsTheHeaderAndTheEmptyText) {
    app();
    TempDir dir;
    dir.write("PHONES.RDL", kList);
    // An empty list is a success, not an error: one page comes out, with the text in place of
    // records.
    Result<PrintOutcome> out = printReport(pdfJob(dir, "PHONES"), rows({}));
    ASSERT_TRUE(out) << out.status().message();
    std::string text = pdfText(out->pdfFile);
    EXPECT_NE(text.find("Page 1 of 1"), std::string::npos);
    EXPECT_NE(text.find("No records were selected."), std::string::npos);
}

TEST(ReportPrinter, FailuresReachTheCallerAndLeaveNoFile) {
    app();
    TempDir dir;
    dir.write("BROKEN.RDL",
              "report BROKEN\ntable \"T\"\nrecord 100\n  field 0 0 10 200 \"City\"\n");
    dir.write("WRONGFIELD.RDL",
              "report WRONGFIELD\ntable \"T\"\nrecord 300\n  field 0 0 10 200 \"Cty\"\n");
    dir.write("TOOWIDE.RDL",
              "report TOOWIDE\ntable \"T\"\nrecord 300\n  field 0 0 20000 200 \"City\"\n");
    // The cases fail at successive stages: finding the file, parsing it, matching its fields to
    // the table and fitting it on the page. The 10800 twips are letter width, 12240, less two
    // margins of 720.
    struct Case {
        std::string report;
        std::string message;
    } cases[] = {
        {"NOSUCH", "The report layout NOSUCH.RDL was not found (looked in " +
                       (dir.path() / "missing").string() + ", " + dir.path().string() + ")."},
        {"BROKEN", "BROKEN.RDL, line 4: the item reaches below the record band (200 > 100 twips)."},
        {"WRONGFIELD", "WRONGFIELD.RDL, line 4: the table T has no field \"Cty\"."},
        {"TOOWIDE", "TOOWIDE.RDL, line 4: the item is wider than the page (20000 > 10800 twips)."},
    };
    for (const Case& c : cases) {
        Result<PrintOutcome> out = printReport(pdfJob(dir, c.report), rows({{"A", "1", "B"}}));
        ASSERT_FALSE(out) << c.report;
        EXPECT_EQ(out.status().message(), c.message);
    }
    // The opener's own error must reach the caller word for word, with nothing added about the
    // report.
    RecordOpener unreadable = [](const std::string&) -> Result<std::unique_ptr<RecordSource>> {
        return Status::error(ErrorCode::kNotFound, "The table :PRIV:ANSWER.DB does not exist.");
    };
    dir.write("PHONES.RDL", kList);
    Result<PrintOutcome> out = printReport(pdfJob(dir, "PHONES"), unreadable);
    ASSERT_FALSE(out);
    EXPECT_EQ(out.status().message(), "The table :PRIV:ANSWER.DB does not exist.");

    // Layout and records are good here, so the output folder is what fails. It is reported as
    // missing, not created.
    PrintJob nowhere = pdfJob(dir, "PHONES");
    nowhere.pdfDirectory = dir.path() / "gone";
    out = printReport(nowhere, rows({}));
    ASSERT_FALSE(out);
    EXPECT_EQ(out.status().message(), "The report PHONES could not be written: the folder " +
                                          (dir.path() / "gone").string() + " does not exist.");
    // Checked after all the failures together, so a partial file left by one of them would be
    // found here.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_NE(entry.path().extension(), ".pdf") << entry.path();
    }
}

}  // namespace
}  // namespace merrivan::report
