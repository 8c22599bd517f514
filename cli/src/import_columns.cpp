/*
 * Decides which contact field each column of an import file fills. mapColumns first applies the
 * caller's explicit column=field pairs, then matches the columns left over by their own names, and
 * last checks the result as a whole: no field filled twice, at least one column matched, the first
 * contact field present. Both passes compare names through matchedName. A refusal travels inside
 * the returned ColumnFields, so a caller has to look at refusal before it uses the rest.
 */
#include "merrivan/cli/import_columns.h"

#include <cctype>

#include "merrivan/tables/tables.h"

namespace merrivan::cli {

namespace {

std::string trimmed(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return "";
    }
    std::size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// Returns the index into tables::contactFields(), the same numbering that columnOf uses in
// mapColumns. A name made only of blanks, _ or - reduces to nothing and gets nullopt, so an
// unnamed column is never taken for a field.
std::optional<int> fieldNamed(std::string_view name) {
    const std::vector<db::FieldDef>& fields = tables::contactFields();
    const std::string wanted = matchedName(name);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!wanted.empty() && matchedName(fields[i].name) == wanted) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

}  // namespace

// Drops spaces, tabs, _ and - and lowers the rest, so "Company_Name" and "company name" both
// become "companyname".
std::string matchedName(std::string_view name) {
    std::string matched;
    for (char c : name) {
        if (c == ' ' || c == '\t' || c == '_' || c == '-') {
            continue;
        }
        matched += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return matched;
}

std::string knownFieldNames() {
    std::string names;
    for (const db::FieldDef& f : tables::contactFields()) {
        names += (names.empty() ? "" : ", ") + f.name;
    }
    return names;
}

ColumnFields mapColumns(const std::vector<std::string>& header,
                        const std::vector<std::pair<std::string, std::string>>& map,
                        const std::string& where) {
    const std::vector<db::FieldDef>& fields = tables::contactFields();
    ColumnFields mapped;
    auto refuse = [&](const std::string& why) {
        mapped.refusal = Status::error(ErrorCode::kSyntax, where + why);
        return mapped;
    };
    mapped.field.resize(header.size());
    std::vector<bool> named(header.size(), false);
    for (const auto& [column, field] : map) {
        std::optional<int> index = fieldNamed(field);
        if (!index) {
            mapped.field.assign(header.size(), std::nullopt);
            return refuse("--map \"" + column + "=" + field + "\": " + field +
                          " is not a contact field; the fields are " + knownFieldNames() + ".");
        }
        bool found = false;
        for (std::size_t i = 0; i < header.size(); ++i) {
            // The loop runs on after a match, so every column of this name gets the field; two
            // such columns are then refused below for going to one field. A later pair for the
            // same column replaces an earlier one.
            if (matchedName(header[i]) == matchedName(column)) {
                mapped.field[i] = index;
                named[i] = true;
                found = true;
            }
        }
        if (!found) {
            mapped.field.assign(header.size(), std::nullopt);
            return refuse("--map \"" + column + "=" + field + "\": the file has no column \"" +
                          column + "\".");
        }
    }
    for (std::size_t i = 0; i < header.size(); ++i) {
        // A column set by --map keeps that field even when its own name is that of a different
        // field.
        if (!named[i]) {
            mapped.field[i] = fieldNamed(header[i]);
        }
    }
    std::vector<int> columnOf(fields.size(), -1);
    bool any = false;
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (!mapped.field[i]) {
            mapped.skipped.push_back(trimmed(header[i]));
            continue;
        }
        any = true;
        const auto f = static_cast<std::size_t>(*mapped.field[i]);
        if (columnOf[f] >= 0) {
            return refuse("the columns \"" +
                          trimmed(header[static_cast<std::size_t>(columnOf[f])]) + "\" and \"" +
                          trimmed(header[i]) + "\" both go to " + fields[f].name + ".");
        }
        columnOf[f] = static_cast<int>(i);
    }
    if (!any) {
        mapped.skipped.clear();  // every column: the refusal says so
        return refuse("no column names a contact field. The fields are " + knownFieldNames() +
                      "; name the field of any other column with --map \"COLUMN=FIELD\".");
    }
    // The first contact field is the only one an import must have; any other may be missing.
    if (columnOf[0] < 0) {
        return refuse(
            "there is no " + fields[0].name +
            " column; name the column that holds it with --map \"COLUMN=" + fields[0].name + "\".");
    }
    return mapped;
}

}  // namespace merrivan::cli
