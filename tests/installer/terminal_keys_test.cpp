// The bytes a terminal sends, and the PC keys the host machine makes of them.

#include "merrivan/dos/terminal_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace merrivan::dos {
namespace {

// "Esc", "Up", "Shift+Tab", "Ctrl+c", "x", "X": a key as a reader of the table names it (a
// key that types a character by the character it types).
std::string name_of(const PhysicalKey& key) {
    static const std::map<std::uint8_t, std::string> kNames = {
        {scan::kEsc, "Esc"},     {scan::kBackspace, "Backspace"},
        {scan::kTab, "Tab"},     {scan::kEnter, "Enter"},
        {scan::kUp, "Up"},       {scan::kDown, "Down"},
        {scan::kLeft, "Left"},   {scan::kRight, "Right"},
        {scan::kHome, "Home"},   {scan::kEnd, "End"},
        {scan::kInsert, "Ins"},  {scan::kDelete, "Del"},
        {scan::kPageUp, "PgUp"}, {scan::kPageDown, "PgDn"},
        {scan::kF1, "F1"},       {scan::kF1 + 4, "F5"},
        {scan::kF1 + 5, "F6"},   {scan::kF1 + 9, "F10"},
        {scan::kF11, "F11"},     {scan::kF12, "F12"},
    };
    const std::string modifiers =
        std::string(key.shift ? "Shift+" : "") + std::string(key.ctrl ? "Ctrl+" : "");
    if (const auto it = kNames.find(key.scan); it != kNames.end()) {
        return modifiers + it->second;
    }
    const auto ch = bios_character(key.scan, key.shift, false);
    const std::string text = ch ? std::string(1, static_cast<char>(*ch)) : "?";
    return (key.ctrl ? "Ctrl+" : "") + text;
}

std::string names_of(const std::vector<PhysicalKey>& keys) {
    std::string out;
    for (const PhysicalKey& k : keys) {
        out += (out.empty() ? "" : " ") + name_of(k);
    }
    return out;
}

TEST(TerminalKeys, ByteStringsBecomeTheKeysTheyStandFor) {
    struct Case {
        std::string bytes;
        std::string keys;
    } cases[] = {
        // One byte, one key.
        {"a", "a"},
        {"A", "A"},  // Shift with the a key
        {"\x03", "Ctrl+c"},
        {"\x7f", "Backspace"},
        {"\x08", "Backspace"},
        {"\r", "Enter"},
        {"\\:", "\\ :"},
        {"\xc3\xa9", ""},  // bytes of 80h and above give nothing
        // Esc on its own, and Esc followed at once by other keys: Esc first, then each key.
        {"\x1b", "Esc"},
        {"\x1bx", "Esc x"},
        {"\x1b\r", "Esc Enter"},
        {"\x1b\x1b", "Esc Esc"},
        {"\x1b\x1b[A", "Esc Up"},
        {"\x1b[", "Esc ["},  // cut short, and nothing follows
        {"\x1b[1", "Esc [ 1"},
        {"\x1bO", "Esc O"},
        {"\x1b[x", "Esc [ x"},                             // no key sends this
        {"\x1b[123456789~", "Esc [ 1 2 3 4 5 6 7 8 9 ~"},  // longer than any key's sequence
        // The sequences terminals send for keys.
        {"\x1b[A", "Up"},
        {"\x1bOD", "Left"},
        {"\x1b[H\x1b[F", "Home End"},
        {"\x1bOP", "F1"},
        {"\x1b[[A", "F1"},  // the Linux console
        {"\x1b[3~", "Del"},
        {"\x1b[2~\x1b[5~\x1b[6~", "Ins PgUp PgDn"},
        {"\x1b[15~\x1b[17~\x1b[21~", "F5 F6 F10"},
        {"\x1b[24~", "F12"},
        {"\x1b[Z", "Shift+Tab"},
        {"\x1bOM", "Enter"},  // the keypad's Enter
        // ... several in one read, and mixed with typing.
        {"\x1b[Ax", "Up x"},
        {"x\x1b[B", "x Down"},
        {"\x1b[A\x1b[B\x1b", "Up Down Esc"},
        // Key sequences that stand for no PC key are read whole and give nothing.
        {"\x1b[1;5A", ""},  // Ctrl+Up
        {"\x1b[1;5Ax", "x"},
        {"\x1b[3;5~", ""},  // Ctrl+Del
        {"\x1b[99~", ""},
        {"\x1b[200~", ""},
        {"\x1bOx", ""},  // the keypad's 8 in application mode
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names_of(decode_terminal_keys(c.bytes)), c.keys)
            << testing::PrintToString(c.bytes);
    }
}

// One sequence on its own: complete once no byte could make it longer, a key only when it is
// exactly one key's sequence.
TEST(TerminalKeys, OneSequenceOnItsOwn) {
    struct Case {
        const char* rest;
        bool complete;
        std::string key;
    } cases[] = {
        {"", false, ""},    {"[", false, ""},   {"[1;5", false, ""},  {"O", false, ""},
        {"[A", true, "Up"}, {"OP", true, "F1"}, {"[3~", true, "Del"}, {"[1;5A", true, ""},
        {"x", true, ""},    {"[x", true, ""},   {"[Ax", true, ""},    {"[123456789", true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escape_sequence_complete(c.rest), c.complete) << c.rest;
        const auto key = key_for_escape_sequence(c.rest);
        EXPECT_EQ(key ? name_of(*key) : "", c.key) << c.rest;
    }
}

TEST(TerminalKeys, ASequenceSplitOverTwoReadsIsOneKeyUntilTheWaitIsOver) {
    TerminalKeyDecoder decoder;
    decoder.add("x\x1b");
    EXPECT_EQ(name_of(decoder.next_key().value()), "x");
    EXPECT_FALSE(decoder.next_key());
    EXPECT_TRUE(decoder.waiting());
    decoder.add("[");
    EXPECT_FALSE(decoder.next_key());
    decoder.add("A");
    EXPECT_EQ(name_of(decoder.next_key().value()), "Up");
    EXPECT_FALSE(decoder.waiting());

    // Nothing more came in time: the 1Bh is Esc, and what comes later is typed afresh.
    decoder.add("\x1b[");
    EXPECT_FALSE(decoder.next_key());
    decoder.finish();
    decoder.add("A");
    std::vector<PhysicalKey> keys;
    while (const auto key = decoder.next_key()) {
        keys.push_back(*key);
    }
    EXPECT_EQ(names_of(keys), "Esc [ A");
    EXPECT_FALSE(decoder.waiting());
}

// What the terminal's line editing left of the keys typed before the start: each line as if
// typed into an emptied field.
TEST(TerminalKeys, LinesTypedAheadAreTypedIntoAnEmptiedField) {
    const std::string erase(127, '\x7f');
    const std::map<std::string, std::string> cases = {
        {"", ""},
        {"\n", "\r"},  // Enter alone accepts the field as it stands
        {"c:\\fast\n", erase + "c:\\fast\r"},
        {"c:\\fa", erase + "c:\\fa"},  // no Enter yet: the text, to go on typing after
        {"d:\\x\n\nab", erase + "d:\\x\r\r" + erase + "ab"},
    };
    for (const auto& [edited, keys] : cases) {
        EXPECT_EQ(keys_typed_ahead(edited), keys) << edited;
    }
}

}  // namespace
}  // namespace merrivan::dos
