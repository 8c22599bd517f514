#pragma once
// Small text helpers of the form runtime.

#include <string>
#include <string_view>

namespace merrivan::form::detail {

std::string upper(std::string_view s);
bool sameName(std::string_view a, std::string_view b);  // ASCII case-insensitive
// Number of UTF-8 characters, and the byte offset of character index i (clamped to the end).
size_t characterCount(std::string_view s);
size_t byteOffset(std::string_view s, size_t characterIndex);

}  // namespace merrivan::form::detail
