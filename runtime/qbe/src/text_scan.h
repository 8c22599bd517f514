#pragma once
// Small scanning helpers shared by the image and cell readers.
#include <string>
#include <string_view>

#include "merrivan/ascii_case.h"
#include "merrivan/qbe/query.h"

namespace merrivan::qbe::detail {

inline bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

inline std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (isSpace(s.back()) || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

inline bool equalsWord(std::string_view s, std::string_view word) {
    if (s.size() != word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (asciiUpper(s[i]) != word[i]) {
            return false;
        }
    }
    return true;
}

// The index of the quote that closes the one at `open` (\" and \\ skipped), or npos.
inline std::size_t closingQuote(std::string_view s, std::size_t open) {
    for (std::size_t i = open + 1; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            ++i;
        } else if (s[i] == '"') {
            return i;
        }
    }
    return std::string_view::npos;
}

inline Status errorAt(Place place, ErrorCode code, const std::string& what) {
    return Status::error(code, "Query line " + std::to_string(place.line) + ", column " +
                                   std::to_string(place.column) + ": " + what);
}

}  // namespace merrivan::qbe::detail
