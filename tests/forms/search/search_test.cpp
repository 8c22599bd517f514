// The search dialog and the Search / Search Next commands on the scripted desktop: opened from
// the main form by its keys, menu and buttons, over real tables. Queued steps run on the active
// form, so a test queues the main form's key, then what the user does in the dialog, then what
// follows on the main form again.
#include <map>

#include "app_fixture.h"
#include "merrivan/form/keys.h"
#include "merrivan/forms/search_commands.h"
#include "merrivan/testing/open_cursor.h"

namespace merrivan::forms {
namespace {

using testing::AppFixture;
namespace vk = form::vk;
namespace shift = form::shift;

using Record = std::map<std::string, std::string>;  // field name -> text

class Search : public AppFixture {
  protected:
    form::FormHandle main;

    // MERRIVAN.DB holding `records` (each needs its own Company Name), then the main form on it.
    void openMainOn(const std::vector<Record>& records) {
        ASSERT_TRUE(tables::createContactTableIfMissing(session()).isOk());
        db::Cursor c = merrivan::testing::openCursor(session(), "MERRIVAN.DB");
        ASSERT_TRUE(c.edit().isOk());
        for (const Record& r : records) {
            ASSERT_TRUE(c.insertRecord().isOk());
            for (const auto& [field, text] : r) ASSERT_TRUE(c.setText(field, text).isOk()) << field;
            ASSERT_TRUE(c.post().isOk());
        }
        ASSERT_TRUE(std::move(c).close().isOk());
        main = open("mvmain");
        ASSERT_TRUE(main);
    }

    // Records "Company 01" … "Company n" with `field` set in the listed positions.
    static std::vector<Record> numbered(int n, const std::map<int, Record>& extra = {}) {
        std::vector<Record> out;
        for (int i = 1; i <= n; ++i) {
            Record r{{"Company Name", companyName(i)}};
            if (auto it = extra.find(i); it != extra.end())
                for (const auto& [field, text] : it->second) r[field] = text;
            out.push_back(r);
        }
        return out;
    }

    form::Form* dialog() {
        for (const auto& f : runtime().openForms())
            if (f->moduleName() == "SEEKBOX")
                return f.get();
        return nullptr;
    }

    // Queues F3 on the main form, then in the dialog: `field` chosen (unless ""), the value of the
    // last search rubbed out, `value` typed, Enter.
    void queueSearch(const std::string& value, const std::string& field = "") {
        desk().key(vk::kF3);
        if (!field.empty())
            desk().chooseListItem("FieldName", field).focus("Value");
        desk().caret("Value", 30);
        for (int i = 0; i < 30; ++i) desk().key(vk::kBack);
        desk().type(value).key(vk::kReturn);
    }

    void run() {
        desk().runPending();
        EXPECT_TRUE(desk().problems().empty());
        EXPECT_EQ(dialog(), nullptr) << "the dialog is still open";
    }

    std::string seekBox(const char* field) {
        auto v = column("SEEKBOX.DB", field);
        return v.size() == 1 ? v[0] : "<" + std::to_string(v.size()) + " records>";
    }
};

TEST_F(Search, TheDialogOpensOnAnEmptyValueAndCompanyNameWithTheFocusInValue) {
    openMainOn(numbered(3));
    bool seen = false;
    desk().key(vk::kF3).then([&] {
        form::Form* d = dialog();
        ASSERT_NE(d, nullptr);
        seen = true;
        EXPECT_EQ(d->title(), "Locate Value");
        EXPECT_EQ(d->object("Value")->value(), "");
        EXPECT_EQ(d->object("FieldName")->value(), "Company Name");
        EXPECT_TRUE(d->object("Value")->hasFocus());
        EXPECT_TRUE(d->isEditing());
        EXPECT_EQ(d->vars().number("MOUSEOK"), 0);
        EXPECT_TRUE(main->isWaiting());
        EXPECT_TRUE(main->vars().logical("SRCHSTART"));  // set before the dialog opened
    });
    desk().key(vk::kEscape);
    run();
    EXPECT_TRUE(seen);
    EXPECT_EQ(desk().closedForms(), std::vector<std::string>{"SEEKBOX"});
}

// The dialog shows the last search's value selected: typing replaces it. Value takes 30 characters,
// so a longer name is not found.
TEST_F(Search, TheLastValueIsSelectedSoTypingReplacesItAndValueTakesThirtyCharacters) {
    const std::string longName = "Northwind Regional Freight Haulers";  // 34 characters
    openMainOn(numbered(6, {{6, {{"Company Name", longName}}}}));
    desk().key(vk::kF3).type("Company 03").key(vk::kReturn);
    desk().key(vk::kF3).then([&] {
        ASSERT_NE(dialog(), nullptr);
        const form::FormObject* Value = dialog()->object("Value");
        EXPECT_EQ(Value->value(), "Company 03");
        EXPECT_TRUE(Value->hasFocus());
        // The last value selected: typing replaces it.
        EXPECT_EQ(Value->caret(), 0);
        EXPECT_EQ(Value->selectionAnchor(), 10);
    });
    desk().type("Company 05").key(vk::kReturn);
    desk().then([&] { EXPECT_EQ(main->recordNumber(), 5); });
    desk().key(vk::kF3);
    for (int i = 0; i < 10; ++i) desk().key(vk::kBack);
    desk().type(longName).then(
        [&] { EXPECT_EQ(dialog()->object("Value")->value(), longName.substr(0, 30)); });
    desk().key(vk::kReturn);
    run();
    EXPECT_EQ(main->recordNumber(), 5);
    EXPECT_EQ(desk().statusText(), longName.substr(0, 30) + " not found");
    EXPECT_EQ(seekBox("Value"), longName.substr(0, 30));
}

// The Fields list is a fixed drop-down: a letter picks the next field starting with it, Up and
// Down step through the list, nothing is typed into it. Alt+V goes back to Value.
TEST_F(Search, TheFieldsListTakesALetterToPickAFieldAndAltVGoesBackToValue) {
    openMainOn(numbered(3, {{2, {{"City", "Boston"}}}}));
    struct Step {
        int key;
        const char* text;
        const char* field;
    };
    const Step steps[] = {
        {'I', "I", "Input Date"}, {'C', "C", "Contact Date"}, {'C', "c", "Company Name"},
        {'C', "C", "City"},       {vk::kDown, "", "State"},   {vk::kUp, "", "City"},
        {'Q', "q", "City"},  // no field starts with Q
        {vk::kBack, "", "City"},
    };
    desk().key(vk::kF3).type("Boston").key(vk::kTab);
    for (const Step& s : steps) {
        desk().key(s.key, 0, s.text).then([&] {
            EXPECT_EQ(dialog()->object("FieldName")->value(), s.field) << s.text << s.key;
        });
    }
    // Alt+V puts the focus back in Value: what is typed goes there.
    desk().key('V', shift::kAlt).type("Boston").then([&] {
        EXPECT_TRUE(dialog()->object("Value")->hasFocus());
        EXPECT_EQ(dialog()->object("Value")->value(), "Boston");
        EXPECT_EQ(dialog()->object("FieldName")->value(), "City");
    });
    desk().key(vk::kReturn);
    run();
    EXPECT_EQ(seekBox("FieldName"), "City");
    EXPECT_EQ(main->recordNumber(), 2);
}

TEST_F(Search, FindsTheFirstMatchInTableOrderThenTheNextOnesWithoutWrapping) {
    openMainOn(numbered(
        8, {{2, {{"City", "Boston"}}}, {5, {{"City", "Boston"}}}, {7, {{"City", "Denver"}}}}));
    ASSERT_TRUE(
        main->moveToRecord(6).isOk());  // Search starts at the first record, wherever the form is
    queueSearch("Boston", "City");
    desk().then([&] { EXPECT_EQ(main->recordNumber(), 2); });
    desk().key('G', shift::kCtrl);
    desk().then([&] { EXPECT_EQ(main->recordNumber(), 5); });
    desk().key('G', shift::kCtrl);  // the last match: not found, no new start at the top
    run();
    EXPECT_EQ(main->recordNumber(), 5);
    EXPECT_EQ(desk().statusText(), "Boston not found");
    EXPECT_TRUE(desk().boxes().empty());
    EXPECT_EQ(seekBox("Value"), "Boston");
    EXPECT_EQ(seekBox("FieldName"), "City");
    EXPECT_EQ(desk().openedForms(), (std::vector<std::string>{"MVMAIN", "SEEKBOX"}));  // one dialog
}

TEST_F(Search, EscCancelAndNotFoundAllLeaveTheFormAndSayTheValueWasNotFound) {
    struct Case {
        const char* what;
        std::function<void(form::ScriptedDesktop&)> finish;  // after "Acme" was typed
        const char* status;
    };
    const Case cases[] = {
        {"Esc", [](auto& d) { d.key(vk::kEscape); }, "Acme not found"},
        {"Cancel clicked after leaving Value", [](auto& d) { d.key(vk::kTab).click("btnCancel"); },
         "Acme not found"},
        {"the window's close button", [](auto& d) { d.closeWindow(); }, "Acme not found"},
        {"OK on a value no record holds", [](auto& d) { d.key(vk::kReturn); }, "Acme not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        openMainOn(numbered(4, {{3, {{"Company Name", "ACNE"}}}}));
        ASSERT_TRUE(main->moveToRecord(2).isOk());
        desk().key(vk::kF3).type("Acme");
        c.finish(desk());
        run();
        EXPECT_EQ(main->recordNumber(), 2);
        EXPECT_EQ(desk().statusText(), c.status);
        EXPECT_TRUE(desk().boxes().empty());
    }
}

// Letter case is ignored as the key ignores it: "boston" finds Boston and BOSTON. A search that
// finds its record clears the last miss from the status line.
TEST_F(Search, LetterCaseIsIgnoredAndAHitClearsTheLastMiss) {
    openMainOn(numbered(6, {{2, {{"City", "Boston"}}}, {4, {{"City", "BOSTON"}}}}));
    queueSearch("Denver", "City");
    desk().then([&] { EXPECT_EQ(desk().statusText(), "Denver not found"); });
    queueSearch("boston");
    desk().then([&] {
        EXPECT_EQ(main->recordNumber(), 2);
        EXPECT_EQ(desk().statusText(), "");
    });
    desk().key('G', shift::kCtrl);
    desk().then([&] { EXPECT_EQ(main->recordNumber(), 4); });
    desk().key('G', shift::kCtrl).key(vk::kPrior).key(vk::kPrior).key('G', shift::kCtrl);
    desk().then([&] {
        EXPECT_EQ(main->recordNumber(), 4);
        EXPECT_EQ(desk().statusText(), "");  // Search Next found it: the miss before is gone
    });
    desk().key('G', shift::kCtrl);
    desk().key('G', shift::kCtrl);
    run();
    EXPECT_EQ(main->recordNumber(), 4);
    EXPECT_EQ(desk().statusText(), "boston not found");
}

TEST_F(Search, SearchNextAfterACancelledSearchUsesWhatWasTyped) {
    openMainOn(numbered(9));
    desk().key(vk::kF3).type("Company 07").key(vk::kEscape);
    desk().then([&] {
        EXPECT_EQ(main->recordNumber(), 1);
        EXPECT_EQ(desk().statusText(), "Company 07 not found");
    });
    desk().key('G', shift::kCtrl);
    run();
    EXPECT_EQ(main->recordNumber(), 7);
    EXPECT_EQ(desk().openedForms(), (std::vector<std::string>{"MVMAIN", "SEEKBOX"}));
}

TEST_F(Search, SearchNextBeforeAnySearchOpensTheDialog) {
    openMainOn(numbered(5));
    desk().chooseMenu("Search &Next\tCtrl+G").type("Company 04").key(vk::kReturn);
    run();
    EXPECT_EQ(pressed(), (std::vector<std::string>{"SrchDotBtn", "SearchBtn", "btnOK"}));
    EXPECT_EQ(main->recordNumber(), 4);
}

TEST_F(Search, TheMenuItemAndTheToolBarButtonsOpenTheSameDialog) {
    openMainOn(numbered(5));
    desk().chooseMenu("&Search...\tF3").type("Company 03").key(vk::kReturn);
    desk().then([&] { EXPECT_EQ(main->recordNumber(), 3); });
    desk().click("SearchBtn").caret("Value", 10);
    for (int i = 0; i < 10; ++i) desk().key(vk::kBack);  // the last search's value is still there
    desk().type("Company 05").key(vk::kReturn);
    desk().then([&] { EXPECT_EQ(main->recordNumber(), 5); });
    desk().click("SrchDotBtn");  // nothing after Company 05
    run();
    EXPECT_EQ(main->recordNumber(), 5);
    EXPECT_EQ(desk().statusText(), "Company 05 not found");
}

TEST_F(Search, AnEmptyValueSaysOnlyNotFound) {
    openMainOn(numbered(3));
    desk().key(vk::kF3).key(vk::kReturn);
    desk().then([&] { EXPECT_EQ(desk().statusText(), " not found"); });
    desk().key('G', shift::kCtrl);
    run();
    EXPECT_EQ(desk().statusText(), " not found");
    EXPECT_EQ(desk().statusTexts().size(), 2U);
    EXPECT_EQ(main->recordNumber(), 1);
}

TEST_F(Search, AnEmptyValueFindsAnEmptyField) {
    openMainOn(numbered(4, {{1, {{"City", "Boston"}}}, {2, {{"City", "Austin"}}}}));
    queueSearch("", "City");
    run();
    EXPECT_EQ(main->recordNumber(), 3);
}

TEST_F(Search, ADateFieldMatchesTheDateHoweverItIsTyped) {
    struct Case {
        const char* typed;
        const char* field;
        int record;  // 0: not found
    };
    const Case cases[] = {
        {"3/1/93", "Input Date", 3},      {"3/1/1993", "Input Date", 3},
        {"03/01/1993", "Input Date", 3},  {"1993-03-01", "Input Date", 3},
        {"3/1/2093", "Input Date", 0},    {"3/1", "Input Date", 0},
        {"March 1", "Input Date", 0},     {"2/30/1993", "Input Date", 0},
        {"6/15/94", "Follow Up Date", 3}, {"6/15/1994", "Contact Date", 0},
        {"6/14/1994", "Contact Date", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in " + c.field);
        restart();
        openMainOn(
            numbered(5, {{2, {{"Input Date", "3/2/1993"}}},
                         {3, {{"Input Date", "3/1/1993"}, {"Follow Up Date", "6/15/1994"}}},
                         {4, {{"Follow Up Date", "6/15/1994"}, {"Contact Date", "6/14/1994"}}},
                         {5, {{"Input Date", "3/1/1993"}}}}));
        queueSearch(c.typed, c.field);
        run();
        EXPECT_EQ(main->recordNumber(), c.record ? c.record : 1);
        EXPECT_EQ(desk().statusText(), c.record ? "" : std::string(c.typed) + " not found");
        EXPECT_TRUE(desk().boxes().empty());
    }
}

TEST_F(Search, SearchNextOnADateFieldFindsTheSameDateLater) {
    openMainOn(numbered(5, {{2, {{"Input Date", "3/1/1993"}}}, {4, {{"Input Date", "3/1/1993"}}}}));
    queueSearch("3/1/93", "Input Date");
    desk().key('G', shift::kCtrl);
    run();
    EXPECT_EQ(main->recordNumber(), 4);
}

TEST_F(Search, AValueIsDataNotSql) {
    const std::vector<Record> records =
        numbered(6, {{2, {{"Company Name", "O'Brien's \"Best\""}}},
                     {3, {{"Company Name", "x' OR '1'='1"}}},
                     {4, {{"Company Name", "100% _real_"}}},
                     {5, {{"Response", "'); DROP TABLE MERRIVAN; --"}}}});
    struct Case {
        const char* typed;
        const char* field;
        int record;  // 0: not found
    };
    const Case cases[] = {
        {"x' OR '1'='1", "Company Name", 6},
        {"O'Brien's \"Best\"", "Company Name", 5},
        {"100% _real_", "Company Name", 1},
        {"%", "Company Name", 0},
        {"100%", "Company Name", 0},
        {"_", "Company Name", 0},
        {"' OR 1=1 --", "Company Name", 0},
        {"Company 0_", "Company Name", 0},
        {"'); DROP TABLE MERRIVAN; --", "Response", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        restart();
        openMainOn(records);
        ASSERT_EQ(column("MERRIVAN.DB", "Company Name"),
                  (std::vector<std::string>{"100% _real_", "Company 01", "Company 05", "Company 06",
                                            "O'Brien's \"Best\"", "x' OR '1'='1"}));
        ASSERT_TRUE(main->moveToRecord(2).isOk());
        queueSearch(c.typed, c.field);
        desk().key('G', shift::kCtrl);  // exactly one record holds each value
        run();
        EXPECT_EQ(main->recordNumber(), c.record ? c.record : 2);
        EXPECT_EQ(desk().statusText(), std::string(c.typed) + " not found");
        EXPECT_EQ(seekBox("Value"), c.typed);
        EXPECT_EQ(main->recordCount(), 6);
        EXPECT_TRUE(desk().boxes().empty());
    }
}

TEST_F(Search, TheFirstClickOnOkIsSwallowedWhileTheFocusIsInValue) {
    openMainOn(numbered(6));
    desk().key(vk::kF3).type("Company 04").click("btnOK");
    desk().then([&] {
        ASSERT_NE(dialog(), nullptr);  // nothing searched, nothing answered
        EXPECT_EQ(dialog()->vars().number("MOUSEOK"), 1);
        EXPECT_TRUE(dialog()->object("btnOK.btnUp")->isVisible());
        EXPECT_EQ(main->recordNumber(), 1);
    });
    desk().click("btnOK");
    run();
    EXPECT_EQ(main->recordNumber(), 4);
}

TEST_F(Search, AfterTabbingOutOfValueTheFirstClickActsAtOnce) {
    openMainOn(numbered(6));
    desk().key(vk::kF3).type("Company 04").key(vk::kTab);
    desk().then([&] {
        ASSERT_NE(dialog(), nullptr);
        EXPECT_TRUE(dialog()->object("FieldName")->hasFocus());
        EXPECT_EQ(dialog()->vars().number("MOUSEOK"), 1);
    });
    desk().click("btnOK");
    run();
    EXPECT_EQ(main->recordNumber(), 4);
}

TEST_F(Search, StatusTextsAndHelp) {
    openMainOn(numbered(2));
    desk().key(vk::kF3);
    for (const char* button : {"btnOK", "btnCancel", "btnHelp"})
        desk().mouseEnter(button).mouseExit(button);
    desk().then([&] {
        EXPECT_EQ(desk().statusTexts(),
                  (std::vector<std::string>{"Begin Search", "Cancel Search", "Load Help System"}));
    });
    desk().key(vk::kF1);  // Help by its key, the dialog stays up
    desk().then([&] {
        ASSERT_NE(dialog(), nullptr);
        ASSERT_EQ(desk().helpCalls().size(), 1U);
        EXPECT_EQ(desk().helpCalls()[0].file, "merrivan.hlp");
        EXPECT_EQ(desk().helpCalls()[0].context, 3);
        // The loading text, then, once the help shows, an empty status line.
        ASSERT_GE(desk().statusTexts().size(), 2u);
        EXPECT_EQ(desk().statusTexts().end()[-2], "Loading help system, please wait...");
        EXPECT_EQ(desk().statusText(), "");
    });
    desk().key(vk::kTab).click("btnHelp");
    desk().then([&] { EXPECT_EQ(desk().helpCalls().size(), 2U); });
    desk().key(vk::kEscape);
    run();
}

TEST_F(Search, ARecordBeingTypedIsWrittenBeforeTheSearch) {
    openMainOn(numbered(4));
    // A new record typed on the main form goes to its key place once written: third.
    desk().key(vk::kInsert).type("Company 02a");
    queueSearch("Company 03");
    run();
    EXPECT_EQ(column("MERRIVAN.DB", "Company Name"),
              (std::vector<std::string>{"Company 01", "Company 02", "Company 02a", "Company 03",
                                        "Company 04"}));
    EXPECT_EQ(main->recordNumber(), 4);
    EXPECT_EQ(main->object("Company_Name")->value(), "Company 03");
    EXPECT_TRUE(desk().boxes().empty());
}

// Insert pressed and nothing typed: the blank new record is no record, and a search from it goes
// to the record found, not to the one before it. Cancelled, it leaves the blank record on screen.
TEST_F(Search, FromABlankNewRecordTheSearchGoesToTheRecordFound) {
    openMainOn(numbered(4));
    ASSERT_TRUE(main->moveToRecord(2).isOk());
    desk().key(vk::kInsert);  // before Company 02: "2 of 5"
    desk().key(vk::kF3).key(vk::kEscape);
    desk().then([&] {
        EXPECT_EQ(main->recordNumber(), 2);
        EXPECT_EQ(main->recordCount(), 5);
        EXPECT_EQ(main->object("Company_Name")->value(), "");
    });
    queueSearch("Company 03");
    run();
    EXPECT_EQ(main->object("Company_Name")->value(), "Company 03");
    EXPECT_EQ(main->recordNumber(), 3);
    EXPECT_EQ(main->recordCount(), 4);
    EXPECT_EQ(column("MERRIVAN.DB", "Company Name").size(), 4U);
    EXPECT_TRUE(desk().boxes().empty());
}

TEST_F(Search, ARecordThatCannotBeWrittenStopsTheSearchWithTheRuntimesMessage) {
    openMainOn(numbered(4));
    ASSERT_TRUE(main->moveToRecord(2).isOk());
    desk().key(vk::kInsert).type("Company 04");  // the key of record 4 again: a key violation
    desk().key(vk::kF3);
    desk().key('G', shift::kCtrl);
    desk().runPending();
    EXPECT_TRUE(desk().problems().empty());
    ASSERT_EQ(desk().boxes().size(), 2U);
    for (const auto& box : desk().boxes()) EXPECT_EQ(box.title, "Record not saved");
    EXPECT_EQ(desk().openedForms(), std::vector<std::string>{"MVMAIN"});
    EXPECT_EQ(main->object("Company_Name")->value(), "Company 04");  // the typing is kept
    EXPECT_TRUE(main->isRecordLocked());
    EXPECT_EQ(main->recordNumber(), 2);
    EXPECT_EQ(main->recordCount(), 5);
    EXPECT_FALSE(main->vars().logical("SRCHSTART"));
}

TEST_F(Search, AnEmptySeekBoxGetsOneBlankRecordFromTheDialog) {
    openMainOn(numbered(3));
    {
        db::Cursor c = merrivan::testing::openCursor(
            session(), "SEEKBOX");  // another program emptied it while the main form was open
        ASSERT_TRUE(c.edit().isOk());
        ASSERT_TRUE(c.deleteRecord().isOk());
        ASSERT_TRUE(std::move(c).close().isOk());
    }
    desk().key(vk::kF3).then(
        [&] { EXPECT_EQ(dialog()->object("FieldName")->value(), ""); });  // a blank record
    desk().key(vk::kReturn);  // no field chosen: nothing can match
    queueSearch("Company 02", "Company Name");
    run();
    EXPECT_EQ(main->recordNumber(), 2);
    EXPECT_EQ(column("SEEKBOX.DB", "Value"), std::vector<std::string>{"Company 02"});
    EXPECT_EQ(column("SEEKBOX.DB", "FieldName"), std::vector<std::string>{"Company Name"});
}

// A SEEKBOX.DB that refuses the dialog's entries (here another program's table, keyed on Value,
// already holding the typed value): the runtime says why, and the dialog still answers, so it
// never keeps the main form waiting.
TEST_F(Search, EntriesTheParameterTableRefusesStillEndTheDialog) {
    ASSERT_TRUE(session()
                    .create("SEEKBOX.DB",
                            db::makeTableDef({{"Value", "A30"}, {"FieldName", "A30"}}, 1).value())
                    .isOk());
    {
        db::Cursor c = merrivan::testing::openCursor(session(), "SEEKBOX");
        ASSERT_TRUE(c.edit().isOk());
        for (const char* v : {"", "Company 03"}) {
            ASSERT_TRUE(c.insertRecord().isOk());
            ASSERT_TRUE(c.setValue("Value", v).isOk());
            ASSERT_TRUE(c.setValue("FieldName", "Company Name").isOk());
            ASSERT_TRUE(c.post().isOk());
        }
        ASSERT_TRUE(std::move(c).close().isOk());
    }
    openMainOn(numbered(4));
    desk().key(vk::kF3).type("Company 03").key(vk::kReturn);
    desk().key(vk::kF3).type("Company 03").key(vk::kEscape);
    run();
    // The table is not the one the program makes: each opening of the dialog says so (the main
    // form leaves another program's table alone), and each refused write of the entries is shown.
    const std::string notOurs = "SEEKBOX.DB is not a table of Merrivan's: it has a key.";
    ASSERT_EQ(desk().boxes().size(), 4U);
    for (std::size_t i : {0U, 2U}) {
        EXPECT_EQ(desk().boxes()[i].title, "Table Error");
        EXPECT_EQ(desk().boxes()[i].text, notOurs);
    }
    EXPECT_EQ(desk().boxes()[1].title, "Record not saved");
    EXPECT_EQ(desk().boxes()[3].title, "Record not saved");
    EXPECT_EQ(main->recordNumber(), 3);            // OK's answer came back
    EXPECT_EQ(desk().statusText(), " not found");  // Cancel's: the stored value is ""
    EXPECT_EQ(desk().closedForms(), (std::vector<std::string>{"SEEKBOX", "SEEKBOX"}));
    EXPECT_EQ(column("SEEKBOX.DB", "Value"), (std::vector<std::string>{"", "Company 03"}));
}

// The commands attached to another browsing form: the report table's own positions, and only its
// records.
TEST_F(Search, OnABrowserOfTheReportTableTheNumbersArePositionsInIt) {
    openMainOn(numbered(6, {{1, {{"City", "Austin"}}}, {5, {{"City", "Austin"}}}}));
    ASSERT_TRUE(
        tables::createIfMissing(session(), tables::kReportTableName, tables::reportTable()).isOk());
    {
        db::Cursor c = merrivan::testing::openCursor(
            session(), "MVREPORT");  // the report holds records 6, 5, 3 in that (unkeyed) order
        ASSERT_TRUE(c.edit().isOk());
        for (int i : {6, 5, 3}) {
            ASSERT_TRUE(c.insertAfterRecord().isOk());
            ASSERT_TRUE(c.setText("Company Name", companyName(i)).isOk());
            if (i == 5) {
                ASSERT_TRUE(c.setText("City", "Austin").isOk());
            }
            ASSERT_TRUE(c.post().isOk());
        }
        ASSERT_TRUE(std::move(c).close().isOk());
    }
    auto report = open("MVREPORT");
    ASSERT_TRUE(report);
    queueSearch("Company 03");
    desk().then([&] { EXPECT_EQ(report->recordNumber(), 3); });
    queueSearch("Company 01");  // only in the contact table
    desk().then([&] { EXPECT_EQ(desk().statusText(), "Company 01 not found"); });
    queueSearch("Austin", "City");
    desk().then([&] { EXPECT_EQ(report->recordNumber(), 2); });
    desk().key('G', shift::kCtrl);
    run();
    EXPECT_EQ(report->recordNumber(), 2);
    EXPECT_EQ(desk().statusText(), "Austin not found");
    EXPECT_EQ(main->recordNumber(), 1);
}

}  // namespace
}  // namespace merrivan::forms
