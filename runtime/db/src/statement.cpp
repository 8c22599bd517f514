/*
 * Owns one prepared SQLite statement and carries values in and out of it: a caller prepares,
 * binds, steps, reads the columns of the current row, then resets or lets the object finalize it.
 * Parameters count from 1 and columns from 0, as in SQLite. Table fields travel as Value, shaped
 * by their FieldType, while SqlValue keeps whatever kind SQLite stored. step returns SQLite's own
 * code, which the caller must judge.
 */
#include "statement.h"

#include <cmath>

namespace merrivan::db::detail {

// Assigning an empty Statement is how callers finalize one early; finalizing a null handle does
// nothing.
Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        stmt_ = other.stmt_;
        other.stmt_ = nullptr;
    }
    return *this;
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Result<Statement> Statement::prepare(sqlite3* db, std::string_view sql) {
    Statement s;
    // The length is passed, so sql need not end in a zero. The persistent flag tells SQLite that
    // the statement may be kept for long and reused.
    const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &s.stmt_, nullptr);
    if (rc != SQLITE_OK) {
        return Status::error(
            ErrorCode::kIo,
            std::string("The database engine refused a statement: ") + sqlite3_errmsg(db));
    }
    return s;
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    // sqlite3_reset alone keeps the bindings, which would leave pointers to kUntilReset texts
    // whose owner may be gone.
    sqlite3_clear_bindings(stmt_);
}

void Statement::bindNull(int i) {
    sqlite3_bind_null(stmt_, i);
}
void Statement::bindInt(int i, std::int64_t v) {
    sqlite3_bind_int64(stmt_, i, v);
}
void Statement::bindDouble(int i, double v) {
    sqlite3_bind_double(stmt_, i, v);
}
// With kUntilReset SQLite keeps only the pointer, so the text must outlive its use by the
// statement; otherwise SQLite copies it at once.
void Statement::bindText(int i, std::string_view v, Hold hold) {
    sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()),
                      hold == Hold::kUntilReset ? SQLITE_STATIC : SQLITE_TRANSIENT);
}

void Statement::bindValue(int i, const Value& v, Hold hold) {
    if (v.isBlank()) {
        bindNull(i);
    } else if (v.isText()) {
        bindText(i, v.text(), hold);
    } else if (v.isDate()) {
        bindText(i, v.date().iso());  // a text made here: copied
    } else if (v.isNumber()) {
        bindDouble(i, v.number());
    } else {
        bindInt(i, v.shortInt());
    }
}

// Binds a blank as '' where bindValue gives NULL: in SQL a comparison with NULL is never true, and
// a unique index accepts repeated NULLs, so a NULL could neither be found by equality nor kept
// unique.
void Statement::bindKeyValue(int i, const Value& v, Hold hold) {
    if (v.isBlank()) {
        bindText(i, "", Hold::kUntilReset);  // a literal: always there
    } else {
        bindValue(i, v, hold);
    }
}

void Statement::bindSql(int i, const SqlValue& v, Hold hold) {
    if (std::holds_alternative<std::monostate>(v)) {
        bindNull(i);
    } else if (const auto* n = std::get_if<std::int64_t>(&v)) {
        bindInt(i, *n);
    } else if (const auto* d = std::get_if<double>(&v)) {
        bindDouble(i, *d);
    } else {
        bindText(i, std::get<std::string>(v), hold);
    }
}

int Statement::step() {
    return sqlite3_step(stmt_);
}

bool Statement::isNull(int col) const {
    return sqlite3_column_type(stmt_, col) == SQLITE_NULL;
}
std::int64_t Statement::columnInt(int col) const {
    return sqlite3_column_int64(stmt_, col);
}

std::string Statement::columnText(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    // Asked after the text, since fetching the text may convert the value and change its length.
    // Using the length keeps zero bytes inside the text.
    const int n = sqlite3_column_bytes(stmt_, col);
    return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}

SqlValue Statement::columnSql(int col) const {
    switch (sqlite3_column_type(stmt_, col)) {
        case SQLITE_NULL:
            return std::monostate{};
        case SQLITE_INTEGER:
            return columnInt(col);
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt_, col);
        // Text and blobs both end here and are returned as a string of their bytes.
        default:
            return columnText(col);
    }
}

void Statement::readSql(int col, SqlValue& into) const {
    switch (sqlite3_column_type(stmt_, col)) {
        case SQLITE_NULL:
            into.emplace<std::monostate>();
            return;
        case SQLITE_INTEGER:
            into.emplace<std::int64_t>(columnInt(col));
            return;
        case SQLITE_FLOAT:
            into.emplace<double>(sqlite3_column_double(stmt_, col));
            return;
        default: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
            const auto n = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col));
            into.emplace<std::string>(p ? p : "", p ? n : 0);
        }
    }
}

Value Statement::columnValue(int col, const FieldType& type) const {
    Value value;
    readColumn(col, type, value);
    return value;
}

// Reads a column as the field's type. A stored value that does not fit the type gives a blank, not
// an error: a short field holding 40000 or a text reads as blank.
void Statement::readColumn(int col, const FieldType& type, Value& into) const {
    // The view points into SQLite's memory and lasts only until the next step, reset or conversion
    // of the column, so it is used at once.
    auto text = [&] {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)))
                 : std::string_view();
    };
    if (type.kind == FieldKind::kAlpha) {
        // NULL reads as no text: blank, as '' does.
        into.assignText(text());
        return;
    }
    // Taken before the text is fetched, because SQLite leaves the type undefined after a
    // conversion.
    const int t = sqlite3_column_type(stmt_, col);
    switch (type.kind) {
        case FieldKind::kAlpha:  // read above
            break;
        case FieldKind::kDate:
            if (t == SQLITE_TEXT) {
                if (auto d = Date::parseIso(text())) {
                    into.assignDate(d.value());
                    return;
                }
            }
            break;
        case FieldKind::kNumber:
            // Whole numbers may be stored as integers, so both kinds are accepted: a stored 3
            // reads as 3.0.
            if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
                const double v = sqlite3_column_double(stmt_, col);
                // SQLite can store an infinity, for instance from the literal 9e999; it reads as
                // blank.
                if (std::isfinite(v)) {
                    into.assignNumber(v);
                    return;
                }
            }
            break;
        case FieldKind::kShort:
            if (t == SQLITE_INTEGER) {
                const std::int64_t v = columnInt(col);
                // Tested in 64 bits before the cast, which would turn 32768 into -32768.
                if (v >= -32768 && v <= 32767) {
                    into.assignShort(static_cast<std::int16_t>(v));
                    return;
                }
            }
            break;
    }
    into.assignBlank();
}

// The copy supplies the closing zero that sqlite3_exec needs. Rows are discarded, and only the
// result code comes back.
int execute(sqlite3* db, std::string_view sql) {
    return sqlite3_exec(db, std::string(sql).c_str(), nullptr, nullptr, nullptr);
}

}  // namespace merrivan::db::detail
