#pragma once
// A prepared SQLite statement in a RAII wrapper, with the engine's value encoding.
//
// Values are bound the way the tables store them: text as TEXT, dates as ISO TEXT, numbers as REAL,
// short integers as INTEGER, blank as NULL (bindKey: blank as '' — key columns are NOT NULL).

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "merrivan/db/field_type.h"
#include "merrivan/db/value.h"
#include "merrivan/status.h"
#include "sqlite.h"

namespace merrivan::db::detail {

// A raw stored value, as SQLite hands it out: the identity of a key column.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;

class Statement {
  public:
    Statement() = default;
    Statement(Statement&& other) noexcept : stmt_(other.stmt_) { other.stmt_ = nullptr; }
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Prepares `sql` (one statement) for long use. The error message carries SQLite's reason.
    static Result<Statement> prepare(sqlite3* db, std::string_view sql);

    bool isPrepared() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }

    // Resets and clears bindings.
    void reset();

    // How a bound text is held. kCopy: SQLite takes a copy at once. kUntilReset: SQLite reads the
    // caller's text until reset() (which clears the bindings), so the text must stay as it is
    // until then; for a statement bound, stepped and reset in one go (no copy per row of a walk).
    enum class Hold { kCopy, kUntilReset };

    // Binders take a 1-based parameter index.
    void bindNull(int i);
    void bindInt(int i, std::int64_t v);
    void bindDouble(int i, double v);
    void bindText(int i, std::string_view v, Hold hold = Hold::kCopy);
    void bindValue(int i, const Value& v, Hold hold = Hold::kCopy);     // blank → NULL
    void bindKeyValue(int i, const Value& v, Hold hold = Hold::kCopy);  // blank → ''
    void bindSql(int i, const SqlValue& v, Hold hold = Hold::kCopy);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();

    // Column readers for the current row (0-based).
    bool isNull(int col) const;
    std::int64_t columnInt(int col) const;
    std::string columnText(int col) const;
    SqlValue columnSql(int col) const;
    void readSql(int col, SqlValue& into) const;  // the same into `into`
    // Decodes a stored value as a value of `type`. Blank for NULL and ''; a stored value that is
    // not a value of the type (another program wrote it) also reads blank.
    Value columnValue(int col, const FieldType& type) const;
    // The same into `into`, whose text storage it keeps (Value::assignText).
    void readColumn(int col, const FieldType& type, Value& into) const;

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs one statement without results. kIo with SQLite's message on failure (use Engine::fail to
// turn the code into a message naming a table).
int execute(sqlite3* db, std::string_view sql);

}  // namespace merrivan::db::detail
