// The record model: moves by key, counters, posting when a record is left, a key violation that
// keeps the typing, Esc, insert, delete, locate, attaching a cursor.
#include <gtest/gtest.h>

#include <functional>

#include "form_test_support.h"
#include "merrivan/form/keys.h"

namespace merrivan::form::testing {
namespace {

class RecordsTest : public FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        makeTable("CONTACTS.DB", {{"Name", "A10"}, {"City", "A10"}, {"Since", "D"}}, 1,
                  {{"Ann", "Bath", "3/1/1993"}, {"Bob", "Cork", ""}, {"Cy", "Derby", ""}});
        modules_.add("CONTACTS").onForm(EventKind::kArrive, [](Event& e) {
            if (!e.isPreFilter())
                (void)e.form().enterEditMode();
        });
        form_ = open("contacts");
        ASSERT_TRUE(form_);
    }
    std::string value(const char* name) const { return form_->object(name)->value(); }
    std::string counter() const {
        return value("Record_Number") + " of " + value("Number_of_Records");
    }
    // The stored City of the record whose Name is `name` ("" when there is none).
    std::string storedCity(const std::string& name) {
        auto c = session_->open("CONTACTS");
        EXPECT_TRUE(c.isOk());
        auto found = c->locateFirst("Name", name);
        if (!found.isOk() || !found.value())
            return "";
        return c->text("City").value();
    }
    FormHandle form_;
};

TEST_F(RecordsTest, DefaultKeysMoveAndTheCounterFollows) {
    EXPECT_EQ(value("Name"), "Ann");
    EXPECT_EQ(counter(), "1 of 3");
    struct Step {
        int key;
        int shift;
        const char* name;
        const char* counter;
    };
    const Step steps[] = {
        {vk::kNext, 0, "Bob", "2 of 3"},
        {vk::kNext, 0, "Cy", "3 of 3"},
        {vk::kNext, 0, "Cy", "3 of 3"},
        {vk::kPrior, 0, "Bob", "2 of 3"},
        {vk::kHome, shift::kCtrl, "Ann", "1 of 3"},
        {vk::kPrior, 0, "Ann", "1 of 3"},
        {vk::kEnd, shift::kCtrl, "Cy", "3 of 3"},
    };
    for (const Step& s : steps) {
        desk_.key(s.key, s.shift);
        desk_.runPending();
        EXPECT_EQ(value("Name"), s.name) << keyName(s.key);
        EXPECT_EQ(counter(), s.counter) << keyName(s.key);
    }
    EXPECT_TRUE(form_->moveToRecord(2).isOk());
    EXPECT_EQ(value("Name"), "Bob");
    EXPECT_EQ(form_->moveToRecord(9).code(), ErrorCode::kNotFound);
    EXPECT_EQ(value("Name"), "Bob");
    EXPECT_TRUE(desk_.boxes().empty());
}

// The first field's whole text is selected when the form opens, the caret at its start (a long
// value shows its start): typing replaces it.
TEST_F(RecordsTest, TheFormOpensWithTheFirstFieldsTextSelected) {
    ASSERT_TRUE(form_->object("Name")->hasFocus());
    EXPECT_EQ(form_->object("Name")->caret(), 0);
    EXPECT_EQ(form_->object("Name")->selectionAnchor(), 3);
    desk_.type("X");
    desk_.runPending();
    EXPECT_EQ(value("Name"), "X");
}

// Fields edit as desktop text fields do: Shift with the caret keys selects, Ctrl+A selects all,
// typing, Backspace or Delete replace the selection, Ctrl+Z undoes the field's last change (a run
// of typing is one); entering a field by keyboard or a record move selects its whole text, a
// click puts the caret where clicked.
TEST_F(RecordsTest, FieldsSelectReplaceAndUndoAsDesktopTextFieldsDo) {
    struct Case {
        const char* what;
        std::function<void(ScriptedDesktop&)> steps;
        const char* name;  // Name afterwards (the record starts as "Ann")
        int caret, anchor;
    };
    const int kShift = shift::kShift;
    const Case cases[] = {
        {"typing replaces the text selected on opening", [](ScriptedDesktop& d) { d.type("Zoe"); },
         "Zoe", 3, 3},
        {"Home, Shift+End and a letter replace the whole text",
         [&](ScriptedDesktop& d) { d.key(vk::kHome).key(vk::kEnd, kShift).type("B"); }, "B", 1, 1},
        {"Shift+Left selects back from the caret",
         [&](ScriptedDesktop& d) { d.key(vk::kEnd).key(vk::kLeft, kShift).key(vk::kLeft, kShift); },
         "Ann", 1, 3},
        {"Delete removes the selection",
         [&](ScriptedDesktop& d) {
             d.key(vk::kEnd).key(vk::kLeft, kShift).key(vk::kLeft, kShift).key(vk::kDelete);
         },
         "A", 1, 1},
        {"Backspace removes the selection",
         [&](ScriptedDesktop& d) { d.key(vk::kHome).key(vk::kRight, kShift).key(vk::kBack); }, "nn",
         0, 0},
        {"Left collapses a selection to its start",
         [&](ScriptedDesktop& d) { d.key(vk::kLeft).type("x"); }, "xAnn", 1, 1},
        {"Ctrl+A selects all after a click",
         [&](ScriptedDesktop& d) { d.caret("Name", 1).key('A', shift::kCtrl).type("Q"); }, "Q", 1,
         1},
        {"a click puts the caret where clicked",
         [&](ScriptedDesktop& d) { d.caret("Name", 1).type("-"); }, "A-nn", 2, 2},
        {"Ctrl+Z undoes a run of typing at once",
         [&](ScriptedDesktop& d) { d.key(vk::kEnd).type("ie").key('Z', shift::kCtrl); }, "Ann", 3,
         3},
        {"Ctrl+Z undoes the changes one by one",
         [&](ScriptedDesktop& d) {
             d.key(vk::kEnd).key(vk::kBack).key(vk::kBack).type("dy");
             d.key('Z', shift::kCtrl).key('Z', shift::kCtrl);
         },
         "An", 2, 2},
        {"Ctrl+Z with nothing to undo changes nothing",
         [&](ScriptedDesktop& d) { d.key('Z', shift::kCtrl); }, "Ann", 0, 3},
        {"Tab and Shift+Tab select the whole text of the field entered",
         [&](ScriptedDesktop& d) { d.key(vk::kTab).key(vk::kTab, kShift); }, "Ann", 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(form_->cancelEdits().isOk());
        desk_.focus("City").focus("Name");  // entered afresh: "Ann" selected
        desk_.runPending();
        c.steps(desk_);
        desk_.runPending();
        EXPECT_EQ(value("Name"), c.name);
        EXPECT_EQ(form_->object("Name")->caret(), c.caret);
        EXPECT_EQ(form_->object("Name")->selectionAnchor(), c.anchor);
    }
    // A record move selects the whole text of the focused field.
    ASSERT_TRUE(form_->cancelEdits().isOk());
    desk_.key(vk::kEnd).key(vk::kNext);
    desk_.runPending();
    EXPECT_EQ(value("Name"), "Bob");
    EXPECT_EQ(form_->object("Name")->caret(), 0);
    EXPECT_EQ(form_->object("Name")->selectionAnchor(), 3);
    EXPECT_TRUE(desk_.boxes().empty());
}

TEST_F(RecordsTest, AChangedRecordIsWrittenWhenLeft) {
    desk_.key(vk::kTab).key(vk::kEnd).type("shire");  // City of Ann
    desk_.runPending();
    EXPECT_EQ(value("City"), "Bathshire");
    EXPECT_TRUE(form_->isRecordLocked());
    EXPECT_EQ(storedCity("Ann"), "Bath");  // not yet written
    desk_.key(vk::kNext);
    desk_.runPending();
    EXPECT_EQ(value("Name"), "Bob");
    EXPECT_FALSE(form_->isRecordLocked());
    EXPECT_EQ(storedCity("Ann"), "Bathshire");
    // Esc drops unposted typing: nothing is written.
    desk_.type("X").key(vk::kEscape).key(vk::kPrior);
    desk_.runPending();
    EXPECT_EQ(storedCity("Bob"), "Cork");
}

// A committed value is judged once and stored as judged: the field shows the value's display form
// and the record holds that value, whether it was typed or set by a handler.
TEST_F(RecordsTest, ACommittedValueIsShownAndStoredAsJudged) {
    desk_.key(vk::kNext).key(vk::kTab).key(vk::kTab).type("03/01/93").key(vk::kTab);  // Bob
    desk_.runPending();
    EXPECT_EQ(value("Since"), "3/1/1993");
    ASSERT_TRUE(form_->nextRecord().isOk());  // Cy
    ASSERT_TRUE(form_->object("Since")->setValue(" 03/02/93 ").isOk());
    EXPECT_EQ(value("Since"), "3/2/1993");
    ASSERT_TRUE(form_->postRecord().isOk());
    EXPECT_TRUE(desk_.boxes().empty());

    auto c = session_->open("CONTACTS");
    ASSERT_TRUE(c.isOk());
    for (auto [name, since] : {std::pair{"Bob", "3/1/1993"}, std::pair{"Cy", "3/2/1993"}}) {
        ASSERT_TRUE(c->locateFirst("Name", name).value()) << name;
        auto stored = c->value("Since");
        ASSERT_TRUE(stored.isOk()) << name;
        EXPECT_TRUE(stored.value().isDate()) << name;
        EXPECT_EQ(c->text("Since").value(), since) << name;
    }
}

TEST_F(RecordsTest, InsertThenAKeyViolationKeepsTheTyping) {
    desk_.key(vk::kInsert).type("Bob").key(vk::kTab).type("Ely");
    desk_.runPending();
    EXPECT_EQ(counter(), "1 of 4");  // the new record stands before Ann
    EXPECT_TRUE(form_->isRecordLocked());
    desk_.key(vk::kNext);  // leaving it tries to write a second "Bob"
    desk_.runPending();
    ASSERT_EQ(desk_.boxes().size(), 1u);
    EXPECT_EQ(desk_.boxes()[0].kind, ScriptedDesktop::BoxKind::kError);
    EXPECT_EQ(desk_.boxes()[0].title, "Record not saved");
    EXPECT_NE(desk_.boxes()[0].text.find("Name"), std::string::npos) << desk_.boxes()[0].text;
    // Still on the new record, everything typed kept, nothing written.
    EXPECT_EQ(value("Name"), "Bob");
    EXPECT_EQ(value("City"), "Ely");
    EXPECT_EQ(form_->object("City")->hasFocus(), true);
    EXPECT_EQ(storedCity("Bob"), "Cork");
    // Mend the key: the record goes to its key place.
    desk_.key(vk::kTab, shift::kShift).key(vk::kEnd).type("by").key(vk::kNext);
    desk_.runPending();
    EXPECT_EQ(desk_.boxes().size(), 1u);
    EXPECT_EQ(storedCity("Bobby"), "Ely");
    EXPECT_EQ(value("Number_of_Records"), "4");
}

// The module hears of each new record once it is written, and of nothing else.
TEST_F(RecordsTest, ANewRecordWrittenIsToldToTheModuleOnce) {
    std::vector<std::string> told;
    modules_.add("CONTACTS").onNewRecordWritten([&](Form& f, const db::Cursor& written) {
        EXPECT_EQ(&f, form_.get());
        told.push_back(written.text("Name").value() + "/" + written.text("City").value());
    });
    auto typeInto = [&](const char* object, const char* text) {
        desk_.runPending();
        ASSERT_TRUE(form_->moveFocus(*form_->object(object)).isOk());
        desk_.type(text);
    };
    desk_.key(vk::kInsert);
    typeInto("Name", "Dee");
    typeInto("City", "Ely");
    desk_.key(vk::kNext);                   // a new record written: told
    desk_.key(vk::kInsert).key(vk::kNext);  // a blank new record: dropped, not told
    typeInto("City", "X");
    desk_.key(vk::kNext);  // a stored record changed: not told
    desk_.key(vk::kInsert);
    typeInto("Name", "Bob");
    desk_.key(vk::kNext);  // refused (a second Bob): not told
    desk_.runPending();
    EXPECT_EQ(told, std::vector<std::string>{"Dee/Ely"});
    EXPECT_EQ(desk_.boxes().size(), 1u);
    desk_.key(vk::kEnd).type("by");  // mended, then written by the post
    desk_.runPending();
    ASSERT_TRUE(form_->postRecord().isOk());
    EXPECT_EQ(told, (std::vector<std::string>{"Dee/Ely", "Bobby/"}));
}

TEST_F(RecordsTest, AClosingFormWithAnUnwritableRecordStaysOpen) {
    ASSERT_TRUE(form_->object("Name")->hasFocus());
    desk_.key(vk::kEnd).key(vk::kBack).key(vk::kBack).key(vk::kBack).type("Cy");
    desk_.runPending();
    EXPECT_EQ(value("Name"), "Cy");
    Status closed = form_->close();
    EXPECT_EQ(closed.code(), ErrorCode::kKeyViolation) << closed.message();
    EXPECT_TRUE(form_->isOpen());
    EXPECT_EQ(value("Name"), "Cy");
    ASSERT_EQ(desk_.boxes().size(), 1u);
    // Esc, then the close goes through.
    desk_.key(vk::kEscape);
    desk_.runPending();
    EXPECT_EQ(value("Name"), "Ann");
    EXPECT_TRUE(form_->close().isOk());
    EXPECT_FALSE(form_->isOpen());
    EXPECT_EQ(desk_.closedForms(), std::vector<std::string>{"CONTACTS"});
    EXPECT_EQ(form_->nextRecord().code(), ErrorCode::kState);
}

TEST_F(RecordsTest, DeleteLocateAndAttach) {
    ASSERT_TRUE(form_->moveToRecord(2).isOk());
    ASSERT_TRUE(form_->deleteRecord().isOk());
    EXPECT_EQ(value("Name"), "Cy");
    EXPECT_EQ(counter(), "2 of 2");
    ASSERT_TRUE(form_->firstRecord().isOk());
    auto found = form_->locateNext("City", "Derby");
    ASSERT_TRUE(found.isOk());
    EXPECT_TRUE(found.value());
    EXPECT_EQ(value("Name"), "Cy");
    found = form_->locateNext("City", "Bath");  // only forward from the current record
    ASSERT_TRUE(found.isOk());
    EXPECT_FALSE(found.value());
    EXPECT_EQ(value("Name"), "Cy");
    EXPECT_EQ(form_->locateNext("Nowhere", "x").status().code(), ErrorCode::kNotFound);

    // attachCursor writes what is on screen first, then stands on it.
    desk_.key(vk::kTab).key(vk::kEnd).type("!");
    desk_.runPending();
    Result<db::Cursor> attached = form_->attachCursor();
    ASSERT_TRUE(attached.isOk());
    db::Cursor& tc = attached.value();
    EXPECT_EQ(tc.recNo(), 2);
    EXPECT_EQ(tc.text("City").value(), "Derby!");
}

TEST_F(RecordsTest, ReturningAValueWritesTheRecordFirst) {
    desk_.key(vk::kTab).key(vk::kEnd).type("ford");
    desk_.runPending();
    ASSERT_TRUE(form_->formReturn(Value(1)).isOk());
    EXPECT_EQ(storedCity("Ann"), "Bathford");  // the caller reads what was typed
    // A record that cannot be written is not returned: the caller keeps waiting.
    desk_.key(vk::kTab, shift::kShift)
        .key(vk::kEnd)
        .key(vk::kBack)
        .key(vk::kBack)
        .key(vk::kBack)
        .type("Bob");
    desk_.runPending();
    EXPECT_EQ(form_->formReturn(Value(1)).code(), ErrorCode::kKeyViolation);
    EXPECT_EQ(value("Name"), "Bob");
    EXPECT_EQ(desk_.boxes().size(), 1u);
}

TEST_F(RecordsTest, TypingIsWrittenWhenTheProgramGoesWithTheFormOpen) {
    desk_.key(vk::kTab).key(vk::kEnd).type("wick");
    desk_.runPending();
    form_.reset();
    runtime_.reset();
    EXPECT_EQ(storedCity("Ann"), "Bathwick");
}

TEST_F(RecordsTest, AnotherProgramsChangeToTheTypedRecordIsAskedAbout) {
    auto otherProgram = db::Session::open(session_->paths());
    ASSERT_TRUE(otherProgram.isOk());
    auto otherWrites = [&](const char* city) {
        auto c = otherProgram->open("CONTACTS");
        ASSERT_TRUE(c.isOk());
        ASSERT_TRUE(c->edit().isOk());
        ASSERT_TRUE(c->setText("City", city).isOk());  // on Ann, the first record
        ASSERT_TRUE(c->post().isOk());
    };
    const std::string question =
        "Another program changed this record in CONTACTS.DB while you were changing it. Write "
        "your changes over it?";
    // No: the typing stays on screen, unwritten; Esc then shows the stored record.
    desk_.key(vk::kTab).key(vk::kEnd).type("shire");
    desk_.runPending();
    otherWrites("Wells");
    desk_.answer(Answer::kNo).key(vk::kNext);
    desk_.runPending();
    ASSERT_EQ(desk_.boxes().size(), 1u);
    EXPECT_EQ(desk_.boxes()[0].kind, ScriptedDesktop::BoxKind::kQuestion);
    EXPECT_EQ(desk_.boxes()[0].title, "Record changed");
    EXPECT_EQ(desk_.boxes()[0].text, question);
    EXPECT_EQ(value("Name"), "Ann");
    EXPECT_EQ(value("City"), "Bathshire");
    EXPECT_EQ(storedCity("Ann"), "Wells");
    desk_.key(vk::kEscape);
    desk_.runPending();
    EXPECT_EQ(value("City"), "Wells");
    // Yes: this typing is written over it.
    desk_.key(vk::kEnd).type("X");
    desk_.runPending();
    otherWrites("Frome");
    desk_.answer(Answer::kYes).key(vk::kNext);
    desk_.runPending();
    ASSERT_EQ(desk_.boxes().size(), 2u);
    EXPECT_EQ(desk_.boxes()[1].text, question);
    EXPECT_EQ(value("Name"), "Bob");
    EXPECT_EQ(storedCity("Ann"), "WellsX");
}

TEST_F(RecordsTest, TheTypingWrittenAtQuitIsCheckedAsWhenTheRecordIsLeft) {
    // On Bob: a City and a date that does not exist, the date still being typed at quit.
    desk_.key(vk::kNext).key(vk::kTab).key(vk::kEnd).type("X").key(vk::kTab).type("1/32/2020");
    desk_.runPending();
    form_.reset();
    runtime_.reset();
    auto c = session_->open("CONTACTS");
    ASSERT_TRUE(c.isOk());
    ASSERT_TRUE(c->locateFirst("Name", "Bob").value());
    EXPECT_EQ(c->text("City").value(), "CorkX");
    EXPECT_EQ(c->text("Since").value(), "");  // never 1/3/2020 or any other date

    // On Cy: a year typed in four digits is that year, and shows so that it reads back.
    runtime_ = std::make_unique<Runtime>(desk_, *session_, modules_, MERRIVAN_FORM_FIXTURES);
    form_ = open("contacts");
    desk_.key(vk::kEnd, shift::kCtrl).key(vk::kTab).key(vk::kTab).type("0002-02-02");
    desk_.runPending();
    form_.reset();
    runtime_.reset();
    ASSERT_TRUE(c->locateFirst("Name", "Cy").value());
    EXPECT_EQ(c->value("Since").value(), db::Value(db::Date(2, 2, 2)));

    // Shown again it reads back as the same date: the record can be left without a word.
    runtime_ = std::make_unique<Runtime>(desk_, *session_, modules_, MERRIVAN_FORM_FIXTURES);
    form_ = open("contacts");
    desk_.key(vk::kEnd, shift::kCtrl);
    desk_.runPending();
    EXPECT_EQ(value("Since"), "2/2/0002");
    desk_.key(vk::kTab).key(vk::kTab).key(vk::kEnd).key(vk::kBack).type("3").key(vk::kPrior);
    desk_.runPending();
    EXPECT_TRUE(desk_.boxes().empty());
    EXPECT_EQ(value("Name"), "Bob");
    ASSERT_TRUE(c->locateFirst("Name", "Cy").value());
    EXPECT_EQ(c->value("Since").value(), db::Value(db::Date(3, 2, 2)));
}

TEST_F(RecordsTest, EscOnANewRecordDropsIt) {
    desk_.key(vk::kInsert).type("Dee").key(vk::kEscape);
    desk_.runPending();
    EXPECT_EQ(value("Name"), "Ann");
    EXPECT_EQ(counter(), "1 of 3");
    EXPECT_FALSE(form_->isRecordLocked());
    EXPECT_EQ(desk_.statusText(), "Changes to this record undone.");
}

TEST_F(RecordsTest, EscUndoesAStoredRecordsTypingAndSaysSo) {
    desk_.key(vk::kTab).key(vk::kEnd).type("ford").key(vk::kTab);  // committed to the buffer
    desk_.type("!").key(vk::kEscape);
    desk_.runPending();
    EXPECT_EQ(value("City"), "Bath");
    EXPECT_FALSE(form_->isRecordLocked());
    EXPECT_EQ(desk_.statusText(), "Changes to this record undone.");
    EXPECT_EQ(storedCity("Ann"), "Bath");
}

// Insert pressed and the record left without typing: nothing is written, nothing is asked, and
// the moves count positions as the counter showed them.
TEST_F(RecordsTest, ABlankNewRecordIsDroppedWhenLeft) {
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* name;
        const char* counter;
    };
    auto keys = [this](std::vector<std::pair<int, int>> ks) {
        return [this, ks] {
            for (auto [k, sh] : ks) desk_.key(k, sh);
            desk_.runPending();
        };
    };
    const Step steps[] = {
        {"Insert", keys({{vk::kInsert, 0}}), "", "1 of 4"},
        {"Insert again", keys({{vk::kInsert, 0}}), "", "1 of 4"},
        {"Page Down", keys({{vk::kNext, 0}}), "Ann", "1 of 3"},
        {"Insert before Bob, Page Up", keys({{vk::kNext, 0}, {vk::kInsert, 0}, {vk::kPrior, 0}}),
         "Ann", "1 of 3"},
        {"Insert, Ctrl+End", keys({{vk::kInsert, 0}, {vk::kEnd, shift::kCtrl}}), "Cy", "3 of 3"},
        {"Insert, Ctrl+Home", keys({{vk::kInsert, 0}, {vk::kHome, shift::kCtrl}}), "Ann", "1 of 3"},
        {"Insert, Page Up at the first", keys({{vk::kInsert, 0}, {vk::kPrior, 0}}), "", "1 of 4"},
        {"Ctrl+Home on it", keys({{vk::kHome, shift::kCtrl}}), "", "1 of 4"},
        {"to record 3 as counted", [this] { (void)form_->moveToRecord(3); }, "Bob", "2 of 3"},
        {"typed and erased",
         [this] {
             desk_.key(vk::kInsert).type("Q").key(vk::kBack).key(vk::kNext);
             desk_.runPending();
         },
         "Bob", "2 of 3"},
        {"Insert, posted",
         [this] {
             desk_.key(vk::kInsert);
             desk_.runPending();
             (void)form_->postRecord();
         },
         "", "2 of 4"},
        {"then Page Down", keys({{vk::kNext, 0}}), "Bob", "2 of 3"},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(value("Name"), s.name) << s.what;
        EXPECT_EQ(counter(), s.counter) << s.what;
        auto c = session_->open("CONTACTS");
        ASSERT_TRUE(c.isOk());
        EXPECT_EQ(c->recordCount(), 3) << s.what;
    }
    // The form closes over one, too.
    desk_.key(vk::kInsert);
    desk_.runPending();
    EXPECT_TRUE(form_->close().isOk());
    EXPECT_TRUE(desk_.boxes().empty());
    EXPECT_TRUE(desk_.problems().empty());
}

// A handler's locate or cursor from a blank new record starts with the record that followed it.
TEST_F(RecordsTest, ALocateOrAttachFromABlankNewRecordDropsIt) {
    ASSERT_TRUE(form_->nextRecord().isOk());
    ASSERT_TRUE(form_->insertRecord().isOk());  // before Bob
    auto found = form_->locateNext("Name", "Bob");
    ASSERT_TRUE(found.isOk());
    EXPECT_TRUE(found.value());
    EXPECT_EQ(counter(), "2 of 3");
    ASSERT_TRUE(form_->insertRecord().isOk());
    Result<db::Cursor> attached = form_->attachCursor();
    ASSERT_TRUE(attached.isOk());
    db::Cursor& tc = attached.value();
    EXPECT_EQ(tc.text("Name").value(), "Bob");
    EXPECT_EQ(tc.recordCount(), 3);
    EXPECT_TRUE(desk_.boxes().empty());
}

// The report browser marks a record and posts it from changeValue, before the change enters.
TEST_F(RecordsTest, AChangeValueHandlerCanPostBeforeTheChangeEnters) {
    std::string storedDuringChange;
    modules_.add("CONTACTS").onForm(EventKind::kChangeValue, [&](Event& e) {
        if (!e.isPreFilter() || e.target()->name() != "Since")
            return;
        (void)e.form().object("City")->setValue("Marked");
        (void)e.form().postRecord();
        storedDuringChange = storedCity("Ann");
    });
    auto f = open("CONTACTS");
    ASSERT_TRUE(f);
    desk_.focus("Since").key(vk::kEnd);
    for (int i = 0; i < 8; ++i) desk_.key(vk::kBack);
    desk_.type("4/2/1994").key(vk::kTab);
    desk_.runPending();
    EXPECT_EQ(storedDuringChange, "Marked");
    EXPECT_EQ(f->object("Since")->value(), "4/2/1994");
    EXPECT_TRUE(f->isRecordLocked());  // the new date is in the record, not yet written
    ASSERT_TRUE(f->nextRecord().isOk());
    auto c = session_->open("CONTACTS");
    ASSERT_TRUE(c.isOk());
    EXPECT_EQ(c->text("Since").value(), "4/2/1994");
    EXPECT_EQ(c->text("City").value(), "Marked");
}

TEST_F(RecordsTest, TypingNeedsEditMode) {
    ASSERT_TRUE(form_->endEdit().isOk());
    desk_.type("Z");
    desk_.runPending();
    EXPECT_EQ(value("Name"), "Ann");
    EXPECT_NE(desk_.statusText().find("not in edit mode"), std::string::npos) << desk_.statusText();
}

}  // namespace
}  // namespace merrivan::form::testing

namespace merrivan::form::testing {
namespace {

// A form in edit mode on an empty table: the first value put into it starts the first record.
class EmptyTableTest : public FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        makeTable("CONTACTS.DB", {{"Name", "A10"}, {"City", "A10"}, {"Since", "D"}}, 1, {});
        form_ = open("CONTACTS");
        ASSERT_TRUE(form_);
        ASSERT_TRUE(form_->enterEditMode().isOk());
    }
    FormHandle form_;
};

TEST_F(EmptyTableTest, TypingStartsTheFirstRecord) {
    EXPECT_TRUE(form_->isEmpty());
    // In edit mode the counter reads as on a new table's blank first record.
    EXPECT_EQ(form_->object("Record_Number")->value(), "1");
    EXPECT_EQ(form_->object("Number_of_Records")->value(), "1");
    // Moves on an empty table do nothing and say nothing.
    EXPECT_EQ(form_->nextRecord().code(), ErrorCode::kNotFound);
    EXPECT_EQ(form_->firstRecord().code(), ErrorCode::kNotFound);
    desk_.type("Zed");
    desk_.runPending();
    EXPECT_EQ(form_->object("Name")->value(), "Zed");
    EXPECT_EQ(form_->object("Number_of_Records")->value(), "1");
    ASSERT_TRUE(form_->postRecord().isOk());
    auto c = session_->open("CONTACTS");
    ASSERT_TRUE(c.isOk());
    EXPECT_EQ(c->recordCount(), 1);
    EXPECT_EQ(c->text("Name").value(), "Zed");
    EXPECT_TRUE(desk_.boxes().empty());
}

// A table that already holds a blank record: a new record left blank is no second one.
TEST_F(FormTest, ABlankNewRecordBesideAStoredBlankOneIsNoKeyViolation) {
    makeTable("CONTACTS.DB", {{"Name", "A10"}, {"City", "A10"}, {"Since", "D"}}, 1,
              {{"", "", ""}, {"Ann", "", ""}});
    auto f = open("CONTACTS");
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->enterEditMode().isOk());
    desk_.key(vk::kInsert).key(vk::kNext).key(vk::kInsert);
    desk_.runPending();
    EXPECT_EQ(f->object("Record_Number")->value(), "1");
    EXPECT_EQ(f->object("Number_of_Records")->value(), "3");
    f.reset();
    runtime_.reset();  // the program goes with the blank new record on screen
    auto c = session_->open("CONTACTS");
    ASSERT_TRUE(c.isOk());
    EXPECT_EQ(c->recordCount(), 2);
    EXPECT_TRUE(desk_.boxes().empty());
}

TEST_F(EmptyTableTest, AHandlersValueStartsTheFirstRecord) {
    ASSERT_TRUE(form_->object("City")->setValue("Ely").isOk());
    EXPECT_TRUE(form_->isRecordLocked());
    EXPECT_EQ(form_->recordCount(), 1);
    EXPECT_EQ(form_->object("City")->value(), "Ely");
}

}  // namespace
}  // namespace merrivan::form::testing
