#pragma once
// What the session knows about one open table, shared by every cursor on it.

#include <cstdint>
#include <filesystem>
#include <future>
#include <string>

#include "merrivan/db/field_type.h"
#include "merrivan/status.h"

namespace merrivan::db::detail {

struct TableState {
    std::filesystem::path path;
    std::string fileName;   // "MERRIVAN.DB", for messages
    std::string schema;     // the attached schema's name ("t3")
    std::string sqlTable;   // the SQL table's name as stored in the file
    std::string qualified;  // "t3"."MERRIVAN", quoted, for SQL text
    // Which attachment of the session this is (the number in the schema's name): a table detached
    // and attached again starts its generations afresh, so marks (Session::mark) carry this too.
    std::uint64_t attachment = 0;
    TableDef def;

    // Number of stored records; -1 when it must be counted again.
    std::int64_t count = -1;
    // Generations, bumped by every change of this session: orderGen when records come, go or move
    // (insert, delete, a key change, sort, replace, rollback); dataGen on every write;
    // structureGen when the table was replaced by one of another structure.
    std::uint64_t orderGen = 1;
    std::uint64_t dataGen = 1;
    std::uint64_t structureGen = 1;
    // dataGen when the outermost transaction began: a commit that fails names the tables written.
    std::uint64_t dataGenAtBegin = 1;
    // Written (or about to be) in the current transaction: see Engine::willWrite.
    bool writtenInTransaction = false;
    // PRAGMA data_version at the last check: a change means another program wrote the file.
    std::int64_t dataVersion = -1;
    // The transaction (Engine's count of outermost transactions) in which dataVersion was last
    // read; 0 when outside one.
    std::uint64_t versionReadIn = 0;
    // Bumped (with orderGen) each time a write by another program is found.
    std::uint64_t foreignGen = 1;
    // The transaction depth in which the file was created (0: created outside one, or committed).
    // Rolling that transaction back removes the file again.
    int createdAtDepth = 0;

    // A read-only session's whole check of the file, running beside the first reading of the
    // table (SessionPaths::readOnly); Engine::awaitCheck takes its answer into checked.
    std::future<Status> pendingCheck;
    Status checked = Status::ok();

    void changedOrder() {
        ++orderGen;
        ++dataGen;
    }
};

}  // namespace merrivan::db::detail
