#pragma once
// A table cursor: stands on one record of one table and reads, writes, moves and locates.
//
// Positions. Records are numbered from 1: in key order for a keyed table, in stored order for an
// unkeyed one. recNo() is the current record's number (0 when the table is empty); recordCount()
// the number of records. Both are kept by the cursor itself: a step (next, prior, a move by a few
// records) costs O(1) queries; after a locate, or a post that moves a keyed record, the position is
// counted once, when recNo() is next asked for; the count is shared by every cursor of the session
// on that table and kept current on insert and delete. Writes made by another program while the
// table is open are seen record by record; the count and the positions take them in when a cursor
// is next opened on the table.
//
// The record buffer. The cursor holds the current record's values in a buffer. setValue / setText
// change the buffer only; post() writes it. A posted record that breaks the key or a refused value
// returns the error and keeps the buffer exactly as the caller left it (isLocked() stays true), so
// the caller can correct it and post again, or cancelEdits(). Every movement, locate and insert
// posts a changed buffer first; when that post is refused the cursor does not move and the post's
// error is returned (close() posts first too, see there).
//
// Writes need edit mode (edit()); without it they are kState "... is not in edit mode.".
//
// Errors (all as Status values, never exceptions):
//   kKeyViolation  "Key violation: a record with the same Company Name, Phone Number, Type of Job
//                  and Fax Number already exists in MERRIVAN.DB." (names the key fields)
//   kInvalidValue  a value that does not fit its field, naming the field
//   kNotFound      a field name the table does not have; a move past either end (the cursor stays)
//   kState         not in edit mode, no record to change
//   kBusy / kIo    the table is held by another program / the engine failed
//
// State machine (the functions that change state are named):
//   A cursor that exists is open: Session::open makes one (or Cursor::attachedTo another), and it
//   stays open until it is destroyed or consumed by close() / abandon(). A moved-from, closed or
//   abandoned cursor may only be destroyed or assigned to. A holder that may or may not have a
//   cursor keeps a std::optional<Cursor>. While it exists the cursor is in exactly one of:
//     Empty    no stored record and no new one: recNo() 0, fields read blank.
//     OnRecord the buffer holds the stored record identified by its key (keyed) or row (unkeyed).
//     New      insertRecord() / insertAfterRecord() made a blank record that is not stored yet; it
//              counts in recordCount() and stands at the position where it was inserted (before or
//              after the current record, or first in an empty table). post() stores it: a keyed
//              table then moves it to its key place, an unkeyed table keeps it where it was
//              inserted. deleteRecord() or cancelEdits() drops it and returns to the record it was
//              inserted next to (or Empty).
//   Invariants:
//     1. isLocked() <=> the buffer differs from the stored record, or the state is New.
//     2. 1 <= recNo() <= recordCount() whenever the state is not Empty; recNo() 0 iff Empty.
//     3. A failed write leaves the table and the buffer unchanged.
//   Debug builds check them after every post, move, locate, insert and delete, and abort when one
//   does not hold (the sanitizer build of CI is a debug build).
//
// Ownership: move-only; keeps the session's engine alive (the Session object may go first).
// Destroying the cursor (or assigning another over it) posts a changed buffer and ignores a
// refusal: call post() or close() to see it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "merrivan/db/field_type.h"
#include "merrivan/db/value.h"
#include "merrivan/status.h"

namespace merrivan::db {

class Session;

namespace detail {
class CursorImpl;
}

class Cursor {
  public:
    Cursor(Cursor&&) noexcept;
    Cursor& operator=(Cursor&&) noexcept;
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;
    ~Cursor();

    // --- opening and closing ---------------------------------------------------------------
    // A cursor is opened by Session::open (on the first record; see session.h for names and file
    // checks) or by attachedTo.
    //
    // A new cursor on `other`'s table standing on `other`'s current stored record (position and
    // count included; `other`'s unposted changes are not seen). Edit mode is not carried over.
    static Cursor attachedTo(const Cursor& other);
    // Posts a changed buffer, then closes: the cursor is used up either way (std::move(c).close()).
    // A refused post is returned and the unposted changes go with the cursor; a holder that wants
    // to keep them (to correct the record and try again) calls post() first, which keeps the
    // cursor and its buffer when it is refused, and closes only once that took.
    Status close() &&;
    // Closes without posting: unposted changes are dropped (std::move(c).abandon()).
    void abandon() &&;

    // The table's file name as found on disk ("MERRIVAN.DB"), and its structure.
    const std::string& tableName() const;
    const TableDef& definition() const;

    // --- edit mode and the record buffer ----------------------------------------------------
    Status edit();     // enter edit mode
    Status endEdit();  // post, then leave edit mode; a refused post keeps edit mode
    bool isEditing() const;

    // True while the buffer holds unposted changes or a new record ("Locked").
    bool isLocked() const;
    // True while the cursor stands on a New record (not stored yet).
    bool isNew() const;
    // Writes the buffer. Ok (and nothing written) when nothing changed.
    //
    // Lost updates. What another program wrote since the record was read is taken in first: its
    // values show in the fields not changed here, and the post writes only the fields changed
    // here. When it changed a field that was also changed here, or removed the record, nothing is
    // written: kConflict "Another program changed this record in MERRIVAN.DB while you were
    // changing it." (or "... removed this record from ..."), the buffer kept. Then
    // postOverwriting() writes the changes anyway (a removed record is written again as it was,
    // with the changes), and cancelEdits() drops them and shows the stored record (or, for a
    // removed one, the record that followed it). Changes by this program's other cursors are
    // taken in without a conflict.
    Status post();
    Status postOverwriting();
    // Drops the buffer's changes: the stored record shows again; a New record is dropped.
    void cancelEdits();

    // --- fields ------------------------------------------------------------------------------
    // Field access by name, without regard to case. An unknown name is kNotFound naming the field
    // and the table. Reads come from the buffer (so they show unposted changes).
    Result<Value> value(std::string_view field) const;
    Result<std::string> text(std::string_view field) const;  // display text, see value.h
    // Writes into the buffer (needs edit mode and a record: OnRecord or New). The value is checked
    // against the field's type first (see coerceValue / parseFieldText); a refused value leaves the
    // buffer unchanged. Writing the value a field already holds changes nothing.
    Status setValue(std::string_view field, const Value& value);
    Status setText(std::string_view field, std::string_view text);

    // --- records -----------------------------------------------------------------------------
    // Inserts a blank New record before the current one (see the state machine). Needs edit mode.
    Status insertRecord();
    // The same, after the current record (on the last record: a new last record). In a keyed table
    // the two differ only until the post puts the record at its key place.
    Status insertAfterRecord();
    // Writes a new record of `values` (one per field, in field order, each checked as setValue
    // checks it) straight into a keyed table, without moving the cursor or using its buffer: the
    // way to add many records (an import). Needs edit mode, no unposted changes and a transaction
    // the caller has begun; kState otherwise, and for an unkeyed table. A record whose key is
    // taken is kKeyViolation as post() says it, and nothing of it is written. The cursor finds its
    // own record again at its next use.
    Status appendRecord(std::vector<Value> values);
    // Deletes the current record; the cursor then stands on the record that followed it, or on the
    // new last record, or the table is Empty. Needs edit mode.
    Status deleteRecord();

    // --- movement ----------------------------------------------------------------------------
    // Each returns ok when the cursor stands on the asked-for record. On an empty table, or past
    // either end, the cursor stays and kNotFound is returned. next() at the last record and prior()
    // at the first stay there.
    Status first();
    Status last();
    Status next();
    Status prior();
    // Moves to record number n (from 1). kNotFound for n outside 1..recordCount(); the cursor
    // stays.
    Status moveTo(std::int64_t n);

    // Record number of the current record (0 when Empty) and the number of records. On an engine
    // failure they return the last known figures; the next movement reports the failure.
    std::int64_t recNo();
    std::int64_t recordCount();
    // Whether there is no record before / after the current one (both true when Empty). Cheap even
    // when the position is not counted yet.
    bool atFirst();
    bool atLast();
    bool isEmpty();

    // --- locate ------------------------------------------------------------------------------
    // Finds the first record (locateFirst: from record 1; locateNext: from the record after the
    // current one) whose field equals `text`, compared by the field's type: an "A" field compares
    // as the key order does, letter case ignored (no trimming); a "D", "N" or "S" field converts
    // the text to its type first, and text that does not convert matches nothing. Empty text finds
    // a blank field. true: the cursor stands on the match. false: nothing matched, the cursor
    // stays. An unknown field name is an error (kNotFound).
    Result<bool> locateFirst(std::string_view field, std::string_view text);
    Result<bool> locateNext(std::string_view field, std::string_view text);
    // The same with a typed value (blank finds a blank field; a text value is typed text).
    Result<bool> locateFirstValue(std::string_view field, const Value& value);
    Result<bool> locateNextValue(std::string_view field, const Value& value);

    // --- working with other cursors ----------------------------------------------------------
    // Copies `other`'s record (its buffer, so unposted changes too) into this cursor's buffer,
    // field by field by name: every field of this table that `other` has a field of the same name
    // for. Fields without a counterpart keep their values. Needs edit mode and a record; a value
    // that does not fit its field here is kInvalidValue naming it, and then nothing is copied.
    Status copyRecordFrom(const Cursor& other);

  private:
    friend class Session;
    explicit Cursor(std::unique_ptr<detail::CursorImpl> impl);
    Status checked(Status status) const;

    std::unique_ptr<detail::CursorImpl> impl_;
};

}  // namespace merrivan::db
