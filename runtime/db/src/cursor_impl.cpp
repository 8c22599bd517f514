// The cursor: construction, statements and rows, freshness, fields.
#include "cursor_impl.h"

#include <cassert>
#include <functional>
#include <limits>

#include "cursor_sql.h"
#include "merrivan/db/sql_access.h"

namespace merrivan::db::detail {

// Builds the SQL a cursor needs, reads rows through cached prepared statements and keeps one
// current record in step with a table that others may change. sync() compares the generations in
// the shared TableState with those last seen, then either merges a fresh read of the record or
// looks for its place again. Rows found this way pass through standOn or mergeStored, which keep
// current_, buffer_, dirty_ and ownBuffer_ consistent. Field writes change the buffer and leave
// the stored row alone. A newly built cursor is empty until start() or attachedTo() puts it on a
// record.
CursorImpl::CursorImpl(std::shared_ptr<Engine> engine, std::shared_ptr<TableState> table)
    : engine_(std::move(engine)), table_(std::move(table)), seenForeign_(table_->foreignGen) {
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
            // DESC applies to a single sort term, so each key column carries its own; one DESC at
            // the end would leave the earlier columns ascending.
            orderDesc_ += (i ? ", " : "") + k + " DESC";
        }
        orderAsc_ = keys;
        // Several key fields are wrapped as an SQL row value, so one comparison orders them left
        // to right, as ORDER BY does.
        keyExpr_ = def.keyFieldCount == 1 ? keys : "(" + keys + ")";
        keyParams_ = def.keyFieldCount;
    } else {
        // Without a key the rowid is both identity and order. It leads the select list because
        // readRow takes it from column 0 and starts the fields at column 1.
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
    // The copied generations say how fresh the copied row is. If `other` lags behind the table,
    // the new cursor lags equally and its next sync() catches up; taking the table's present
    // numbers would hide those changes.
    c->seenOrder_ = other.seenOrder_;
    c->seenData_ = other.seenData_;
    c->seenStructure_ = other.seenStructure_;
    if (other.state_ == State::kOnRecord) {
        c->standOn(other.current_, other.pos_);
    } else if (other.state_ == State::kNew && other.hasAnchor_) {
        // An unposted record is not in the table, so the copy stands on its anchor. A new record
        // at position 5 gives 4 if it was inserted after the anchor, 5 if before.
        c->standOn(other.anchor_, other.anchorPos());
    }
    return c;
}

// --- statements and rows --------------------------------------------------------------------

Result<Statement*> CursorImpl::statement(const std::string& id,
                                         const std::function<std::string()>& makeSql) {
    // makeSql runs on the first use of an id, so the id must determine the SQL text completely and
    // whatever varies between calls must be bound as a parameter.
    auto it = statements_.find(id);
    if (it == statements_.end()) {
        auto s = Statement::prepare(engine_->db(), makeSql());
        if (!s) {
            return s.status();
        }
        it = statements_.emplace(id, std::move(s.value())).first;
    }
    it->second.reset();
    // The pointer survives later additions, because unordered_map does not move its elements when
    // it grows.
    return &it->second;
}

// Key parameters are numbered upward from `first`: with first = 2 and two key fields they take ?2
// and ?3, leaving ?1 for another value.
void CursorImpl::bindKey(Statement& s, int first, const Row& row) const {
    if (table_->def.isKeyed()) {
        for (int i = 0; i < keyParams_; ++i) {
            s.bindSql(first + i, row.key[static_cast<std::size_t>(i)],
                      Statement::Hold::kUntilReset);
        }
    } else {
        s.bindInt(first, row.rowid);
    }
}

Row CursorImpl::readRow(const Statement& s) const {
    const TableDef& def = table_->def;
    // Filled in place: each value is read straight into its element.
    Row row;
    int col = 0;
    // Key columns are read twice: here in SQL form, for binding into later queries, and below as
    // typed field values. That is why col stays 0 for a keyed table.
    if (def.isKeyed()) {
        row.key.resize(static_cast<std::size_t>(def.keyFieldCount));
        for (int i = 0; i < def.keyFieldCount; ++i) {
            s.readSql(i, row.key[static_cast<std::size_t>(i)]);
        }
    } else {
        row.rowid = s.columnInt(0);
        col = 1;
    }
    row.values.resize(def.fields.size());
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
        s.readColumn(col++, def.fields[i].type, row.values[i]);
    }
    return row;
}

Result<std::vector<Row>> CursorImpl::fetch(Statement& s, std::size_t limit) {
    std::vector<Row> rows;
    int rc;
    // The size test comes first, so a full result takes no further step, and rc is examined below
    // only if a step has set it.
    while (rows.size() < limit && (rc = s.step()) == SQLITE_ROW) {
        rows.push_back(readRow(s));
    }
    if (rows.size() < limit && rc != SQLITE_DONE) {
        s.reset();
        return engine_->fail(rc, table_->fileName);
    }
    // The reset ends the read and the hold on key values bound until reset, so the caller may
    // change the row afterwards.
    s.reset();
    return rows;
}

// Reads neighbours of `from`, nearest first in either direction. The strict comparison excludes
// `from` itself, which need not exist any more; relocate relies on that. The offset skips
// neighbours: from record 10, offset 3 passes 11 to 13 and starts at 14.
Result<std::vector<Row>> CursorImpl::fetchNear(const Row& from, bool forward, std::int64_t limit,
                                               std::int64_t offset) {
    const std::string id = forward ? "after" : "before";
    auto s = statement(id, [&] {
        // The key takes the first parameters, then limit and offset: with two key fields these are
        // ?3 and ?4.
        return std::string(
            select_ + " WHERE " + keyExpr_ + (forward ? " > " : " < ") + sqlParams(1, keyParams_) +
            " ORDER BY " + (forward ? orderAsc_ : orderDesc_) + " LIMIT ?" +
            std::to_string(keyParams_ + 1) + " OFFSET ?" + std::to_string(keyParams_ + 2));
    });
    if (!s) {
        return s.status();
    }
    Statement& st = *s.value();
    bindKey(st, 1, from);
    st.bindInt(keyParams_ + 1, limit);
    st.bindInt(keyParams_ + 2, offset);
    return fetch(st, static_cast<std::size_t>(limit));
}

// The offset counts from the chosen end: in a table of ten, offset 2 from the last gives record 8.
// An offset past the other end gives an empty result, not an error.
Result<std::vector<Row>> CursorImpl::fetchEnd(bool fromFirst, std::int64_t offset) {
    auto s = statement(fromFirst ? "first" : "last", [&] {
        return std::string(select_ + " ORDER BY " + (fromFirst ? orderAsc_ : orderDesc_) +
                           " LIMIT 1 OFFSET ?1");
    });
    if (!s) {
        return s.status();
    }
    s.value()->bindInt(1, offset);
    return fetch(*s.value(), 1);
}

Result<std::int64_t> CursorImpl::countBefore(const Row& row) {
    auto s = statement("countBefore", [&] {
        return std::string("SELECT count(*) FROM " + table_->qualified + " WHERE " + keyExpr_ +
                           " < " + sqlParams(1, keyParams_));
    });
    if (!s) {
        return s.status();
    }
    Statement& st = *s.value();
    bindKey(st, 1, row);
    const int rc = st.step();
    // count(*) yields a row even when nothing matches, so any other result code is a failure.
    if (rc != SQLITE_ROW) {
        st.reset();
        return engine_->fail(rc, table_->fileName);
    }
    const std::int64_t n = st.columnInt(0);
    st.reset();
    return n;
}

Result<std::optional<Row>> CursorImpl::fetchByKey(const Row& row) {
    auto s = statement("byKey", [&] {
        return std::string(select_ + " WHERE " + keyExpr_ + " = " + sqlParams(1, keyParams_));
    });
    if (!s) {
        return s.status();
    }
    bindKey(*s.value(), 1, row);
    auto rows = fetch(*s.value(), 1);
    if (!rows) {
        return rows.status();
    }
    // A missing record is a normal answer here, kept apart from a failed read so that callers can
    // relocate.
    if (rows->empty()) {
        return std::optional<Row>();
    }
    return std::optional<Row>(std::move(rows->front()));
}

// Relies on the key fields being the first fields of the record; an unkeyed table gives an empty
// key.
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
            // Three key fields read "A, B and C", two read "A and B".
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
    // foreignGen is left out: relocate calls this first and still has to compare the old
    // seenForeign_ afterwards.
    seenOrder_ = table_->orderGen;
    seenData_ = table_->dataGen;
    seenStructure_ = table_->structureGen;
}

// Dropped windows also restart the refill growth, so the next step reads one row again.
void CursorImpl::clearWindows() {
    ahead_.clear();
    behind_.clear();
    nextChunk_ = 1;
    priorChunk_ = 1;
}

// Drops any pending changes, so callers post or settle them first. The row comes by value, which
// lets moveTo pass current_ itself. The windows are left alone: step has just adjusted them, and
// other callers clear them where needed.
void CursorImpl::standOn(Row row, std::int64_t pos) {
    current_ = std::move(row);
    ownBuffer_ = false;  // the buffer is the stored record until the first change
    dirty_.assign(current_.values.size(), false);
    state_ = State::kOnRecord;
    hasAnchor_ = false;
    pos_ = pos;
    seenForeign_ = table_->foreignGen;
    conflict_ = false;
    storedGone_ = false;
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
    // seenForeign_ must keep its old value while this runs, since mergeStored and relocate use it
    // to tell another program's change from one made in this session.
    Status synced = syncNow();
    seenForeign_ = table_->foreignGen;  // what another program wrote is merged in (or a conflict)
    return synced;
}

Status CursorImpl::syncNow() {
    // Checked first because the cached SQL and the field numbers fit the old structure. The seen
    // value is not updated, so later calls are refused too.
    if (seenStructure_ != table_->structureGen) {
        return Status::error(ErrorCode::kState, table_->fileName +
                                                    " was replaced by a table of another "
                                                    "structure; open it again.");
    }
    // An order change takes precedence over a data change: relocate re-reads the record and adopts
    // the data generation as well.
    if (seenOrder_ != table_->orderGen) {
        return relocate();
    }
    if (seenData_ != table_->dataGen) {
        clearWindows();
        seenData_ = table_->dataGen;
        // The row to refresh is the current record, or the anchor of a new one. Otherwise there is
        // nothing to re-read.
        const Row* identity = state_ == State::kOnRecord              ? &current_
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
    // Records may have appeared since, so an empty cursor simply starts over.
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
        // With keys 10, 20 and 30, losing 20 leads to 30, while losing 30 finds nothing after it
        // and leads back to 20.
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
            } else if (isLocked() && seenForeign_ != table_->foreignGen) {
                conflict_ = true;  // as below: the typing stays until the user decides
                storedGone_ = true;
                pos_ = kUnknown;
            } else {
                becomeEmpty();
            }
            return Status::ok();
        }
        // Without changes there is nothing to keep, and if foreignGen has not moved the removal
        // came from this session; in both cases the cursor moves on below.
        if (state_ == State::kOnRecord && isLocked() && seenForeign_ != table_->foreignGen) {
            // Another program removed the record being typed into: the typing stays until the
            // user decides (post(true) writes it back as a record, cancelEdits lets it go).
            conflict_ = true;
            storedGone_ = true;
            pos_ = kUnknown;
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
        // Also reached when the old anchor is gone: the new record is then tied to the neighbour
        // found above, and its typed values stay in buffer_.
        anchor_ = std::move(*row);
    }
    pos_ = kUnknown;  // counted when asked for
    return Status::ok();
}

bool CursorImpl::isLocked() const {
    // dirty_ is not maintained for a new record, so the state alone decides.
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

void CursorImpl::checkInvariants() const {
#ifndef NDEBUG
    // 1. Locked exactly when the buffer differs from the stored record, or the record is new.
    const bool differs = state_ == State::kOnRecord && ownBuffer_ && buffer_ != current_.values;
    assert(isLocked() == (state_ == State::kNew || differs) &&
           "cursor invariant 1: isLocked() and the buffer disagree");
    // 2. Position 0 exactly when empty, else 1 .. the record count (the new record counted), where
    // the position is known and the count current.
    if (state_ == State::kEmpty) {
        assert(pos_ == 0 && "cursor invariant 2: an empty cursor stands on a record");
    } else {
        assert(pos_ != 0 && "cursor invariant 2: a cursor on a record has position 0");
        const bool current = seenOrder_ == table_->orderGen && table_->count >= 0;
        // With 5 stored records the highest position is 5, or 6 while a new record is pending.
        // Negative positions are unknown and pass.
        assert((pos_ < 0 || !current || pos_ <= table_->count + (state_ == State::kNew ? 1 : 0)) &&
               "cursor invariant 2: the position is past the last record");
    }
#endif
}

// A refused post must stop the move: callers return its status before touching current_, so the
// typing is kept.
Status CursorImpl::leave() {
    return isLocked() ? post() : Status::ok();
}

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
        return Status::error(ErrorCode::kNotFound,
                             table_->fileName + " has no field \"" + std::string(field) + "\".");
    }
    return *index;
}

void CursorImpl::mergeStored(Row row) {
    const bool foreign = seenForeign_ != table_->foreignGen;
    for (std::size_t i = 0; foreign && ownBuffer_ && i < dirty_.size(); ++i) {
        // Compared against the old current_, so this must run before it is replaced. Say the field
        // was read as 5 and changed here to 7: a stored 8 is a conflict, while a stored 7 or an
        // unchanged 5 is not.
        if (dirty_[i] && row.values[i] != current_.values[i] && buffer_[i] != row.values[i]) {
            conflict_ = true;  // both changed this field: writing ours would lose theirs
        }
    }
    if (ownBuffer_) {
        for (std::size_t i = 0; i < buffer_.size(); ++i) {
            // Uses the flags from before the merge: untouched fields follow the table, changed
            // ones keep the caller's value.
            if (!dirty_[i]) {
                buffer_[i] = row.values[i];
            }
        }
    }
    current_ = std::move(row);
    bool changed = false;
    for (std::size_t i = 0; i < dirty_.size(); ++i) {
        // Flags are worked out again against the new row. A typed 7 that is now stored as 7 is no
        // longer a change, and once no flag is left the buffer is given up and the cursor unlocks.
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

// Must run before a write to buffer_, which may still hold values of an earlier record; without
// the copy the fields not written would show those.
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
    // Converted before anything is touched, so a refused value leaves the cursor as it was.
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
        // Typing the stored value back clears the flag: with 5 stored, entering 7 and then 5
        // leaves the field unchanged and can unlock the record.
        dirty_[i] = buffer_[i] != current_.values[i];
    }
    return Status::ok();
}

Status CursorImpl::setAll(const std::vector<Value>& values) {
    std::vector<Value> checked;
    // The values are converted in full before the first is written, so one bad value leaves the
    // record untouched. There may be no more values than fields.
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

}  // namespace merrivan::db::detail
