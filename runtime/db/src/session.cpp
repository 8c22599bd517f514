/*
 * Carries out a session's calls on its tables through one shared Engine, which resolves names,
 * attaches files and counts transaction depth. A call that changes a table's records or indexes
 * gets its TableState from the engine, asks willWrite, runs its SQL and only then corrects what
 * the state caches. Calls that only read ask for the state without waiting for the whole check of
 * the file in a session that writes. A Transaction keeps the engine and its own depth, and rolls
 * back when it goes without a commit.
 */
#include "merrivan/db/session.h"

#include "cursor_impl.h"
#include "engine.h"
#include "merrivan/db/cursor.h"
#include "merrivan/db/sql_access.h"
#include "merrivan/db/transaction.h"
#include "statement.h"

namespace merrivan::db {

using detail::Engine;
using detail::Statement;

Result<Session> Session::open(SessionPaths paths) {
    auto engine = Engine::open(std::move(paths));
    if (!engine) {
        return engine.status();
    }
    return Session(std::move(engine.value()));
}

Session::Session(std::shared_ptr<Engine> engine) : engine_(std::move(engine)) {}
Session::Session(Session&&) noexcept = default;
Session& Session::operator=(Session&&) noexcept = default;
Session::~Session() = default;

const SessionPaths& Session::paths() const {
    return engine_->paths();
}

// A name that does not resolve counts as a table that does not exist; the reason is dropped here,
// and checkWritable is the call that reports it.
bool Session::exists(std::string_view tableName) const {
    auto file = engine_->resolve(tableName);
    return file && file->exists;
}

Status Session::checkWritable(std::string_view tableName) const {
    auto file = engine_->resolve(tableName);
    if (!file) {
        return file.status();
    }
    const std::string why = detail::writeRefusalOf(file.value().path);
    if (why.empty()) {
        return Status::ok();
    }
    return Status::error(ErrorCode::kIo, file.value().fileName + " can not be written" + why + ".");
}

Status Session::create(std::string_view tableName, const TableDef& def,
                       const std::vector<std::string>& indexedFields) {
    auto file = engine_->resolve(tableName);
    if (!file) {
        return file.status();
    }
    // The definition is tested before the existing file is looked at, so an invalid one is refused
    // for its own fault even when the name is taken.
    Status valid = def.validate();
    if (!valid) {
        return valid;
    }
    if (file->exists) {
        // Another program may have created the very same table since the caller's exists(): that
        // one is as good as ours. Anything else is a file that is there, never replaced.
        auto there = engine_->table(tableName);
        if (there && there.value()->def == def) {
            return Status::ok();
        }
        return Status::error(ErrorCode::kIo, file->fileName + " already exists.");
    }
    return engine_->createTable(file.value(), def, indexedFields).status();
}

Result<TableDef> Session::describe(std::string_view tableName) {
    // The structure is known before the whole check of the file has answered; what writes the
    // table waits for that answer.
    auto state = engine_->table(tableName, Engine::Check::kBeforeWrites);
    if (!state) {
        return state.status();
    }
    return state.value()->def;
}

Result<TableMark> Session::mark(std::string_view tableName) {
    // Notices another program's writes first.
    auto state = engine_->table(tableName, Engine::Check::kBeforeWrites);
    if (!state) {
        return state.status();
    }
    return TableMark{state.value()->attachment, state.value()->dataGen};
}

// Removes the records and keeps the file, its SQL table and its indexes. It opens no transaction
// of its own: a single DELETE is all or nothing in SQLite, and inside a caller's transaction it is
// undone with the rest.
Status Session::empty(std::string_view tableName) {
    auto state = engine_->table(tableName);
    if (!state) {
        return state.status();
    }
    auto& table = *state.value();
    // The engine has already waited for the check in table(); this call is still needed, because
    // it records the table as written, so that a failing commit can name it.
    if (Status checked = engine_->willWrite(table); !checked) {
        return checked;
    }
    const int rc = detail::execute(engine_->db(), "DELETE FROM " + table.qualified);
    if (rc != SQLITE_OK) {
        return engine_->fail(rc, table.fileName);
    }
    table.count = 0;
    table.changedOrder();
    return Status::ok();
}

// Rewrites an unkeyed table so that its rowid order is the wanted order. With rowids 1 to 3, last
// is 3, the sorted copies become 4 to 6, and the DELETE takes everything up to 3. The table
// briefly holds each record twice, so the file may need room for both sets.
Status Session::sort(std::string_view tableName, const std::vector<std::string>& fields) {
    auto state = engine_->table(tableName);
    if (!state) {
        return state.status();
    }
    auto& table = *state.value();
    if (table.def.isKeyed()) {
        return Status::error(ErrorCode::kState,
                             table.fileName + " is keyed; it always keeps its key order.");
    }
    if (fields.empty()) {
        return Status::error(ErrorCode::kInvalidValue, "A sort needs at least one field.");
    }
    // Each field adds its own trailing comma, since rowid always closes the list: alpha A and
    // number B give, in outline, A COLLATE NOCASE, B, rowid.
    std::string orderBy;
    for (const std::string& name : fields) {
        auto index = table.def.indexOf(name);
        if (!index) {
            return Status::error(ErrorCode::kInvalidValue,
                                 table.fileName + " has no field \"" + name + "\".");
        }
        const FieldDef& field = table.def.fields[static_cast<std::size_t>(*index)];
        // Text sorts without regard to case, as the keys do.
        orderBy += blankToNull(quoteIdentifier(field.name)) +
                   (field.type.kind == FieldKind::kAlpha ? " COLLATE NOCASE, " : ", ");
    }
    orderBy += "rowid";  // equal records keep their order
    // The same list names the columns to fill and to read. It leaves rowid out, so SQLite numbers
    // each copy itself, above the highest rowid in the table.
    std::string columns;
    for (const auto& field : table.def.fields) {
        columns += (columns.empty() ? "" : ", ") + quoteIdentifier(field.name);
    }

    // Each early return below destroys tx, which rolls back; a failure between the copy and the
    // delete therefore never leaves the records doubled.
    auto tx = transaction();
    if (!tx) {
        return tx.status();
    }
    if (Status checked = engine_->willWrite(table); !checked) {
        return checked;
    }
    // Copies go after the last row in sorted order; then the originals go.
    auto maxRow = Statement::prepare(engine_->db(), "SELECT max(rowid) FROM " + table.qualified);
    if (!maxRow) {
        return maxRow.status();
    }
    int rc = maxRow->step();
    if (rc != SQLITE_ROW) {
        return engine_->fail(rc, table.fileName);
    }
    // An empty table gives one row holding NULL, which reads as 0; then nothing is copied and
    // nothing deleted.
    const std::int64_t last = maxRow->columnInt(0);
    // Finalizes the SELECT, which still stands on its row and would otherwise stay an open read on
    // the table while it is rewritten.
    maxRow = Statement();
    rc = detail::execute(engine_->db(), "INSERT INTO " + table.qualified + " (" + columns +
                                            ") SELECT " + columns + " FROM " + table.qualified +
                                            " ORDER BY " + orderBy);
    if (rc != SQLITE_OK) {
        return engine_->fail(rc, table.fileName);
    }
    auto remove =
        Statement::prepare(engine_->db(), "DELETE FROM " + table.qualified + " WHERE rowid <= ?1");
    if (!remove) {
        return remove.status();
    }
    remove->bindInt(1, last);
    rc = remove->step();
    if (rc != SQLITE_DONE) {
        return engine_->fail(rc, table.fileName);
    }
    remove = Statement();
    Status committed = tx->commit();
    if (!committed) {
        return committed;
    }
    // Told only after the commit succeeded. The cached count stays, as there are as many records
    // as before.
    table.changedOrder();
    return Status::ok();
}

// Asking again for an index that exists is ok and changes nothing, because its name follows from
// the table and the field: "T by F" for field F of table T.
Status Session::createIndex(std::string_view tableName, std::string_view fieldName) {
    auto state = engine_->table(tableName);
    if (!state) {
        return state.status();
    }
    auto& table = *state.value();
    auto index = table.def.indexOf(fieldName);
    if (!index) {
        return Status::error(ErrorCode::kNotFound,
                             table.fileName + " has no field \"" + std::string(fieldName) + "\".");
    }
    const std::string& field = table.def.fields[static_cast<std::size_t>(*index)].name;
    if (Status checked = engine_->willWrite(table); !checked) {
        return checked;
    }
    // SQLite takes the schema on the index name only; the table after ON is looked up in that same
    // schema and must stand unqualified.
    const int rc = detail::execute(
        engine_->db(), "CREATE INDEX IF NOT EXISTS " + quoteIdentifier(table.schema) + "." +
                           quoteIdentifier(table.sqlTable + " by " + field) + " ON " +
                           quoteIdentifier(table.sqlTable) + " (" + quoteIdentifier(field) + ")");
    if (rc != SQLITE_OK) {
        return engine_->fail(rc, table.fileName);
    }
    return Status::ok();
}

std::optional<Status> Session::wholeCheckAnswer(std::string_view tableName) {
    return engine_->checkAnswer(tableName);
}

Result<Cursor> Session::open(std::string_view tableName) {
    // Reading starts while the whole check of the file runs; the cursor's writes wait for it.
    auto table = engine_->table(tableName, Engine::Check::kBeforeWrites);
    if (!table) {
        return table.status();
    }
    auto impl = std::make_unique<detail::CursorImpl>(engine_, table.value());
    Status started = impl->start();
    if (!started) {
        // A first record that can not be read: the whole check says why, when it finds a fault.
        if (Status whole = engine_->awaitCheck(*table.value()); !whole) {
            return whole;
        }
        return started;
    }
    return Cursor(std::move(impl));
}

// Transactions nest: the outermost gets depth 1 and one begun inside it depth 2. The handle keeps
// the number to tell the engine which level it ends.
Result<Transaction> Session::transaction() {
    auto depth = engine_->begin();
    if (!depth) {
        return depth.status();
    }
    return Transaction(engine_, depth.value());
}

Transaction::Transaction(std::shared_ptr<detail::Engine> engine, int depth)
    : engine_(std::move(engine)), depth_(depth) {}

// An empty engine_ marks a transaction as ended, so the destructor of the object moved from rolls
// nothing back.
Transaction::Transaction(Transaction&& other) noexcept
    : engine_(std::move(other.engine_)), depth_(other.depth_) {
    other.engine_ = nullptr;
}

Transaction& Transaction::operator=(Transaction&& other) noexcept {
    if (this != &other) {
        // A transaction still open in this object is rolled back, not committed, before the other
        // one is taken over.
        rollback();
        engine_ = std::move(other.engine_);
        depth_ = other.depth_;
        other.engine_ = nullptr;
    }
    return *this;
}

Transaction::~Transaction() {
    rollback();
}

Status Transaction::commit() {
    if (!engine_) {
        return Status::error(ErrorCode::kState, "The transaction has already ended.");
    }
    Status s = engine_->commit(depth_);
    // The handle ends whether or not the commit succeeded: a second commit answers kState, and the
    // destructor does not roll back a level already handed to the engine.
    engine_ = nullptr;
    return s;
}

void Transaction::rollback() {
    if (engine_) {
        engine_->rollback(depth_);
        engine_ = nullptr;
    }
}

}  // namespace merrivan::db
