// The search and print commands of the report browser, reached as a user reaches them: F11 on
// the main form, the view chosen in the dialog, then F3 / Ctrl+G / the Edit menu and F12 / File >
// Print in the browser. Both act on MVREPORT.DB: its positions, its records only; the list layout
// follows the kind of view on screen, and a range is of the contact positions the report records
// carry (nothing is renumbered).
#include "report_fixture.h"

#include "merrivan/db/session.h"
#include "merrivan/form/keys.h"

namespace merrivan::forms {
namespace {

using testing::ReportFixture;
namespace vk = form::vk;
namespace shift = form::shift;

class ReportBrowserCommands : public ReportFixture {
  protected:
    form::FormHandle main;

    void SetUp() override {
        ReportFixture::SetUp();
        createFixtureContacts();
        main = open("mvmain");
        ASSERT_TRUE(main);
    }

    // F11, `choose` picks the view in the dialog, OK; then `inBrowser` runs in the browser, which
    // is left with Return.
    void report(const std::function<void()>& choose, const std::function<void()>& inBrowser) {
        desk().key(vk::kF11);
        choose();
        desk().key(vk::kReturn);
        desk().then([&] { ASSERT_NE(openForm("MVREPORT"), nullptr); });
        inBrowser();
        desk().click("btnReturn");
        desk().runPending();
        EXPECT_EQ(openForm("MVREPORT"), nullptr);
        EXPECT_TRUE(desk().problems().empty()) << desk().problems().front();
    }

    void phoneFax() { desk().click("PhNumButton"); }

    // Types `value` into the search dialog, after choosing `field` when one is given.
    void search(const std::string& value, const std::string& field = "") {
        if (!field.empty())
            desk().chooseListItem("FieldName", field).focus("Value");
        desk().caret("Value", 30);
        for (int i = 0; i < 30; ++i) desk().key(vk::kBack);
        desk().type(value).key(vk::kReturn);
    }

    form::Form& browser() { return *openForm("MVREPORT"); }

    void expectAt(int record, const char* company) {
        desk().then([this, record, company] {
            EXPECT_EQ(browser().recordNumber(), record);
            EXPECT_EQ(browser().object("Company_Name")->value(), company);
        });
    }
};

// The phone/fax view holds Echo, Foxtrot, Golf, Hotel (the contacts without an address), by name.
TEST_F(ReportBrowserCommands, SearchFindsReportPositionsAndOnlyReportRecords) {
    report([&] { phoneFax(); },
           [&] {
               desk().key(vk::kF3);
               search("Golf");
               expectAt(3, "Golf");
               desk().key(vk::kF3);
               search("Alpha");  // a contact record, but not in this view
               expectAt(3, "Golf");
               desk().then([&] { EXPECT_EQ(desk().statusText(), "Alpha not found"); });
               desk().chooseMenu("&Search...\tF3");
               search("02100", "Zip");
               expectAt(2, "Foxtrot");
               desk().key('G', shift::kCtrl);
               expectAt(4, "Hotel");  // Bravo and Delta share the Zip, but are not in the view
               desk().chooseMenu("Search &Next\tCtrl+G");
               expectAt(4, "Hotel");
               desk().then([&] { EXPECT_EQ(desk().statusText(), "02100 not found"); });
           });
    EXPECT_EQ(main->recordNumber(), 1);
    EXPECT_EQ(column("SEEKBOX.DB", "Value"), std::vector<std::string>{"02100"});
    EXPECT_TRUE(desk().boxes().empty());
}

// A search starts with the record on screen written, as any move does: the edit is marked and
// reaches the contact record on Return.
TEST_F(ReportBrowserCommands, ARecordEditedBeforeASearchIsWrittenBack) {
    report([&] {},
           [&] {
               desk().focus("Response").type("Call back");
               desk().key(vk::kF3);
               search("Hotel");
               expectAt(8, "Hotel");
           });
    EXPECT_EQ(column("MERRIVAN", "Response")[0], "Call back");
    EXPECT_EQ(column("MERRIVAN", "ModRec")[0], "Y");
}

// Three reports in a row, each printed in list format from the browser: the layout follows the
// view of the latest report (the first record of SUMUPBOX.DB), and the full layout is MVMAIN.
TEST_F(ReportBrowserCommands, ListPrintsFollowTheKindOfView) {
    struct Case {
        std::function<void()> choose;
        const char* listReport;
        const char* printed;  // the initials of the answer table
    };
    const Case cases[] = {
        {[&] { desk().click("AddrButton"); }, "MVADRLST", "ABCD"},
        {[&] { phoneFax(); }, "MVPHNLST", "EFGH"},
        {[&] { desk().click("NotContactedButton"); }, "MVMNLST", "BDFH"},
    };
    std::vector<std::string> expectedCalls;
    for (const Case& c : cases) {
        report(c.choose, [&] {
            desk().key(vk::kF12).key(vk::kA + 24, shift::kAlt).key(vk::kReturn);
            desk().then(
                [&, printed = c.printed] { EXPECT_EQ(initials(":PRIV:ANSWER.DB"), printed); });
            desk().chooseMenu("&Print\tF12").key(vk::kReturn);  // the full layout
        });
        expectedCalls.push_back(c.listReport);
        expectedCalls.push_back("MVMAIN");
        EXPECT_EQ(desk().printCalls(), expectedCalls);
    }
    EXPECT_EQ(column("SUMUPBOX.DB", "Which"), (std::vector<std::string>{"24", "11", "1"}));
    EXPECT_TRUE(desk().boxes().empty());
}

// A range selects by the contact positions the report records carry (Echo 5 … Hotel 8), and
// neither table is renumbered; Current Record prints the report record on screen.
TEST_F(ReportBrowserCommands, RangeAndCurrentRecordPrintFromTheReportTable) {
    db::TableMark contactsBefore;
    report(
        [&] { phoneFax(); },
        [&] {
            desk().then([&] { contactsBefore = session().mark("MERRIVAN").value(); });
            desk().key(vk::kF12).focus("From").type("6").key(vk::kTab).type("7").key(vk::kReturn);
            desk().then([&] { EXPECT_EQ(initials(":PRIV:ANSWER.DB"), "FG"); });
            desk().key(vk::kF12).focus("From").type("1").key(vk::kTab).type("4").key(vk::kReturn);
            desk().then([&] { EXPECT_EQ(initials(":PRIV:ANSWER.DB"), ""); });  // Alpha … Delta
            desk().click("EndBtn").key(vk::kF12).key(vk::kA + 2, shift::kAlt).key(vk::kReturn);
            desk().then([&] {
                EXPECT_EQ(initials(":PRIV:ANSWER.DB"), "H");
                EXPECT_EQ(browser().recordNumber(), 4);
            });
        });
    EXPECT_EQ(desk().printCalls(), (std::vector<std::string>{"MVMAIN", "MVMAIN", "MVMAIN"}));
    EXPECT_EQ(column("MVREPORT", "ThisRecNum"), (std::vector<std::string>{"5", "6", "7", "8"}));
    EXPECT_EQ(session().mark("MERRIVAN").value(), contactsBefore);
}

}  // namespace
}  // namespace merrivan::forms
