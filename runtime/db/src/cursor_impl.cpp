#include "cursor_impl.h"

#include <functional>
#include <limits>

#include "merrivan/db/sql_access.h"

namespace merrivan::db::detail {

namespace {

constexpr std::int64_t kMaxChunk = 256;
constexpr std::int64_t kUnknown = -1;  // a position not counted yet (see recNo)

std::int64_t plus(std::int64_t pos, std::int64_t delta) { return pos < 0 ? kUnknown : pos + delta; }
constexpr std::size_t kMaxBehind = 256;

std::string params(int first, int count) {
    if (count == 1) {
        return "?" + std::to_string(first);
    }
    std::string s = "(";
    for (int i = 0; i < count; ++i) {
        s += (i ? ", ?" : "?") + std::to_string(first + i);
    }
    return s + ")";
}

SqlValue encodeKey(const Value& v) {
    if (v.isBlank()) {
        return std::string();
    }
    if (v.isText()) {
        return v.text();
    }
    if (v.isDate()) {
        return v.date().iso();
    }
    if (v.isNumber()) {
        return v.number();
    }
    return static_cast<std::int64_t>(v.shortInt());
}

}  // namespace

CursorImpl::CursorImpl(std::shared_ptr<Engine> engine, std::shared_ptr<TableState> table)
    : engine_(std::move(engine)), table_(std::move(table)) {
    const TableDef& def = table_->def;
    std::string columns;
    for (const auto& f : def.fields) {
        columns += (columns.empty() ? "" : ", ") + quoteIdentifier(f.name);
    }
    if (def.isKeyed()) {
        select_ = "SELECT " + columns + " FROM " + table_->qualified;
        std::string keys;
        for (int i = 0; i < def.keyFieldCount; ++i) {
            const std::string k = quoteIdentifier(def.fields[static_cast<std::size_t>(i)].name);
            keys += (i ? ", " : "") + k;
            orderDesc_ += (i ? ", " : "") + k + " DESC";
        }
        orderAsc_ = keys;
        keyExpr_ = def.keyFieldCount == 1 ? keys : "(" + keys + ")";
        keyParams_ = def.keyFieldCount;
    } else {
        select_ = "SELECT rowid, " + columns + " FROM " + table_->qualified;
        keyExpr_ = "rowid";
        orderAsc_ = "rowid";
        orderDesc_ = "rowid DESC";
        keyParams_ = 1;
    }
    buffer_.assign(def.fields.size(), Value());
    dirty_.assign(def.fields.size(), false);
}

std::unique_ptr<CursorImpl> CursorImpl::attachedTo(const CursorImpl& other) {
    auto c = std::make_unique<CursorImpl>(other.engine_, other.table_);
    c->seenOrder_ = other.seenOrder_;
    c->seenData_ = other.seenData_;
    c->seenStructure_ = other.seenStructure_;
    if (other.state_ == State::kOnRecord) {
        c->standOn(other.current_, other.pos_);
    } else if (other.state_ == State::kNew && other.hasAnchor_) {
        c->standOn(other.anchor_, other.anchorPos());
    }
    return c;
}

// --- statements and rows --------------------------------------------------------------------

Result<Statement*> CursorImpl::statement(const std::string& id,
                                         const std::function<std::string()>& makeSql) {
    auto it = statements_.find(id);
    if (it == statements_.end()) {
        auto s = Statement::prepare(engine_->db(), makeSql());
        if (!s) {
            return s.status();
        }
        it = statements_.emplace(id, std::move(s.value())).first;
    }
    it->second.reset();
    return &it->second;
}

void CursorImpl::bindKey(Statement& s, int first, const Row& row) const {
    if (table_->def.isKeyed()) {
        for (int i = 0; i < keyParams_; ++i) {
            s.bindSql(first + i, row.key[static_cast<std::size_t>(i)]);
        }
    } else {
        s.bindInt(first, row.rowid);
    }
}

Row CursorImpl::readRow(const Statement& s) const {
    const TableDef& def = table_->def;
    Row row;
    int col = 0;
    if (def.isKeyed()) {
        for (int i = 0; i < def.keyFieldCount; ++i) {
            row.key.push_back(s.columnSql(i));
        }
    } else {
        row.rowid = s.columnInt(0);
        col = 1;
    }
    row.values.reserve(def.fields.size());
    for (const auto& f : def.fields) {
        row.values.push_back(s.columnValue(col++, f.type));
    }
    return row;
}

Result<std::vector<Row>> CursorImpl::fetch(Statement& s, std::size_t limit) {
    std::vector<Row> rows;
    int rc;
    while (rows.size() < limit && (rc = s.step()) == SQLITE_ROW) {
        rows.push_back(readRow(s));
    }
    if (rows.size() < limit && rc != SQLITE_DONE) {
        s.reset();
        return engine_->fail(rc, table_->fileName);
    }
    s.reset();
    return rows;
}

Result<std::vector<Row>> CursorImpl::fetchNear(const Row& from, bool forward, std::int64_t limit,
                                               std::int64_t offset) {
    const std::string id = forward ? "after" : "before";
    auto s = statement(id, [&] { return std::string(select_ + " WHERE " + keyExpr_ + (forward ? " > " : " < ") +
                               params(1, keyParams_) + " ORDER BY " +
                               (forward ? orderAsc_ : orderDesc_) + " LIMIT ?" +
                               std::to_string(keyParams_ + 1) + " OFFSET ?" +
                               std::to_string(keyParams_ + 2)); });
    if (!s) {
        return s.status();
    }
    Statement& st = *s.value();
    bindKey(st, 1, from);
    st.bindInt(keyParams_ + 1, limit);
    st.bindInt(keyParams_ + 2, offset);
    return fetch(st, static_cast<std::size_t>(limit));
}

Result<std::vector<Row>> CursorImpl::fetchEnd(bool fromFirst, std::int64_t offset) {
    auto s = statement(fromFirst ? "first" : "last", [&] { return std::string(select_ + " ORDER BY " + (fromFirst ? orderAsc_ : orderDesc_) +
                           " LIMIT 1 OFFSET ?1"); });
    if (!s) {
        return s.status();
    }
    s.value()->bindInt(1, offset);
    return fetch(*s.value(), 1);
}

Result<std::int64_t> CursorImpl::countBefore(const Row& row) {
    auto s = statement("countBefore", [&] { return std::string("SELECT count(*) FROM " + table_->qualified + " WHERE " +
                                          keyExpr_ + " < " + params(1, keyParams_)); });
    if (!s) {
        return s.status();
    }
    Statement& st = *s.value();
    bindKey(st, 1, row);
    const int rc = st.step();
    if (rc != SQLITE_ROW) {
        st.reset();
        return engine_->fail(rc, table_->fileName);
    }
    const std::int64_t n = st.columnInt(0);
    st.reset();
    return n;
}

Result<std::optional<Row>> CursorImpl::fetchByKey(const Row& row) {
    auto s = statement("byKey", [&] { return std::string(select_ + " WHERE " + keyExpr_ + " = " + params(1, keyParams_)); });
    if (!s) {
        return s.status();
    }
    bindKey(*s.value(), 1, row);
    auto rows = fetch(*s.value(), 1);
    if (!rows) {
        return rows.status();
    }
    if (rows->empty()) {
        return std::optional<Row>();
    }
    return std::optional<Row>(std::move(rows->front()));
}

std::vector<SqlValue> CursorImpl::keyOf(const std::vector<Value>& values) const {
    std::vector<SqlValue> key;
    for (int i = 0; i < table_->def.keyFieldCount; ++i) {
        key.push_back(encodeKey(values[static_cast<std::size_t>(i)]));
    }
    return key;
}

Status CursorImpl::keyViolation() const {
    const TableDef& def = table_->def;
    std::string names;
    for (int i = 0; i < def.keyFieldCount; ++i) {
        if (i > 0) {
            names += (i == def.keyFieldCount - 1) ? " and " : ", ";
        }
        names += def.fields[static_cast<std::size_t>(i)].name;
    }
    return Status::error(ErrorCode::kKeyViolation, "Key violation: a record with the same " +
                                                        names + " already exists in " +
                                                        table_->fileName + ".");
}

// --- state -------------------------------------------------------------------------------------

void CursorImpl::adoptGenerations() {
    seenOrder_ = table_->orderGen;
    seenData_ = table_->dataGen;
    seenStructure_ = table_->structureGen;
}

void CursorImpl::clearWindows() {
    ahead_.clear();
    behind_.clear();
    nextChunk_ = 1;
    priorChunk_ = 1;
}

void CursorImpl::standOn(Row row, std::int64_t pos) {
    current_ = std::move(row);
    ownBuffer_ = false;  // the buffer is the stored record until the first change
    dirty_.assign(current_.values.size(), false);
    state_ = State::kOnRecord;
    hasAnchor_ = false;
    pos_ = pos;
}

Status CursorImpl::start() {
    adoptGenerations();
    auto rows = fetchEnd(true, 0);
    if (!rows) {
        return rows.status();
    }
    if (rows->empty()) {
        becomeEmpty();
    } else {
        standOn(std::move(rows->front()), 1);
    }
    return Status::ok();
}

Status CursorImpl::sync() {
    if (seenStructure_ != table_->structureGen) {
        return Status::error(ErrorCode::kState, table_->fileName +
                                                    " was replaced by a table of another "
                                                    "structure; open it again.");
    }
    if (seenOrder_ != table_->orderGen) {
        return relocate();
    }
    if (seenData_ != table_->dataGen) {
        clearWindows();
        seenData_ = table_->dataGen;
        const Row* identity = state_ == State::kOnRecord ? &current_
                              : (state_ == State::kNew && hasAnchor_) ? &anchor_
                                                                      : nullptr;
        if (identity != nullptr) {
            auto row = fetchByKey(*identity);
            if (!row) {
                return row.status();
            }
            if (!row->has_value()) {
                return relocate();  // gone although the order did not change: another program
            }
            if (state_ == State::kOnRecord) {
                mergeStored(std::move(*row.value()));
            } else {
                anchor_ = std::move(*row.value());
            }
        }
    }
    return Status::ok();
}

Status CursorImpl::relocate() {
    clearWindows();
    adoptGenerations();
    if (state_ == State::kEmpty) {
        return start();
    }
    Row& identity = state_ == State::kOnRecord ? current_ : anchor_;
    if (state_ == State::kNew && !hasAnchor_) {
        return Status::ok();  // a new record in a table that was empty: position 1
    }
    auto found = fetchByKey(identity);
    if (!found) {
        return found.status();
    }
    std::optional<Row> row = std::move(found.value());
    if (!row) {
        // The record is gone: stand on the one that followed it, or the new last one.
        auto after = fetchNear(identity, true, 1, 0);
        if (!after) {
            return after.status();
        }
        if (after->empty()) {
            after = fetchEnd(false, 0);
            if (!after) {
                return after.status();
            }
        }
        if (after->empty()) {
            if (state_ == State::kNew) {
                hasAnchor_ = false;
                pos_ = 1;
            } else {
                becomeEmpty();
            }
            return Status::ok();
        }
        row = std::move(after->front());
        if (state_ == State::kOnRecord) {
            // The changed record no longer exists: its changes go with it.
            standOn(std::move(*row), kUnknown);
            return Status::ok();
        }
    }
    if (state_ == State::kOnRecord) {
        mergeStored(std::move(*row));
    } else {
        anchor_ = std::move(*row);
    }
    pos_ = kUnknown;  // counted when asked for
    return Status::ok();
}

bool CursorImpl::isLocked() const {
    if (state_ == State::kNew) {
        return true;
    }
    for (bool d : dirty_) {
        if (d) {
            return true;
        }
    }
    return false;
}

Status CursorImpl::leave() { return isLocked() ? post() : Status::ok(); }

Status CursorImpl::requireEditing() const {
    if (!editing) {
        return Status::error(ErrorCode::kState, table_->fileName + " is not in edit mode.");
    }
    return Status::ok();
}

Status CursorImpl::requireRecordForWrite() const {
    Status e = requireEditing();
    if (!e) {
        return e;
    }
    if (state_ == State::kEmpty) {
        return Status::error(ErrorCode::kState, "There is no record in " + table_->fileName +
                                                    " to change; insert one first.");
    }
    return Status::ok();
}

// --- fields ------------------------------------------------------------------------------------

Result<int> CursorImpl::fieldIndex(std::string_view field) const {
    auto index = table_->def.indexOf(field);
    if (!index) {
        return Status::error(ErrorCode::kNotFound, table_->fileName + " has no field \"" +
                                                       std::string(field) + "\".");
    }
    return *index;
}

void CursorImpl::mergeStored(Row row) {
    if (ownBuffer_) {
        for (std::size_t i = 0; i < buffer_.size(); ++i) {
            if (!dirty_[i]) {
                buffer_[i] = row.values[i];
            }
        }
    }
    current_ = std::move(row);
    bool changed = false;
    for (std::size_t i = 0; i < dirty_.size(); ++i) {
        dirty_[i] = ownBuffer_ && buffer_[i] != current_.values[i];
        changed = changed || dirty_[i];
    }
    ownBuffer_ = changed;
}

void CursorImpl::becomeEmpty() {
    state_ = State::kEmpty;
    pos_ = 0;
    hasAnchor_ = false;
    buffer_.assign(table_->def.fields.size(), Value());
    ownBuffer_ = true;
    dirty_.assign(buffer_.size(), false);
}

void CursorImpl::ownTheBuffer() {
    if (!ownBuffer_) {
        buffer_ = current_.values;
        ownBuffer_ = true;
    }
}

const std::vector<Value>& CursorImpl::values() const {
    return ownBuffer_ || state_ != State::kOnRecord ? buffer_ : current_.values;
}

Value CursorImpl::valueAt(int index) const {
    return state_ == State::kEmpty ? Value() : values()[static_cast<std::size_t>(index)];
}

Status CursorImpl::setValueAt(int index, const Value& value) {
    const auto i = static_cast<std::size_t>(index);
    const FieldDef& f = table_->def.fields[i];
    auto checked = coerceValue(f.type, value, f.name);
    if (!checked) {
        return checked.status();
    }
    if (state_ == State::kOnRecord) {
        if (!ownBuffer_ && checked.value() == current_.values[i]) {
            return Status::ok();  // the value the field holds: nothing changes
        }
        ownTheBuffer();
    }
    buffer_[i] = std::move(checked.value());
    if (state_ == State::kOnRecord) {
        dirty_[i] = buffer_[i] != current_.values[i];
    }
    return Status::ok();
}

Status CursorImpl::setAll(const std::vector<Value>& values) {
    std::vector<Value> checked;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const FieldDef& f = table_->def.fields[i];
        auto v = coerceValue(f.type, values[i], f.name);
        if (!v) {
            return v.status();
        }
        checked.push_back(std::move(v.value()));
    }
    if (state_ == State::kOnRecord) {
        if (!ownBuffer_ && checked == current_.values) {
            return Status::ok();
        }
        ownTheBuffer();
    }
    for (std::size_t i = 0; i < checked.size(); ++i) {
        buffer_[i] = std::move(checked[i]);
        if (state_ == State::kOnRecord) {
            dirty_[i] = buffer_[i] != current_.values[i];
        }
    }
    return Status::ok();
}

// --- writing -----------------------------------------------------------------------------------

Status CursorImpl::post() {
    if (!isLocked()) {
        return Status::ok();
    }
    Status synced = sync();
    if (!synced) {
        return synced;
    }
    if (state_ == State::kNew) {
        return postNew();
    }
    if (state_ == State::kOnRecord && isLocked()) {
        return postChanges();
    }
    return Status::ok();
}

Result<std::int64_t> CursorImpl::rowidForInsert() {
    // Unkeyed tables keep their order in the rowid; the new record goes into the gap between the
    // anchor and its neighbour on the side it was inserted.
    const std::int64_t r = anchor_.rowid;
    const bool after = anchorAfter_;
    auto s = statement(after ? "nextRowid" : "prevRowid", [&] { return std::string(after ? "SELECT min(rowid) FROM " + table_->qualified + " WHERE rowid > ?1"
                             : "SELECT max(rowid) FROM " + table_->qualified + " WHERE rowid < ?1"); });
    if (!s) {
        return s.status();
    }
    Statement& st = *s.value();
    st.bindInt(1, r);
    const int rc = st.step();
    if (rc != SQLITE_ROW) {
        st.reset();
        return engine_->fail(rc, table_->fileName);
    }
    const bool none = st.isNull(0);
    const std::int64_t n = st.columnInt(0);
    st.reset();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min() + 1;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max() - 1;
    if (none && !after && r > kMin) {
        return r - 1;
    }
    if (none && after && r < kMax) {
        return r + 1;
    }
    const std::int64_t low = after ? r : n;
    const std::int64_t high = after ? n : r;
    if (!none && high - low >= 2) {
        return low + (high - low) / 2;
    }
    // No gap: move `high` and every record after it up by one, in two steps that never collide
    // (first beyond the largest rowid, then back down).
    auto maxStmt = statement("maxRowid", [&] { return std::string("SELECT max(rowid) FROM " + table_->qualified); });
    if (!maxStmt) {
        return maxStmt.status();
    }
    if (maxStmt.value()->step() != SQLITE_ROW) {
        maxStmt.value()->reset();
        return Status::error(ErrorCode::kIo, table_->fileName + " could not be read.");
    }
    const std::int64_t top = maxStmt.value()->columnInt(0);
    maxStmt.value()->reset();
    const std::int64_t shift = top - high + 2;
    auto up = statement("shiftUp", [&] { return std::string("UPDATE " + table_->qualified + " SET rowid = rowid + ?1 WHERE rowid >= ?2"); });
    if (!up) {
        return up.status();
    }
    up.value()->bindInt(1, shift);
    up.value()->bindInt(2, high);
    int step = up.value()->step();
    up.value()->reset();
    if (step != SQLITE_DONE) {
        return engine_->fail(step, table_->fileName);
    }
    up.value()->bindInt(1, 1 - shift);
    up.value()->bindInt(2, top + 2);
    step = up.value()->step();
    up.value()->reset();
    if (step != SQLITE_DONE) {
        return engine_->fail(step, table_->fileName);
    }
    if (!after) {
        anchor_.rowid = r + 1;
    }
    return high;
}

Status CursorImpl::postNew() {
    const TableDef& def = table_->def;
    const bool keyed = def.isKeyed();
    auto tx = engine_->begin();  // the rowid shift and the insert are one change
    if (!tx) {
        return tx.status();
    }
    auto undo = [&](Status why) {
        engine_->rollback(tx.value());
        return why;
    };
    std::optional<std::int64_t> rowid;
    if (!keyed && hasAnchor_) {
        auto id = rowidForInsert();
        if (!id) {
            return undo(id.status());
        }
        rowid = id.value();
    }
    auto s = statement("insert", [&] {
        std::string sql = "INSERT INTO " + table_->qualified + " (" + (keyed ? "" : "rowid, ");
        std::string values;
        int n = 1;
        if (!keyed) {
            values = "?1";
            n = 2;
        }
        for (std::size_t i = 0; i < def.fields.size(); ++i) {
            sql += (i ? ", " : "") + quoteIdentifier(def.fields[i].name);
            values += (values.empty() ? "?" : ", ?") + std::to_string(n++);
        }
        return sql + ") VALUES (" + values + ")";
    });
    if (!s) {
        return undo(s.status());
    }
    Statement& st = *s.value();
    int p = 1;
    if (!keyed) {
        if (rowid) {
            st.bindInt(p, *rowid);
        } else {
            st.bindNull(p);
        }
        ++p;
    }
    for (std::size_t i = 0; i < def.fields.size(); ++i, ++p) {
        if (static_cast<int>(i) < def.keyFieldCount) {
            st.bindKeyValue(p, buffer_[i]);
        } else {
            st.bindValue(p, buffer_[i]);
        }
    }
    const int rc = st.step();
    st.reset();
    if (rc != SQLITE_DONE) {
        if (rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
            return undo(keyViolation());
        }
        return undo(engine_->fail(rc, table_->fileName));
    }
    Row row;
    row.values = buffer_;
    if (keyed) {
        row.key = keyOf(buffer_);
    } else {
        row.rowid = sqlite3_last_insert_rowid(engine_->db());
    }
    Status committed = engine_->commit(tx.value());
    if (!committed) {
        return committed;
    }
    if (table_->count >= 0) {
        ++table_->count;
    }
    table_->changedOrder();
    adoptGenerations();
    clearWindows();
    // An unkeyed record stays where it was inserted; a keyed one goes to its key place, counted
    // when asked for.
    standOn(std::move(row), keyed ? kUnknown : (pos_ == 0 ? 1 : pos_));
    return Status::ok();
}

Status CursorImpl::postChanges() {
    const TableDef& def = table_->def;
    std::string id = "update:";
    bool keyChanged = false;
    for (std::size_t i = 0; i < dirty_.size(); ++i) {
        if (dirty_[i]) {
            id += std::to_string(i) + ",";
            keyChanged = keyChanged || static_cast<int>(i) < def.keyFieldCount;
        }
    }
    auto s = statement(id, [&] {
        std::string sets;
        int n = 1;
        for (std::size_t i = 0; i < dirty_.size(); ++i) {
            if (dirty_[i]) {
                sets += (sets.empty() ? "" : ", ") + quoteIdentifier(def.fields[i].name) + " = ?" +
                        std::to_string(n++);
            }
        }
        return "UPDATE " + table_->qualified + " SET " + sets + " WHERE " + keyExpr_ + " = " +
               params(n, keyParams_);
    });
    if (!s) {
        return s.status();
    }
    Statement& st = *s.value();
    int p = 1;
    for (std::size_t i = 0; i < dirty_.size(); ++i) {
        if (dirty_[i]) {
            if (static_cast<int>(i) < def.keyFieldCount) {
                st.bindKeyValue(p++, buffer_[i]);
            } else {
                st.bindValue(p++, buffer_[i]);
            }
        }
    }
    bindKey(st, p, current_);
    const int rc = st.step();
    st.reset();
    if (rc != SQLITE_DONE) {
        if (rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
            return keyViolation();
        }
        return engine_->fail(rc, table_->fileName);
    }
    if (sqlite3_changes(engine_->db()) == 0) {
        return Status::error(ErrorCode::kState,
                             "The record is no longer in " + table_->fileName + ".");
    }
    for (std::size_t i = 0; i < dirty_.size(); ++i) {
        if (dirty_[i]) {
            current_.values[i] = buffer_[i];
            dirty_[i] = false;
        }
    }
    ownBuffer_ = false;
    if (keyChanged) {
        current_.key = keyOf(current_.values);
        table_->changedOrder();
        adoptGenerations();
        clearWindows();
        pos_ = kUnknown;
    } else {
        ++table_->dataGen;
        seenData_ = table_->dataGen;
    }
    return Status::ok();
}

void CursorImpl::cancelEdits() {
    if (state_ == State::kNew) {
        if (hasAnchor_) {
            standOn(anchor_, anchorPos());
        } else {
            becomeEmpty();
        }
        return;
    }
    ownBuffer_ = false;
    dirty_.assign(dirty_.size(), false);
}

Status CursorImpl::insertRecord(bool after) {
    Status s = requireEditing();
    if (!s) {
        return s;
    }
    if (!(s = leave()) || !(s = sync())) {
        return s;
    }
    if (state_ == State::kOnRecord) {
        anchor_ = current_;
        hasAnchor_ = true;
        anchorAfter_ = after;
        if (after) {
            pos_ = plus(pos_, 1);
        }
    } else {
        hasAnchor_ = false;
        anchorAfter_ = false;
        pos_ = 1;
    }
    state_ = State::kNew;
    buffer_.assign(table_->def.fields.size(), Value());
    ownBuffer_ = true;
    dirty_.assign(buffer_.size(), false);
    clearWindows();
    return Status::ok();
}

Status CursorImpl::deleteRecord() {
    Status s = requireEditing();
    if (!s) {
        return s;
    }
    if (state_ == State::kNew) {
        cancelEdits();
        return Status::ok();
    }
    if (!(s = sync())) {
        return s;
    }
    if (state_ == State::kEmpty) {
        return Status::error(ErrorCode::kState,
                             "There is no record in " + table_->fileName + " to delete.");
    }
    auto del = statement("delete", [&] { return std::string("DELETE FROM " + table_->qualified + " WHERE " + keyExpr_ +
                                       " = " + params(1, keyParams_)); });
    if (!del) {
        return del.status();
    }
    bindKey(*del.value(), 1, current_);
    const int rc = del.value()->step();
    del.value()->reset();
    if (rc != SQLITE_DONE) {
        return engine_->fail(rc, table_->fileName);
    }
    if (table_->count > 0) {
        --table_->count;
    }
    table_->changedOrder();
    adoptGenerations();
    const Row gone = current_;
    if (!ahead_.empty()) {
        Row next = std::move(ahead_.front());
        ahead_.pop_front();
        standOn(std::move(next), pos_);
        return Status::ok();
    }
    auto after = fetchNear(gone, true, 1, 0);
    if (!after) {
        return after.status();
    }
    if (!after->empty()) {
        standOn(std::move(after->front()), pos_);
        return Status::ok();
    }
    if (!behind_.empty()) {
        Row prev = std::move(behind_.front());
        behind_.pop_front();
        standOn(std::move(prev), plus(pos_, -1));
        return Status::ok();
    }
    auto before = fetchNear(gone, false, 1, 0);
    if (!before) {
        return before.status();
    }
    if (!before->empty()) {
        standOn(std::move(before->front()), plus(pos_, -1));
        return Status::ok();
    }
    becomeEmpty();
    return Status::ok();
}

// --- movement ----------------------------------------------------------------------------------

Status CursorImpl::first() {
    Status s = leave();
    if (!s || !(s = sync())) {
        return s;
    }
    auto rows = fetchEnd(true, 0);
    if (!rows) {
        return rows.status();
    }
    clearWindows();
    if (rows->empty()) {
        return Status::error(ErrorCode::kNotFound, table_->fileName + " is empty.");
    }
    standOn(std::move(rows->front()), 1);
    return Status::ok();
}

Status CursorImpl::last() {
    Status s = leave();
    if (!s || !(s = sync())) {
        return s;
    }
    auto count = engine_->count(*table_);
    if (!count) {
        return count.status();
    }
    auto rows = fetchEnd(false, 0);
    if (!rows) {
        return rows.status();
    }
    clearWindows();
    if (rows->empty()) {
        return Status::error(ErrorCode::kNotFound, table_->fileName + " is empty.");
    }
    standOn(std::move(rows->front()), count.value());
    return Status::ok();
}

Status CursorImpl::next() {
    Status s = leave();
    if (!s || !(s = sync())) {
        return s;
    }
    if (state_ != State::kOnRecord) {
        return Status::error(ErrorCode::kNotFound, table_->fileName + " is empty.");
    }
    priorChunk_ = 1;
    if (ahead_.empty()) {
        auto rows = fetchNear(current_, true, nextChunk_, 0);
        if (!rows) {
            return rows.status();
        }
        if (rows->empty()) {
            return Status::error(ErrorCode::kNotFound,
                                 "There is no record after the last one of " + table_->fileName +
                                     ".");
        }
        nextChunk_ = std::min(kMaxChunk, nextChunk_ * 2);
        for (Row& r : rows.value()) {
            ahead_.push_back(std::move(r));
        }
    }
    behind_.push_front(std::move(current_));
    if (behind_.size() > kMaxBehind) {
        behind_.pop_back();
    }
    Row row = std::move(ahead_.front());
    ahead_.pop_front();
    standOn(std::move(row), plus(pos_, 1));
    return Status::ok();
}

Status CursorImpl::prior() {
    Status s = leave();
    if (!s || !(s = sync())) {
        return s;
    }
    if (state_ != State::kOnRecord) {
        return Status::error(ErrorCode::kNotFound, table_->fileName + " is empty.");
    }
    nextChunk_ = 1;
    if (behind_.empty()) {
        auto rows = fetchNear(current_, false, priorChunk_, 0);
        if (!rows) {
            return rows.status();
        }
        if (rows->empty()) {
            return Status::error(ErrorCode::kNotFound,
                                 "There is no record before the first one of " +
                                     table_->fileName + ".");
        }
        priorChunk_ = std::min(kMaxChunk, priorChunk_ * 2);
        for (Row& r : rows.value()) {
            behind_.push_back(std::move(r));
        }
    }
    ahead_.push_front(std::move(current_));
    if (ahead_.size() > kMaxBehind) {
        ahead_.pop_back();
    }
    Row row = std::move(behind_.front());
    behind_.pop_front();
    standOn(std::move(row), plus(pos_, -1));
    return Status::ok();
}

Status CursorImpl::moveTo(std::int64_t n) {
    Status s = leave();
    if (!s || !(s = sync())) {
        return s;
    }
    auto count = engine_->count(*table_);
    if (!count) {
        return count.status();
    }
    if (n < 1 || n > count.value()) {
        return Status::error(ErrorCode::kNotFound, "There is no record " + std::to_string(n) +
                                                       " in " + table_->fileName + ".");
    }
    const bool known = state_ == State::kOnRecord && pos_ > 0;
    if (known && n == pos_) {
        return Status::ok();
    }
    const std::int64_t delta = known ? n - pos_ : 0;
    if (known && delta > 0 &&
        delta <= static_cast<std::int64_t>(ahead_.size())) {
        for (std::int64_t i = 0; i < delta; ++i) {
            behind_.push_front(std::move(current_));
            current_ = std::move(ahead_.front());
            ahead_.pop_front();
        }
        while (behind_.size() > kMaxBehind) {
            behind_.pop_back();
        }
        standOn(std::move(current_), n);
        return Status::ok();
    }
    if (known && delta < 0 &&
        -delta <= static_cast<std::int64_t>(behind_.size())) {
        for (std::int64_t i = 0; i < -delta; ++i) {
            ahead_.push_front(std::move(current_));
            current_ = std::move(behind_.front());
            behind_.pop_front();
        }
        while (ahead_.size() > kMaxBehind) {
            ahead_.pop_back();
        }
        standOn(std::move(current_), n);
        return Status::ok();
    }
    // One query from the nearest known place: the first record, the last, or this one.
    const std::int64_t fromStart = n - 1;
    const std::int64_t fromEnd = count.value() - n;
    const std::int64_t fromHere = known ? (delta > 0 ? delta - 1 : -delta - 1) : fromStart + 1;
    Result<std::vector<Row>> rows = std::vector<Row>();
    // Counting on from here tests the key of every record it passes; counting from an end does not,
    // and is about four times as fast a record: go from here only when that is clearly nearer.
    if (4 * fromHere < fromStart && 4 * fromHere < fromEnd) {
        rows = fetchNear(current_, delta > 0, 1, fromHere);
    } else if (fromStart <= fromEnd) {
        rows = fetchEnd(true, fromStart);
    } else {
        rows = fetchEnd(false, fromEnd);
    }
    if (!rows) {
        return rows.status();
    }
    clearWindows();
    if (rows->empty()) {
        table_->count = -1;  // the table changed behind the session's back
        return Status::error(ErrorCode::kNotFound, "There is no record " + std::to_string(n) +
                                                       " in " + table_->fileName + ".");
    }
    standOn(std::move(rows->front()), n);
    return Status::ok();
}

Result<std::int64_t> CursorImpl::position() {
    Status s = sync();
    if (!s) {
        return s;
    }
    if (state_ == State::kEmpty) {
        return std::int64_t{0};
    }
    if (pos_ < 0) {
        if (state_ == State::kNew && !hasAnchor_) {
            pos_ = 1;
        } else {
            auto before = countBefore(state_ == State::kOnRecord ? current_ : anchor_);
            if (!before) {
                return before.status();
            }
            pos_ = before.value() + 1 + (state_ == State::kNew && anchorAfter_ ? 1 : 0);
        }
    }
    return pos_;
}

std::int64_t CursorImpl::recNo() {
    auto pos = position();
    return pos ? pos.value() : std::max<std::int64_t>(pos_, 0);
}

bool CursorImpl::atEnd(bool first) {
    if (!sync() || state_ == State::kEmpty) {
        return true;
    }
    if (pos_ > 0) {
        return first ? pos_ == 1 : pos_ == recordCount();
    }
    // Without a counted position: is there a neighbour on that side?
    if (state_ == State::kNew) {
        if (!hasAnchor_) {
            return true;
        }
        if (first == anchorAfter_) {
            return false;  // the anchor is on that side
        }
    }
    const std::deque<Row>& window = first ? behind_ : ahead_;
    if (!window.empty()) {
        return false;
    }
    auto rows = fetchNear(state_ == State::kOnRecord ? current_ : anchor_, !first, 1, 0);
    return rows && rows->empty();
}

std::int64_t CursorImpl::recordCount() {
    (void)sync();
    auto count = engine_->count(*table_);
    const std::int64_t stored = count ? count.value() : std::max<std::int64_t>(table_->count, 0);
    return stored + (state_ == State::kNew ? 1 : 0);
}

// --- locate ------------------------------------------------------------------------------------

Result<bool> CursorImpl::locate(int index, const Value& value, bool fromStart) {
    Status s = leave();
    if (!s || !(s = sync())) {
        return s;
    }
    if (state_ == State::kEmpty) {
        return false;
    }
    const FieldDef& f = table_->def.fields[static_cast<std::size_t>(index)];
    auto typed = coerceValue(f.type, value, f.name);
    if (!typed) {
        return false;  // a value the field can not hold matches nothing
    }
    const bool blank = typed->isBlank();
    const int keyFirst = blank ? 1 : 2;
    const std::string id = "locate:" + std::to_string(index) + (blank ? ":b" : ":v") +
                           (fromStart ? ":first" : ":next");
    auto st = statement(id, [&] {
        const std::string column = quoteIdentifier(f.name);
        std::string sql = select_ + " WHERE " + (blank ? blankTest(column) : column + " = ?1");
        if (!fromStart) {
            sql += " AND " + keyExpr_ + " > " + params(keyFirst, keyParams_);
        }
        return sql + " ORDER BY " + orderAsc_ + " LIMIT 1";
    });
    if (!st) {
        return st.status();
    }
    if (!blank) {
        st.value()->bindValue(1, typed.value());
    }
    if (!fromStart) {
        bindKey(*st.value(), keyFirst, current_);
    }
    auto rows = fetch(*st.value(), 1);
    if (!rows) {
        return rows.status();
    }
    if (rows->empty()) {
        return false;
    }
    clearWindows();
    standOn(std::move(rows->front()), kUnknown);  // counted when asked for
    return true;
}

}  // namespace merrivan::db::detail
