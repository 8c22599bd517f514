// The Report command through the main form on the scripted desktop: the Overview's whole path
// from F11 to the browser and back, the numbering walk, the empty selection, a cancelled
// dialog, and the record being edited when Report was pressed.
#include "report_fixture.h"

#include "merrivan/form/keys.h"

namespace merrivan::forms {
namespace {

using testing::ReportFixture;

// Drives the Report command end to end and checks both the screen and the tables it leaves. Each
// test creates the contacts first and opens the main form afterwards, then scripts the user's
// input. Input given to the desktop waits in a queue, so it is written before the call that
// consumes it: either runPending, or a direct press of the Report button, which comes back once
// the command is over. The menu bar saved on opening is the reference for whether the main form
// was properly restored.
class ReportCommand : public ReportFixture {
  protected:
    form::FormHandle main;
    std::optional<form::MenuBar> mainMenu;

    void openMain() {
        // A failed ASSERT leaves only this helper, not the calling test, so the test would go on
        // with an empty handle.
        main = open("mvmain");
        ASSERT_TRUE(main);
        mainMenu = desk().currentMenuBar();
    }

    void expectNumbered() {
        std::vector<std::string> numbers, marks;
        // The expected lists are sized from the table itself, so the same check serves eight
        // contacts or nine: record 1 must hold "1", record 2 "2", and so on without gaps. An empty
        // table would pass, so callers need contacts in place.
        for (size_t i = 1; i <= column("MERRIVAN", "Company Name").size(); ++i) {
            numbers.push_back(std::to_string(i));
            marks.push_back("N");
        }
        EXPECT_EQ(column("MERRIVAN", "ThisRecNum"), numbers);
        EXPECT_EQ(column("MERRIVAN", "ModRec"), marks);
    }
};

TEST_F(ReportCommand, PhoneFaxNotContactedFromAStartDateInZipOrder) {
    createFixtureContacts();
    openMain();
    desk().focus("Company_Name").key(form::vk::kF11);
    // In the dialog: Phone/Fax, Not Contacted, a start date, Zip order, OK.
    desk().click("PhNumButton").click("NotContactedButton").click("ZipButton");
    desk().focus("StartDate").type("3/31/93").key(form::vk::kReturn);
    // Set inside the queued step and checked after runPending; without it, a step that never ran
    // would take its expectations along unnoticed.
    bool browsed = false;
    desk().then([&] {
        browsed = true;
        form::Form* browser = openForm("MVREPORT");
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->title(), "Phone/Fax Not Contacted by Date");
        EXPECT_TRUE(main->isHidden());
        EXPECT_EQ(desk().currentMenuBar()->popups().size(), 4u);
        EXPECT_NE(desk().currentMenuBar(), mainMenu);
        EXPECT_EQ(browser->recordCount(), 1);
        EXPECT_EQ(browser->object("Company_Name")->value(), "Foxtrot");
    });
    desk().click("btnReturn");
    desk().runPending();
    EXPECT_TRUE(browsed);
    EXPECT_TRUE(desk().problems().empty());
    EXPECT_EQ(column("SUMUPBOX", "Which"), std::vector<std::string>{"19"});
    EXPECT_EQ(column("SUMUPBOX", "StartDate"), std::vector<std::string>{"3/31/1993"});
    // Only a start date was typed; the dialog stores it as the end date too, making a range of one
    // day.
    EXPECT_EQ(column("SUMUPBOX", "EndDate"), std::vector<std::string>{"3/31/1993"});
    EXPECT_EQ(column("SUMUPBOX", "SortHow"), std::vector<std::string>{"4"});
    EXPECT_EQ(initials("MVREPORT"), "F");
    expectNumbered();
    // The number is the record's place among the contacts, not in the answer: Foxtrot is the sixth
    // contact, though the only row here. The walk numbers all contacts, whatever the selection.
    EXPECT_EQ(column("MVREPORT", "ThisRecNum"), std::vector<std::string>{"6"});
    EXPECT_FALSE(main->isHidden());
    EXPECT_EQ(desk().currentMenuBar(), mainMenu);
    // The order matters: the dialog is closed before the browser.
    EXPECT_EQ(desk().closedForms(), (std::vector<std::string>{"SUMUPBOX", "MVREPORT"}));
}

TEST_F(ReportCommand, SortedByZipThenCompanyNameFromTheMenu) {
    createFixtureContacts();
    openMain();
    desk().chooseMenu("&Report\tF11");
    desk().click("ZipButton").key(form::vk::kReturn);
    desk().then([&] {
        ASSERT_NE(openForm("MVREPORT"), nullptr);
        EXPECT_EQ(openForm("MVREPORT")->title(), "All Information");
    });
    desk().chooseMenu("&Return");
    desk().runPending();
    EXPECT_TRUE(desk().problems().empty());
    // No record type or date is chosen, so all eight contacts appear and only the order changes. B
    // is contact 2, D is 4 and A is 1, which gives the numbers below.
    EXPECT_EQ(initials("MVREPORT"), "BDFHAGCE");
    // Every report record carries its contact record's position.
    EXPECT_EQ(column("MVREPORT", "ThisRecNum"),
              (std::vector<std::string>{"2", "4", "6", "8", "1", "7", "3", "5"}));
}

TEST_F(ReportCommand, AnEmptySelectionSaysSoAndOpensNoBrowser) {
    createFixtureContacts();
    openMain();
    desk()
        .click("AddrButton")
        .click("ContactedButton")
        .focus("StartDate")
        .type("1/1/99")
        .key(form::vk::kReturn);
    // An empty selection is reported through a box, while the press itself still succeeds.
    ASSERT_TRUE(main->pressButton("ReportBtn").isOk());
    ASSERT_FALSE(desk().boxes().empty());
    EXPECT_EQ(desk().boxes().back().kind, form::ScriptedDesktop::BoxKind::kError);
    EXPECT_EQ(desk().boxes().back().title, "Report Error");
    EXPECT_EQ(desk().boxes().back().text, "No records to display");
    EXPECT_EQ(openForm("MVREPORT"), nullptr);
    EXPECT_EQ(desk().closedForms(), std::vector<std::string>{"SUMUPBOX"});
    EXPECT_FALSE(main->isHidden());
    EXPECT_TRUE(column("MVREPORT", "Company Name").empty());
    // The contacts are numbered even though the query finds nothing.
    expectNumbered();
}

TEST_F(ReportCommand, ABrowserThatCannotOpenIsReportedAndTheMainFormComesBack) {
    createFixtureContacts();
    openMain();
    // Removed only after the main form is open, so the command gets through the dialog and the
    // query and fails at opening the browser.
    std::filesystem::remove(appDir() / "MVREPORT.FDL");
    desk().key(form::vk::kReturn);
    ASSERT_TRUE(main->pressButton("ReportBtn").isOk());
    ASSERT_FALSE(desk().boxes().empty());
    EXPECT_EQ(desk().boxes().back().kind, form::ScriptedDesktop::BoxKind::kMessage);
    EXPECT_EQ(desk().boxes().back().title, "Database Error");
    EXPECT_EQ(desk().boxes().back().text, "Can not open MVREPORT");
    EXPECT_EQ(openForm("MVREPORT"), nullptr);
    EXPECT_FALSE(main->isHidden());
    EXPECT_EQ(desk().currentMenuBar(), mainMenu);
    EXPECT_EQ(initials("MVREPORT"), "ABCDEFGH");  // the answer is made, only not shown
    expectNumbered();
}

TEST_F(ReportCommand, ACancelledDialogChangesNothing) {
    createFixtureContacts();
    openMain();
    // Queued ahead of the press, because the dialog takes its input while the press is still
    // running.
    desk().key(form::vk::kEscape);
    ASSERT_TRUE(main->pressButton("ReportBtn").isOk());
    EXPECT_EQ(column("MERRIVAN", "ThisRecNum"), std::vector<std::string>(8, ""));
    // Cancelling must stop the command before the answer table is even created.
    EXPECT_FALSE(session().exists("MVREPORT.DB"));
    EXPECT_EQ(desk().currentMenuBar(), mainMenu);
    EXPECT_TRUE(desk().boxes().empty());
}

TEST_F(ReportCommand, TheRecordBeingEditedIsWrittenAndNumberedLikeTheRest) {
    createFixtureContacts();
    openMain();
    // Typing on record 2, and a new record typed in front of it, neither posted.
    desk().focus("Response").type("Called back");
    // Puts the queued typing into the field before insertRecord, which is called directly and
    // would otherwise run ahead of it.
    desk().runPending();
    ASSERT_TRUE(main->insertRecord().isOk());
    desk().focus("Company_Name").type("Able").key(form::vk::kF11);
    desk().key(form::vk::kReturn);  // report dialog: OK with the first choices
    desk().click("btnReturn");
    desk().runPending();
    EXPECT_TRUE(desk().problems().empty());
    // Able comes in front of Alpha, hence two A's; Alpha moves from record 1 to 2, which is why
    // its response is looked up at index 1.
    EXPECT_EQ(initials("MERRIVAN"), "AABCDEFGH");
    EXPECT_EQ(column("MERRIVAN", "Company Name")[0], "Able");
    EXPECT_EQ(column("MERRIVAN", "Response")[1], "Called back");
    expectNumbered();
    EXPECT_EQ(initials("MVREPORT"), "AABCDEFGH");
}

TEST_F(ReportCommand, ARecordTheTableRefusesEndsTheCommandWithNothingChanged) {
    createFixtureContacts();
    openMain();
    // A second "Alpha" with Alpha's phone number: the same key.
    ASSERT_TRUE(main->insertRecord().isOk());
    desk().focus("Company_Name").type("Alpha").focus("Phone_Number").type("555-0100");
    // The duplicate must already be typed into the fields when the button is pressed.
    desk().runPending();
    desk().key(form::vk::kReturn);
    ASSERT_TRUE(main->pressButton("ReportBtn").isOk());
    ASSERT_FALSE(desk().boxes().empty());
    EXPECT_EQ(desk().boxes().back().title, "Record not saved");
    // Eight blanks show two things: the refused record did not become a ninth, and the numbering
    // walk wrote nothing.
    EXPECT_EQ(column("MERRIVAN", "ThisRecNum"), std::vector<std::string>(8, ""));
    EXPECT_EQ(main->object("Company_Name")->value(), "Alpha");  // the typing is kept
    EXPECT_TRUE(main->isRecordLocked());
}

}  // namespace
}  // namespace merrivan::forms
