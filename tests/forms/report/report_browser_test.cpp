// The report browser on the scripted desktop, opened by the Report command over the fixture
// table ("All Information" by Company Name, so report record n is contact record n): edits
// marked and written back on Return and on every other way out, the refused and the missing
// record, the menu bar, the keys and the buttons.
#include "report_fixture.h"

#include <filesystem>
#include <optional>

#include "merrivan/db/session.h"
#include "merrivan/db/transaction.h"
#include "merrivan/form/keys.h"
#include "merrivan/forms/report_browser.h"
#include "merrivan/tables/tables.h"
#include "merrivan/testing/open_cursor.h"

namespace merrivan::forms {
namespace {

using testing::ReportFixture;

class ReportBrowser : public ReportFixture {
  protected:
    form::FormHandle main;

    // Runs the Report command with the dialog's first choices; `inBrowser` queues the steps
    // taken in the browser (which end it, or not).
    void report(const std::function<void()>& inBrowser) {
        if (!main) {
            createFixtureContacts();
            main = open("mvmain");
            ASSERT_TRUE(main);
        }
        desk().key(form::vk::kReturn);
        inBrowser();
        ASSERT_TRUE(main->pressButton("ReportBtn").isOk());
        EXPECT_TRUE(desk().problems().empty()) << desk().problems().front();
    }

    form::Form& browser() { return *openForm("MVREPORT"); }
};

TEST_F(ReportBrowser, AnEditInTheThirdRecordIsWrittenBackToExactlyItsContactRecord) {
    report([&] {
        desk().click("Plus1Btn").click("Plus1Btn").focus("Response").type("Interview");
        desk().then([&] {
            EXPECT_EQ(browser().recordNumber(), 3);
            EXPECT_EQ(browser().object("ModRec")->value(), "N");  // the typing is not in yet
        });
        desk().focus("City");  // the typing goes in: the record is marked
        desk().then([&] { EXPECT_EQ(browser().object("ModRec")->value(), "Y"); });
        desk().click("btnReturn");
    });
    EXPECT_EQ(openForm("MVREPORT"), nullptr);
    EXPECT_EQ(column("MERRIVAN", "Response"),
              (std::vector<std::string>{"", "", "Interview", "", "", "", "", ""}));
    EXPECT_EQ(column("MERRIVAN", "ModRec"),
              (std::vector<std::string>{"N", "N", "Y", "N", "N", "N", "N", "N"}));
    EXPECT_TRUE(desk().boxes().empty());
    // The main form shows what was written (it stands on its first record).
    EXPECT_EQ(main->object("Company_Name")->value(), "Alpha");
    ASSERT_TRUE(main->moveToRecord(3).isOk());
    EXPECT_EQ(main->object("Response")->value(), "Interview");
}

TEST_F(ReportBrowser, AChangedCompanyNameMovesTheContactRecordToItsNewPlace) {
    report([&] {
        desk().focus("Company_Name").key(form::vk::kEnd);
        for (int i = 0; i < 5; ++i) desk().key(form::vk::kBack);
        desk().type("Zulu").click("btnReturn");
    });
    EXPECT_EQ(column("MERRIVAN", "Company Name"),
              (std::vector<std::string>{"Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf",
                                        "Hotel", "Zulu"}));
}

TEST_F(ReportBrowser, NoEditsWriteNothing) {
    createFixtureContacts();
    main = open("mvmain");
    db::TableMark before;
    report([&] {
        desk().then([&] { before = session().mark("MERRIVAN").value(); });
        desk().click("EndBtn").click("Minus10Btn").chooseMenu("&Return");
    });
    EXPECT_EQ(session().mark("MERRIVAN").value(), before);
}

// Return reads only the marked records: the first and the last report record are found and
// written, the six between them are neither read nor written.
TEST_F(ReportBrowser, EditsInTheFirstAndTheLastRecordAreBothWrittenBack) {
    report([&] {
        desk().focus("Response").type("First").focus("City");
        desk().click("EndBtn").focus("Response").type("Last").focus("City");
        desk().click("btnReturn");
    });
    EXPECT_EQ(column("MERRIVAN", "Response"),
              (std::vector<std::string>{"First", "", "", "", "", "", "", "Last"}));
    EXPECT_EQ(column("MERRIVAN", "ModRec"),
              (std::vector<std::string>{"Y", "N", "N", "N", "N", "N", "N", "Y"}));
    EXPECT_TRUE(desk().boxes().empty());
}

// With nothing marked, Return has nothing to write and does not ask for the contact table: a
// table another program is writing meanwhile neither holds the browser up nor gets a box.
TEST_F(ReportBrowser, NoEditsNeedNoWriteLockOnTheContactTable) {
    createFixtureContacts();
    main = open("mvmain");
    db::SessionPaths paths{workDir(), workDir()};
    paths.busyTimeoutMs = 0;
    auto other = db::Session::open(paths);
    ASSERT_TRUE(other.isOk());
    std::optional<db::Transaction> writing;
    report([&] {
        desk().then([&] {
            ASSERT_TRUE(other->mark("MERRIVAN").isOk());
            auto tx = other->transaction();
            ASSERT_TRUE(tx.isOk());
            writing.emplace(std::move(tx.value()));
        });
        desk().click("Plus1Btn").click("btnReturn");
    });
    EXPECT_EQ(openForm("MVREPORT"), nullptr);
    EXPECT_TRUE(desk().boxes().empty()) << desk().boxes().front().text;
    writing.reset();
}

// A table the write-back can not open is named in the box with the engine's reason; nothing is
// written.
TEST_F(ReportBrowser, ATableThatDoesNotOpenIsNamedWithTheEnginesReason) {
    struct Case {
        bool contacts;  // MERRIVAN.DB is there
        bool report;    // MVREPORT.DB is there
        const char* text;
    };
    const Case cases[] = {
        {true, false, "Can not open MVREPORT: MVREPORT.DB does not exist."},
        {false, true, "Can not open MERRIVAN: MERRIVAN.DB does not exist."},
    };
    for (const Case& k : cases) {
        std::filesystem::remove(workDir() / "MERRIVAN.DB");
        std::filesystem::remove(workDir() / "MVREPORT.DB");
        if (k.contacts)
            createFixtureContacts();
        if (k.report) {
            ASSERT_TRUE(
                tables::createIfMissing(session(), tables::kReportTableName, tables::reportTable())
                    .isOk());
        }
        WriteBackOutcome out = writeBackReport(session());
        ASSERT_EQ(out.problems.size(), 1u) << k.text;
        EXPECT_EQ(out.problems[0].title, "Database Error");
        EXPECT_EQ(out.problems[0].text, k.text);
        EXPECT_TRUE(out.conflicts.empty());
    }
}

TEST_F(ReportBrowser, ClosingTheWindowWritesBackAsReturnDoes) {
    report([&] {
        desk().focus("Contact_Name").type("Ms Fox").focus("City");
        desk().closeWindow();
    });
    EXPECT_EQ(openForm("MVREPORT"), nullptr);
    EXPECT_EQ(column("MERRIVAN", "Contact Name")[0], "Ms Fox");
    EXPECT_FALSE(main->isHidden());
}

TEST_F(ReportBrowser, AProgramThatStopsWhileTheBrowserIsUpKeepsItsEdits) {
    // The input ends with the browser still up (as when the program is told to stop): the
    // Report command's wait ends and its close of the browser writes back. The typing was not
    // even committed to its field yet.
    createFixtureContacts();
    main = open("mvmain");
    desk().key(form::vk::kReturn);
    desk().click("Plus1Btn").focus("Response").type("Offer");
    ASSERT_TRUE(main->pressButton("ReportBtn").isOk());
    EXPECT_EQ(openForm("MVREPORT"), nullptr);
    EXPECT_EQ(column("MERRIVAN", "Response")[1], "Offer");
    EXPECT_EQ(column("MERRIVAN", "ModRec")[1], "Y");
}

TEST_F(ReportBrowser, ARefusedRecordIsNamedAndTheBrowserStaysOnItWithItsEdits) {
    report([&] {
        // Bravo takes Alpha's key (the same phone number) and Charlie gets a response.
        desk().click("Plus1Btn").focus("Company_Name");
        desk()
            .key(form::vk::kHome)
            .key(form::vk::kDelete, 0)
            .key(form::vk::kDelete, 0)
            .key(form::vk::kDelete, 0);
        desk().key(form::vk::kDelete, 0).key(form::vk::kDelete, 0).type("Alpha");
        desk().click("Plus1Btn").focus("Response").type("Interview").focus("City");
        desk().click("btnReturn");
        desk().then([&] {
            // Still open, on the refused record, its edit on screen; Charlie is written.
            ASSERT_NE(openForm("MVREPORT"), nullptr);
            EXPECT_EQ(browser().recordNumber(), 2);
            EXPECT_EQ(browser().object("Company_Name")->value(), "Alpha");
            EXPECT_EQ(column("MERRIVAN", "Response")[2], "Interview");
            ASSERT_EQ(desk().boxes().size(), 1u);
            EXPECT_EQ(desk().boxes()[0].title, "Record not saved");
            const std::string& text = desk().boxes()[0].text;
            EXPECT_EQ(text.rfind("The changes to Alpha (555-0100) were not written to "
                                 "MERRIVAN.DB: ",
                                 0),
                      0u)
                << text;
            EXPECT_NE(text.find("Key violation"), std::string::npos) << text;
            EXPECT_NE(text.find("press Esc to undo them"), std::string::npos) << text;
        });
        // Return again is refused again; Esc undoes the edit, and then Return leaves.
        desk().click("btnReturn");
        desk().then([&] {
            ASSERT_NE(openForm("MVREPORT"), nullptr);
            EXPECT_EQ(desk().boxes().size(), 2u);
        });
        desk().key(form::vk::kEscape);
        desk().then([&] { EXPECT_EQ(browser().object("Company_Name")->value(), "Bravo"); });
        desk().click("btnReturn");
    });
    EXPECT_EQ(openForm("MVREPORT"), nullptr);
    EXPECT_EQ(desk().boxes().size(), 2u);
    EXPECT_EQ(initials("MERRIVAN"), "ABCDEFGH");
    EXPECT_EQ(column("MERRIVAN", "Company Name")[1], "Bravo");
    EXPECT_EQ(column("MERRIVAN", "Response")[2], "Interview");
}

TEST_F(ReportBrowser, AMarkedRecordWhoseContactHasGoneIsReported) {
    report([&] {
        desk().focus("Response").type("Gone").focus("City");
        desk().then([&] {
            db::Cursor c = merrivan::testing::openCursor(session(), "MERRIVAN");
            ASSERT_TRUE(c.edit().isOk());
            ASSERT_TRUE(c.deleteRecord().isOk());  // Alpha, behind the browser's back
            ASSERT_TRUE(std::move(c).close().isOk());
        });
        desk().click("Plus1Btn").focus("Response").type("Still here").focus("City");
        desk().click("btnReturn");
    });
    ASSERT_EQ(desk().boxes().size(), 1u);
    EXPECT_EQ(desk().boxes()[0].title, "Database Error");
    EXPECT_EQ(desk().boxes()[0].text, "Can not find this record");
    EXPECT_EQ(initials("MERRIVAN"), "BCDEFGH");
    EXPECT_EQ(column("MERRIVAN", "Response")[0], "Still here");
}

// Another program writes Alpha's contact record while its report record is being changed here:
// its change to another field stays; its change to the same field is asked about, and only Yes
// writes over it.
TEST_F(ReportBrowser, AnotherProgramsChangeMeanwhileIsKeptOrAskedAbout) {
    struct Case {
        const char* what;
        const char* theirField;
        std::optional<form::Answer> answer;  // nullopt: no question may come
        const char* response;                // Alpha's Response at the end
        const char* city;
    };
    const Case cases[] = {
        {"another field", "City", std::nullopt, "Interview", "Theirs"},
        {"the same field, No", "Response", form::Answer::kNo, "Theirs", ""},
        {"the same field, Yes", "Response", form::Answer::kYes, "Interview", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        main.reset();
        if (c.answer)
            desk().answer(*c.answer);
        report([&] {
            desk().focus("Response").type("Interview").focus("City");  // Alpha, marked
            desk().then([&] {
                auto other = db::Session::open(session().paths());
                ASSERT_TRUE(other);
                db::Cursor theirs = merrivan::testing::openCursor(other.value(), "MERRIVAN");
                ASSERT_TRUE(theirs.edit().isOk());
                ASSERT_TRUE(theirs.setText(c.theirField, "Theirs").isOk());
                ASSERT_TRUE(std::move(theirs).close().isOk());
            });
            desk().click("Plus1Btn").focus("Response").type("Call back").focus("City");  // Bravo
            desk().click("btnReturn");
        });
        if (c.answer) {
            ASSERT_EQ(desk().boxes().size(), 1u);
            EXPECT_EQ(desk().boxes()[0].title, "Record changed");
            EXPECT_EQ(desk().boxes()[0].text,
                      "Another program changed the record of Alpha in MERRIVAN.DB while you were "
                      "changing it in the report. Write your changes over it?");
        } else {
            EXPECT_TRUE(desk().boxes().empty());
        }
        EXPECT_EQ(column("MERRIVAN", "Response")[0], c.response);
        EXPECT_EQ(column("MERRIVAN", "City")[0], c.city);
        EXPECT_EQ(column("MERRIVAN", "Response")[1], "Call back");  // Bravo's edit is written
    }
}

TEST_F(ReportBrowser, InsertAddsNoRecordToTheView) {
    // A record made in the browser would have no contact to go back to: Return would lose it.
    report([&] {
        desk().click("Plus1Btn").focus("City");
        desk().key(form::vk::kInsert).key(form::vk::kInsert, form::shift::kShift);
        desk().key(form::vk::kInsert, form::shift::kCtrl);
        desk().then([&] {
            EXPECT_EQ(browser().recordCount(), 8);
            EXPECT_EQ(browser().recordNumber(), 2);
            EXPECT_EQ(browser().object("Company_Name")->value(), "Bravo");
        });
        desk().click("btnReturn");
    });
    EXPECT_EQ(initials("MERRIVAN"), "ABCDEFGH");
    EXPECT_TRUE(desk().boxes().empty());
}

TEST_F(ReportBrowser, MenuBarKeysAndButtons) {
    report([&] {
        desk().then([&] {
            const form::MenuBar& bar = *desk().currentMenuBar();
            ASSERT_EQ(bar.popups().size(), 4u);
            EXPECT_EQ(bar.popups()[0].title, "&File");
            std::vector<std::string> file;
            for (const auto& item : bar.popups()[0].menu.items()) file.push_back(item.text);
            EXPECT_EQ(file, (std::vector<std::string>{"&Print\tF12", "", "&Return"}));
            EXPECT_EQ(bar.popups()[1].menu.items().size(), 2u);
        });
        desk().focus("City");
        // F11 and Ctrl+Del are nothing special here; Ctrl+PgDn and the menu move.
        desk().key(form::vk::kF11).key(form::vk::kDelete, form::shift::kCtrl);
        desk().key(form::vk::kNext, form::shift::kCtrl);
        desk().then([&] { EXPECT_EQ(browser().recordNumber(), 8); });
        desk().chooseMenu("&Beginning\tCtrl+Home").chooseMenu("&Next Record\tPgDn");
        desk().then([&] { EXPECT_EQ(browser().recordNumber(), 2); });
        desk().key(form::vk::kF1);
        desk().then([&] {
            ASSERT_FALSE(desk().helpCalls().empty());
            EXPECT_EQ(desk().helpCalls().back().context, 4);
        });
        desk().mouseEnter("btnReturn");
        desk().then([&] { EXPECT_EQ(desk().statusText(), "Return to Merrivan"); });
        desk().mouseEnter("PrintBtn");
        desk().then([&] { EXPECT_EQ(desk().statusText(), "Print"); });
        // About, then this form's menu bar again.
        desk().chooseMenu("&About Merrivan...").key(form::vk::kReturn);
        desk().then([&] {
            EXPECT_EQ(desk().currentMenuBar()->popups()[0].menu.items().back().text, "&Return");
        });
        desk().click("btnReturn");
    });
    EXPECT_EQ(initials("MERRIVAN"), "ABCDEFGH");  // nothing was deleted
    EXPECT_TRUE(desk().boxes().empty());
}

}  // namespace
}  // namespace merrivan::forms
