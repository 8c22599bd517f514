#pragma once
// The narrow SQL door for the layers built on the engine (runtime/qbe).
//
// Everything that reaches SQLite from outside runtime/db goes through here: identifiers through
// quoteIdentifier(), values as bound parameters (never spliced into SQL text).
//
// Storage rules a query writer needs (see also docs/architecture/db.md):
//   - a column holds NULL or '' for blank (key columns hold '' because a key column is NOT NULL);
//     blankTest() and blankToNull() spell this once;
//   - "A" text as TEXT, "D" as ISO 'YYYY-MM-DD' TEXT, "N" as REAL, "S" as INTEGER.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "merrivan/db/field_type.h"
#include "merrivan/db/value.h"
#include "merrivan/status.h"

namespace merrivan::db {

class Session;

namespace detail {
class Engine;
struct TableState;
}  // namespace detail

// "Company Name" → "\"Company Name\"" (embedded double quotes doubled). The one quoting function.
std::string quoteIdentifier(std::string_view name);
// SQL that is true when `columnSql` (already quoted) is blank: (c IS NULL OR c = '').
std::string blankTest(std::string_view columnSql);
// SQL that reads `columnSql` with every blank as NULL: NULLIF(c, '').
std::string blankToNull(std::string_view columnSql);

// Keeps a set of source tables available to SQL for as long as it lives, and fills answer tables
// from a SELECT over them. Move-only; keeps the engine alive.
class SqlScope {
  public:
    // Finds and checks the tables (kNotFound / kNotATable as Session::describe).
    static Result<SqlScope> open(Session& session, const std::vector<std::string>& tableNames);

    SqlScope(SqlScope&&) noexcept;
    SqlScope& operator=(SqlScope&&) noexcept;
    SqlScope(const SqlScope&) = delete;
    SqlScope& operator=(const SqlScope&) = delete;
    ~SqlScope();

    // For source table i (in the order given to open): its qualified, quoted SQL name to put after
    // FROM, and its structure.
    const std::string& sqlName(std::size_t i) const;
    const TableDef& definition(std::size_t i) const;

    // Replaces the answer table `answerName` (a table name as in session.h, e.g. ":PRIV:ANSWER.DB")
    // with a new unkeyed table of structure `answerDef` holding the rows of `selectSql`, whose
    // result columns must match answerDef's fields in order; `params` bind to its ?1, ?2, ... in
    // order. All or nothing: on any failure the old answer table (or its absence) is kept. A file
    // of that name that is not a table is kNotATable and is left alone; a source table may not be
    // the answer (kInvalidValue). Returns the number of rows written.
    Result<std::int64_t> replaceAnswer(std::string_view answerName, const TableDef& answerDef,
                                       std::string_view selectSql,
                                       const std::vector<Value>& params);

    // Runs `selectSql` over the scope's tables and calls `visit` with each result row, column c
    // decoded as a value of columnTypes[c] the way cursors read fields (blank for NULL and '', a
    // stored value that is not of the type reads blank). `params` bind to ?1, ?2, ... Stops at the
    // first error `visit` returns and gives it back; an engine failure names the first table. In a
    // read-only session (SessionPaths::readOnly) a table that fails the whole check fails here
    // after the last row.
    Status forEachRow(std::string_view selectSql, const std::vector<Value>& params,
                      const std::vector<FieldType>& columnTypes,
                      const std::function<Status(const std::vector<Value>&)>& visit);

  private:
    struct Impl;
    explicit SqlScope(std::unique_ptr<Impl> impl);
    // The answers of the whole checks a read-only session runs beside the reading (session.h).
    Status awaitChecks();
    std::unique_ptr<Impl> impl_;
};

}  // namespace merrivan::db
