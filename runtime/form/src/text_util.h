#pragma once
// Small text helpers of the form runtime.

#include <string>
#include <string_view>

namespace merrivan::form::detail {

// The form runtime's names for merrivan/ascii_case.h: only ASCII letters change case.
std::string upper(std::string_view s);
bool sameName(std::string_view a, std::string_view b);
// Number of UTF-8 characters, and the byte offset of character index i (clamped to the end).
size_t characterCount(std::string_view s);
size_t byteOffset(std::string_view s, size_t characterIndex);

}  // namespace merrivan::form::detail
