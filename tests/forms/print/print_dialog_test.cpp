// The print dialog on the scripted desktop, opened on its own: its starting state, the choices
// by keyboard and mouse, what OK and Cancel leave in PAPERBOX.DB, the keys, the first-press guard
// and the status texts.
#include "app_fixture.h"

#include "merrivan/form/keys.h"
#include "merrivan/tables/print_choices.h"
#include "merrivan/testing/open_cursor.h"

namespace merrivan::forms {
namespace {

using testing::AppFixture;
namespace vk = form::vk;
namespace shift = form::shift;

// Runs the dialog with scripted input and checks both its return value and the one record it
// leaves behind. A test calls openDialog(), scripts keys or clicks on desk(), then lets them take
// effect through dialog->wait() or desk().runPending(). Button states are read with on() while the
// form is still open; stored() reads the table and is called after dialog->close(). The member
// `dialog` is shared by the helpers, so openDialog() has to come before on().
class PrintDialog : public AppFixture {
  protected:
    form::FormHandle dialog;

    void openDialog() {
        dialog = open("paperbox");
        // ASSERT_TRUE needs a function returning void, so the handle goes into the member instead
        // of being returned.
        ASSERT_TRUE(dialog);
    }

    // The name must be that of an object on the form, as the result is used without a null check.
    bool on(const char* object) { return dialog->object(object)->isOn(); }

    // What the closed dialog left in PAPERBOX.DB: From, To, Type, List.
    std::vector<std::string> stored() {
        std::vector<std::string> out;
        for (const char* field : {"From", "To", "Type", "List"}) {
            auto values = column("PAPERBOX.DB", field);
            // With exactly one record its value is taken. Any other count puts a text such as "<0
            // records>" in the field's place, so the comparison fails and shows the count.
            out.push_back(values.size() == 1 ? values[0]
                                             : "<" + std::to_string(values.size()) + " records>");
        }
        return out;
    }
};

TEST_F(PrintDialog, EveryOpeningStartsFromAllWithABlankRangeWhateverThePreviousPrintLeft) {
    ASSERT_TRUE(tables::createIfMissing(session(), "PAPERBOX.DB", tables::paperBoxTable()).isOk());
    {
        db::Cursor c = merrivan::testing::openCursor(session(), "PAPERBOX.DB");
        ASSERT_TRUE(c.edit().isOk());
        ASSERT_TRUE(c.insertRecord().isOk());
        // Each leftover value differs from what is expected after OK ("", "", "1", "N"), so none
        // of them can survive unnoticed.
        ASSERT_TRUE(c.setText("From", "5").isOk());
        ASSERT_TRUE(c.setText("To", "9").isOk());
        ASSERT_TRUE(c.setText("Type", "2").isOk());
        ASSERT_TRUE(c.setText("List", "Y").isOk());
        ASSERT_TRUE(std::move(c).close().isOk());
    }
    openDialog();
    EXPECT_EQ(dialog->title(), std::optional<std::string>("Print Records"));
    EXPECT_TRUE(on("AllBtn"));
    EXPECT_FALSE(on("CurRecBtn"));
    EXPECT_FALSE(on("RangeBtn"));
    EXPECT_FALSE(on("ListBtn"));
    ASSERT_NE(dialog->focus(), nullptr);
    EXPECT_EQ(dialog->focus()->name(), "AllBtn");
    // The first-press guard starts at 0; a first click or the focus leaving AllBtn sets it to 1.
    EXPECT_EQ(dialog->vars().number("MOUSEOK"), 0);
    // Read before any input: the old 5 and Y are already gone on opening, not only once OK is
    // pressed.
    EXPECT_EQ(dialog->object("From")->value(), "");
    EXPECT_EQ(dialog->object("List")->value(), "N");

    desk().key(vk::kReturn);
    auto result = dialog->wait();
    ASSERT_TRUE(result.isOk());
    EXPECT_EQ(result->asInteger(), 1);
    ASSERT_TRUE(dialog->close().isOk());
    EXPECT_EQ(stored(), (std::vector<std::string>{"", "", "1", "N"}));
    EXPECT_TRUE(desk().problems().empty());
}

TEST_F(PrintDialog, AMissingParameterTableIsCreatedWithItsFourFields) {
    openDialog();
    // Described while the dialog is still up, so it is the opening that creates the table, not OK
    // or the close.
    auto def = session().describe("PAPERBOX.DB");
    ASSERT_TRUE(def.isOk());
    EXPECT_EQ(def.value(), tables::paperBoxTable());
}

// Each case from a fresh start: the input, then what the dialog returns and leaves behind.
TEST_F(PrintDialog, ChoicesByKeyboardAndMouse) {
    struct Case {
        const char* what;
        std::function<void(form::ScriptedDesktop&)> input;
        // 1 after OK, 0 after Esc.
        long long result;
        std::vector<std::string> stored;  // From, To, Type, List
    };
    // In the stored Type, "1" is All, "2" is Range and "3" is Current Record. Esc leaves it blank,
    // while List already holds N. Every input must end in Esc or Return, which ends the wait
    // below.
    const std::vector<Case> cases = {
        {"Esc cancels", [](auto& d) { d.key(vk::kEscape); }, 0, {"", "", "", "N"}},
        {"typing a range selects Range; Enter in To presses OK",
         [](auto& d) { d.focus("From").type("2").key(vk::kTab).type("14").key(vk::kReturn); },
         1,
         {"2", "14", "2", "N"}},
        {"Tab to Current Record and Space",
         [](auto& d) { d.key(vk::kTab).type(" ").key(vk::kReturn); },
         1,
         {"", "", "3", "N"}},
        {"Alt+C, then Alt+A back to All",
         [](auto& d) { d.key(vk::kA + 2, shift::kAlt).key(vk::kA, shift::kAlt).key(vk::kReturn); },
         1,
         {"", "", "1", "N"}},
        {"Alt+R and Alt+Y: a range in list format",
         [](auto& d) {
             // Letter key codes are consecutive, so kA + 17 is R and kA + 24 is Y. No number is
             // typed, so Type becomes 2 with From and To blank.
             d.key(vk::kA + 17, shift::kAlt).key(vk::kA + 24, shift::kAlt).key(vk::kReturn);
         },
         1,
         {"", "", "2", "Y"}},
        {"Alt+C moves the focus there, so Space keeps Current Record",
         [](auto& d) { d.key(vk::kA + 2, shift::kAlt).type(" ").key(vk::kReturn); },
         1,
         {"", "", "3", "N"}},
        {"Alt+R puts the focus in From: the number typed is the range's",
         [](auto& d) {
             d.key(vk::kA + 17, shift::kAlt).type("5").key(vk::kTab).type("7").key(vk::kReturn);
         },
         1,
         {"5", "7", "2", "N"}},
        {"the tick cleared again keeps N",
         [](auto& d) { d.click("ListBtn").click("ListBtn").key(vk::kReturn); },
         1,
         {"", "", "1", "N"}},
        {"a click on the selected choice keeps it",
         [](auto& d) { d.click("AllBtn").click("AllBtn").key(vk::kReturn); },
         1,
         {"", "", "1", "N"}},
        {"a click on Current Record moves the choice",
         [](auto& d) { d.click("CurRecBtn").key(vk::kReturn); },
         1,
         {"", "", "3", "N"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        openDialog();
        c.input(desk());
        auto result = dialog->wait();
        ASSERT_TRUE(result.isOk()) << result.status().message();
        EXPECT_EQ(result->asInteger(), c.result);
        // Counts the buttons that are on: a sum of 0 or 2 would mean the choices are not
        // exclusive. This holds after Esc too.
        const int selected = int(on("AllBtn")) + int(on("CurRecBtn")) + int(on("RangeBtn"));
        EXPECT_EQ(selected, 1);
        ASSERT_TRUE(dialog->close().isOk());
        EXPECT_EQ(stored(), c.stored);
        EXPECT_TRUE(desk().problems().empty());
    }
}

TEST_F(PrintDialog, TheFirstClickIsSwallowedUntilTheFocusLeavesAll) {
    openDialog();
    desk().click("btnOK");
    desk().runPending();
    EXPECT_EQ(dialog->vars().number("MOUSEOK"), 1);
    EXPECT_TRUE(pressed().empty());

    // Starts over because the click above has already set MOUSEOK to 1, which would hide the
    // effect of the Tab.
    restart();
    openDialog();
    desk().key(vk::kTab);  // AllBtn loses the focus: armed
    desk().runPending();
    EXPECT_EQ(dialog->vars().number("MOUSEOK"), 1);
    // With the guard already at 1, the very first click presses its button and ends the dialog
    // with 0.
    desk().click("btnCancel");
    auto result = dialog->wait();
    ASSERT_TRUE(result.isOk());
    EXPECT_EQ(result->asInteger(), 0);
    EXPECT_EQ(pressed(), std::vector<std::string>{"btnCancel"});
}

TEST_F(PrintDialog, StatusTextsAndHelp) {
    openDialog();
    // Four mouse events give three texts: leaving btnOK adds none, and moving straight from
    // btnCancel to btnHelp needs no exit between them.
    desk().mouseEnter("btnOK").mouseExit("btnOK").mouseEnter("btnCancel").mouseEnter("btnHelp");
    desk().runPending();
    EXPECT_EQ(desk().statusTexts(), (std::vector<std::string>{"OK", "Cancel", "Help"}));

    desk().key(vk::kF1);
    desk().runPending();
    // Asserted rather than expected, as the next lines index the first call.
    ASSERT_EQ(desk().helpCalls().size(), 1u);
    EXPECT_EQ(desk().helpCalls()[0].file, "merrivan.hlp");
    EXPECT_EQ(desk().helpCalls()[0].context, std::optional<int>(1));
    // The loading text, then, once the help shows, an empty status line.
    ASSERT_GE(desk().statusTexts().size(), 2u);
    // The last entry is the empty text, so the loading text is the one before it; the size check
    // above keeps end()[-2] in range.
    EXPECT_EQ(desk().statusTexts().end()[-2], "Loading help system, please wait...");
    EXPECT_EQ(desk().statusText(), "");
    EXPECT_TRUE(dialog->isOpen());
}

}  // namespace
}  // namespace merrivan::forms
