/*
 * Builds fragments of SQL: names in double quotes, and expressions that treat NULL and empty text
 * alike.
 */
#include "merrivan/db/sql_access.h"

namespace merrivan::db {

std::string quoteIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        out += c;
        // The name a"b comes out as "a""b".
        if (c == '"') {
            out += '"';
        }
    }
    return out + "\"";
}

std::string blankTest(std::string_view columnSql) {
    return "(" + std::string(columnSql) + " IS NULL OR " + std::string(columnSql) + " = '')";
}

std::string blankToNull(std::string_view columnSql) {
    return "NULLIF(" + std::string(columnSql) + ", '')";
}

}  // namespace merrivan::db
