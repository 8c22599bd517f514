#include "engine.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <system_error>

#include "check_once.h"
#include "check_stamp.h"
#include "connection_limits.h"
#include "merrivan/ascii_case.h"
#include "merrivan/db/sql_access.h"
#include "statement.h"
#include "table_builder.h"

namespace merrivan::db::detail {

namespace {

std::string declaredType(const FieldType& type) {
    switch (type.kind) {
        case FieldKind::kAlpha:
            // Text keeps its order without regard to case ("globex" among the g's), in the key
            // and in every sort by the column; SQLite's own collation, so any SQLite tool reads it.
            return "VARCHAR(" + std::to_string(type.size) + ") COLLATE NOCASE";
        case FieldKind::kDate:
            return "DATE";
        case FieldKind::kNumber:
            return "REAL";
        case FieldKind::kShort:
            return "SMALLINT";
    }
    return "";
}

std::optional<FieldType> parseDeclaredType(std::string declared) {
    std::string t;
    for (char c : declared) {
        if (c != ' ') {
            t += asciiUpper(c);
        }
    }
    if (t == "DATE") {
        return FieldType::date();
    }
    if (t == "REAL") {
        return FieldType::number();
    }
    if (t == "SMALLINT") {
        return FieldType::shortInt();
    }
    if (t.rfind("VARCHAR(", 0) == 0 && t.back() == ')') {
        auto size = FieldType::parse("A" + t.substr(8, t.size() - 9));
        if (size) {
            return size.value();
        }
    }
    return std::nullopt;
}

// A file URI for SQLite: every byte outside the unreserved set is percent-encoded.
std::string fileUri(const std::filesystem::path& path, const char* mode) {
    static const char* kHex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : std::filesystem::absolute(path).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?mode=" + mode;
}

Status notATable(const std::string& fileName) {
    return Status::error(ErrorCode::kNotATable, fileName + " is not a table.");
}

// True when the file starts like an SQLite database: then a failure to read it means damage, not
// a file of another kind.
bool looksLikeSqlite(const std::filesystem::path& path) {
    static constexpr char kMagic[] = "SQLite format 3";  // and its terminating zero: 16 bytes
    char head[16] = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    return got == static_cast<ssize_t>(sizeof head) && std::equal(head, head + sizeof head, kMagic);
}

Status busy(const std::string& fileName) {
    return Status::error(ErrorCode::kBusy, fileName + " is in use by another program.");
}

// Why a file can not be used when SQLite refuses to read it with `code`: another program holds
// it, damage when it starts like a database, else another kind of file.
Status unreadable(int code, const std::filesystem::path& path, const std::string& fileName) {
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) {
        return busy(fileName);
    }
    return looksLikeSqlite(path) ? damaged(fileName) : notATable(fileName);
}

// SQLite's whole check of the file open on `db`. Its quick form only looks at the pages; a key
// B-tree out of order or an index that misses records passes it, and a write into such a table
// loses records to the next lookup.
Status wholeCheck(sqlite3* db, const std::filesystem::path& path, const std::string& fileName) {
    auto check = Statement::prepare(db, "PRAGMA integrity_check(1)");
    if (!check) {
        return unreadable(sqlite3_extended_errcode(db), path, fileName);
    }
    const int rc = check->step();
    if (rc != SQLITE_ROW) {
        return unreadable(rc, path, fileName);
    }
    if (check->columnText(0) != "ok") {
        return damaged(fileName);
    }
    return Status::ok();
}

// The whole check, or the stamp of an earlier one when the file's bytes are the bytes it passed.
Status wholeCheckUnlessStamped(sqlite3* db, const std::filesystem::path& path,
                               const std::string& fileName, const std::filesystem::path& stamps) {
    return checkUnlessStamped(db, path, stamps, [&] { return wholeCheck(db, path, fileName); })
        .status();
}

// The same on a read-only connection of its own, for a thread of its own.
Status wholeCheckApart(const std::filesystem::path& path, const std::string& fileName,
                       int busyTimeoutMs, const std::filesystem::path& stamps) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(fileUri(path, "ro").c_str(), &raw,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close_v2);
    if (rc != SQLITE_OK) {
        return unreadable(rc, path, fileName);
    }
    sqlite3_busy_timeout(raw, busyTimeoutMs);
    sqlite3_extended_result_codes(raw, 1);
    limitConnection(raw);
    return wholeCheckUnlessStamped(raw, path, fileName, stamps);
}

// The same, once per state of the file in this program (check_once.h).
Status wholeCheckOnce(const std::filesystem::path& path, const std::string& fileName,
                      int busyTimeoutMs, const std::filesystem::path& stamps) {
    return checkOnce(path, [&] { return wholeCheckApart(path, fileName, busyTimeoutMs, stamps); });
}

// True for an index of plain columns over every record (what Session::createIndex and a
// key make); false for one on an expression or with a WHERE clause.
bool plainIndex(sqlite3* db, const std::string& table, const std::string& index) {
    auto list = Statement::prepare(db, "SELECT partial FROM pragma_index_list(?1) WHERE name = ?2");
    if (!list) {
        return false;
    }
    list->bindText(1, table);
    list->bindText(2, index);
    if (list->step() != SQLITE_ROW || list->columnInt(0) != 0) {
        return false;
    }
    auto columns =
        Statement::prepare(db, "SELECT count(*) FROM pragma_index_xinfo(?1) WHERE cid = -2");
    if (!columns) {
        return false;
    }
    columns->bindText(1, index);
    return columns->step() == SQLITE_ROW && columns->columnInt(0) == 0;
}

// "MERRIVAN.DB", "MERRIVAN.DB and SEEKBOX.DB", "A.DB, B.DB and C.DB".
std::string joinNames(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    }
    return out;
}

}  // namespace

std::string createTableSql(const std::string& qualifiedName, const TableDef& def) {
    std::string sql = "CREATE TABLE " + qualifiedName + " (";
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
        const bool key = static_cast<int>(i) < def.keyFieldCount;
        sql += (i ? ", " : "") + quoteIdentifier(def.fields[i].name) + " " +
               declaredType(def.fields[i].type) + (key ? " NOT NULL DEFAULT ''" : "");
    }
    if (def.isKeyed()) {
        sql += ", PRIMARY KEY (";
        for (int i = 0; i < def.keyFieldCount; ++i) {
            sql += (i ? ", " : "") + quoteIdentifier(def.fields[static_cast<std::size_t>(i)].name);
        }
        sql += ")) WITHOUT ROWID";
    } else {
        sql += ")";
    }
    return sql;
}

Result<std::shared_ptr<Engine>> Engine::open(SessionPaths paths) {
    for (const auto* dir : {&paths.work, &paths.priv}) {
        std::error_code ec;
        if (!std::filesystem::is_directory(*dir, ec)) {
            return Status::error(ErrorCode::kNotFound,
                                 "The directory " + dir->string() + " does not exist.");
        }
    }
    std::shared_ptr<Engine> engine(new Engine(std::move(paths)));
    // The connection's own main database is an empty file beside the tables, not ":memory:":
    // SQLite commits a transaction over several table files as one (through a super-journal
    // beside the main database) only when the main database is a file; with ":memory:" a program
    // killed during such a commit could leave one file written and another not (the report's
    // numbering without its answer). A data folder that can not be written holds no transaction
    // over its tables (nor does a read-only session), so there the main database stays in memory.
    std::error_code ec;
    const std::filesystem::path work = std::filesystem::absolute(engine->paths_.work, ec);
    const bool commits = !engine->paths_.readOnly && !ec && ::access(work.c_str(), W_OK) == 0;
    const std::string mainFile =
        commits ? fileUri(work / kSessionFileName, "rwc") : std::string(":memory:");
    const int rc = sqlite3_open_v2(
        mainFile.c_str(), &engine->db_,
        // NOMUTEX: a session is used from one thread, so the
        // connection needs no lock around every call.
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
        nullptr);
    if (rc != SQLITE_OK) {
        return Status::error(ErrorCode::kIo, "The database engine could not start.");
    }
    sqlite3_busy_timeout(engine->db_, engine->paths_.busyTimeoutMs);
    sqlite3_extended_result_codes(engine->db_, 1);
    limitConnection(engine->db_);
    // The main database holds no table, so nothing in it needs syncing, and a transaction that
    // writes one table file then commits as that file alone (its journal, as any single file):
    // SQLite counts only the files with syncing on when it decides whether a commit spans several
    // files and needs the super-journal, which a transaction writing MERRIVAN.DB and MVREPORT.DB
    // still gets.
    if (commits) {
        execute(engine->db_, "PRAGMA main.synchronous = OFF");
    }
    return engine;
}

Engine::~Engine() {
    for (auto& [sql, stmt] : savepointStatements_) {
        sqlite3_finalize(stmt);
    }
    tables_.clear();
    const char* mainFile = sqlite3_db_filename(db_, "main");
    const std::string sessionFile = mainFile != nullptr ? mainFile : "";
    sqlite3_close_v2(db_);
    // The main database holds no table of ours (SQLite only writes its header there), so it goes
    // with the session. Another program on the same folder keeps the one it has open, and a
    // super-journal is found by its path, not through this file.
    if (!sessionFile.empty() && std::filesystem::path(sessionFile).filename() == kSessionFileName) {
        std::error_code ec;
        std::filesystem::remove(sessionFile, ec);
    }
}

Result<TableFile> Engine::resolve(std::string_view name) const {
    return resolveTableName(paths_, name);
}

Status Engine::fail(int rc, std::string_view fileName) const {
    const std::string file(fileName);
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return busy(file);
        case SQLITE_NOTADB:
            return notATable(file);
        case SQLITE_CORRUPT:
            return damaged(file);
        case SQLITE_CONSTRAINT:
            // A rule another program put into the table (NOT NULL, CHECK, a trigger): refused by
            // name, never with SQLite's own words.
            return Status::error(ErrorCode::kInvalidValue,
                                 "The record does not fit " + file +
                                     ": the table has a rule of another program that refuses it.");
        case SQLITE_FULL:
            return Status::error(ErrorCode::kIo,
                                 "There is no room left on the disk for " + file + ".");
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return Status::error(ErrorCode::kIo,
                                 file + " can not be written" + writeRefusal(file) + ".");
        case SQLITE_CANTOPEN:
            return Status::error(ErrorCode::kIo, file + " can not be opened.");
        default:
            return Status::error(ErrorCode::kIo, file + ": " + sqlite3_errmsg(db_) + ".");
    }
}

std::string writeRefusalOf(const std::filesystem::path& file) {
    // SQLite opens a file it may not write read-only and later only says "read-only"; the
    // operating system says why: the file, or its folder (where the journal goes), refuses.
    std::error_code ec;
    if (std::filesystem::exists(file, ec) && ::access(file.c_str(), W_OK) != 0) {
        return std::string(": ") + std::strerror(errno);
    }
    const std::filesystem::path folder = file.parent_path();
    if (::access(folder.c_str(), W_OK) != 0) {
        return ": " + folder.string() + ": " + std::strerror(errno);
    }
    return "";
}

std::string Engine::writeRefusal(std::string_view fileName) const {
    for (const auto& [path, table] : tables_) {
        if (table->fileName == fileName) {
            return writeRefusalOf(table->path);
        }
    }
    return "";
}

Status damaged(const std::string& fileName) {
    return Status::error(
        ErrorCode::kDamaged,
        fileName +
            " is damaged, so Merrivan will not use it; the file is left as it is. Close "
            "Merrivan and copy " +
            fileName +
            " back from your backup, as READ.ME says under \"Where your data lives, and backing "
            "it up\".");
}

Status Engine::makeRoom() {
    const int limit = sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, -1);
    if (static_cast<int>(tables_.size()) < limit) {
        return Status::ok();
    }
    if (depth_ == 0) {
        for (auto it = tables_.begin(); it != tables_.end();) {
            if (it->second.use_count() == 1 &&
                execute(db_, "DETACH DATABASE " + quoteIdentifier(it->second->schema)) ==
                    SQLITE_OK) {
                it = tables_.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (static_cast<int>(tables_.size()) < limit) {
        return Status::ok();
    }
    return Status::error(ErrorCode::kState, "Too many tables are open at once.");
}

Result<std::shared_ptr<TableState>> Engine::attach(const TableFile& file) {
    Status room = makeRoom();
    if (!room) {
        return room;
    }
    auto state = std::make_shared<TableState>();
    state->path = file.path;
    state->fileName = file.fileName;
    state->attachment = static_cast<std::uint64_t>(nextSchema_);
    state->schema = "t" + std::to_string(nextSchema_++);
    const std::string schema = quoteIdentifier(state->schema);

    // A file is checked before it joins the session, so that one that is refused never does.
    Status checked = checkTable(*state, file);
    if (!checked) {
        // What the whole check finds (damage above all) is the file's first fault, as when it
        // ran before the fields were read.
        if (state->pendingCheck.valid()) {
            if (Status whole = state->pendingCheck.get(); !whole) {
                return whole;
            }
        }
        return checked;
    }
    auto attachStmt = Statement::prepare(db_, "ATTACH DATABASE ?1 AS " + schema);
    if (!attachStmt) {
        return attachStmt.status();
    }
    attachStmt->bindText(1, fileUri(file.path, paths_.readOnly ? "ro" : "rw"));
    const int rc = attachStmt->step();
    if (rc != SQLITE_DONE) {
        if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT) {
            return looksLikeSqlite(file.path) ? damaged(file.fileName) : notATable(file.fileName);
        }
        return fail(rc, file.fileName);
    }
    state->qualified = schema + "." + quoteIdentifier(state->sqlTable);
    // Settings that keep the user's data: a rollback journal and a full sync on every commit.
    if (!paths_.readOnly) {
        execute(db_, "PRAGMA " + schema + ".journal_mode = DELETE");
        execute(db_, "PRAGMA " + schema + ".synchronous = FULL");
    }
    tables_[file.path.string()] = state;
    checkForeignWrites(*state);
    return state;
}

Status Engine::checkTable(TableState& state, const TableFile& file) {
    // A connection of its own, closed again at once: a refused file never reaches the session's.
    // It may roll back what a killed program left in the file's journal, as any opening does.
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(fileUri(file.path, "rw").c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close_v2);
    if (rc != SQLITE_OK) {
        return fail(rc, file.fileName);
    }
    sqlite3_busy_timeout(raw, paths_.busyTimeoutMs);
    sqlite3_extended_result_codes(raw, 1);
    limitConnection(raw);
    // Find the table; a file that is not an SQLite database fails right here, untouched.
    auto objects = Statement::prepare(raw, "SELECT type, name, tbl_name FROM sqlite_schema");
    if (!objects) {
        return unreadable(sqlite3_extended_errcode(raw), file.path, file.fileName);
    }
    std::vector<std::string> indexes;
    std::string foreign;  // the first object Merrivan does not make: "the trigger "wipe""
    while ((rc = objects->step()) == SQLITE_ROW) {
        const std::string type = objects->columnText(0);
        const std::string name = objects->columnText(1);
        if (type == "table" && sameName(name, file.stem)) {
            state.sqlTable = name;
        } else if (type == "index") {
            indexes.push_back(name);
            if (!sameName(objects->columnText(2), file.stem) && foreign.empty()) {
                foreign = "the index \"" + name + "\" of another table";
            }
        } else if (!(type == "table" && name.rfind("sqlite_", 0) == 0) && foreign.empty()) {
            foreign = "the " + type + " \"" + name + "\"";
        }
    }
    objects = Statement();
    if (rc != SQLITE_DONE) {
        return unreadable(rc, file.path, file.fileName);
    }
    if (state.sqlTable.empty()) {
        return notATable(file.fileName);
    }
    // A table holds nothing but its data and plain indexes: no trigger, view or other table
    // (code that would run when Merrivan writes), no index on an expression or part of the rows.
    for (const std::string& index : indexes) {
        if (!foreign.empty()) {
            break;
        }
        if (!plainIndex(raw, state.sqlTable, index)) {
            foreign = "the index \"" + index + "\" on an expression or on part of the records";
        }
    }
    if (!foreign.empty()) {
        return Status::error(ErrorCode::kNotATable,
                             file.fileName + " is not a table of Merrivan's: it holds " + foreign +
                                 ", which Merrivan does not make; the file is left as it is.");
    }
    // Before anything is believed or written: SQLite's whole check, on a connection of its own
    // beside the reading (this connection has already rolled back what a killed program left in
    // the journal). Who waits for it is the table()'s caller's choice.
    state.pendingCheck = std::async(std::launch::async, wholeCheckOnce, file.path, file.fileName,
                                    paths_.busyTimeoutMs, paths_.checkStamps);

    auto info = Statement::prepare(
        raw, "SELECT name, type, pk, \"notnull\", dflt_value FROM pragma_table_info(?1)");
    if (!info) {
        return notATable(file.fileName);
    }
    info->bindText(1, state.sqlTable);
    std::vector<int> pk;
    std::vector<bool> notNull;
    while ((rc = info->step()) == SQLITE_ROW) {
        auto type = parseDeclaredType(info->columnText(1));
        if (!type) {
            return notATable(file.fileName);
        }
        state.def.fields.push_back({info->columnText(0), *type});
        pk.push_back(static_cast<int>(info->columnInt(2)));
        // NOT NULL without a default refuses a blank NULL: only key columns may have it (a
        // blank key is written as '').
        notNull.push_back(info->columnInt(3) != 0 && info->isNull(4));
    }
    info = Statement();
    int keyCount = 0;
    while (keyCount < static_cast<int>(pk.size()) &&
           pk[static_cast<std::size_t>(keyCount)] == keyCount + 1) {
        ++keyCount;
    }
    bool ours = rc == SQLITE_DONE;
    for (std::size_t i = 0; i < pk.size(); ++i) {
        const bool key = static_cast<int>(i) < keyCount;
        ours = ours && (key || (pk[i] == 0 && !notNull[i]));
    }
    state.def.keyFieldCount = keyCount;
    // A structure our tables can not have is another program's: not a table, whatever
    // validate() finds wrong with it.
    const Status valid = state.def.validate();
    if (!ours || !valid) {
        return notATable(file.fileName);
    }
    return Status::ok();
}

void Engine::checkForeignWrites(TableState& state) {
    if (depth_ > 0 && state.versionReadIn == transactions_) {
        return;  // read in this transaction already, and nobody else can write the file now
    }
    // Asked before every write and read-ahead: prepared once per schema.
    sqlite3_stmt* stmt = preparedOnce("PRAGMA " + quoteIdentifier(state.schema) + ".data_version");
    if (stmt == nullptr) {
        return;
    }
    const bool read = sqlite3_step(stmt) == SQLITE_ROW;
    const std::int64_t version = read ? sqlite3_column_int64(stmt, 0) : 0;
    sqlite3_reset(stmt);
    if (!read) {
        return;
    }
    state.versionReadIn = depth_ > 0 ? transactions_ : 0;
    if (version != state.dataVersion) {
        if (state.dataVersion != -1) {
            state.count = -1;
            state.changedOrder();
            ++state.foreignGen;
        }
        state.dataVersion = version;
    }
}

Result<std::shared_ptr<TableState>> Engine::table(std::string_view name, Check check) {
    auto file = resolve(name);
    if (!file) {
        return file.status();
    }
    auto it = tables_.find(file->path.string());
    if (!file->exists) {
        if (it != tables_.end() && it->second.use_count() == 1 && depth_ == 0 &&
            execute(db_, "DETACH DATABASE " + quoteIdentifier(it->second->schema)) == SQLITE_OK) {
            tables_.erase(it);
        }
        return Status::error(ErrorCode::kNotFound, file->fileName + " does not exist.");
    }
    std::shared_ptr<TableState> state;
    if (it != tables_.end()) {
        checkForeignWrites(*it->second);
        state = it->second;
    } else {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file->path, ec)) {
            return notATable(file->fileName);
        }
        auto attached = attach(file.value());
        if (!attached) {
            return attached;
        }
        state = attached.value();
    }
    if (check == Check::kWait || (check == Check::kBeforeWrites && paths_.readOnly)) {
        if (Status whole = awaitCheck(*state); !whole) {
            forgetRefused(state);
            return whole;
        }
    }
    return state;
}

void Engine::forgetRefused(const std::shared_ptr<TableState>& state) {
    auto it = tables_.find(state->path.string());
    // Held by the session's map and by the caller's copy only.
    if (it == tables_.end() || it->second != state || state.use_count() > 2 || depth_ != 0) {
        return;
    }
    if (execute(db_, "DETACH DATABASE " + quoteIdentifier(state->schema)) == SQLITE_OK) {
        tables_.erase(it);
    }
}

Status Engine::willWrite(TableState& state) {
    if (Status whole = awaitCheck(state); !whole) {
        return whole;
    }
    state.writtenInTransaction = depth_ > 0;
    return Status::ok();
}

Status Engine::awaitCheck(TableState& state) {
    if (state.pendingCheck.valid()) {
        state.checked = state.pendingCheck.get();
    }
    if (state.checked.code() == ErrorCode::kBusy) {
        // Another program held the file, so the check has no answer: it is asked again.
        state.checked =
            wholeCheckOnce(state.path, state.fileName, paths_.busyTimeoutMs, paths_.checkStamps);
    }
    return state.checked;
}

std::optional<Status> Engine::checkAnswer(std::string_view name) {
    auto file = resolve(name);
    if (!file) {
        return Status::ok();
    }
    auto it = tables_.find(file->path.string());
    if (it == tables_.end()) {
        return Status::ok();
    }
    TableState& state = *it->second;
    if (state.pendingCheck.valid() &&
        state.pendingCheck.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return std::nullopt;
    }
    if (state.pendingCheck.valid()) {
        state.checked = state.pendingCheck.get();
    }
    if (state.checked.code() == ErrorCode::kBusy) {
        // No answer while another program held the file: the check runs again.
        state.pendingCheck = std::async(std::launch::async, wholeCheckOnce, state.path,
                                        state.fileName, paths_.busyTimeoutMs, paths_.checkStamps);
        return std::nullopt;
    }
    return state.checked;
}

Result<std::shared_ptr<TableState>> Engine::createTable(
    const TableFile& file, const TableDef& def, const std::vector<std::string>& indexedFields) {
    if (paths_.readOnly) {
        return Status::error(ErrorCode::kState,
                             file.fileName + " can not be made: this session only reads.");
    }
    // A stale entry for a file that was removed behind our back goes first.
    auto old = tables_.find(file.path.string());
    if (old != tables_.end() && old->second.use_count() == 1 && depth_ == 0 &&
        execute(db_, "DETACH DATABASE " + quoteIdentifier(old->second->schema)) == SQLITE_OK) {
        tables_.erase(old);
    }
    auto published = buildTableFile(file, def, indexedFields);
    if (!published) {
        return published.status();
    }
    auto state = attach(file);
    if (!state) {
        if (published.value() == Published::kCreated) {
            std::error_code ec;
            std::filesystem::remove(file.path, ec);
        }
        return state.status();
    }
    if (published.value() == Published::kAlreadyThere) {
        // Another program created it a moment ago: the same table is as good as ours; anything
        // else stays what it was, an existing file.
        if (!(state.value()->def == def)) {
            return Status::error(ErrorCode::kIo, file.fileName + " already exists.");
        }
        return state;
    }
    state.value()->count = 0;
    state.value()->createdAtDepth = depth_;
    return state;
}

void Engine::dropNewFile(const std::shared_ptr<TableState>& state) {
    auto it = tables_.find(state->path.string());
    if (it != tables_.end() && it->second == state) {
        tables_.erase(it);
    }
    if (depth_ == 0) {
        execute(db_, "DETACH DATABASE " + quoteIdentifier(state->schema));
        std::error_code ec;
        std::filesystem::remove(state->path, ec);
    }
}

Result<std::int64_t> Engine::count(TableState& state) {
    if (state.count >= 0) {
        return state.count;
    }
    auto stmt = Statement::prepare(db_, "SELECT count(*) FROM " + state.qualified);
    if (!stmt) {
        return stmt.status();
    }
    const int rc = stmt->step();
    if (rc != SQLITE_ROW) {
        return fail(rc, state.fileName);
    }
    state.count = stmt->columnInt(0);
    return state.count;
}

sqlite3_stmt* Engine::preparedOnce(const std::string& sql) {
    sqlite3_stmt*& stmt = savepointStatements_[sql];
    if (stmt == nullptr && sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        savepointStatements_.erase(sql);
        return nullptr;
    }
    return stmt;
}

int Engine::executeSavepoint(const std::string& sql) {
    sqlite3_stmt* stmt = preparedOnce(sql);
    if (stmt == nullptr) {
        return sqlite3_errcode(db_);
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

Result<int> Engine::begin(std::string_view writing) {
    for (auto& [path, state] : tables_) {
        if (writing.empty() || state->fileName == writing) {
            if (Status whole = awaitCheck(*state); !whole) {
                return whole;
            }
        }
    }
    const int rc = depth_ == 0 ? execute(db_, "BEGIN IMMEDIATE")
                               : executeSavepoint("SAVEPOINT mv" + std::to_string(depth_ + 1));
    if (rc != SQLITE_OK) {
        const bool busy = (rc & 0xff) == SQLITE_BUSY;
        return fail(rc, depth_ == 0 && busy         ? busyFiles()
                        : !busy && !writing.empty() ? std::string(writing)
                                                    : openFiles());
    }
    if (depth_ == 0) {
        ++transactions_;
        for (auto& [path, state] : tables_) {
            state->dataGenAtBegin = state->dataGen;
            state->writtenInTransaction = false;
        }
    }
    return ++depth_;
}

std::string Engine::openFiles() const {
    std::vector<std::string> names;
    for (const auto& [path, state] : tables_) {
        names.push_back(state->fileName);
    }
    return names.empty() ? std::string("the tables") : joinNames(names);
}

std::string Engine::writtenFiles() const {
    std::vector<std::string> names;
    for (const auto& [path, state] : tables_) {
        if (state->dataGen != state->dataGenAtBegin || state->writtenInTransaction ||
            state->createdAtDepth > 0) {
            names.push_back(state->fileName);
        }
    }
    return names.empty() ? openFiles() : joinNames(names);
}

std::string Engine::busyFiles() {
    // BEGIN IMMEDIATE does not say which file another program holds: ask each in turn for a write
    // lock, without waiting, and let go again at once.
    std::vector<std::string> names;
    sqlite3_busy_timeout(db_, 0);
    for (const auto& [path, state] : tables_) {
        if (execute(db_, "BEGIN") != SQLITE_OK) {
            break;
        }
        const int rc = execute(db_, "DELETE FROM " + state->qualified + " WHERE 0");
        execute(db_, "ROLLBACK");
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
            names.push_back(state->fileName);
        }
    }
    sqlite3_busy_timeout(db_, paths_.busyTimeoutMs);
    return names.empty() ? openFiles() : joinNames(names);
}

Status Engine::commit(int depth) {
    if (depth != depth_ || depth_ == 0) {
        return Status::error(ErrorCode::kState, "Transactions must end in the order they began.");
    }
    if (sqlite3_get_autocommit(db_)) {
        // The engine already rolled the transaction back (a full disk, an I/O error).
        depth_ = 0;
        invalidateAll();
        return Status::error(ErrorCode::kIo, "The changes to " + writtenFiles() +
                                                 " could not be saved and were undone.");
    }
    const int rc = depth_ == 1 ? execute(db_, "COMMIT")
                               : executeSavepoint("RELEASE mv" + std::to_string(depth_));
    if (rc != SQLITE_OK) {
        Status why = fail(rc, writtenFiles());
        rollback(depth);
        return why;
    }
    for (auto& [path, state] : tables_) {
        if (state->createdAtDepth == depth_) {
            state->createdAtDepth = depth_ - 1;
        }
    }
    --depth_;
    return Status::ok();
}

void Engine::rollback(int depth) {
    if (depth < 1 || depth > depth_) {
        return;
    }
    if (sqlite3_get_autocommit(db_)) {
        depth_ = 0;
    } else if (depth == 1) {
        execute(db_, "ROLLBACK");
        depth_ = 0;
    } else {
        const std::string sp = "mv" + std::to_string(depth);
        execute(db_, "ROLLBACK TO " + sp);
        execute(db_, "RELEASE " + sp);
        depth_ = depth - 1;
    }
    for (auto it = tables_.begin(); it != tables_.end();) {
        if (it->second->createdAtDepth >= depth) {
            abandoned_.push_back(it->second);
            it = tables_.erase(it);
        } else {
            ++it;
        }
    }
    removeAbandonedFiles();
    invalidateAll();
}

void Engine::removeAbandonedFiles() {
    if (depth_ != 0) {
        return;
    }
    for (const auto& state : abandoned_) {
        execute(db_, "DETACH DATABASE " + quoteIdentifier(state->schema));
        std::error_code ec;
        std::filesystem::remove(state->path, ec);
    }
    abandoned_.clear();
}

void Engine::invalidateAll() {
    for (auto& [path, state] : tables_) {
        state->count = -1;
        state->changedOrder();
    }
}

}  // namespace merrivan::db::detail
