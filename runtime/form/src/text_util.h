#pragma once
// Small text helpers of the form runtime. Names are matched with merrivan/ascii_case.h, characters
// counted with merrivan/utf8.h.

#include <string_view>

#include "merrivan/ascii_case.h"
#include "merrivan/utf8.h"

namespace merrivan::form::detail {

// The caret position after the last character of a text (a text that is not valid UTF-8 counts
// its bytes).
inline int endCaret(std::string_view s) {
    return static_cast<int>(characterCount(s).value_or(s.size()));
}

}  // namespace merrivan::form::detail
