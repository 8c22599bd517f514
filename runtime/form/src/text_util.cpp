/*
 * Compares and folds names through the shared ASCII helpers and locates characters in UTF-8 text
 * by counting the bytes that do not continue a sequence.
 */
#include "text_util.h"

#include "merrivan/ascii_case.h"

namespace merrivan::form::detail {

std::string upper(std::string_view s) { return asciiUpper(s); }

bool sameName(std::string_view a, std::string_view b) { return sameNameAnyCase(a, b); }

static bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t characterCount(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        if (!isContinuation(c)) ++n;
    return n;
}

size_t byteOffset(std::string_view s, size_t characterIndex) {
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (isContinuation(s[i])) continue;
        if (chars == characterIndex) return i;
        ++chars;
    }
    // An index at or past the character count gives the end of the text.
    return s.size();
}

}  // namespace merrivan::form::detail
