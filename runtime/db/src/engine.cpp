#include "engine.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <system_error>

#include "merrivan/db/sql_access.h"
#include "statement.h"

namespace merrivan::db::detail {

namespace {

std::string declaredType(const FieldType& type) {
    switch (type.kind) {
        case FieldKind::kAlpha:
            return "VARCHAR(" + std::to_string(type.size) + ")";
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
            t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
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
    const int rc = sqlite3_open_v2(
        ":memory:", &engine->db_,
        // NOMUTEX: a session is used from one thread, so the
        // connection needs no lock around every call.
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
        nullptr);
    if (rc != SQLITE_OK) {
        return Status::error(ErrorCode::kIo, "The database engine could not start.");
    }
    sqlite3_busy_timeout(engine->db_, engine->paths_.busyTimeoutMs);
    sqlite3_extended_result_codes(engine->db_, 1);
    return engine;
}

Engine::~Engine() {
    for (auto& [sql, stmt] : savepointStatements_) {
        sqlite3_finalize(stmt);
    }
    tables_.clear();
    sqlite3_close_v2(db_);
}

Result<TableFile> Engine::resolve(std::string_view name) const {
    return resolveTableName(paths_, name);
}

Status Engine::fail(int rc, std::string_view fileName) const {
    const std::string file(fileName);
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Status::error(ErrorCode::kBusy, file + " is in use by another program.");
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return notATable(file);
        case SQLITE_FULL:
            return Status::error(ErrorCode::kIo,
                                 "There is no room left on the disk for " + file + ".");
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return Status::error(ErrorCode::kIo, file + " can not be written.");
        case SQLITE_CANTOPEN:
            return Status::error(ErrorCode::kIo, file + " can not be opened.");
        default:
            return Status::error(ErrorCode::kIo, file + ": " + sqlite3_errmsg(db_) + ".");
    }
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

Result<std::shared_ptr<TableState>> Engine::attach(const TableFile& file, bool created) {
    Status room = makeRoom();
    if (!room) {
        return room;
    }
    auto state = std::make_shared<TableState>();
    state->path = file.path;
    state->fileName = file.fileName;
    state->schema = "t" + std::to_string(nextSchema_++);
    const std::string schema = quoteIdentifier(state->schema);

    auto attachStmt = Statement::prepare(db_, "ATTACH DATABASE ?1 AS " + schema);
    if (!attachStmt) {
        return attachStmt.status();
    }
    attachStmt->bindText(1, fileUri(file.path, "rw"));
    int rc = attachStmt->step();
    if (rc != SQLITE_DONE) {
        return fail(rc, file.fileName);
    }
    auto detach = [&] { execute(db_, "DETACH DATABASE " + schema); };

    if (created) {
        state->sqlTable = file.stem;
    } else {
        // Find the table; a file that is not an SQLite database fails right here, untouched.
        auto names = Statement::prepare(
            db_, "SELECT name FROM " + schema + ".sqlite_schema WHERE type = 'table'");
        if (!names) {
            detach();
            return notATable(file.fileName);
        }
        while ((rc = names->step()) == SQLITE_ROW) {
            const std::string name = names->columnText(0);
            if (sameName(name, file.stem)) {
                state->sqlTable = name;
            }
        }
        names = Statement();
        if (rc != SQLITE_DONE || state->sqlTable.empty()) {
            Status why =
                (rc & 0xff) == SQLITE_BUSY ? fail(rc, file.fileName) : notATable(file.fileName);
            detach();
            return why;
        }
        auto info = Statement::prepare(
            db_, "SELECT name, type, pk FROM " + schema + ".pragma_table_info(?1)");
        if (!info) {
            detach();
            return notATable(file.fileName);
        }
        info->bindText(1, state->sqlTable);
        std::vector<int> pk;
        while ((rc = info->step()) == SQLITE_ROW) {
            auto type = parseDeclaredType(info->columnText(1));
            if (!type) {
                info = Statement();
                detach();
                return notATable(file.fileName);
            }
            state->def.fields.push_back({info->columnText(0), *type});
            pk.push_back(static_cast<int>(info->columnInt(2)));
        }
        info = Statement();
        int keyCount = 0;
        while (keyCount < static_cast<int>(pk.size()) &&
               pk[static_cast<std::size_t>(keyCount)] == keyCount + 1) {
            ++keyCount;
        }
        bool keyOk = true;
        for (std::size_t i = static_cast<std::size_t>(keyCount); i < pk.size(); ++i) {
            keyOk = keyOk && pk[i] == 0;
        }
        state->def.keyFieldCount = keyCount;
        if (rc != SQLITE_DONE || !keyOk || !state->def.validate()) {
            detach();
            return notATable(file.fileName);
        }
    }
    state->qualified = schema + "." + quoteIdentifier(state->sqlTable);
    // Settings that keep the user's data: a rollback journal and a full sync on every commit.
    execute(db_, "PRAGMA " + schema + ".journal_mode = DELETE");
    execute(db_, "PRAGMA " + schema + ".synchronous = FULL");
    tables_[file.path.string()] = state;
    checkForeignWrites(*state);
    return state;
}

void Engine::checkForeignWrites(TableState& state) {
    auto stmt =
        Statement::prepare(db_, "PRAGMA " + quoteIdentifier(state.schema) + ".data_version");
    if (!stmt || stmt->step() != SQLITE_ROW) {
        return;
    }
    const std::int64_t version = stmt->columnInt(0);
    if (version != state.dataVersion) {
        if (state.dataVersion != -1) {
            state.count = -1;
            state.changedOrder();
        }
        state.dataVersion = version;
    }
}

Result<std::shared_ptr<TableState>> Engine::table(std::string_view name) {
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
    if (it != tables_.end()) {
        checkForeignWrites(*it->second);
        return it->second;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file->path, ec)) {
        return notATable(file->fileName);
    }
    return attach(file.value(), false);
}

Result<std::shared_ptr<TableState>> Engine::createTable(const TableFile& file,
                                                        const TableDef& def) {
    const int fd = ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int err = errno;
        if (err == EEXIST) {
            return Status::error(ErrorCode::kIo, file.fileName + " already exists.");
        }
        // Say why ("Permission denied" in a read-only folder): a bare "can not be created"
        // leaves the user guessing.
        return Status::error(ErrorCode::kIo, file.fileName + " can not be created in " +
                                                 file.path.parent_path().string() + ": " +
                                                 std::generic_category().message(err) + ".");
    }
    ::close(fd);
    // A stale entry for a file that was removed behind our back goes first.
    auto old = tables_.find(file.path.string());
    if (old != tables_.end() && old->second.use_count() == 1 && depth_ == 0 &&
        execute(db_, "DETACH DATABASE " + quoteIdentifier(old->second->schema)) == SQLITE_OK) {
        tables_.erase(old);
    }
    auto state = attach(file, true);
    if (!state) {
        std::error_code ec;
        std::filesystem::remove(file.path, ec);
        return state.status();
    }
    const int rc = execute(db_, createTableSql(state.value()->qualified, def));
    if (rc != SQLITE_OK) {
        Status why = fail(rc, file.fileName);
        dropNewFile(state.value());
        return why;
    }
    state.value()->def = def;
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

int Engine::executeSavepoint(const std::string& sql) {
    sqlite3_stmt*& stmt = savepointStatements_[sql];
    if (stmt == nullptr) {
        const int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            savepointStatements_.erase(sql);
            return rc;
        }
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

Result<int> Engine::begin() {
    const int rc = depth_ == 0 ? execute(db_, "BEGIN IMMEDIATE")
                               : executeSavepoint("SAVEPOINT mv" + std::to_string(depth_ + 1));
    if (rc != SQLITE_OK) {
        return fail(rc, "A table");
    }
    return ++depth_;
}

Status Engine::commit(int depth) {
    if (depth != depth_ || depth_ == 0) {
        return Status::error(ErrorCode::kState, "Transactions must end in the order they began.");
    }
    if (sqlite3_get_autocommit(db_)) {
        // The engine already rolled the transaction back (a full disk, an I/O error).
        depth_ = 0;
        invalidateAll();
        return Status::error(ErrorCode::kIo, "The changes could not be saved and were undone.");
    }
    const int rc = depth_ == 1 ? execute(db_, "COMMIT")
                               : executeSavepoint("RELEASE mv" + std::to_string(depth_));
    if (rc != SQLITE_OK) {
        Status why = fail(rc, "A table");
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
