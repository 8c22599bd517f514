// The main form on the scripted desktop: first run, SEEKBOX.DB preparation, the record
// commands, the menu bar, the keys, the status texts and the clean-up on close.
#include "app_fixture.h"

#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "merrivan/db/cursor.h"
#include "merrivan/form/keys.h"
#include "merrivan/forms/main_form.h"
#include "merrivan/tables/search_entries.h"
#include "merrivan/tables/tables.h"
#include "merrivan/testing/index_damage.h"
#include "merrivan/testing/open_cursor.h"

namespace merrivan::forms {
namespace {

using form::Answer;
using form::MenuBar;
using testing::AppFixture;
namespace vk = form::vk;
namespace shift = form::shift;

// A missing object gives a marker such as "<no City>" instead of a null dereference, so a
// comparison fails with the object's name in its message.
std::string fieldText(form::Form& f, const char* object) {
    form::FormObject* o = f.object(object);
    return o ? o->value() : "<no " + std::string(object) + ">";
}

// The whole bar is compared with ==, so captions, separators and order all count. The tab in a
// caption parts the words from the key shown beside them. The tests that call chooseMenu() give
// the caption in full, key part included, so a changed caption has to be changed there as well.
MenuBar expectedMenuBar() {
    form::Menu file, edit, movement, help;
    file.addItem("&Report\tF11").addItem("&Print\tF12").addSeparator().addItem("&Exit");
    edit.addItem("&Add Record\tInsert").addItem("&Delete Record\tCtrl+Del").addSeparator();
    edit.addItem("&Search...\tF3").addItem("Search &Next\tCtrl+G");
    movement.addItem("&Next Record\tPgDn")
        .addItem("&Previous Record\tPgUp")
        .addItem("Next &Set\tCtrl+PgDn");
    movement.addItem("Pre&vious Set\tCtrl+PgUp")
        .addItem("&Beginning\tCtrl+Home")
        .addItem("&End\tCtrl+End");
    help.addItem("&Contents\tF1").addSeparator().addItem("&Support Info").addSeparator();
    help.addItem("&About Merrivan...");
    MenuBar bar;
    bar.addPopup("&File", file)
        .addPopup("&Edit", edit)
        .addPopup("&Movement", movement)
        .addPopup("&Help", help);
    return bar;
}

// Adds nothing to the fixture; it gives these tests their suite name. The session, runtime,
// scripted desktop and table helpers come from AppFixture.
class MainForm : public AppFixture {};

// Starts without either table. The form has to make both and then stand on a blank record that
// counts as one on screen, although nothing has been typed.
TEST_F(MainForm, FirstRunCreatesTheTablesAndShowsOneBlankRecord) {
    auto f = open("mvmain");
    ASSERT_TRUE(f);
    EXPECT_TRUE(session().exists("MERRIVAN.DB"));
    EXPECT_TRUE(session().exists("SEEKBOX.DB"));

    auto def = session().describe("MERRIVAN.DB");
    ASSERT_TRUE(def.isOk());
    // Compares the table as the file describes it with the definition in the program, so a change
    // to contactTable() that creation doesn't carry through shows here.
    EXPECT_EQ(def.value(), tables::contactTable());
    auto seek = session().describe("SEEKBOX.DB");
    ASSERT_TRUE(seek.isOk());
    EXPECT_EQ(seek.value(), tables::seekBoxTable());

    EXPECT_EQ(f->recordNumber(), 1);
    EXPECT_EQ(f->recordCount(), 1);
    EXPECT_EQ(fieldText(*f, "Record_Number"), "1");
    EXPECT_EQ(fieldText(*f, "Number_of_Records"), "1");
    EXPECT_EQ(fieldText(*f, "Company_Name"), "");
    EXPECT_TRUE(f->isEditing());
    EXPECT_FALSE(f->vars().logical("SRCHSTART"));
    // Besides reading as false, the variable must exist once the form is open.
    EXPECT_TRUE(f->vars().has("SRCHSTART"));

    // Ready for typing: what is typed lands in MERRIVAN.DB once the record is left.
    desk().type("Acme").key(vk::kNext);
    // The result is read after runPending(), as after the other scripted desktop steps in these
    // tests. Page Down is what leaves the record and so writes the typed name.
    desk().runPending();
    EXPECT_EQ(column("MERRIVAN.DB", "Company Name"), std::vector<std::string>{"Acme"});

    // SEEKBOX.DB holds exactly one record on arrival: a blank value, and Company Name as the field
    // to search.
    EXPECT_EQ(column("SEEKBOX.DB", "Value"), std::vector<std::string>{""});
    EXPECT_EQ(column("SEEKBOX.DB", "FieldName"), std::vector<std::string>{"Company Name"});
    ASSERT_TRUE(desk().currentMenuBar().has_value());
    EXPECT_EQ(*desk().currentMenuBar(), expectedMenuBar());
    // One change so far, switching the host's tool bar off. ExitCleansUp expects the second, which
    // switches it back on.
    EXPECT_EQ(desk().hostToolBarChanges(), std::vector<bool>{false});
    EXPECT_TRUE(desk().boxes().empty());
    EXPECT_TRUE(desk().problems().empty());
}

TEST_F(MainForm, AContactTableThatCannotBeCreatedIsReportedWithTheReason) {
    std::filesystem::remove_all(
        workDir());  // nowhere to create MERRIVAN.DB, as in a folder that can't be written
    // Goes through openForm() because failure is the expected outcome and its result can be asked
    // for it.
    auto f = runtime().openForm("mvmain");
    EXPECT_FALSE(f.isOk());
    // Two boxes in this order: first the table's reason, then the failure to open the form. The
    // next test expects the first kind alone, so the two failures must stay distinct. The
    // assertion also guards the indexing below.
    ASSERT_EQ(desk().boxes().size(), 2u);
    EXPECT_EQ(desk().boxes()[0].title, "Table Error");
    EXPECT_EQ(desk().boxes()[0].text, "MERRIVAN.DB can not be created in " + workDir().string() +
                                          ": No such file or directory.");
    EXPECT_EQ(desk().boxes()[1].title, "Form Error");
}

// A table refused in words is not written in fact: after the box, the form does not open on it.
TEST_F(MainForm, AContactTableThatIsRefusedIsNotOpenedNorWritten) {
    // The contact table's fields written as SQL. The cases build on this text and each spoils one
    // thing, so a new field in the contact table has to be added here too; otherwise the cases
    // would be refused for a reason other than the one they name.
    const std::string columns =
        "\"Company Name\" VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '', \"Phone Number\" "
        "VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '', \"Type of Job\" VARCHAR(50) COLLATE "
        "NOCASE NOT NULL DEFAULT '', \"Fax Number\" VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT "
        "'', \"Address Line 1\" VARCHAR(60), \"Address Line 2\" VARCHAR(60), \"City\" "
        "VARCHAR(20), \"State\" VARCHAR(2), \"Zip\" VARCHAR(10), \"Contact Name\" VARCHAR(30), "
        "\"Contact Date\" DATE, \"Follow Up Date\" DATE, \"ModRec\" VARCHAR(1), \"Input "
        "Date\" DATE, \"ThisRecNum\" REAL, \"Response\" VARCHAR(30)";
    const std::string key =
        ", PRIMARY KEY (\"Company Name\", \"Phone Number\", \"Type of Job\", \"Fax Number\")";
    // Starts with a semicolon to end the CREATE TABLE before it and ends with one so that the
    // trigger can follow. The rows go in ahead of the trigger, which is made last.
    const std::string fill = "; INSERT INTO MERRIVAN (\"Company Name\") VALUES ('Acme'), ('Bolt');";
    // `sql` builds the whole file in one go, and `message` is the exact text the box must show for
    // it.
    struct Case {
        std::string sql;
        std::string message;
    };
    const std::string notOurs = "MERRIVAN.DB is not a table of Merrivan's: ";
    for (const Case& c : std::vector<Case>{
             {"CREATE TABLE MERRIVAN (" + columns + ", \"Notes\" VARCHAR(80)" + key + ")" + fill,
              notOurs + "it has the field \"Notes\", which Merrivan does not know."},
             {"CREATE TABLE MERRIVAN (" + columns + ")" + fill,
              notOurs + "it is not keyed on Company Name, Phone Number, Type of Job and Fax "
                        "Number."},
             {"CREATE TABLE MERRIVAN (" + columns + key + ") WITHOUT ROWID" + fill +
                  "CREATE TRIGGER wipe AFTER UPDATE ON MERRIVAN BEGIN DELETE FROM MERRIVAN; END;",
              notOurs + "it holds the trigger \"wipe\", which Merrivan does not make; the file "
                        "is left as it is."},
         }) {
        SCOPED_TRACE(c.message);
        // Has to come first in each round: the SQL creates MERRIVAN without allowing for an
        // existing one, so a file left from the round before would make it fail.
        restart();
        sqlite3* db = nullptr;
        // Built through SQLite directly, since the point is a file holding things that the
        // program's own table definition doesn't describe.
        ASSERT_EQ(sqlite3_open((workDir() / "MERRIVAN.DB").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        // Closed before the bytes are read and the form opens, so that this connection plays no
        // part in what follows.
        sqlite3_close(db);
        std::ifstream in(workDir() / "MERRIVAN.DB", std::ios::binary);
        const std::string before((std::istreambuf_iterator<char>(in)), {});

        auto f = runtime().openForm("mvmain");
        EXPECT_FALSE(f.isOk());
        // Exactly one box: the refusal is told once and no "Form Error" follows it.
        ASSERT_EQ(desk().boxes().size(), 1u);
        EXPECT_EQ(desk().boxes()[0].title, "Table Error");
        EXPECT_EQ(desk().boxes()[0].text, c.message);
        std::ifstream again(workDir() / "MERRIVAN.DB", std::ios::binary);
        // Compared byte for byte, because reading the records back would miss a write that left
        // them equal. For the third case an update would be fatal, as its trigger empties the
        // table. EXPECT_TRUE keeps a mismatch from printing two whole binary files.
        EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(again)), {}) == before);
    }
}

// The main form shows its first record while SQLite's whole check of MERRIVAN.DB still runs. A
// table whose pages hold together but whose record-number index misses a record (damage only
// that check finds) is never written: the user's edit, made at once, waits for the check and is
// refused with the table's own words, and the answer of the check ends the run with them.
TEST_F(MainForm, ATableOnlyTheWholeCheckFindsDamagedIsNotWrittenByAnEditMadeAtOnce) {
    {
        // A second session on the same paths prepares the table before the form exists. It ends
        // with this block, so the damage below is done to a file that this session no longer
        // holds.
        auto other = db::Session::open(session().paths());
        ASSERT_TRUE(other);
        ASSERT_TRUE(tables::createContactTableIfMissing(other.value()));
        db::Cursor c = merrivan::testing::openCursor(other.value(), "MERRIVAN.DB");
        // The cursor must be in edit mode before insertRecord(), and each record is posted before
        // the next one starts.
        ASSERT_TRUE(c.edit());
        for (const char* company : {"Acme", "Bolt"}) {
            ASSERT_TRUE(c.insertRecord());
            ASSERT_TRUE(c.setValue("Company Name", company));
            ASSERT_TRUE(c.post());
        }
        ASSERT_TRUE(std::move(c).close());
    }
    const std::string file = (workDir() / "MERRIVAN.DB").string();
    // A fatal failure inside the helper would return from the helper alone; the macro carries it
    // on to this test, which would otherwise run against a sound table.
    ASSERT_NO_FATAL_FAILURE(merrivan::testing::addARecordTheIndexesMiss(file));
    // Reads the whole file as bytes, once before the form opens and again at the end.
    auto read = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    // Taken after the damage and before the form opens, so that anything the form writes makes a
    // difference.
    const std::string before = read();
    const std::string damaged =
        "MERRIVAN.DB is damaged, so Merrivan will not use it; the file is left as it is. Close "
        "Merrivan and copy MERRIVAN.DB back from your backup, as READ.ME says under \"Where your "
        "data lives, and backing it up\".";

    auto f = open("mvmain");
    ASSERT_TRUE(f);
    // The damage doesn't keep the form from opening or showing a record, and no box has come up
    // yet. That is the state in which the user can already type.
    EXPECT_EQ(fieldText(*f, "Company_Name"), "Acme");
    EXPECT_TRUE(desk().boxes().empty());
    // At once: a change to the first record, then the next record, which posts it.
    desk().type("Z").key(vk::kNext);
    desk().runPending();
    ASSERT_FALSE(desk().boxes().empty());
    EXPECT_EQ(desk().boxes().back().title, "Record not saved");
    // The refused post gives the same words as the answer of the check further down, under another
    // title.
    EXPECT_EQ(desk().boxes().back().text, damaged);
    const std::size_t told = desk().boxes().size();
    // A new record is refused all the same.
    desk().key(vk::kInsert).type("New Co").key(vk::kNext);
    desk().runPending();
    // At least one more box. The exact number is left open, and the last one must carry the same
    // reason.
    EXPECT_GT(desk().boxes().size(), told);
    EXPECT_EQ(desk().boxes().back().text, damaged);

    // The program's watch of the check's answer: the box, and the run fails with it.
    const std::size_t shown = desk().boxes().size();
    // Up to here the refusals came from posting. Taking the check's answer adds exactly one box of
    // its own and sets the run's failure to the same code and words.
    EXPECT_EQ(takeContactCheckAnswer(runtime()), ContactCheck::kRefused);
    ASSERT_EQ(desk().boxes().size(), shown + 1);
    EXPECT_EQ(desk().boxes().back().title, "Table Error");
    EXPECT_EQ(desk().boxes().back().text, damaged);
    EXPECT_EQ(runtime().runFailure().code(), ErrorCode::kDamaged);
    EXPECT_EQ(runtime().runFailure().message(), damaged);
    EXPECT_TRUE(read() == before);
    // SQLite names its rollback journal after the database file with "-journal" added. One left
    // behind would mean that a write had been begun and not finished.
    EXPECT_FALSE(std::filesystem::exists(workDir() / "MERRIVAN.DB-journal"));
}

// A sound table: the check's answer comes and says nothing.
TEST_F(MainForm, ASoundTableIsWrittenOnceItsWholeCheckHasAnswered) {
    // The counterpart of the test above with the same keys: the edit goes through and no box
    // appears, neither from the post nor from the check's answer.
    createContacts(2);
    auto f = open("mvmain");
    ASSERT_TRUE(f);
    desk().type("Z").key(vk::kNext);
    desk().runPending();
    EXPECT_TRUE(desk().boxes().empty());
    EXPECT_EQ(takeContactCheckAnswer(runtime()), ContactCheck::kSound);
    EXPECT_TRUE(desk().boxes().empty());
    // True stands for an ok status here, which means that the run has no failure.
    EXPECT_TRUE(runtime().runFailure());
    // Typing straight after opening replaces the field's text, so "Company 01" becomes "Z" and not
    // "ZCompany 01". The table is keyed on the company name, so the changed record now comes after
    // "Company 02".
    EXPECT_EQ(column("MERRIVAN", "Company Name"), (std::vector<std::string>{"Company 02", "Z"}));
}

TEST_F(MainForm, AnExistingContactTableIsKeptAsItIs) {
    createContacts(3);
    auto f = open("mvmain");
    ASSERT_TRUE(f);
    // Three and not four: a table that already has records gets no blank one on opening.
    EXPECT_EQ(f->recordCount(), 3);
    EXPECT_EQ(f->recordNumber(), 1);
    EXPECT_EQ(fieldText(*f, "Company_Name"), "Company 01");
}

TEST_F(MainForm, ArrivingResetsSeekBox) {
    struct Case {
        const char* what;
        bool exists;
        // What SEEKBOX.DB holds before the form opens. An empty list with `exists` set means a
        // table without records, which is a different start from no table at all.
        std::vector<std::pair<std::string, std::string>> records;  // Value, FieldName
    };
    const Case cases[] = {
        {"missing", false, {}},
        {"empty", true, {}},
        {"from an earlier search", true, {{"Acme", "City"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        // The missing case skips this block and leaves the table for the form to create.
        if (c.exists) {
            ASSERT_TRUE(
                session()
                    .create("SEEKBOX.DB",
                            db::makeTableDef({{"Value", "A30"}, {"FieldName", "A30"}}).value())
                    .isOk());
            db::Cursor cur = merrivan::testing::openCursor(session(), "SEEKBOX");
            ASSERT_TRUE(cur.edit().isOk());
            for (const auto& [value, field] : c.records) {
                ASSERT_TRUE(cur.insertRecord().isOk());
                ASSERT_TRUE(cur.setValue("Value", value).isOk());
                ASSERT_TRUE(cur.setValue("FieldName", field).isOk());
            }
            // No post() comes before this, so it is close() that writes the last record.
            ASSERT_TRUE(std::move(cur).close().isOk());
        }
        ASSERT_TRUE(open("mvmain"));
        // The three starts end alike, with one record: a leftover search for "Acme" in "City" must
        // be gone, not kept beside the fresh one.
        EXPECT_EQ(column("SEEKBOX.DB", "Value"), std::vector<std::string>{""});
        EXPECT_EQ(column("SEEKBOX.DB", "FieldName"), std::vector<std::string>{"Company Name"});
    }
}

// A SEEKBOX.DB of another structure is another program's file: the main form neither prepares
// it on arriving nor blanks it on leaving.
TEST_F(MainForm, ASeekBoxThatIsNotOursIsLeftAsItIs) {
    // One field instead of two is enough to make it a different structure. It still has a Value
    // field, so code that wrote by field name without looking at the structure could overwrite
    // "Theirs".
    ASSERT_TRUE(
        session().create("SEEKBOX.DB", db::makeTableDef({{"Value", "A30"}}).value()).isOk());
    {
        db::Cursor cur = merrivan::testing::openCursor(session(), "SEEKBOX");
        ASSERT_TRUE(cur.edit().isOk());
        ASSERT_TRUE(cur.insertRecord().isOk());
        ASSERT_TRUE(cur.setValue("Value", "Theirs").isOk());
        ASSERT_TRUE(std::move(cur).close().isOk());
    }
    auto f = open("mvmain");
    ASSERT_TRUE(f);
    // Checked after opening and again after Exit, because those are the two moments at which the
    // form writes to a SEEKBOX.DB of its own.
    EXPECT_EQ(column("SEEKBOX.DB", "Value"), std::vector<std::string>{"Theirs"});
    desk().chooseMenu("&Exit");
    desk().runPending();
    EXPECT_FALSE(f->isOpen());
    EXPECT_EQ(column("SEEKBOX.DB", "Value"), std::vector<std::string>{"Theirs"});
}

TEST_F(MainForm, MovesOnTwentyFiveRecords) {
    struct Case {
        int from;
        const char* button;
        std::vector<int> landings;  // after each press
    };
    // Steps stop at the ends of the table. From 3, Plus10Btn goes to 13 and 23, then to 25 because
    // 33 is past the end. From 25, Minus10Btn goes to 15 and 5, then to 1 because -5 is before the
    // start. Pressing on at an end stays there.
    const Case cases[] = {
        {3, "Plus10Btn", {13, 23, 25}}, {25, "Minus10Btn", {15, 5, 1}}, {10, "Minus10Btn", {1}},
        {11, "Minus10Btn", {1}},        {15, "Plus10Btn", {25}},        {1, "Minus10Btn", {1}},
        {25, "Plus10Btn", {25}},        {1, "Minus1Btn", {1}},          {25, "Plus1Btn", {25}},
        {5, "Plus1Btn", {6, 7}},        {5, "Minus1Btn", {4, 3}},       {17, "BeginBtn", {1}},
        {17, "EndBtn", {25}},
    };
    createContacts(25);
    auto f = open("mvmain");
    ASSERT_TRUE(f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " from " + std::to_string(c.from));
        // Puts each case on its own starting record, so the rows don't depend on one another
        // though they share one open form.
        ASSERT_TRUE(f->moveToRecord(c.from).isOk());
        for (int expected : c.landings) {
            ASSERT_TRUE(f->pressButton(c.button).isOk());
            EXPECT_EQ(f->recordNumber(), expected);
            // companyName(n) is the company of record n, so this shows that the fields on screen
            // moved along with the record number.
            EXPECT_EQ(fieldText(*f, "Company_Name"), testing::AppFixture::companyName(expected));
            EXPECT_EQ(fieldText(*f, "Record_Number"), std::to_string(expected));
        }
    }
    EXPECT_TRUE(desk().boxes().empty());
}

// The counter on a blank table reads as on the first start, "Record 1 of 1", also after the
// commands that leave the blank record (Search, Report) have dropped it.
TEST_F(MainForm, ABlankTableCountsOneRecordAfterSearchAndReportToo) {
    auto f = open("mvmain");
    ASSERT_TRUE(f);
    // Reads the two counter fields anew at each call, so it gives what is on screen after the
    // steps just run.
    auto counter = [&] {
        return fieldText(*f, "Record_Number") + " of " + fieldText(*f, "Number_of_Records");
    };
    EXPECT_EQ(counter(), "1 of 1");
    // F3 brings up the search dialog and Escape leaves it. F11 and Escape do the same with the
    // report dialog further down.
    desk().key(vk::kF3).key(vk::kEscape);
    desk().runPending();
    EXPECT_EQ(counter(), "1 of 1");
    desk().key(vk::kF11).key(vk::kEscape);
    desk().runPending();
    EXPECT_EQ(counter(), "1 of 1");
    desk().type("Acme").key(vk::kTab);
    desk().runPending();
    // Tab leaves the field but not the record, so the typed record is still the one that was
    // counted before.
    EXPECT_EQ(counter(), "1 of 1");
    EXPECT_EQ(fieldText(*f, "Company_Name"), "Acme");
}

TEST_F(MainForm, MovesOnAnEmptyTableDoNothing) {
    // Makes the table without records, which is not the first-run case: the table exists, so the
    // form opens empty and starts no blank record by itself.
    createContacts(0);
    auto f = open("mvmain");
    ASSERT_TRUE(f);
    // The form is empty while its counter shows 1, so isEmpty() and the counter text answer
    // different questions and both are checked after each press.
    ASSERT_TRUE(f->isEmpty());
    for (const char* button :
         {"BeginBtn", "EndBtn", "Plus10Btn", "Minus10Btn", "Plus1Btn", "Minus1Btn"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(f->pressButton(button).isOk());
        EXPECT_TRUE(f->isEmpty());
        EXPECT_EQ(fieldText(*f, "Number_of_Records"), "1");  // the blank record typing starts
    }
    EXPECT_TRUE(desk().boxes().empty());
}

TEST_F(MainForm, DeleteAsksFirst) {
    createContacts(3);
    auto f = open("mvmain");
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->moveToRecord(2).isOk());

    // The answer has to be laid ready before the press, because the question comes up while
    // pressButton() is still running.
    desk().answer(Answer::kNo);
    ASSERT_TRUE(f->pressButton("MinusRecBtn").isOk());
    ASSERT_EQ(desk().boxes().size(), 1U);
    EXPECT_EQ(desk().boxes()[0].kind, form::ScriptedDesktop::BoxKind::kQuestion);
    EXPECT_EQ(desk().boxes()[0].title, "Confirm");
    EXPECT_EQ(desk().boxes()[0].text, "Are you sure you want to delete this record?");
    EXPECT_EQ(f->recordCount(), 3);
    EXPECT_EQ(fieldText(*f, "Company_Name"), "Company 02");

    desk().answer(Answer::kYes);
    ASSERT_TRUE(f->pressButton("MinusRecBtn").isOk());
    // The list of boxes keeps growing through a test, so the second question makes two.
    EXPECT_EQ(desk().boxes().size(), 2U);
    EXPECT_EQ(f->recordCount(), 2);
    EXPECT_EQ(column("MERRIVAN.DB", "Company Name"),
              (std::vector<std::string>{"Company 01", "Company 03"}));
    // Deleting must leave the form in edit mode, so that the user can go on typing in the record
    // that takes the place of the deleted one.
    EXPECT_TRUE(f->isEditing());
}

// A first user: OK, then Add Record, then Plus 1 Record (or Insert twice), then Exit, without
// typing a thing. Nothing is asked and nothing is refused.
TEST_F(MainForm, FirstUseWithoutTypingMeetsNoKeyViolation) {
    struct Case {
        const char* what;
        // Takes the desktop as an argument because restart() runs before each case, so the steps
        // act on the desktop in use at that moment.
        std::function<void(form::ScriptedDesktop&)> steps;
    };
    const Case cases[] = {
        {"Add Record, Plus 1 Record",
         [](form::ScriptedDesktop& d) { d.click("AddRecBtn").click("Plus1Btn"); }},
        {"Insert twice",
         [](form::ScriptedDesktop& d) { d.key(vk::kInsert).key(vk::kInsert).key(vk::kNext); }},
        {"Add Record, Page Up",
         [](form::ScriptedDesktop& d) { d.click("AddRecBtn").key(vk::kPrior); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        auto f = open("mvmain");
        ASSERT_TRUE(f);
        c.steps(desk());
        desk().chooseMenu("&Exit");
        desk().runPending();
        // The text after << is evaluated when the check has failed, and then there is at least one
        // box, so boxes()[0] is not read from an empty list.
        EXPECT_TRUE(desk().boxes().empty()) << desk().boxes()[0].text;
        EXPECT_FALSE(f->isOpen());
        // The blank records started on the way are dropped when they are left, so the table ends
        // without any.
        EXPECT_TRUE(column("MERRIVAN.DB", "Company Name").empty());
        EXPECT_TRUE(desk().problems().empty());
    }
}

TEST_F(MainForm, DeleteWritesNothingBeforeTheQuestion) {
    // "Company 01" has ten characters, so caret position 10 is its end. Backspace takes off the
    // "1" and typing "2" makes "Company 02", the key of the next record. Posting that edit before
    // asking would run into a key violation, and the box would then not be "Confirm".
    createContacts(3);
    auto f = open("mvmain");
    ASSERT_TRUE(f);
    // Record 1 typed into until its key is record 2's: the question comes first, no key violation.
    // The question is answered No.
    desk().caret("Company_Name", 10).key(vk::kBack).type("2").key(vk::kDelete, shift::kCtrl);
    desk().runPending();
    // No answer was laid ready for this question, and one without an answer counts as No.
    ASSERT_EQ(desk().boxes().size(), 1U);
    EXPECT_EQ(desk().boxes()[0].title, "Confirm");
    EXPECT_EQ(fieldText(*f, "Company_Name"), "Company 02");  // the typing stays on screen
    // The edit is still open after No: the record stays locked and the table below is unchanged.
    EXPECT_TRUE(f->isRecordLocked());
    EXPECT_EQ(column("MERRIVAN.DB", "Company Name"),
              (std::vector<std::string>{"Company 01", "Company 02", "Company 03"}));

    // Yes deletes the record on screen: the stored Company 01.
    desk().answer(Answer::kYes).key(vk::kDelete, shift::kCtrl);
    desk().runPending();
    EXPECT_EQ(desk().boxes().size(), 2U);
    // The typed key matched record 2, yet the record removed is the one the edit began on. Company
    // 02 must survive, and the pending text must not reach the table.
    EXPECT_EQ(column("MERRIVAN.DB", "Company Name"),
              (std::vector<std::string>{"Company 02", "Company 03"}));
    // This is now the stored second record moving up, not the typing left on screen, although the
    // two read alike.
    EXPECT_EQ(fieldText(*f, "Company_Name"), "Company 02");
    EXPECT_EQ(fieldText(*f, "Number_of_Records"), "2");
}

TEST_F(MainForm, DeleteWithNoRecordAsksNothing) {
    createContacts(0);
    auto f = open("mvmain");
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->isEmpty());
    desk().click("MinusRecBtn").key(vk::kDelete, shift::kCtrl);
    desk().runPending();
    // Both the click and Ctrl+Del reach the button, so what stays silent is the command itself,
    // not the way to it.
    EXPECT_EQ(pressed(), (std::vector<std::string>{"MinusRecBtn", "MinusRecBtn"}));
    EXPECT_TRUE(desk().boxes().empty());
}

TEST_F(MainForm, AddStartsABlankRecord) {
    createContacts(2);
    auto f = open("mvmain");
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->pressButton("AddRecBtn").isOk());
    // The count takes in the new blank record at once, before anything is typed or written.
    EXPECT_EQ(f->recordCount(), 3);
    EXPECT_EQ(fieldText(*f, "Company_Name"), "");
    EXPECT_TRUE(f->isRecordLocked());
    EXPECT_TRUE(f->isEditing());
}

TEST_F(MainForm, ButtonStatusTexts) {
    const std::pair<const char*, const char*> cases[] = {
        {"AddRecBtn", "Add Record"},
        {"MinusRecBtn", "Delete Record"},
        {"BeginBtn", "Beginning of Table"},
        {"Minus10Btn", "Minus 10 Records"},
        {"Minus1Btn", "Minus 1 Record"},
        {"Plus1Btn", "Plus 1 Record"},
        {"Plus10Btn", "Plus 10 Records"},
        {"EndBtn", "End of Table"},
        {"SearchBtn", "Search"},
        {"SrchDotBtn", "Search Next..."},
        {"ReportBtn", "Report"},
        {"PrintBtn", "Print"},
        {"btnAbout", "About Merrivan"},
        {"btnHelp", "Load help file"},
        {"btnExit", "Exit Merrivan"},
    };
    ASSERT_TRUE(open("mvmain"));
    for (const auto& [button, text] : cases) {
        SCOPED_TRACE(button);
        // Entering sets the text, and leaving must not clear it.
        desk().mouseEnter(button).mouseExit(button);
        desk().runPending();
        EXPECT_EQ(desk().statusText(), text);  // stays after the pointer has left
    }
    // Passing over the buttons must not press them.
    EXPECT_TRUE(pressed().empty());
    EXPECT_TRUE(desk().problems().empty());
}

TEST_F(MainForm, FirstShowSaysHowManyFollowUpsAreDueUntilTheNextStatusText) {
    struct Case {
        const char* what;
        // Either the count that the callback returns or the failure it meets; a failed count
        // leaves the status line empty and isn't reported in it.
        Result<std::int64_t> due;
        std::string standing;  // on the status line before the form opens
        std::string said;      // on the status line once the form shows
    };
    const Case cases[] = {
        {"three", std::int64_t{3}, "", "3 follow-ups are due or late"},
        {"one", std::int64_t{1}, "", "1 follow-up is due or late"},
        {"none", std::int64_t{0}, "", ""},
        {"a count that failed", Status::error(ErrorCode::kBusy, "held"), "", ""},
        {"a word already there", std::int64_t{2}, "Backup failed.", "Backup failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        int calls = 0;
        // Set up after restart() and before the form opens, because the count is taken during
        // opening. The callback counts its calls so that the last check in the loop can tell a
        // count not made from one not shown.
        sayFollowUpsDueOnOpening(modules(), [&](db::Session& s) {
            ++calls;
            EXPECT_TRUE(s.exists("MERRIVAN.DB"));  // counted once the table is there
            return c.due;
        });
        // Stands for a message set before the form opens, which has to win over the follow-up
        // text.
        if (!c.standing.empty()) {
            runtime().setStatus(c.standing);
        }
        ASSERT_TRUE(open("mvmain"));
        desk().runPending();
        EXPECT_EQ(desk().statusText(), c.said);
        // With a message already standing the count isn't even made; in the other cases, the
        // failing one included, it is made once.
        EXPECT_EQ(calls, c.standing.empty() ? 1 : 0);
    }
    // Uses the form of the last round, where "Backup failed." still stands, and shows that a
    // button's text replaces it.
    desk().mouseEnter("AddRecBtn");
    desk().runPending();
    EXPECT_EQ(desk().statusText(), "Add Record");
}

TEST_F(MainForm, ANewRecordAtAKnownEmployerIsNamedOnTheStatusLineAndWrittenAllTheSame) {
    ASSERT_TRUE(session().create("MERRIVAN.DB", tables::contactTable()).isOk());
    {
        db::Cursor c = merrivan::testing::openCursor(session(), "MERRIVAN.DB");
        ASSERT_TRUE(c.edit().isOk());
        // The phone number is part of the key, so two records can share one company name when
        // their numbers differ.
        for (const char* phone : {"1", "2"}) {
            ASSERT_TRUE(c.insertRecord().isOk());
            ASSERT_TRUE(c.setValue("Company Name", "Gamma Co").isOk());
            ASSERT_TRUE(c.setValue("Phone Number", phone).isOk());
            ASSERT_TRUE(c.post().isOk());
        }
        ASSERT_TRUE(c.insertRecord().isOk());
        ASSERT_TRUE(c.setValue("Company Name", "Gamma Corp").isOk());  // not the same employer
        ASSERT_TRUE(c.post().isOk());
        ASSERT_TRUE(std::move(c).close().isOk());
    }
    auto f = open("mvmain");
    ASSERT_TRUE(f);
    struct Case {
        const char* company;
        std::string said;  // the status line once the new record is written
    };
    // The rows build on each other. "GAMMA  CO" meets the two stored records, since letter case
    // and extra blanks don't count. "gamma co." then meets three, as the record just written
    // counts too. "Gamma Corp." meets the one Gamma Corp, and "Delta" nobody. Changing the order
    // of the rows changes the numbers.
    const Case cases[] = {
        {"GAMMA  CO", "You have 2 other contacts at GAMMA  CO"},
        {"gamma co.", "You have 3 other contacts at gamma co."},
        {"Gamma Corp.", "You have 1 other contact at Gamma Corp."},
        {"Delta", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.company);
        // Cleared in each round so that a message from the row before can't pass for this one's,
        // which matters most for "Delta", where silence is expected.
        runtime().setStatus("");
        desk().key(vk::kInsert);
        desk().runPending();
        // Puts the focus on the company name explicitly, so the typing doesn't depend on which
        // field a new record starts in.
        ASSERT_TRUE(f->moveFocus(*f->object("Company_Name")).isOk());
        desk().type(c.company).key(vk::kNext);
        desk().runPending();
        EXPECT_EQ(desk().statusText(), c.said);
    }
    // Three records at the start and four added make 7, so each one was written despite its
    // message.
    EXPECT_EQ(f->recordCount(), 7);  // a warning, never a refusal
    EXPECT_TRUE(desk().boxes().empty());

    // Changing an existing record says nothing.
    ASSERT_TRUE(f->firstRecord().isOk());
    ASSERT_TRUE(f->moveFocus(*f->object("Contact_Name")).isOk());
    runtime().setStatus("");
    desk().type("Ann").key(vk::kNext);
    desk().runPending();
    // Shows that the change was really written, so the empty status line below isn't just the
    // result of nothing having happened.
    EXPECT_EQ(column("MERRIVAN.DB", "Contact Name")[0], "Ann");
    EXPECT_EQ(desk().statusText(), "");
}

TEST_F(MainForm, KeysWithAndWithoutCtrl) {
    struct Case {
        int key;
        int shiftState;
        const char* text;          // what the key types
        const char* button;        // pressed, or "" for none
        int recordAfter;           // from record 5 of 25
        const char* companyTyped;  // Company_Name afterwards
    };
    // kF1 + 2 is F3 and kF1 + 10 is F11, since the codes of the function keys follow one another.
    // The function keys act alike with and without Ctrl. G and the page keys differ: Ctrl+Page Up
    // from record 5 stops at 1, while plain Page Up goes to 4. Ctrl+Home and Ctrl+End move without
    // pressing a button.
    const Case cases[] = {
        {vk::kF1, shift::kNone, "", "btnHelp", 5, "Company 05"},
        {vk::kF1, shift::kCtrl, "", "btnHelp", 5, "Company 05"},
        {vk::kF1 + 2, shift::kNone, "", "SearchBtn", 5, "Company 05"},
        {vk::kF1 + 2, shift::kCtrl, "", "SearchBtn", 5, "Company 05"},
        {vk::kF1 + 10, shift::kNone, "", "ReportBtn", 5, "Company 05"},
        {vk::kF1 + 10, shift::kCtrl, "", "ReportBtn", 5, "Company 05"},
        {vk::kF12, shift::kNone, "", "PrintBtn", 5, "Company 05"},
        {vk::kF12, shift::kCtrl, "", "PrintBtn", 5, "Company 05"},
        {'G', shift::kCtrl, "", "SrchDotBtn", 5, "Company 05"},
        {'G', shift::kNone, "g", "", 5, "Company 05g"},
        {vk::kNext, shift::kCtrl, "", "Plus10Btn", 15, "Company 15"},
        {vk::kNext, shift::kNone, "", "", 6, "Company 06"},
        {vk::kPrior, shift::kCtrl, "", "Minus10Btn", 1, "Company 01"},
        {vk::kPrior, shift::kNone, "", "", 4, "Company 04"},
        {vk::kHome, shift::kCtrl, "", "", 1, "Company 01"},
        {vk::kEnd, shift::kCtrl, "", "", 25, "Company 25"},
    };
    createContacts(25);
    auto f = open("mvmain");
    ASSERT_TRUE(f);
    for (const Case& c : cases) {
        SCOPED_TRACE(form::keyName(c.key) + (c.shiftState ? " with Ctrl" : ""));
        ASSERT_TRUE(f->moveToRecord(5).isOk());
        ASSERT_TRUE(f->moveFocus(*f->object("Company_Name")).isOk());
        // Puts the caret behind the ten characters of "Company 05", so that a plain G gives
        // "Company 05g".
        desk().caret("Company_Name", 10);
        // The list of pressed buttons grows with each press, so it is emptied just before the key
        // under test.
        clearPressed();
        desk().key(c.key, c.shiftState, c.text);
        desk().runPending();
        EXPECT_EQ(pressed(),
                  c.button[0] ? std::vector<std::string>{c.button} : std::vector<std::string>{});
        EXPECT_EQ(f->recordNumber(), c.recordAfter);
        EXPECT_EQ(fieldText(*f, "Company_Name"), c.companyTyped);
        // Drops the "g" typed in its row; left in place, it would be written when the next row
        // moves to another record.
        ASSERT_TRUE(f->cancelEdits().isOk());
    }
    EXPECT_TRUE(desk().problems().empty());
}

TEST_F(MainForm, CtrlDelInAFieldAsksToDeleteTheRecordAndKeepsTheText) {
    createContacts(3);
    auto f = open("mvmain");
    ASSERT_TRUE(f);
    desk().caret("Company_Name", 0).key(vk::kDelete, shift::kCtrl);  // answered No
    desk().runPending();
    EXPECT_EQ(pressed(), std::vector<std::string>{"MinusRecBtn"});
    ASSERT_EQ(desk().boxes().size(), 1U);
    EXPECT_EQ(desk().boxes()[0].title, "Confirm");
    // Ctrl+Del must not also act as Del in the field. At caret 0 that would have left "ompany 01",
    // which is what the plain key does below.
    EXPECT_EQ(fieldText(*f, "Company_Name"), "Company 01");
    EXPECT_EQ(f->recordCount(), 3);

    // A plain Del still edits the field.
    desk().caret("Company_Name", 0).key(vk::kDelete);
    desk().runPending();
    EXPECT_EQ(fieldText(*f, "Company_Name"), "ompany 01");
    // Still the one box from before: a plain Del asks nothing.
    EXPECT_EQ(desk().boxes().size(), 1U);
}

TEST_F(MainForm, MenuItems) {
    struct Case {
        const char* item;
        const char* button;  // pressed, "" for none
        int recordAfter;     // from record 5 of 25
        int countAfter;
    };
    // The set commands and the dialogs go through a button, while Next, Previous, Beginning, End
    // and Add Record act without one. Exit is left to ExitCleansUp because it closes the form that
    // the rows share.
    const Case cases[] = {
        {"&Report\tF11", "ReportBtn", 5, 25},
        {"&Print\tF12", "PrintBtn", 5, 25},
        {"&Add Record\tInsert", "", 5,
         26},  // Insert's own default: a blank record before the current
        {"&Search...\tF3", "SearchBtn", 5, 25},
        {"Search &Next\tCtrl+G", "SrchDotBtn", 5, 25},
        {"&Next Record\tPgDn", "", 6, 25},
        {"&Previous Record\tPgUp", "", 4, 25},
        {"Next &Set\tCtrl+PgDn", "Plus10Btn", 15, 25},
        {"Pre&vious Set\tCtrl+PgUp", "Minus10Btn", 1, 25},
        {"&Beginning\tCtrl+Home", "", 1, 25},
        {"&End\tCtrl+End", "", 25, 25},
        {"&Contents\tF1", "btnHelp", 5, 25},
    };
    createContacts(25);
    auto f = open("mvmain");
    ASSERT_TRUE(f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Drops the blank record that the Add Record row leaves behind. Without this the later
        // rows, which expect 25 records, could find 26. It has to come before the move, which
        // would leave the record.
        ASSERT_TRUE(f->cancelEdits().isOk());
        ASSERT_TRUE(f->moveToRecord(5).isOk());
        clearPressed();
        desk().chooseMenu(c.item);
        desk().runPending();
        EXPECT_EQ(pressed(),
                  c.button[0] ? std::vector<std::string>{c.button} : std::vector<std::string>{});
        EXPECT_EQ(f->recordNumber(), c.recordAfter);
        // Tells Add Record apart from the moves: it stays on record 5 but raises the count to 26.
        EXPECT_EQ(f->recordCount(), c.countAfter);
    }
    EXPECT_TRUE(desk().problems().empty());
}

TEST_F(MainForm, HelpContentsAndSupportInfo) {
    auto f = open("mvmain");
    ASSERT_TRUE(f);
    desk().chooseMenu("&Support Info");
    desk().runPending();
    ASSERT_EQ(desk().helpCalls().size(), 1U);
    // Support Info opens the help file at context 5, while F1 opens it without any context. The
    // file names are compared as spelled, and the two commands spell theirs differently.
    EXPECT_EQ(desk().helpCalls()[0].file, "MERRIVAN.HLP");
    EXPECT_EQ(desk().helpCalls()[0].context, 5);
    EXPECT_EQ(desk().statusText(), "");  // no status message for Support Info
    EXPECT_TRUE(pressed().empty());

    desk().key(vk::kF1);
    desk().runPending();
    ASSERT_EQ(desk().helpCalls().size(), 2U);
    EXPECT_EQ(desk().helpCalls()[1].file, "merrivan.hlp");
    EXPECT_EQ(desk().helpCalls()[1].context, std::nullopt);
    // The loading text, then, once the help shows, an empty status line.
    ASSERT_GE(desk().statusTexts().size(), 2u);
    // The last text but one, with the empty text after it. The size check above keeps the index
    // inside the list.
    EXPECT_EQ(desk().statusTexts().end()[-2], "Loading help system, please wait...");
    EXPECT_EQ(desk().statusText(), "");
}

TEST_F(MainForm, ExitCleansUp) {
    createContacts(2);
    auto f = open("mvmain");
    ASSERT_TRUE(f);
    {
        // What a search would have left behind.
        db::Cursor c = merrivan::testing::openCursor(session(), "SEEKBOX");
        // Changes the record that opening the form has prepared, so there is no insertRecord().
        // The cursor is closed before Exit is chosen, so the form finds the search written in the
        // table.
        ASSERT_TRUE(c.edit().isOk());
        ASSERT_TRUE(c.setValue("Value", "Acme").isOk());
        ASSERT_TRUE(c.setValue("FieldName", "City").isOk());
        ASSERT_TRUE(std::move(c).close().isOk());
    }
    desk().caret("Company_Name", 0).type("X").chooseMenu("&Exit");
    desk().runPending();
    // The menu item works through the Exit button, so both ways out share one clean-up.
    EXPECT_EQ(pressed(), std::vector<std::string>{"btnExit"});
    EXPECT_FALSE(f->isOpen());
    // The "X" typed at caret 0 was still unposted when Exit was chosen, and leaving writes it. The
    // new name then follows "Company 02" in key order.
    EXPECT_EQ(column("MERRIVAN.DB", "Company Name"),
              (std::vector<std::string>{"Company 02", "XCompany 01"}));
    EXPECT_EQ(column("SEEKBOX.DB", "Value"), std::vector<std::string>{""});
    // Leaving blanks the value but keeps the field name. It is the next arrival that sets the
    // field back to Company Name, as ArrivingResetsSeekBox shows.
    EXPECT_EQ(column("SEEKBOX.DB", "FieldName"), std::vector<std::string>{"City"});
    EXPECT_EQ(desk().statusText(), "");
    // The host gets its tool bar back, in that order and with no further switching in between.
    EXPECT_EQ(desk().hostToolBarChanges(), (std::vector<bool>{false, true}));
    EXPECT_FALSE(desk().currentMenuBar().has_value());
    EXPECT_TRUE(runtime().openForms().empty());
}

}  // namespace
}  // namespace merrivan::forms
