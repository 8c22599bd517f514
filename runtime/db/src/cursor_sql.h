#pragma once
// Small pieces shared by the cursor's source files.

#include <cstdint>
#include <string>

#include "merrivan/db/value.h"
#include "statement.h"

namespace merrivan::db::detail {

inline constexpr std::int64_t kMaxChunk = 256;  // the longest read-ahead refill
inline constexpr std::size_t kMaxBehind = 256;  // records kept behind (or ahead) when stepping
inline constexpr std::int64_t kUnknown = -1;    // a position not counted yet (see recNo)

inline std::int64_t plus(std::int64_t pos, std::int64_t delta) {
    return pos < 0 ? kUnknown : pos + delta;
}

// "?3" or "(?3, ?4, ?5)": the parameters of a key of `count` columns.
inline std::string sqlParams(int first, int count) {
    if (count == 1) {
        return "?" + std::to_string(first);
    }
    std::string s = "(";
    for (int i = 0; i < count; ++i) {
        s += (i ? ", ?" : "?") + std::to_string(first + i);
    }
    return s + ")";
}

// A key column's stored form of a value: blank is '' (key columns are NOT NULL).
inline SqlValue encodeKey(const Value& v) {
    if (v.isBlank()) {
        return std::string();
    }
    if (v.isText()) {
        return v.text();
    }
    if (v.isDate()) {
        return v.date().iso();
    }
    if (v.isNumber()) {
        return v.number();
    }
    return static_cast<std::int64_t>(v.shortInt());
}

}  // namespace merrivan::db::detail
