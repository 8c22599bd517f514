/*
 * Translates between virtual key codes and their names, and finds the key press that types a
 * character. keyName and virtualKeyOf both read the kNamed table first and then handle function
 * keys, letters, digits and plain numbers by rule, so a name written by keyName for a code from 1
 * to 255 reads back as that code. Zero is the answer for a name or character with no key.
 */
#include "merrivan/form/keys.h"

#include "text_util.h"

namespace merrivan::form {
namespace {

struct Named {
    int key;
    std::string_view name;
};
constexpr Named kNamed[] = {
    {vk::kBack, "VK_BACK"},  {vk::kTab, "VK_TAB"},       {vk::kReturn, "VK_RETURN"},
    {vk::kEscape, "VK_ESC"}, {vk::kSpace, "VK_SPACE"},   {vk::kPrior, "VK_PRIOR"},
    {vk::kNext, "VK_NEXT"},  {vk::kEnd, "VK_END"},       {vk::kHome, "VK_HOME"},
    {vk::kLeft, "VK_LEFT"},  {vk::kUp, "VK_UP"},         {vk::kRight, "VK_RIGHT"},
    {vk::kDown, "VK_DOWN"},  {vk::kInsert, "VK_INSERT"}, {vk::kDelete, "VK_DELETE"},
};

}  // namespace

std::string keyName(int virtualKey) {
    for (const Named& n : kNamed)
        if (n.key == virtualKey)
            return std::string(n.name);
    // Counts up from kF1: a code two above kF1 gives "VK_F3".
    if (virtualKey >= vk::kF1 && virtualKey <= vk::kF12)
        return "VK_F" + std::to_string(virtualKey - vk::kF1 + 1);
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return std::string(1, static_cast<char>(virtualKey));
    return "VK_" + std::to_string(virtualKey);
}

// Upper-cases the name first, so "vk_tab" and "a" match too.
int virtualKeyOf(std::string_view name) {
    std::string n = asciiUpper(name);
    for (const Named& k : kNamed)
        if (k.name == n)
            return k.key;
    // A second accepted spelling; keyName writes "VK_ESC".
    if (n == "VK_ESCAPE")
        return vk::kEscape;
    if (n.size() == 1 && ((n[0] >= 'A' && n[0] <= 'Z') || (n[0] >= '0' && n[0] <= '9')))
        return n[0];
    if (n.size() >= 5 && n.substr(0, 4) == "VK_F") {
        int f = 0;
        for (char c : n.substr(4)) {
            if (c < '0' || c > '9')
                return 0;
            f = f * 10 + (c - '0');
            // Stopping above 12 inside the loop also keeps a long run of digits from overflowing
            // f.
            if (f > 12)
                return 0;
        }
        if (f >= 1)
            return vk::kF1 + f - 1;
    }
    // Admits one to three digits, so code stays below 1000 and the 255 limit can be tested after
    // the loop. "VK_F0" also gets here and gives 0, because its F is not a digit.
    if (n.size() > 3 && n.size() <= 6 &&
        n.substr(0, 3) == "VK_") {  // "VK_191", as keyName writes it
        int code = 0;
        for (char c : n.substr(3)) {
            if (c < '0' || c > '9')
                return 0;
            code = code * 10 + (c - '0');
        }
        return code <= 255 ? code : 0;
    }
    return 0;
}

// Characters on one key share a code and differ in the flag: '/' gives 191 with false, '?' gives
// 191 with true.
KeyStroke keyStrokeFor(char c) {
    if (c >= 'a' && c <= 'z')
        return {c - 'a' + 'A', false};
    if (c >= 'A' && c <= 'Z')
        return {c, true};
    if (c >= '0' && c <= '9')
        return {c, false};
    switch (c) {
        case ' ':
            return {vk::kSpace, false};
        case '/':
            return {191, false};
        case '?':
            return {191, true};
        case '-':
            return {189, false};
        case '_':
            return {189, true};
        case '.':
            return {190, false};
        case ',':
            return {188, false};
        case '&':
            return {'7', true};
        case '#':
            return {'3', true};
        case '\'':
            return {222, false};
        case '(':
            return {'9', true};
        case ')':
            return {'0', true};
        case '@':
            return {'2', true};
        default:
            return {0, false};
    }
}

}  // namespace merrivan::form
