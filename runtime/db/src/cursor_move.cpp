// The cursor: movement, positions, locate.
#include "cursor_impl.h"

#include <functional>
#include <limits>

#include "cursor_sql.h"
#include "merrivan/db/sql_access.h"

namespace merrivan::db::detail {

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
    return step(true);
}

Status CursorImpl::prior() {
    return step(false);
}

// One record forward or back. The window in the direction of travel is refilled from the table
// when it runs dry, doubling its size each time (1, 2, 4 ... kMaxChunk rows), so a walk costs O(n)
// rows read in O(log) growing queries; the record left behind joins the other window, nearest
// first.
Status CursorImpl::step(bool forward) {
    Status s = leave();
    if (!s || !(s = sync())) {
        return s;
    }
    if (state_ != State::kOnRecord) {
        return Status::error(ErrorCode::kNotFound, table_->fileName + " is empty.");
    }
    std::deque<Row>& towards = forward ? ahead_ : behind_;
    std::deque<Row>& away = forward ? behind_ : ahead_;
    std::int64_t& chunk = forward ? nextChunk_ : priorChunk_;
    (forward ? priorChunk_ : nextChunk_) = 1;
    if (towards.empty()) {
        auto rows = fetchNear(current_, forward, chunk, 0);
        if (!rows) {
            return rows.status();
        }
        if (rows->empty()) {
            return Status::error(
                ErrorCode::kNotFound,
                forward ? "There is no record after the last one of " + table_->fileName + "."
                        : "There is no record before the first one of " + table_->fileName + ".");
        }
        chunk = std::min(kMaxChunk, chunk * 2);
        for (Row& r : rows.value()) {
            towards.push_back(std::move(r));
        }
    }
    away.push_front(std::move(current_));
    if (away.size() > kMaxBehind) {
        away.pop_back();
    }
    Row row = std::move(towards.front());
    towards.pop_front();
    standOn(std::move(row), plus(pos_, forward ? 1 : -1));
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
    // A short jump within a window: the records passed over change window, no query.
    if (known && delta != 0) {
        std::deque<Row>& towards = delta > 0 ? ahead_ : behind_;
        std::deque<Row>& away = delta > 0 ? behind_ : ahead_;
        const std::int64_t distance = delta > 0 ? delta : -delta;
        if (distance <= static_cast<std::int64_t>(towards.size())) {
            for (std::int64_t i = 0; i < distance; ++i) {
                away.push_front(std::move(current_));
                current_ = std::move(towards.front());
                towards.pop_front();
            }
            while (away.size() > kMaxBehind) {
                away.pop_back();
            }
            standOn(std::move(current_), n);
            return Status::ok();
        }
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
    bestEffort(sync(), "a failed refresh falls back to the stored count below");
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
        // Locate compares as the key does: by the column's own comparison, which for text ignores
        // letter case ("hooli" finds Hooli, as the key refuses "hooli" beside Hooli), so an
        // index on the column finds the match.
        std::string sql =
            select_ + " WHERE " + (blank ? blankTest(column) : "(" + column + " = ?1)");
        if (!fromStart) {
            sql += " AND " + keyExpr_ + " > " + sqlParams(keyFirst, keyParams_);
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
