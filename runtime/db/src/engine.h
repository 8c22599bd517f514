#pragma once
// The session's engine: one SQLite connection to which every table file is attached as its own
// schema, so that one transaction covers them all and a query can read one table and fill another.
//
// Tables stay attached while in use and afterwards until the attach limit asks for room; the shared
// TableState of an attached table carries its cached record count and change generations.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "merrivan/db/field_type.h"
#include "merrivan/db/session.h"
#include "merrivan/status.h"
#include "sqlite.h"
#include "table_name.h"
#include "table_state.h"

namespace merrivan::db::detail {

// ": " and the system's reason why `file` (or its folder) can not be written; "" when the system
// names none.
std::string writeRefusalOf(const std::filesystem::path& file);

class Engine {
  public:
    static Result<std::shared_ptr<Engine>> open(SessionPaths paths);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    sqlite3* db() const { return db_; }
    const SessionPaths& paths() const { return paths_; }

    Result<TableFile> resolve(std::string_view name) const;

    // The state of an existing table, attaching and checking it when needed. kNotFound when there
    // is no such file; kNotATable when the file is not one of ours. The file's table and fields are
    // checked at once; SQLite's whole check of the file runs on a connection and thread of its own
    // (TableState::pendingCheck). `check` says who waits for it:
    //   kWait          this call (the caller writes, or believes what it reads at once);
    //   kBeside        nobody here: the caller reads meanwhile and calls awaitCheck before it
    //                  believes what it read (SqlScope);
    //   kBeforeWrites  in a read-only session this call; in a session that writes, each write of
    //                  the table (a cursor's post, insert or delete, a transaction begun for it)
    //                  waits instead, so the table is read and shown while the check runs and a
    //                  damaged file is still never written.
    enum class Check { kWait, kBeside, kBeforeWrites };
    Result<std::shared_ptr<TableState>> table(std::string_view name, Check check = Check::kWait);
    // The answer of the whole check of the table, waiting for it while it runs; ok at once when
    // none runs. Kept: a table that failed it fails every later use.
    Status awaitCheck(TableState& state);
    // The answer of the whole check of an attached table without waiting: nullopt while it runs;
    // ok for a table not attached (nothing was checked, nothing is known against it).
    std::optional<Status> checkAnswer(std::string_view name);
    // Creates a new table file with its SQL table and secondary indexes, all or nothing (see
    // table_builder.h). The caller has checked that no file exists; when another program creates
    // the same table at the same moment, that table is used.
    Result<std::shared_ptr<TableState>> createTable(
        const TableFile& file, const TableDef& def,
        const std::vector<std::string>& indexedFields = {});
    // Detaches a table that nobody uses and removes its file (an answer table whose creation
    // failed).
    void dropNewFile(const std::shared_ptr<TableState>& state);

    // Turns an SQLite result code into a Status naming the table's file.
    Status fail(int rc, std::string_view fileName) const;
    // ": " and the system's reason why the table's file (or its folder) can not be written; ""
    // when the system names none.
    std::string writeRefusal(std::string_view fileName) const;

    // Transaction scopes: begin returns the new depth (1 = outermost).
    // `writing`: the one file the transaction is for, named when it can not begin for a cause
    // other than a lock (a full disk while a journal is rolled back); else every open file is.
    // The whole check of that file (or of every attached one) is waited for first, and a failed
    // check is the answer: nothing begins on a damaged file.
    Result<int> begin(std::string_view writing = {});
    Status commit(int depth);
    void rollback(int depth);
    int depth() const { return depth_; }
    // Before `state` is written: waits for its whole check (a failed one is the answer, and
    // nothing may be written), then tells the transaction that it is written in it, so that a
    // commit that fails names it.
    Status willWrite(TableState& state);

    // After a rollback nothing cached can be trusted: every table counts again and every cursor
    // re-reads its record.
    void invalidateAll();

    // Re-reads PRAGMA data_version; when another program has written the file since the last
    // check, drops the table's cached count and bumps its generations. Inside a transaction the
    // file is read once: BEGIN IMMEDIATE holds the write lock of every attached file until the
    // end, so no other program writes it meanwhile.
    void checkForeignWrites(TableState& state);

    // Record count of a table (counted once, then kept current by the writers).
    Result<std::int64_t> count(TableState& state);

  private:
    explicit Engine(SessionPaths paths) : paths_(std::move(paths)) {}
    // Attaches an existing file and checks it (checkTable) before anything else reads or writes it.
    Result<std::shared_ptr<TableState>> attach(const TableFile& file);
    // The file holds a table of ours, undamaged: its SQL table found, SQLite's integrity check,
    // its columns of our kinds and its key. Fills state.sqlTable and state.def. The integrity
    // check is started on a thread of its own (state.pendingCheck).
    Status checkTable(TableState& state, const TableFile& file);
    Status makeRoom();
    // Lets go of a table whose whole check failed, unless a cursor or a transaction holds it: a
    // refused file does not stay in the session (and is found refused again by its next use).
    void forgetRefused(const std::shared_ptr<TableState>& state);
    // Names for messages about a whole transaction: every table attached; the tables written
    // since the outermost scope began (or all); the tables another program holds (or all).
    std::string openFiles() const;
    std::string writtenFiles() const;
    std::string busyFiles();
    // Detaches and removes the files of tables created in transactions that were rolled back.
    void removeAbandonedFiles();
    // Runs a savepoint statement ("SAVEPOINT mv2", "RELEASE mv2"), prepared once: a batch of
    // writes inside one transaction opens and releases one savepoint per write.
    int executeSavepoint(const std::string& sql);
    // The statement of `sql`, prepared on first use and kept until the engine goes (a reset
    // statement holds no lock, so tables still detach); nullptr when it cannot be prepared.
    sqlite3_stmt* preparedOnce(const std::string& sql);

    SessionPaths paths_;
    sqlite3* db_ = nullptr;
    std::map<std::string, std::shared_ptr<TableState>> tables_;  // by path
    int nextSchema_ = 1;
    int depth_ = 0;
    std::uint64_t transactions_ = 0;  // outermost transactions begun (see checkForeignWrites)
    std::vector<std::shared_ptr<TableState>> abandoned_;
    std::map<std::string, sqlite3_stmt*> savepointStatements_;  // and the other preparedOnce()
};

// kDamaged: the message that says the file is damaged and how to get the records back.
Status damaged(const std::string& fileName);

// SQL of the CREATE TABLE statement for `def` (sqlName unquoted, schema quoted or empty).
std::string createTableSql(const std::string& qualifiedName, const TableDef& def);

}  // namespace merrivan::db::detail
