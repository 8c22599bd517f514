// Fuzzes query by example, text in, SQL out: every text is a parameterised SELECT or an error that
// names its place, and a SELECT holds no value text: besides the quoted names it has only the
// words and signs the compiler writes and a "?N" for each value, which SQLite agrees with.
//
// Input: the query text; after a NUL byte, optional variable lines NAME=value. Without them the
// variables a report view fills are set as the report command sets them.
#include <sqlite3.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "merrivan/db/field_type.h"
#include "merrivan/db/sql_access.h"
#include "merrivan/qbe/query.h"
#include "merrivan/tables/print_choices.h"
#include "merrivan/tables/report_request.h"
#include "merrivan/tables/search_entries.h"
#include "merrivan/tables/tables.h"

namespace {

namespace db = merrivan::db;
namespace qbe = merrivan::qbe;
namespace tables = merrivan::tables;

struct Table {
    std::string name;  // without ".DB"
    db::TableDef def;
};

const std::vector<Table>& applicationTables() {
    static const std::vector<Table> all = {{"MERRIVAN", tables::contactTable()},
                                           {"MVREPORT", tables::reportTable()},
                                           {"SEEKBOX", tables::seekBoxTable()},
                                           {"PAPERBOX", tables::paperBoxTable()},
                                           {"SUMUPBOX", tables::sumUpBoxTable()}};
    return all;
}

// The application's tables, empty, in memory: SQLite checks each compiled SELECT against them.
sqlite3* database() {
    static sqlite3* handle = [] {
        sqlite3* h = nullptr;
        if (sqlite3_open(":memory:", &h) != SQLITE_OK)
            std::abort();
        for (const Table& t : applicationTables()) {
            std::string sql = "CREATE TABLE " + db::quoteIdentifier(t.name) + " (";
            for (std::size_t i = 0; i < t.def.fields.size(); ++i) {
                sql += (i ? ", " : "") + db::quoteIdentifier(t.def.fields[i].name);
            }
            sql += ")";
            if (sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
                std::abort();
        }
        return h;
    }();
    return handle;
}

const Table& tableFor(const std::string& imageTable) {
    for (const Table& t : applicationTables()) {
        if (db::sameName(imageTable, t.name) || db::sameName(imageTable, t.name + ".DB"))
            return t;
    }
    return applicationTables().front();
}

qbe::Variables variablesFrom(std::string_view lines) {
    qbe::Variables vars;
    while (!lines.empty()) {
        const std::size_t end = std::min(lines.find('\n'), lines.size());
        const std::string_view line = lines.substr(0, end);
        const std::size_t eq = line.find('=');
        if (eq != std::string_view::npos) {
            vars[std::string(line.substr(0, eq))] = std::string(line.substr(eq + 1));
        }
        lines.remove_prefix(std::min(end + 1, lines.size()));
    }
    return vars;
}

// The SQL with its quoted names taken out holds only the compiler's own words, signs, the
// blank text '' and parameters; the ORDER BY list is column numbers.
void checkNoValueText(const std::string& sql, std::size_t params) {
    static const std::set<std::string> kWords = {"SELECT", "DISTINCT", "NULLIF", "FROM",
                                                 "WHERE",  "AND",      "OR",     "NOT",
                                                 "IS",     "NULL",     "ORDER",  "BY"};
    const std::size_t orderBy = sql.rfind(" ORDER BY ");
    if (orderBy == std::string::npos)
        std::abort();
    std::size_t highest = 0;
    for (std::size_t i = 0; i < orderBy;) {
        const char c = sql[i];
        if (c == '"') {  // a name: "" inside stands for one quote
            for (++i; i < sql.size(); ++i) {
                if (sql[i] == '"' && (i + 1 == sql.size() || sql[i + 1] != '"'))
                    break;
                if (sql[i] == '"')
                    ++i;
            }
            if (i >= sql.size())
                std::abort();
            ++i;
        } else if (c == '\'') {
            if (sql.compare(i, 2, "''") != 0)
                std::abort();
            i += 2;
        } else if (c == '?') {
            std::size_t n = 0, j = i + 1;
            for (; j < sql.size() && std::isdigit(static_cast<unsigned char>(sql[j])); ++j) {
                n = n * 10 + static_cast<std::size_t>(sql[j] - '0');
            }
            if (j == i + 1 || n == 0 || n > params)
                std::abort();
            highest = std::max(highest, n);
            i = j;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            std::size_t j = i;
            while (j < sql.size() && std::isalpha(static_cast<unsigned char>(sql[j]))) ++j;
            if (kWords.count(sql.substr(i, j - i)) == 0)
                std::abort();
            i = j;
        } else if (std::string_view(" (),=<>.").find(c) != std::string_view::npos) {
            ++i;
        } else {
            std::abort();  // a digit, a sign or a byte no compiler output holds: spliced text
        }
    }
    if (highest != params)
        std::abort();
    // The order: column numbers, text columns compared without regard to case.
    std::string order = sql.substr(orderBy + 10);
    for (std::size_t at; (at = order.find(" COLLATE NOCASE")) != std::string::npos;) {
        order.erase(at, 15);
    }
    for (const char c : order) {
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != ',' && c != ' ') {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string_view text = input.substr(0, nul);
    const qbe::Variables vars = nul == std::string_view::npos
                                    ? qbe::Variables{{"PH", ""},
                                                     {"FAX", ""},
                                                     {"ADDR", "NOT BLANK"},
                                                     {"CDATE", ">=3/1/93,<=3/31/93"},
                                                     {"FDATE", "BLANK"},
                                                     {"DATE", ""}}
                                    : variablesFrom(input.substr(nul + 1));

    auto image = qbe::parseImage(text);
    if (!image) {
        if (image.status().message().rfind("Query line ", 0) != 0)
            std::abort();
        return 0;
    }
    const Table& table = tableFor(image->table);
    const std::string tableSql = db::quoteIdentifier(table.name);
    auto compiled = qbe::compile(image.value(), table.def, tableSql, vars);
    if (!compiled) {
        if (compiled.status().message().rfind("Query line ", 0) != 0)
            std::abort();
        return 0;
    }
    if (compiled->answer.fields.empty())
        std::abort();
    checkNoValueText(compiled->sql, compiled->params.size());
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database(), compiled->sql.c_str(), -1, &statement, nullptr) !=
        SQLITE_OK) {
        std::abort();  // the compiler wrote SQL SQLite can not read
    }
    const int bound = sqlite3_bind_parameter_count(statement);
    sqlite3_finalize(statement);
    if (static_cast<std::size_t>(bound) != compiled->params.size())
        std::abort();
    return 0;
}
