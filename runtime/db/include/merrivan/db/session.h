#pragma once
// The session: the program's door to its tables.
//
// A table named MERRIVAN.DB is an SQLite database file of that name in its directory, holding one
// SQL table named as the table without ".DB" (MERRIVAN) whose columns carry the field names
// exactly, in field order. Keyed tables are WITHOUT ROWID tables with a composite PRIMARY KEY on
// the key fields; unkeyed tables keep the order in which records were written (their rowid order).
//
// Names. A table name is "NAME", "NAME.DB" (".DB" in any case) or either of these after an alias:
// ":WORK:" (the working directory) or ":PRIV:" (the program's private directory), both set when the
// session opens. Without an alias the working directory is meant. An existing file is found without
// regard to case; a new one is created with the name as given, plus ".DB" when it was left off.
// A name holding a path separator, "..", or another alias is refused (kInvalidValue).
//
// Files that are not tables. A file named like a table that is not an SQLite database, or one that
// does not hold the table, or whose columns are not of our four kinds or carry a NOT NULL of
// another program's, is reported as kNotATable "MERRIVAN.DB is not a table."; a table file that
// does not pass SQLite's whole integrity check when it is first opened (or that reads as corrupt
// later) is kDamaged, with a message that says how to get the records back. Neither is ever
// written, "repaired" or replaced.
//
// Safety. Every table file runs with journal_mode DELETE and synchronous FULL, so a committed write
// survives a crash or a power cut and a killed program leaves each file as it was before the
// interrupted write. A table held by another program is waited for (a few seconds) and then
// reported as kBusy "MERRIVAN.DB is in use by another program.".
//
// Ownership. A Session is move-only. Cursors and transactions keep the session's engine alive, so
// they may outlive the Session object (they keep working); destroying the Session does not close
// them. Everything runs on one thread (but for a read-only session's whole check of a table, on
// a connection and thread of its own; see SessionPaths::readOnly).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "merrivan/db/field_type.h"
#include "merrivan/status.h"

namespace merrivan::db {

class Cursor;
class Transaction;

namespace detail {
class Engine;
}

// A mark of a table's records as one session knows them (Session::mark). Two equal marks of the
// same session mean that no record of the table was written, inserted, deleted or moved in
// between, by this session or by another program.
struct TableMark {
    std::uint64_t attachment = 0;
    std::uint64_t generation = 0;
    friend bool operator==(const TableMark&, const TableMark&) = default;
};

// While a session is open, its connection keeps a file of this name, with no table in it, in the
// :WORK: folder (when that folder can be written): the main database SQLite needs to commit a
// transaction over several table files as one. It is removed when the session closes; a program
// killed during such a commit also leaves the super-journal beside it (".merrivan-session-mj…"),
// which the next opening of the tables uses to roll the cut-short commit back.
inline constexpr const char* kSessionFileName = ".merrivan-session";

struct SessionPaths {
    std::filesystem::path work;  // :WORK:
    std::filesystem::path priv;  // :PRIV:
    // How long to wait for a table another program holds before reporting kBusy.
    int busyTimeoutMs = 5000;
    // A session that only reads (the command line's export and listings). Its tables are attached
    // read-only, so nothing of it can write them, and it leaves nothing in the :WORK: folder. The
    // check of a table at its first use is split: the file's table and fields at once, SQLite's
    // whole check of the file on a connection of its own while the table is read. A reading
    // through SqlScope::forEachRow gives that check's answer after its last row (rows that came
    // before it must be taken back by a caller that kept them); every other use of the table waits
    // for the check first. A table that fails it fails every later use too.
    bool readOnly = false;
    // Where the whole check of a table file leaves its stamp once the file passed it, so that a
    // later check of the same bytes is a hash of the file instead (the user's cache folder). A
    // file whose bytes differ in any way from those that passed is checked whole. Empty: no stamp
    // is read or kept, every check is whole.
    std::filesystem::path checkStamps = {};
};

class Session {
  public:
    // Opens the session's engine. The directories must exist (kNotFound naming the one that does
    // not). No table file is touched until a table is used.
    static Result<Session> open(SessionPaths paths);

    Session(Session&&) noexcept;
    Session& operator=(Session&&) noexcept;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();

    const SessionPaths& paths() const;

    // True when a file of that name is present (whatever it holds), unless it is empty: a
    // zero-length file is what an interrupted creation left and counts as missing. False for a
    // name that can not name a table.
    bool exists(std::string_view tableName) const;

    // Ok when the table's file (or, when it is missing, a new one) can be written; otherwise kIo
    // "MERRIVAN.DB can not be written: Permission denied." with the system's reason, the folder
    // named when it is the folder that refuses (a read-only data folder).
    Status checkWritable(std::string_view tableName) const;

    // Creates a new, empty table with secondary indexes on `indexedFields` (see createIndex), all
    // or nothing: a program killed at any moment of it leaves no file or the whole table, never an
    // empty or half-made one. kInvalidValue when `def` is not valid (TableDef::validate) or the
    // name can not name a table; kNotFound for an indexed field `def` does not have; kIo
    // "MERRIVAN.DB already exists." when a file of that name is present (an existing file is never
    // replaced: "create when missing" is the caller's exists() test, see tables/). A table of
    // exactly this definition that is already there (another program created it between the
    // caller's exists() and this call) is used as it is and the result is Ok. Inside a transaction
    // the new file is removed again if the transaction is rolled back.
    Status create(std::string_view tableName, const TableDef& def,
                  const std::vector<std::string>& indexedFields = {});

    // The structure of an existing table. kNotFound "MERRIVAN.DB does not exist." when there is no
    // such file; kNotATable for a file that is not a table.
    Result<TableDef> describe(std::string_view tableName);

    // Deletes every record; the structure stays. Open cursors on the table become empty.
    Status empty(std::string_view tableName);

    // Reorders an unkeyed table in place, ascending on `fields` left to right (a field may be named
    // twice); records equal in all of them keep their previous order. Blank sorts first. Text
    // compares character by character (binary). kInvalidValue naming an unknown field; kState for a
    // keyed table (it always keeps its key order). All or nothing.
    Status sort(std::string_view tableName, const std::vector<std::string>& fields);

    // Adds a secondary index on one field (a plain SQLite index, invisible to the records), so that
    // locating on that field no longer reads the whole table. Ok when it is already there.
    // kNotFound for an unknown field.
    Status createIndex(std::string_view tableName, std::string_view fieldName);

    // The table's mark now, without reading its records (see TableMark). Writes inside an open
    // transaction change it at once; a rollback changes it again. A mark taken while the table was
    // attached earlier (the session detaches idle tables when it needs room) never equals a later
    // one, so a caller that keeps a mark can only ever be told "changed" wrongly, never
    // "unchanged". Errors as describe().
    Result<TableMark> mark(std::string_view tableName);

    // SQLite's whole check of a table file runs on a connection and thread of its own from the
    // table's first use: a session that writes reads and shows the table meanwhile (a cursor,
    // describe, mark), and every write of the table waits for the check and is refused when it
    // fails (kDamaged, and the file is never written); a read-only session waits as described
    // at SessionPaths::readOnly. This is the check's answer without waiting: nullopt while it
    // runs; ok for a table not in use (nothing is known against it).
    std::optional<Status> wholeCheckAnswer(std::string_view tableName);

    // Opens a cursor on the first record of the table (see cursor.h): the cursor, or why there is
    // none (the errors of describe(), kBusy, kDamaged). The cursor reads while the table's whole
    // check runs (in a session that writes); its writes wait for it.
    Result<Cursor> open(std::string_view tableName);

    // Starts a transaction scope (see transaction.h). Scopes nest.
    Result<Transaction> transaction();

    // For the layers that build on the engine (runtime/qbe): the shared engine.
    const std::shared_ptr<detail::Engine>& engine() const { return engine_; }

  private:
    explicit Session(std::shared_ptr<detail::Engine> engine);
    std::shared_ptr<detail::Engine> engine_;
};

}  // namespace merrivan::db
