// The directory field as a table of cases: keys in, text out, and what the field shows.

#include <gtest/gtest.h>

#include "merrivan/dos/keyboard_layout.h"
#include "merrivan/installer/edit_line.h"
#include "merrivan/installer/hooks.h"
#include "sim_rig.h"

namespace merrivan::installer::testing {
namespace {

using dos::PhysicalKey;
namespace scan = dos::scan;

constexpr PhysicalKey kEnter{scan::kEnter, false, false};
constexpr PhysicalKey kEsc{scan::kEsc, false, false};
constexpr PhysicalKey kBackspace{scan::kBackspace, false, false};
constexpr PhysicalKey kSpace{scan::kSpace, false, false};
constexpr PhysicalKey kTab{scan::kTab, false, false};
constexpr PhysicalKey kLeft{scan::kLeft, false, false};
constexpr PhysicalKey kF1{scan::kF1, false, false};
// The last flag is Ctrl. What the field receives for these two keys depends on the keyboard hook:
// without it they are 03h and 1Bh (Esc), and with it they are C and "[".
constexpr PhysicalKey kCtrlC{scan::kC, false, true};
constexpr PhysicalKey kCtrlBracket{scan::kLeftBracket, false, true};

// The returned text and the field are checked apart because they can differ: Esc returns a single
// blank as the cancel marker but leaves on screen what was typed.
struct Case {
    const char* name;
    std::string initial;
    std::string typed;              // typed first, as the keys that give these characters
    std::vector<PhysicalKey> keys;  // then these
    std::string returned;
    std::string field;  // what columns 15-64 show afterwards (trailing blanks)
};

// Names the case in test listings (the default would print the struct's bytes).
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The field is 50 columns wide, so a shorter expected text is filled with blanks; this also proves
// that erased characters are gone from the screen.
std::string padded(std::string s) {
    s.resize(50, ' ');
    return s;
}

class EditLine : public ::testing::TestWithParam<Case> {};

TEST_P(EditLine, ReturnsAndShows) {
    const Case& c = GetParam();
    dos::SimulatedMachine m;
    m.set_colours(dos::colour::kBlue, dos::colour::kLightGrey);
    m.move_cursor(14, 21);
    // The marker in column 14 would be overwritten if a backspace on an empty field stepped too
    // far left.
    m.write_console("|" + std::string(51, ' '));  // a marker just left of the field
    m.move_cursor(15, 21);
    // The test draws the initial text itself, which leaves the cursor just behind it, where
    // editing goes on.
    m.write_console(c.initial);
    m.type(c.typed);
    for (const auto& k : c.keys) {
        m.press(k);
    }
    std::string text = c.initial;
    const std::string& out = edit_line(m, 15, 21, text, 50);
    EXPECT_EQ(out, c.returned);
    // The caller's own string is edited and returned by reference, so after Esc it holds the
    // cancel marker and the old text is lost.
    EXPECT_EQ(&out, &text);
    EXPECT_EQ(m.screen().text_at(14, 21, 51), "|" + padded(c.field));
    // Nothing may be left over: a key with two codes has to be taken whole, or its second code
    // would be read as a character.
    EXPECT_EQ(m.keys_left(), 0u);
}

// Two short of the limit of 50: of "xyz" the X and Y still fit, and the Z is dropped.
const std::string k48(48, 'A');

// The last argument makes test names from the case names, so these must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditLine,
    ::testing::Values(
        Case{"EnterAtOnce", "C:\\MV", "", {kEnter}, "C:\\MV", "C:\\MV"},
        Case{"LowerCaseBecomesUpper",
             "C:\\MV",
             "d\\jobs",
             {kEnter},
             "C:\\MVD\\JOBS",
             "C:\\MVD\\JOBS"},
        Case{"BackspaceToEmpty",
             "C:\\MV",
             "",
             {kBackspace, kBackspace, kBackspace, kBackspace, kBackspace, kEnter},
             "",
             ""},
        Case{"BackspacePastEmptyDoesNothing",
             "C:\\MV",
             "",
             {kBackspace, kBackspace, kBackspace, kBackspace, kBackspace, kBackspace, kBackspace,
              kEnter},
             "",
             ""},
        Case{"SpaceAndTabIgnored", "C:\\MV", "", {kSpace, kTab, kEnter}, "C:\\MV", "C:\\MV"},
        Case{"TwoCodeKeysIgnoredWhole", "C:\\MV", "", {kLeft, kF1, kEnter}, "C:\\MV", "C:\\MV"},
        Case{"FullAtFifty", k48, "xyz", {kEnter}, k48 + "XY", k48 + "XY"},
        Case{"EscGivesTheCancelMarker", "C:\\MV", "abc", {kEsc}, " ", "C:\\MVABC"},
        Case{"EnterOnEmpty", "", "", {kEnter}, "", ""},
        Case{"CtrlCUnhookedIsIgnored", "C:\\MV", "", {kCtrlC, kEnter}, "C:\\MV", "C:\\MV"},
        Case{"CtrlBracketUnhookedIsEsc", "C:\\MV", "", {kCtrlBracket}, " ", "C:\\MV"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two backspaces leave "C:\" and JOBS follows it, seven characters from column 15, so the cursor
// ends in column 22.
TEST(EditLineExtra, BackspaceBlanksTheFreedCellAndTypingGoesOn) {
    dos::SimulatedMachine m;
    m.move_cursor(15, 21);
    m.write_console("C:\\MV");
    m.press(kBackspace);
    m.press(kBackspace);
    m.type("JOBS");
    m.press(kEnter);
    std::string text = "C:\\MV";
    EXPECT_EQ(edit_line(m, 15, 21, text, 50), "C:\\JOBS");
    EXPECT_EQ(m.screen().text_at(15, 21, 8), "C:\\JOBS ");
    EXPECT_EQ(m.screen().cursor_column(), 22);
}

// A width of 80 or more is refused before any key is read: the text comes back unchanged and the
// key stays queued. The last part shows that 79 is still accepted.
TEST(EditLineExtra, WidthOfEightyOrMoreReturnsWithoutReadingAKey) {
    for (int width : {80, 81, 255}) {
        dos::SimulatedMachine m;
        m.type("x");
        std::string text = "C:\\MV";
        EXPECT_EQ(edit_line(m, 15, 21, text, width), "C:\\MV");
        EXPECT_EQ(m.keys_left(), 1u) << width;
    }
    dos::SimulatedMachine m;
    m.type("x\r");
    std::string text;
    EXPECT_EQ(edit_line(m, 1, 1, text, 79), "X");
}

TEST(EditLineExtra, WithTheKeyboardHookCtrlCTypesCAndCtrlBracketTypesBracket) {
    dos::SimulatedMachine m;
    ProgramState state;
    // The hooks go in before the field reads its first key; CtrlCUnhookedIsIgnored and
    // CtrlBracketUnhookedIsEsc above show the same keys without them.
    install_keyboard_hooks(m, state);
    m.press(kCtrlC);
    m.press(kCtrlBracket);
    m.press(PhysicalKey{0x2D, false, true});  // Ctrl+X: not the hook's business, ignored
    m.press(kEnter);
    std::string text = "C:\\";
    EXPECT_EQ(edit_line(m, 15, 21, text, 50), "C:\\C[");
}

}  // namespace
}  // namespace merrivan::installer::testing
