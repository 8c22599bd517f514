// The main form's print command on the scripted desktop, printing real PDF files from the product
// layouts: which records each selection prints, in which order, the numbering walk, the answer
// table, and every way the command stops without printing.
#include <QGuiApplication>

#include <algorithm>

#include "app_fixture.h"
#include "merrivan/form/keys.h"
#include "merrivan/forms/print_command.h"
#include "merrivan/report/report_printer.h"
#include "merrivan/report/table_records.h"
#include "merrivan/testing/open_cursor.h"
#include "merrivan/testing/pdf_text.h"

namespace merrivan::forms {
namespace {

using testing::AppFixture;
namespace vk = form::vk;
namespace shift = form::shift;
namespace fs = std::filesystem;

// The application is a function-local static, built on the first call and kept to the end of the
// program; later calls do nothing. Qt keeps a reference to argc and uses argv for as long as the
// application lives, so both are static too. The name is a writable array because argv takes
// char*, not const char*.
void ensureGuiApplication() {
    static int argc = 1;
    static char name[] = "print_command_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// The scripted desktop, but printReport prints the layout from reports/ into a PDF file in the
// working directory, as the program does on a machine without a printer. A print result set
// with setPrintResult (a printer that fails) is returned without printing.
class PdfDesktop : public form::ScriptedDesktop {
  public:
    PdfDesktop(db::Session& session, fs::path pdfDir)
        : session_(session), pdfDir_(std::move(pdfDir)) {}

    // The base call comes first because it notes the report name: a print that fails still shows
    // in printCalls(), while pdfs grows only after a file was made. Comparing the two tells an
    // attempted print from a finished one.
    Status printReport(const std::string& reportName) override {
        if (Status s = ScriptedDesktop::printReport(reportName); !s)
            return s;
        report::PrintJob job;
        job.reportName = reportName;
        job.layoutDirs = {fs::path(MERRIVAN_SOURCE_DIR) / "reports"};
        job.pdfDirectory = pdfDir_;
        job.destination = report::Destination::kPdfFile;
        // The report's tables are opened through the fixture's own session, so a layout that reads
        // :PRIV:ANSWER.DB gets the answer the command has just written there.
        auto out = report::printReport(job, [this](const std::string& table) {
            return report::openTableRecords(session_, table);
        });
        if (!out)
            return out.status();
        pdfs.push_back(out->pdfFile);
        return Status::ok();
    }

    std::vector<fs::path> pdfs;

  private:
    // Held by reference, so the session must outlive this desktop.
    db::Session& session_;
    fs::path pdfDir_;
};

// Five contacts, written out of key order and with stale record numbers.
const std::vector<std::string> kCompanies = {"Acme Tools", "Birch & Sons", "Cobalt Labs",
                                             "Delta Freight", "Elm Street Bakery"};

class PrintCommand : public AppFixture {
  protected:
    std::unique_ptr<form::ScriptedDesktop> makeDesktop() override {
        ensureGuiApplication();
        // The raw pointer is taken before ownership passes to the caller, so that the tests can
        // reach pdfs, which the base type does not have.
        auto d = std::make_unique<PdfDesktop>(session(), workDir());
        pdf_ = d.get();
        return d;
    }

    PdfDesktop& printer() { return *pdf_; }

    // Not owned, and null until makeDesktop() has run.
    PdfDesktop* pdf_ = nullptr;

    // A failed ASSERT here leaves only this helper, not the test that called it; the test then
    // goes on with fewer records.
    void createFive() {
        ASSERT_TRUE(tables::createContactTableIfMissing(session()).isOk());
        db::Cursor c = merrivan::testing::openCursor(session(), "MERRIVAN.DB");
        ASSERT_TRUE(c.edit().isOk());
        // Indexes into kCompanies, which is itself in key order: Delta, Acme, Elm, Birch, Cobalt.
        // A report in order of entry would therefore differ from kCompanies.
        for (int i : {3, 0, 4, 1, 2}) {
            ASSERT_TRUE(c.insertRecord().isOk());
            ASSERT_TRUE(c.setValue("Company Name", kCompanies[i]).isOk());
            // Phone and date are derived from the index, so they identify the company: Cobalt Labs
            // is index 2 and gets 555-0102 and 3/3/1993.
            ASSERT_TRUE(c.setValue("Phone Number", "555-010" + std::to_string(i)).isOk());
            ASSERT_TRUE(c.setText("Contact Date", "3/" + std::to_string(i + 1) + "/1993").isOk());
            // Gives 90 down to 86 in key order. None lies in 1 to 5, so a range can find records
            // only if the command numbers the table first.
            ASSERT_TRUE(c.setValue("ThisRecNum", db::Value(90.0 - i)).isOk());
            ASSERT_TRUE(c.post().isOk());
        }
        ASSERT_TRUE(std::move(c).close().isOk());
    }

    form::FormHandle openMain() {
        auto f = open("mvmain");
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(f);
        clearPressed();
        return f;
    }

    // The companies the only PDF printed names, in the order printed.
    std::vector<std::string> printedCompanies(
        const std::vector<std::string>& candidates = kCompanies) {
        EXPECT_EQ(printer().pdfs.size(), 1u);
        // The EXPECT above does not stop the function, and back() on an empty vector is undefined.
        if (printer().pdfs.empty())
            return {};
        const std::string text = merrivan::testing::pdfText(printer().pdfs.back());
        std::vector<std::pair<size_t, std::string>> found;
        // Only names among the candidates can be found, each at its first place in the text. A
        // name printed twice is listed once, and a company that is not a candidate goes unnoticed.
        for (const std::string& name : candidates)
            if (size_t at = text.find(name); at != std::string::npos)
                found.emplace_back(at, name);
        // Pairs compare by offset first, which turns the order of the candidates into the order on
        // the page.
        std::sort(found.begin(), found.end());
        std::vector<std::string> out;
        for (auto& [at, name] : found) out.push_back(name);
        return out;
    }

    // Without a PDF this is empty, so a check that some text is absent would pass. Such a check
    // needs another one beside it that a PDF was made, as printedCompanies() does.
    std::string printedText() {
        return printer().pdfs.empty() ? "" : merrivan::testing::pdfText(printer().pdfs.back());
    }

    bool dialogOpened() {
        auto& o = desk().openedForms();
        // The list keeps forms that have since closed, so this still holds after the dialog was
        // cancelled.
        return std::find(o.begin(), o.end(), "PAPERBOX") != o.end();
    }
};

TEST_F(PrintCommand, F12WithTheDefaultsPrintsEveryRecordInFullInKeyOrder) {
    createFive();
    auto main = openMain();
    desk().key(vk::kF12).key(vk::kReturn);
    desk().runPending();
    EXPECT_EQ(desk().printCalls(), std::vector<std::string>{"MVMAIN"});
    EXPECT_EQ(printedCompanies(), kCompanies);
    const std::string text = printedText();
    EXPECT_NE(text.find("Merrivan Contacts"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 1 of 1"), std::string::npos) << text;
    EXPECT_NE(text.find("555-0102"), std::string::npos) << text;
    EXPECT_NE(text.find("3/3/1993"), std::string::npos) << text;
    EXPECT_EQ(column(":PRIV:ANSWER.DB", "Company Name"), kCompanies);
    EXPECT_TRUE(desk().boxes().empty());
    EXPECT_TRUE(desk().problems().empty());
}

TEST_F(PrintCommand, TheAnswerTableHoldsTheFifteenPrintedFieldsInTheirOrder) {
    createFive();
    auto main = openMain();
    // Goes in through the menu instead of F12; both must lead to the same dialog.
    desk().chooseMenu("&Print\tF12").key(vk::kReturn);
    desk().runPending();
    auto def = session().describe(":PRIV:ANSWER.DB");
    ASSERT_TRUE(def.isOk()) << def.status().message();
    std::vector<std::string> names;
    for (const auto& f : def->fields) names.push_back(f.name);
    // Comparing whole vectors fixes both the order and the number of fields: an extra field fails
    // as surely as a missing one.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Company Name", "Phone Number", "Fax Number", "Type of Job",
                                        "Address Line 1", "Address Line 2", "City", "State", "Zip",
                                        "Contact Name", "Contact Date", "Follow Up Date",
                                        "Response", "Input Date", "ThisRecNum"}));
}

TEST_F(PrintCommand, ARangeNumbersTheRecordsInKeyOrderAndPrintsThosePositions) {
    createFive();
    auto main = openMain();
    // Nothing picks the range explicitly: filling in From is enough to leave the default of all
    // records.
    desk()
        .focus("Company_Name")
        .key(vk::kF12)
        .focus("From")
        .type("2")
        .key(vk::kTab)
        .type("4")
        .key(vk::kReturn);
    desk().runPending();
    // The whole table is renumbered, not just the range: Acme Tools goes from 90 to 1, Elm Street
    // Bakery from 86 to 5.
    EXPECT_EQ(column("MERRIVAN.DB", "ThisRecNum"),
              (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(printedCompanies(),
              (std::vector<std::string>{"Birch & Sons", "Cobalt Labs", "Delta Freight"}));
    // The form must still show the record it was on before the numbering.
    EXPECT_EQ(main->recordNumber(), 1);
}

// No number is both at least 4 and at most 2, so the answer is empty. That is not treated as an
// error: the report is printed and says so itself.
TEST_F(PrintCommand, AReversedRangePrintsTheEmptyReport) {
    createFive();
    auto main = openMain();
    desk().key(vk::kF12).focus("From").type("4").key(vk::kTab).type("2").key(vk::kReturn);
    desk().runPending();
    EXPECT_EQ(desk().printCalls(), std::vector<std::string>{"MVMAIN"});
    EXPECT_TRUE(printedCompanies().empty());
    EXPECT_NE(printedText().find("No records were selected."), std::string::npos);
}

TEST_F(PrintCommand, CurrentRecordPrintsExactlyTheRecordOnScreenBesideABlankRecord) {
    createFive();
    {
        // A record blank in every field the query of the current record tests.
        db::Cursor c = merrivan::testing::openCursor(session(), "MERRIVAN.DB");
        ASSERT_TRUE(c.edit().isOk());
        ASSERT_TRUE(c.insertRecord().isOk());
        ASSERT_TRUE(c.setValue("City", "Blanktown").isOk());
        // There is no post() before this; closing the cursor is what writes the pending record.
        ASSERT_TRUE(std::move(c).close().isOk());
    }
    auto main = openMain();
    ASSERT_TRUE(main->moveToRecord(4).isOk());  // the blank record is first: 4 is Cobalt Labs
    ASSERT_EQ(main->object("Company_Name")->value(), "Cobalt Labs");
    // kA + 2 is the letter C, so this is Alt+C, which selects the current record in the dialog.
    desk().key(vk::kF12).key(vk::kA + 2, shift::kAlt).key(vk::kReturn);
    desk().runPending();
    EXPECT_EQ(printedCompanies(), std::vector<std::string>{"Cobalt Labs"});
    // The blank record has no company name for printedCompanies() to find, so its city is looked
    // for instead.
    EXPECT_EQ(printedText().find("Blanktown"), std::string::npos);
    EXPECT_EQ(column(":PRIV:ANSWER.DB", "Company Name"), std::vector<std::string>{"Cobalt Labs"});
    EXPECT_EQ(column(":PRIV:ANSWER.DB", "Phone Number"), std::vector<std::string>{"555-0102"});
    EXPECT_EQ(main->recordNumber(), 4);
}

TEST_F(PrintCommand, CurrentRecordOnANewBlankRecordPrintsThatBlankRecordAndStaysOnIt) {
    createFive();
    auto main = openMain();
    ASSERT_TRUE(main->moveToRecord(3).isOk());
    ASSERT_TRUE(main->insertRecord().isOk());  // Add Record: a blank new record before Cobalt Labs
    ASSERT_TRUE(main->isBlankNewRecord());
    const std::int64_t onScreen = main->recordNumber();
    desk().key(vk::kF12).key(vk::kA + 2, shift::kAlt).key(vk::kReturn);
    desk().runPending();
    EXPECT_EQ(desk().printCalls(), std::vector<std::string>{"MVMAIN"});
    EXPECT_EQ(printedCompanies(), std::vector<std::string>{});
    // One row with an empty name, not zero rows: the blank record itself was selected.
    EXPECT_EQ(column(":PRIV:ANSWER.DB", "Company Name"), std::vector<std::string>{""});
    EXPECT_TRUE(main->isBlankNewRecord());
    EXPECT_EQ(main->recordNumber(), onScreen);
    // Printing must not commit the blank record, so the table still has five.
    EXPECT_EQ(column("MERRIVAN.DB", "Company Name").size(), kCompanies.size());

    // Typed but not yet committed, the record is no longer blank: it is written and printed.
    desk().type("Fern Gardens");
    desk().key(vk::kF12).key(vk::kA + 2, shift::kAlt).key(vk::kReturn);
    desk().runPending();
    // Read from the answer table because this is the second PDF, and printedCompanies() expects
    // exactly one.
    EXPECT_EQ(column(":PRIV:ANSWER.DB", "Company Name"), std::vector<std::string>{"Fern Gardens"});
    EXPECT_EQ(column("MERRIVAN.DB", "Company Name").size(), kCompanies.size() + 1);
}

TEST_F(PrintCommand, ListFormatPrintsTheContactList) {
    createFive();
    auto main = openMain();
    // kA + 24 is the letter Y: Alt+Y switches from the full format to the list.
    desk().key(vk::kF12).key(vk::kA + 24, shift::kAlt).key(vk::kReturn);
    desk().runPending();
    EXPECT_EQ(desk().printCalls(), std::vector<std::string>{"MVMNLST"});
    EXPECT_EQ(printedCompanies(), kCompanies);
    EXPECT_NE(printedText().find("Merrivan Contact List"), std::string::npos);
}

TEST_F(PrintCommand, CancelAndAnEmptyTablePrintNothing) {
    createFive();
    auto main = openMain();
    desk().key(vk::kF12).key(vk::kEscape);
    desk().runPending();
    EXPECT_TRUE(dialogOpened());
    EXPECT_TRUE(desk().printCalls().empty());
    // Cancelling stops the command before the query, so no answer table is created.
    EXPECT_FALSE(session().exists(":PRIV:ANSWER.DB"));
    EXPECT_TRUE(desk().boxes().empty());

    // Starts over without the five contacts and with the recorded boxes and print calls cleared,
    // so the counts below begin at zero.
    restart();
    ASSERT_TRUE(tables::createContactTableIfMissing(session()).isOk());  // there, but empty
    main = openMain();
    ASSERT_EQ(main->recordCount(), 0);
    ASSERT_TRUE(main->pressButton("PrintBtn").isOk());
    ASSERT_EQ(desk().boxes().size(), 1u);
    EXPECT_EQ(desk().boxes()[0].kind, form::ScriptedDesktop::BoxKind::kMessage);
    EXPECT_EQ(desk().boxes()[0].title, "Print error");
    EXPECT_EQ(desk().boxes()[0].text, "No records to print");
    EXPECT_FALSE(dialogOpened());
    EXPECT_TRUE(desk().printCalls().empty());

    // A first use: the new table's blank record on screen is no record to print.
    restart();
    main = openMain();
    ASSERT_EQ(main->recordCount(), 1);
    desk().key(vk::kF12);
    desk().runPending();
    ASSERT_EQ(desk().boxes().size(), 1u);
    EXPECT_EQ(desk().boxes()[0].text, "No records to print");
    EXPECT_FALSE(dialogOpened());
    EXPECT_TRUE(desk().printCalls().empty());
    EXPECT_TRUE(column("MERRIVAN.DB", "Company Name").empty());
}

TEST_F(PrintCommand, APrinterThatFailsIsReported) {
    createFive();
    auto main = openMain();
    // The status message names the printer, but the user must see only the command's fixed text.
    desk().setPrintResult(
        Status::error(ErrorCode::kIo, "The printer Office could not print the report MVMAIN."));
    desk().key(vk::kF12).key(vk::kReturn);
    desk().runPending();
    EXPECT_EQ(desk().printCalls(), std::vector<std::string>{"MVMAIN"});
    ASSERT_EQ(desk().boxes().size(), 1u);
    EXPECT_EQ(desk().boxes()[0].kind, form::ScriptedDesktop::BoxKind::kError);
    // Capital E here, unlike the "Print error" title used when there are no records; both are
    // compared exactly.
    EXPECT_EQ(desk().boxes()[0].title, "Print Error");
    EXPECT_EQ(desk().boxes()[0].text, "Can not print records");
}

TEST_F(PrintCommand, ARangeWithoutBothEndsPrintsNothingNotEvenTheLastAnswer) {
    createFive();
    auto main = openMain();
    desk().key(vk::kF12).key(vk::kReturn);  // all five: the answer table holds them
    desk().runPending();
    ASSERT_EQ(printer().pdfs.size(), 1u);
    desk().key(vk::kF12).focus("From").type("2").key(vk::kReturn);
    desk().runPending();
    // The single call is the one from the first print; the second attempt must not reach the
    // printer, although the answer table still holds five printable records.
    EXPECT_EQ(desk().printCalls(), std::vector<std::string>{"MVMAIN"});
    EXPECT_EQ(printer().pdfs.size(), 1u);
    ASSERT_EQ(desk().boxes().size(), 1u);
    EXPECT_EQ(desk().boxes()[0].title, "Print Error");
    EXPECT_EQ(desk().boxes()[0].text,
              "Can not print records: a range needs both a From and a To record number.");
}

TEST_F(PrintCommand, ARecordBeingEditedIsWrittenAndNumberedBeforeARange) {
    createFive();
    auto main = openMain();
    ASSERT_TRUE(main->lastRecord().isOk());  // Elm Street Bakery, renamed to sort first
    desk().focus("Company_Name").key(vk::kEnd);
    // "Elm Street Bakery" has 17 characters, so this empties the field from its end.
    for (int i = 0; i < 17; ++i) desk().key(vk::kBack);
    desk()
        .type("Aardvark Print Co")
        .key(vk::kF12)
        .focus("From")
        .type("1")
        .key(vk::kTab)
        .type("1")
        .key(vk::kReturn);
    desk().runPending();
    EXPECT_EQ(column("MERRIVAN.DB", "Company Name"),
              (std::vector<std::string>{"Aardvark Print Co", "Acme Tools", "Birch & Sons",
                                        "Cobalt Labs", "Delta Freight"}));
    EXPECT_EQ(column("MERRIVAN.DB", "ThisRecNum"),
              (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    // Were the numbers given before the edit was written, position 1 would be Acme Tools. It is a
    // candidate so that printing it would show.
    EXPECT_EQ(printedCompanies({"Aardvark Print Co", "Acme Tools"}),
              std::vector<std::string>{"Aardvark Print Co"});
    // The rename moves the record from last to first in key order, and the form must follow it
    // there.
    EXPECT_EQ(main->object("Company_Name")->value(), "Aardvark Print Co");
    EXPECT_TRUE(desk().problems().empty());
}

TEST(PrintCommandParts, TheListReportOfEachReportKind) {
    // Both ends of each band, 1 to 10, 11 to 20 and 21 to 30, and the values just outside, which
    // have no list report.
    const std::vector<std::pair<long long, std::optional<std::string>>> cases = {
        {0, std::nullopt}, {1, "MVADRLST"}, {10, "MVADRLST"},   {11, "MVPHNLST"},  {20, "MVPHNLST"},
        {21, "MVMNLST"},   {30, "MVMNLST"}, {31, std::nullopt}, {-1, std::nullopt}};
    for (const auto& [which, report] : cases) EXPECT_EQ(listReportForKind(which), report) << which;
}

}  // namespace
}  // namespace merrivan::forms
