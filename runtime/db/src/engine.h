#pragma once
// The session's engine: one SQLite connection to which every table file is attached as its own
// schema, so that one transaction covers them all and a query can read one table and fill another.
//
// Tables stay attached while in use and afterwards until the attach limit asks for room; the shared
// TableState of an attached table carries its cached record count and change generations.

#include <map>
#include <memory>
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
    // is no such file; kNotATable when the file is not one of ours.
    Result<std::shared_ptr<TableState>> table(std::string_view name);
    // Creates a new table file and its SQL table. The caller has checked that no file exists.
    Result<std::shared_ptr<TableState>> createTable(const TableFile& file, const TableDef& def);
    // Detaches a table that nobody uses and removes its file (an answer table whose creation
    // failed).
    void dropNewFile(const std::shared_ptr<TableState>& state);

    // Turns an SQLite result code into a Status naming the table's file.
    Status fail(int rc, std::string_view fileName) const;

    // Transaction scopes: begin returns the new depth (1 = outermost).
    Result<int> begin();
    Status commit(int depth);
    void rollback(int depth);
    int depth() const { return depth_; }

    // After a rollback nothing cached can be trusted: every table counts again and every cursor
    // re-reads its record.
    void invalidateAll();

    // Re-reads PRAGMA data_version; when another program has written the file since the last
    // check, drops the table's cached count and bumps its generations.
    void checkForeignWrites(TableState& state);

    // Record count of a table (counted once, then kept current by the writers).
    Result<std::int64_t> count(TableState& state);

  private:
    explicit Engine(SessionPaths paths) : paths_(std::move(paths)) {}
    Result<std::shared_ptr<TableState>> attach(const TableFile& file, bool created);
    Status makeRoom();
    // Detaches and removes the files of tables created in transactions that were rolled back.
    void removeAbandonedFiles();
    // Runs a savepoint statement ("SAVEPOINT mv2", "RELEASE mv2"), prepared once: a batch of
    // writes inside one transaction opens and releases one savepoint per write.
    int executeSavepoint(const std::string& sql);

    SessionPaths paths_;
    sqlite3* db_ = nullptr;
    std::map<std::string, std::shared_ptr<TableState>> tables_;  // by path
    int nextSchema_ = 1;
    int depth_ = 0;
    std::vector<std::shared_ptr<TableState>> abandoned_;
    std::map<std::string, sqlite3_stmt*> savepointStatements_;
};

// SQL of the CREATE TABLE statement for `def` (sqlName unquoted, schema quoted or empty).
std::string createTableSql(const std::string& qualifiedName, const TableDef& def);

}  // namespace merrivan::db::detail
