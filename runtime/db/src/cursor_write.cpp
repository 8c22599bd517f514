// The cursor: posting the buffer, insert, delete, cancel.
#include "cursor_impl.h"

#include <cassert>
#include <functional>
#include <limits>

#include "cursor_sql.h"
#include "merrivan/db/sql_access.h"

namespace merrivan::db::detail {

// --- writing -----------------------------------------------------------------------------------

Status CursorImpl::conflict() const {
    // Both cases share kConflict because the way out is the same, post(true) or cancelEdits();
    // storedGone_ only picks the wording.
    return Status::error(ErrorCode::kConflict,
                         storedGone_ ? "Another program removed this record from " +
                                           table_->fileName + " while you were changing it."
                                     : "Another program changed this record in " +
                                           table_->fileName + " while you were changing it.");
}

Status CursorImpl::post(bool overwrite) {
    if (!isLocked()) {
        return Status::ok();
    }
    // The table may be read while its whole check runs; it is written only once the check
    // passed. The wait and a refusal change nothing here.
    if (Status checked = engine_->awaitCheck(*table_); !checked) {
        return checked;
    }
    // The stored record must still be the one the changes were made to: a write by another
    // program since then is merged in, and where it touched what was changed here, or removed
    // the record, nothing is written until the user says so.
    engine_->checkForeignWrites(*table_);
    Status synced = sync();
    if (!synced) {
        return synced;
    }
#ifndef NDEBUG
    // Invariant 3: a refused write changes neither the buffer nor the stored record nor the
    // number of records.
    const std::vector<Value> buffer = values();
    const std::vector<Value> stored = current_.values;
    const State state = state_;
    auto countNow = [this] {
        auto n = engine_->count(*table_);
        return n ? n.value() : -1;
    };
    const std::int64_t count = countNow();
#endif
    Status written = write(overwrite);
#ifndef NDEBUG
    if (!written) {
        assert(values() == buffer && current_.values == stored && state_ == state &&
               "cursor invariant 3: a failed write changed the buffer");
        assert(countNow() == count && "cursor invariant 3: a failed write changed the table");
    }
#endif
    checkInvariants();
    return written;
}

// Chooses between inserting a new record, re-inserting a changed one that has vanished, and
// updating the changed fields. The conflict test precedes the last two, so while conflict_ is set
// neither touches the table without `overwrite`.
Status CursorImpl::write(bool overwrite) {
    if (state_ == State::kNew) {
        return postNew();
    }
    if (state_ != State::kOnRecord || !isLocked()) {
        return Status::ok();
    }
    if (conflict_ && !overwrite) {
        return conflict();
    }
    if (storedGone_) {
        // Written back as the record it was, with the changes.
        ownTheBuffer();
        state_ = State::kNew;
        hasAnchor_ = false;
        Status written = postNew();
        if (!written) {
            // storedGone_ and conflict_ are still set after a failed insert, so with the state put
            // back another post(true) takes this same path.
            state_ = State::kOnRecord;
        }
        return written;
    }
    Status written = postChanges();
    // A failed overwrite keeps the flag, so a later plain post() is still refused.
    if (written) {
        conflict_ = false;
    }
    return written;
}

// Needs anchor_ set and an open transaction, because the last resort renumbers stored records.
// Tries the number beside the anchor at the open end of the table, then the middle of a gap, then
// makes room.
Result<std::int64_t> CursorImpl::rowidForInsert() {
    // Unkeyed tables keep their order in the rowid; the new record goes into the gap between the
    // anchor and its neighbour on the side it was inserted.
    const std::int64_t r = anchor_.rowid;
    const bool after = anchorAfter_;
    auto s = statement(after ? "nextRowid" : "prevRowid", [&] {
        return std::string(
            after ? "SELECT min(rowid) FROM " + table_->qualified + " WHERE rowid > ?1"
                  : "SELECT max(rowid) FROM " + table_->qualified + " WHERE rowid < ?1");
    });
    if (!s) {
        return s.status();
    }
    Statement& st = *s.value();
    st.bindInt(1, r);
    const int rc = st.step();
    // min() and max() return one row even when nothing matches, so a missing neighbour shows up as
    // NULL and any code but SQLITE_ROW is a failure.
    if (rc != SQLITE_ROW) {
        st.reset();
        return engine_->fail(rc, table_->fileName);
    }
    const bool none = st.isNull(0);
    const std::int64_t n = st.columnInt(0);
    st.reset();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min() + 1;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max() - 1;
    // Rowids may run to zero and below: inserting before a first record with rowid 1 gives 0, and
    // before that one -1.
    if (none && !after && r > kMin) {
        return r - 1;
    }
    if (none && after && r < kMax) {
        return r + 1;
    }
    const std::int64_t low = after ? r : n;
    const std::int64_t high = after ? n : r;
    // With the anchor at 5 and the next record at 9, the new one gets 5 + 4 / 2 = 7. With the next
    // at 6 the difference is 1 and no number is free between them.
    if (!none && high - low >= 2) {
        return low + (high - low) / 2;
    }
    // No gap: move `high` and every record after it up by one, in two steps that never collide
    // (first beyond the largest rowid, then back down).
    auto maxStmt = statement(
        "maxRowid", [&] { return std::string("SELECT max(rowid) FROM " + table_->qualified); });
    if (!maxStmt) {
        return maxStmt.status();
    }
    if (maxStmt.value()->step() != SQLITE_ROW) {
        maxStmt.value()->reset();
        return Status::error(ErrorCode::kIo, table_->fileName + " could not be read.");
    }
    const std::int64_t top = maxStmt.value()->columnInt(0);
    maxStmt.value()->reset();
    // Example: rowids 5, 6, 7, 8, inserting after 5. high is 6, top is 8 and shift is 4, so 6, 7,
    // 8 become 10, 11, 12, all above the old maximum. Adding 1 directly could run 6 into the 7
    // still stored.
    const std::int64_t shift = top - high + 2;
    auto up = statement("shiftUp", [&] {
        return std::string("UPDATE " + table_->qualified +
                           " SET rowid = rowid + ?1 WHERE rowid >= ?2");
    });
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
    // The lowest moved record now sits at high + shift, which is top + 2, so this bound picks
    // exactly the moved ones. In the example 10, 11, 12 drop by 3 to 7, 8, 9 and leave 6 free.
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

std::string CursorImpl::insertSql() const {
    const TableDef& def = table_->def;
    const bool keyed = def.isKeyed();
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
}

Status CursorImpl::appendRecord(std::vector<Value> values) {
    const TableDef& def = table_->def;
    if (Status editing = requireEditing(); !editing) {
        return editing;
    }
    if (!def.isKeyed() || engine_->depth() == 0 || isLocked()) {
        return Status::error(ErrorCode::kState,
                             "A record is appended to a keyed table only inside a transaction, "
                             "with no unposted changes.");
    }
    if (values.size() != def.fields.size()) {
        return Status::error(ErrorCode::kInvalidValue,
                             table_->fileName + " has " + std::to_string(def.fields.size()) +
                                 " fields, not " + std::to_string(values.size()) + ".");
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        auto checked = coerceValue(def.fields[i].type, values[i], def.fields[i].name);
        if (!checked) {
            return checked.status();
        }
        values[i] = std::move(checked.value());
    }
    if (Status checked = engine_->willWrite(*table_); !checked) {
        return checked;
    }
    auto s = statement("insert", [&] { return insertSql(); });
    if (!s) {
        return s.status();
    }
    Statement& st = *s.value();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int p = static_cast<int>(i) + 1;
        if (static_cast<int>(i) < def.keyFieldCount) {
            st.bindKeyValue(p, values[i]);
        } else {
            st.bindValue(p, values[i]);
        }
    }
    // One INSERT, made or backed out whole by SQLite: no savepoint of its own.
    const int rc = st.step();
    st.reset();
    if (rc != SQLITE_DONE) {
        return rc == SQLITE_CONSTRAINT_PRIMARYKEY ? keyViolation()
                                                  : engine_->fail(rc, table_->fileName);
    }
    if (table_->count >= 0) {
        ++table_->count;
    }
    // The cursor keeps its generations: its next use finds its record again.
    table_->changedOrder();
    return Status::ok();
}

Status CursorImpl::postNew() {
    const TableDef& def = table_->def;
    const bool keyed = def.isKeyed();
    // An unkeyed record's rowid shift and its insert are one change, in a scope of their own. A
    // keyed record is one INSERT, which SQLite makes or backs out whole by itself (a key
    // violation leaves nothing of it): inside a transaction already begun it needs no savepoint,
    // so a batch of inserts (an import) writes no savepoint journal per record. Outside one the
    // scope is the transaction that makes the insert durable.
    std::optional<int> tx;
    if (!keyed || engine_->depth() == 0) {
        auto begun = engine_->begin(table_->fileName);
        if (!begun) {
            return begun.status();
        }
        tx = begun.value();
    }
    auto undo = [&](Status why) {
        if (tx) {
            engine_->rollback(*tx);
        }
        return why;
    };
    if (Status checked = engine_->willWrite(*table_); !checked) {
        return undo(checked);
    }
    std::optional<std::int64_t> rowid;
    if (!keyed && hasAnchor_) {
        auto id = rowidForInsert();
        if (!id) {
            return undo(id.status());
        }
        rowid = id.value();
    }
    auto s = statement("insert", [&] { return insertSql(); });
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
    if (tx) {
        if (Status committed = engine_->commit(*tx); !committed) {
            return committed;
        }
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

Result<Statement*> CursorImpl::updateStatement(const std::function<std::string()>& makeSql) {
    // One UPDATE per set of changed fields, found by the set as bits (a walk that changes the
    // same fields of every record looks its statement up by one number); a table of more fields
    // than bits names the set in text.
    if (dirty_.size() > 64) {
        std::string id = "update:";
        for (std::size_t i = 0; i < dirty_.size(); ++i) {
            if (dirty_[i]) {
                id += std::to_string(i) + ",";
            }
        }
        return statement(id, makeSql);
    }
    std::uint64_t fields = 0;
    for (std::size_t i = 0; i < dirty_.size(); ++i) {
        if (dirty_[i]) {
            fields |= std::uint64_t{1} << i;
        }
    }
    auto it = updates_.find(fields);
    if (it == updates_.end()) {
        auto s = Statement::prepare(engine_->db(), makeSql());
        if (!s) {
            return s.status();
        }
        it = updates_.emplace(fields, std::move(s.value())).first;
    }
    it->second.reset();
    return &it->second;
}

Status CursorImpl::postChanges() {
    const TableDef& def = table_->def;
    bool keyChanged = false;
    for (int i = 0; i < def.keyFieldCount; ++i) {
        keyChanged = keyChanged || dirty_[static_cast<std::size_t>(i)];
    }
    auto s = updateStatement([&] {
        std::string sets;
        int n = 1;
        for (std::size_t i = 0; i < dirty_.size(); ++i) {
            if (dirty_[i]) {
                sets += (sets.empty() ? "" : ", ") + quoteIdentifier(def.fields[i].name) + " = ?" +
                        std::to_string(n++);
            }
        }
        return "UPDATE " + table_->qualified + " SET " + sets + " WHERE " + keyExpr_ + " = " +
               sqlParams(n, keyParams_);
    });
    if (!s) {
        return s.status();
    }
    Statement& st = *s.value();
    int p = 1;
    for (std::size_t i = 0; i < dirty_.size(); ++i) {
        if (dirty_[i]) {
            // buffer_ stays as it is until the statement is reset below.
            if (static_cast<int>(i) < def.keyFieldCount) {
                st.bindKeyValue(p++, buffer_[i], Statement::Hold::kUntilReset);
            } else {
                st.bindValue(p++, buffer_[i], Statement::Hold::kUntilReset);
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
    conflict_ = false;
    if (storedGone_) {
        // The record another program removed goes now: stand where it was.
        storedGone_ = false;
        seenOrder_ = 0;
        bestEffort(sync(), "the next move or read meets the failure again");
    }
}

// Only prepares a blank buffer; the table is untouched until post(). A changed record is posted
// first, and if that fails no insert begins.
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
        // A record inserted before the anchor takes over the anchor's number, so pos_ changes only
        // for one inserted after it.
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
    if (Status checked = engine_->willWrite(*table_); !checked) {
        return checked;
    }
    auto del = statement("delete", [&] {
        return std::string("DELETE FROM " + table_->qualified + " WHERE " + keyExpr_ + " = " +
                           sqlParams(1, keyParams_));
    });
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

}  // namespace merrivan::db::detail
