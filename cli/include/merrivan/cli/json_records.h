#pragma once
// Reads the JSON that `export --format json` writes: one array of flat objects, each member a
// string, a number, true/false or null. Each object is handed over with the line it starts on;
// string escapes (\uXXXX and surrogate pairs included) are decoded to UTF-8.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "merrivan/status.h"

namespace merrivan::cli {

// A member's value: its text (a number as written, true/false as such), nullopt for null.
using JsonMember = std::pair<std::string, std::optional<std::string>>;
using JsonRecordHandler =
    std::function<Status(std::vector<JsonMember>& members, std::int64_t line)>;

// Reads `text` (UTF-8) whole. Text that is not such JSON is kSyntax "FILE:LINE: not JSON: WHY"
// with the line where the reader gave up; a handler's error stops the reading and is returned.
Status readJsonRecords(std::string_view text, const std::string& fileName,
                       const JsonRecordHandler& handler);

}  // namespace merrivan::cli
