#pragma once
// The cursor's machinery (see cursor.h for the contract and the state machine).
//
// Position tracking. `pos_` is the current record's number. Every move that goes through the
// cursor's own windows (`ahead_`: the records after the current one, nearest first; `behind_`: the
// records before it, nearest first) is a pure ±1 on `pos_`; a window that runs out is refilled by
// one query, twice as long as the previous refill (1, 2, 4 ... 256 rows), so a single step reads
// one record and a walk reads the table in a few hundred queries. A jump or a locate costs one
// query, plus one count of the records before the new one where the number is not known from the
// jump.
//
// Freshness. The shared TableState carries generations. A change of orderGen made by anyone else
// (an insert, delete, key change, sort, rollback) makes the cursor find its record again and count
// its position (relocate); a change of dataGen only drops the windows and re-reads the current
// record. The cursor's own writes update what they change and then adopt the new generations.
//
// Lazy positions. After a locate, a post that moves a keyed record, or a relocation, `pos_` is
// unknown (-1) and counted only when someone asks (recNo); steps keep it unknown until then, so a
// loop of locates and writes (the report browser's write-back) never counts at all.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine.h"
#include "merrivan/db/value.h"
#include "statement.h"

namespace merrivan::db::detail {

struct Row {
    std::vector<SqlValue> key;  // keyed tables: the stored key columns
    std::int64_t rowid = 0;     // unkeyed tables
    std::vector<Value> values;
};

class CursorImpl {
  public:
    enum class State { kEmpty, kOnRecord, kNew };

    CursorImpl(std::shared_ptr<Engine> engine, std::shared_ptr<TableState> table);

    // Copies what `other` stands on (its stored record, not its buffer).
    static std::unique_ptr<CursorImpl> attachedTo(const CursorImpl& other);

    const TableState& table() const { return *table_; }
    std::shared_ptr<Engine> engine() const { return engine_; }

    Status start();  // stands on the first record
    Status sync();   // brings the cursor up to date with the table's generations

    bool editing = false;

    bool isLocked() const;
    // `overwrite`: write even though another program changed the record since it was read (the
    // user's Yes to the question the kConflict refusal asks).
    Status post(bool overwrite = false);
    void cancelEdits();

    Result<int> fieldIndex(std::string_view field) const;
    Value valueAt(int index) const;
    Status setValueAt(int index, const Value& value);
    Status setAll(const std::vector<Value>& values);
    Status appendRecord(std::vector<Value> values);
    Status requireRecordForWrite() const;
    Status requireEditing() const;
    State state() const { return state_; }
    // What the caller sees: the buffer, or the stored record while nothing was changed.
    const std::vector<Value>& values() const;

    Status insertRecord(bool after);
    Status deleteRecord();

    Status first();
    Status last();
    Status next();
    Status prior();
    Status moveTo(std::int64_t n);
    std::int64_t recNo();
    std::int64_t recordCount();
    // The position, counted now if a jump or locate left it unknown.
    Result<std::int64_t> position();
    // at first (first = true) / at last, without counting the position when it is not known.
    bool atEnd(bool first);

    Result<bool> locate(int index, const Value& value, bool fromStart);

    // Debug builds: aborts when invariant 1 or 2 of cursor.h does not hold (what the cursor knows
    // without reading the table); release builds: nothing.
    void checkInvariants() const;

  private:
    Status write(bool overwrite);  // post() once the cursor is current
    Status syncNow();
    Status step(bool forward);  // next() and prior()
    Status leave();             // posts a changed buffer before a move
    Status relocate();
    void adoptGenerations();
    void clearWindows();
    void standOn(Row row, std::int64_t pos);
    void mergeStored(Row row);  // a fresh read of the current record, keeping the caller's changes
    void becomeEmpty();
    void ownTheBuffer();

    // The statement `id`, prepared from makeSql() on first use, reset for this one.
    Result<Statement*> statement(const std::string& id,
                                 const std::function<std::string()>& makeSql);
    // Binds the key of `row`, read from the row until `s` is reset: every caller steps and
    // resets `s` before the row can change.
    void bindKey(Statement& s, int first, const Row& row) const;
    Row readRow(const Statement& s) const;
    Result<std::vector<Row>> fetch(Statement& s, std::size_t limit);
    Result<std::vector<Row>> fetchNear(const Row& from, bool forward, std::int64_t limit,
                                       std::int64_t offset);
    Result<std::vector<Row>> fetchEnd(bool fromFirst, std::int64_t offset);
    Result<std::int64_t> countBefore(const Row& row);
    Result<std::optional<Row>> fetchByKey(const Row& row);
    std::vector<SqlValue> keyOf(const std::vector<Value>& values) const;
    Status keyViolation() const;
    Status postNew();
    std::string insertSql() const;
    Status postChanges();
    // The UPDATE of the fields marked in dirty_, prepared from makeSql() on first use.
    Result<Statement*> updateStatement(const std::function<std::string()>& makeSql);
    Result<std::int64_t> rowidForInsert();

    std::shared_ptr<Engine> engine_;
    std::shared_ptr<TableState> table_;
    std::unordered_map<std::string, Statement> statements_;
    std::unordered_map<std::uint64_t, Statement> updates_;  // by the fields they set, as bits

    State state_ = State::kEmpty;
    Row current_;                // kOnRecord: the stored record
    std::vector<Value> buffer_;  // the caller's changes, once ownBuffer_ (see values())
    bool ownBuffer_ = false;     // false: the buffer is current_.values (copied on first change)
    std::vector<bool> dirty_;    // kOnRecord: fields whose buffer differs from current_
    std::int64_t pos_ = 0;
    bool hasAnchor_ = false;    // kNew: the record the new one was inserted next to
    bool anchorAfter_ = false;  // kNew: inserted after the anchor (else before it)
    Row anchor_;
    std::int64_t anchorPos() const { return anchorAfter_ && pos_ > 0 ? pos_ - 1 : pos_; }

    std::deque<Row> ahead_;
    std::deque<Row> behind_;
    std::int64_t nextChunk_ = 1;
    std::int64_t priorChunk_ = 1;

    std::uint64_t seenOrder_ = 0;
    std::uint64_t seenData_ = 0;
    std::uint64_t seenStructure_ = 0;
    std::uint64_t seenForeign_ = 0;  // foreignGen when the stored record was last read

    // Lost-update guard (kOnRecord with changes): another program changed a field this buffer
    // changed, or removed the record, since it was read. post() refuses with kConflict until the
    // user says to write over it (post(true)) or drops the changes (cancelEdits).
    bool conflict_ = false;
    bool storedGone_ = false;  // the stored record is no longer there (deleted, or its key moved)
    Status conflict() const;

    // SQL pieces, built once.
    std::string select_;     // "SELECT <columns> FROM <table>"
    std::string keyExpr_;    // "(k1, k2)" or "rowid"
    std::string orderAsc_;   // "k1, k2"
    std::string orderDesc_;  // "k1 DESC, k2 DESC"
    int keyParams_ = 1;      // number of parameters a key binds
};

}  // namespace merrivan::db::detail
