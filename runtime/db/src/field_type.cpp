/*
 * Turns short type codes into field types and back, and holds the rules a table definition must
 * meet. The way in from plain text is makeTableDef: it parses each code, collects the fields and
 * lets validate judge the whole, so a definition it returns has passed both. The functions that
 * create tables call validate again, since a TableDef can also be filled field by field.
 */
#include "merrivan/db/field_type.h"

#include <charconv>

namespace merrivan::db {

Result<FieldType> FieldType::parse(std::string_view code) {
    auto bad = [&] {
        return Status::error(ErrorCode::kInvalidValue,
                             "\"" + std::string(code) + "\" is not a field type.");
    };
    // Has to come first, because code[0] below needs at least one character.
    if (code.empty()) {
        return bad();
    }
    const char letter = asciiLower(code[0]);
    const std::string_view rest = code.substr(1);
    if (letter == 'a') {
        int size = 0;
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), size);
        // The number must use up the whole rest: "A20" gives 20, while "A", "A0", "A256", "A20x"
        // and a number too large for int are refused.
        if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size() || size < 1 ||
            size > 255) {
            return bad();
        }
        return FieldType::alpha(size);
    }
    // Only the text code carries a size, so "D8" is refused just as an unknown letter is.
    if (!rest.empty()) {
        return bad();
    }
    switch (letter) {
        case 'd':
            return FieldType::date();
        case 'n':
            return FieldType::number();
        case 's':
            return FieldType::shortInt();
        default:
            return bad();
    }
}

std::string FieldType::code() const {
    switch (kind) {
        case FieldKind::kAlpha:
            return "A" + std::to_string(size);
        case FieldKind::kDate:
            return "D";
        case FieldKind::kNumber:
            return "N";
        case FieldKind::kShort:
            return "S";
    }
    // Reached only when kind holds a value outside the four cases.
    return "?";
}

std::optional<int> TableDef::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (sameName(fields[i].name, name)) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

Status TableDef::validate() const {
    if (fields.empty()) {
        return Status::error(ErrorCode::kInvalidValue, "A table needs at least one field.");
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& f = fields[i];
        if (f.name.empty()) {
            return Status::error(ErrorCode::kInvalidValue, "A field needs a name.");
        }
        // SQLite reads statement text up to the first NUL, so such a name would cut short the SQL
        // it is quoted into.
        if (f.name.find('\0') != std::string::npos) {
            return Status::error(ErrorCode::kInvalidValue, "A field name can not hold a NUL.");
        }
        if (f.type.kind == FieldKind::kAlpha && (f.type.size < 1 || f.type.size > 255)) {
            return Status::error(ErrorCode::kInvalidValue,
                                 f.name + ": a text field holds 1 to 255 characters.");
        }
        if (f.type.kind != FieldKind::kAlpha && f.type.size != 0) {
            return Status::error(ErrorCode::kInvalidValue,
                                 f.name + ": only text fields have a size.");
        }
        // Looking back at the earlier fields covers each pair once. With two names that sameName
        // takes as equal, indexOf could reach only the first.
        for (std::size_t j = 0; j < i; ++j) {
            if (sameName(fields[j].name, f.name)) {
                return Status::error(ErrorCode::kInvalidValue,
                                     "The field name \"" + f.name + "\" is used twice.");
            }
        }
    }
    // Zero is accepted: with three fields the count may run from 0 to 3.
    if (keyFieldCount < 0 || keyFieldCount > static_cast<int>(fields.size())) {
        return Status::error(ErrorCode::kInvalidValue,
                             "The key can not have more fields than the table.");
    }
    return Status::ok();
}

Result<TableDef> makeTableDef(const std::vector<std::pair<std::string, std::string>>& fields,
                              int keyFieldCount) {
    TableDef def;
    def.keyFieldCount = keyFieldCount;
    for (const auto& [name, code] : fields) {
        auto type = FieldType::parse(code);
        if (!type) {
            // Puts the field's name in front, as parse knows only the code.
            return Status::error(ErrorCode::kInvalidValue, name + ": " + type.status().message());
        }
        def.fields.push_back({name, type.value()});
    }
    Status valid = def.validate();
    if (!valid) {
        return valid;
    }
    return def;
}

}  // namespace merrivan::db
