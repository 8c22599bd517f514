#pragma once
// Field types and table structures: what a table is made of.
//
// A table is an ordered list of fields, each with a name and a type code, and an optional key on
// the first k fields. Type codes are the runtime's own:
//   "A"n  text of at most n characters (1 <= n <= 255), counted in characters, not bytes
//   "D"   date (see date.h)
//   "N"   number, floating point (finite values only)
//   "S"   short integer, 16-bit signed (-32768 .. 32767)
// Blank is a state of every type (see value.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "merrivan/ascii_case.h"
#include "merrivan/status.h"

namespace merrivan::db {

enum class FieldKind { kAlpha, kDate, kNumber, kShort };

struct FieldType {
    FieldKind kind = FieldKind::kAlpha;
    int size = 0;  // "A" only: the most characters the field holds; 0 for the other kinds

    static constexpr FieldType alpha(int size) { return {FieldKind::kAlpha, size}; }
    static constexpr FieldType date() { return {FieldKind::kDate, 0}; }
    static constexpr FieldType number() { return {FieldKind::kNumber, 0}; }
    static constexpr FieldType shortInt() { return {FieldKind::kShort, 0}; }

    // "A60", "D", "N", "S" (letters in any case). An unknown code or an "A" size outside 1..255 is
    // an kInvalidValue error naming the code.
    static Result<FieldType> parse(std::string_view code);
    // The type code as the runtime writes it: "A60", "D", "N", "S".
    std::string code() const;

    friend bool operator==(const FieldType&, const FieldType&) = default;
};

struct FieldDef {
    std::string name;  // as stored; matched without regard to (ASCII) case
    FieldType type;

    friend bool operator==(const FieldDef&, const FieldDef&) = default;
};

// The structure of a table: fields in order, keyed on the first keyFieldCount of them
// (0 = no key: records stay in the order they were written).
struct TableDef {
    std::vector<FieldDef> fields;
    int keyFieldCount = 0;

    bool isKeyed() const { return keyFieldCount > 0; }
    // Index of the field named `name` (any case), or nullopt.
    std::optional<int> indexOf(std::string_view name) const;
    // Ok when the structure can be created: at least one field, names non-empty and unique
    // (ignoring case), keyFieldCount between 0 and the number of fields. Otherwise kInvalidValue
    // naming the first problem.
    Status validate() const;

    friend bool operator==(const TableDef&, const TableDef&) = default;
};

// Builds a TableDef from (name, type code) pairs; a bad code is a kInvalidValue error.
Result<TableDef> makeTableDef(const std::vector<std::pair<std::string, std::string>>& fields,
                              int keyFieldCount = 0);

// Field and table names are compared without regard to ASCII case.
inline bool sameName(std::string_view a, std::string_view b) {
    return sameNameAnyCase(a, b);
}

}  // namespace merrivan::db
