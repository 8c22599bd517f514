// The record operations of a form with a data model table (see the record model in form.h).
//
// Every operation that leaves the current record first calls leaveRecord(): the focused field's
// typing is committed (changeValue), then a Locked record is posted. A refusal shows the error box
// and returns the error; the form stays on the record with the typing kept.
//
// A new record, once written, is told to the module's onNewRecordWritten handlers.
//
// A new record that nothing was put into (every field blank) is never written: leaving it drops
// it, so a user who pressed Insert twice, or left the blank record of a fresh table, meets no key
// violation for a record they never typed in. The moves then count positions as the user saw
// them, with the dropped record in its place: Page Down from it goes to the record that followed
// it, Page Up to the one before.

#include <algorithm>
#include <string>

#include "checked_operation.h"
#include "field_typing.h"
#include "form_host.h"
#include "form_internals.h"
#include "merrivan/db/cursor.h"
#include "merrivan/form/form.h"
#include "merrivan/form/module.h"
#include "record_model.h"

namespace merrivan::form {
namespace {

constexpr const char* kNotSavedTitle = "Record not saved";
constexpr const char* kChangedTitle = "Record changed";

Status noTable(const Form& form) {
    return Status::error(ErrorCode::kState, "The form " + form.moduleName() + " has no table.");
}

// For the questions a form answers with a figure (atFirst, isEmpty, recordCount...): whether
// the form stands on its table, opening it at the first question. A table that does not open
// reads as empty; the next record verb opens it again and returns why.
bool opens(RecordModel* record) {
    if (record == nullptr)
        return false;
    const Status opened = record->ensureOpen();
    return opened.isOk();
}

}  // namespace

bool Form::hasTable() const {
    return !desc_.table.empty();
}

std::string Form::tableName() const {
    if (record_ && record_->hasCursor())
        return record_->cursor().tableName();
    return desc_.table;
}

Status Form::storeFieldValue(FormObject& object, std::string_view text) {
    RecordModel& rec = *record_;
    if (Status s = rec.ensureOpen(); !s)
        return s;
    db::Cursor& cursor = rec.cursor();
    if (!cursor.isEditing())
        if (Status s = cursor.edit(); !s)
            return s;
    if (Status s = rec.ensureRecord(); !s)
        return s;
    // Judged once, with the object's name in the message; the value is stored as judged.
    auto norm = normaliseValue(object, rec.fieldType(object), text);
    if (!norm)
        return norm.status();
    if (Status s = cursor.setValue(object.fieldName(), norm.value().stored); !s)
        return s;
    FormInternals::editing(object) = false;
    rec.refresh();
    return Status::ok();
}

Status Form::leaveRecord() {
    if (!record_)
        return Status::ok();
    if (focus_)
        if (Status s = host_->commitTyping(*this); !s)
            return s;
    if (!record_->hasCursor())
        return Status::ok();
    if (record_->isBlankNew()) {
        record_->dropBlankNew();
        return Status::ok();
    }
    db::Cursor& c = record_->cursor();
    if (!c.isLocked())
        return Status::ok();
    const bool inserted = c.isNew();
    Status s = c.post();
    if (s.code() == ErrorCode::kConflict) {
        // Another program wrote this record meanwhile: the user decides. No keeps the typing on
        // screen, unwritten (Esc then shows the stored record).
        if (host_->desktop().questionBox(
                kChangedTitle, s.message() + " Write your changes over it?") != Answer::kYes) {
            record_->refresh();
            return s;
        }
        s = c.postOverwriting();
    }
    if (!s) {
        host_->desktop().errorBox(kNotSavedTitle, s.message());
        return s;
    }
    record_->refresh();
    if (inserted && module_)
        for (const RecordWrittenHandler& told : module_->newRecordWrittenHandlers()) told(*this, c);
    return Status::ok();
}

Status Form::readyForRecordVerb(bool commitTyping) {
    if (!open_)
        return closedError();
    if (!hasTable())
        return noTable(*this);
    if (Status s = record_->ensureOpen(); !s)
        return s;
    if (commitTyping && focus_)
        return host_->commitTyping(*this);
    return Status::ok();
}

Status Form::recordOp(Status (*op)(db::Cursor&)) {
    CheckedOperation checked(*this);
    if (Status s = readyForRecordVerb(false); !s)
        return s;
    if (Status s = leaveRecord(); !s)
        return s;
    Status s = op(record_->cursor());
    record_->refresh();
    if (focus_)
        notify(*focus_, Change::kCaret);
    return s;
}

Status Form::moveOp(Status (*op)(db::Cursor&),
                    Result<std::int64_t> (*target)(std::int64_t at, std::int64_t count)) {
    CheckedOperation checked(*this);
    if (Status s = readyForRecordVerb(true); !s)
        return s;
    if (!record_->isBlankNew())
        return recordOp(op);
    // On a blank new record: the move is counted with it, then it is dropped.
    db::Cursor& c = record_->cursor();
    const std::int64_t at = c.recNo();
    Result<std::int64_t> to = target(at, c.recordCount());
    if (!to)
        return to.status();
    if (to.value() == at)
        return Status::ok();
    record_->dropBlankNew();
    Status s = c.moveTo(to.value() > at ? to.value() - 1 : to.value());
    record_->refresh();
    if (focus_)
        notify(*focus_, Change::kCaret);
    return s;
}

Status Form::enterEditMode() {
    CheckedOperation checked(*this);
    // Entering edit mode leaves nothing: what is typed stays where it is, unwritten.
    if (Status s = readyForRecordVerb(false); !s)
        return s;
    db::Cursor& c = record_->cursor();
    if (c.isEditing())
        return Status::ok();
    Status s = c.edit();
    if (s && c.isEmpty())
        record_->refresh();  // the counters of an empty table now read 1 of 1
    return s;
}

Status Form::endEdit() {
    return recordOp([](db::Cursor& c) { return c.isEditing() ? c.endEdit() : Status::ok(); });
}

bool Form::isEditing() const {
    return record_ && record_->hasCursor() && record_->cursor().isEditing();
}

Status Form::insertRecord() {
    Status s = recordOp([](db::Cursor& c) {
        if (!c.isEditing())
            if (Status e = c.edit(); !e)
                return e;
        return c.insertRecord();
    });
    return s;
}

Status Form::deleteRecord() {
    CheckedOperation checked(*this);
    if (Status s = readyForRecordVerb(false); !s)
        return s;
    // The typing in the record that goes is dropped with it.
    if (focus_)
        FormInternals::editing(*focus_) = false;
    db::Cursor& c = record_->cursor();
    if (!c.isEditing())
        if (Status e = c.edit(); !e)
            return e;
    Status s = c.deleteRecord();
    if (!s && s.code() != ErrorCode::kNotFound)
        host_->desktop().errorBox("Record not deleted", s.message());
    record_->refresh();
    return s;
}

Status Form::firstRecord() {
    return moveOp(
        [](db::Cursor& c) { return c.first(); },
        [](std::int64_t, std::int64_t) -> Result<std::int64_t> { return std::int64_t{1}; });
}
Status Form::lastRecord() {
    return moveOp([](db::Cursor& c) { return c.last(); },
                  [](std::int64_t, std::int64_t count) -> Result<std::int64_t> { return count; });
}
Status Form::nextRecord() {
    return moveOp(
        [](db::Cursor& c) {
            if (c.isEmpty() || c.atLast())
                return Status::error(ErrorCode::kNotFound, "This is the last record.");
            return c.next();
        },
        [](std::int64_t at, std::int64_t count) -> Result<std::int64_t> {
            if (at >= count)
                return Status::error(ErrorCode::kNotFound, "This is the last record.");
            return at + 1;
        });
}
Status Form::priorRecord() {
    return moveOp(
        [](db::Cursor& c) {
            if (c.isEmpty() || c.atFirst())
                return Status::error(ErrorCode::kNotFound, "This is the first record.");
            return c.prior();
        },
        [](std::int64_t at, std::int64_t) -> Result<std::int64_t> {
            if (at <= 1)
                return Status::error(ErrorCode::kNotFound, "This is the first record.");
            return at - 1;
        });
}

Status Form::moveToRecord(std::int64_t n) {
    CheckedOperation checked(*this);
    if (Status s = readyForRecordVerb(true); !s)
        return s;
    db::Cursor& c = record_->cursor();
    if (record_->isBlankNew()) {
        // Counted as the user saw it, with the blank new record in its place.
        const std::int64_t at = c.recNo();
        if (n < 1 || n > c.recordCount())
            return Status::error(ErrorCode::kNotFound,
                                 "There is no record " + std::to_string(n) + ".");
        if (n == at)
            return Status::ok();
        record_->dropBlankNew();
        if (n > at)
            --n;
    } else if (Status s = leaveRecord(); !s) {
        return s;
    }
    Status s = c.moveTo(n);
    record_->refresh();
    return s;
}

bool Form::atFirst() const {
    if (!opens(record_.get()))
        return false;
    return !record_->cursor().isEmpty() && record_->cursor().atFirst();
}

bool Form::atLast() const {
    if (!opens(record_.get()))
        return false;
    return !record_->cursor().isEmpty() && record_->cursor().atLast();
}

bool Form::isEmpty() const {
    if (!opens(record_.get()))
        return true;
    return record_->cursor().isEmpty();
}

std::int64_t Form::recordNumber() const {
    if (!opens(record_.get()))
        return 0;
    return record_->cursor().recNo();
}

std::int64_t Form::recordCount() const {
    if (!opens(record_.get()))
        return 0;
    return record_->cursor().recordCount();
}

bool Form::isBlankNewRecord() const {
    return record_ && record_->hasCursor() && record_->isBlankNew();
}

bool Form::isRecordLocked() const {
    if (!record_ || !record_->hasCursor())
        return false;
    if (record_->cursor().isLocked())
        return true;
    return focus_ && FormInternals::editing(*focus_) && focus_->binding() == Binding::kTableField &&
           focus_->value() != record_->bufferText(*focus_);
}

Status Form::postRecord() {
    CheckedOperation checked(*this);
    if (Status s = readyForRecordVerb(true); !s)
        return s;
    // A blank new record is not written; the form stays on it, ready for typing.
    if (record_->isBlankNew())
        return Status::ok();
    return leaveRecord();
}

Status Form::cancelEdits() {
    CheckedOperation checked(*this);
    if (!open_)
        return closedError();
    if (focus_ && FormInternals::editing(*focus_)) {
        FormInternals::editing(*focus_) = false;
        if (focus_->binding() == Binding::kNone) {
            FormInternals::value(*focus_) = FormInternals::committed(*focus_);
            notify(*focus_, Change::kValue);
        }
    }
    if (record_->hasCursor())
        record_->cursor().cancelEdits();
    record_->refresh();
    return Status::ok();
}

Result<bool> Form::locateNext(std::string_view field, std::string_view text) {
    CheckedOperation checked(*this);
    if (Status s = readyForRecordVerb(true); !s)
        return s;
    db::Cursor& c = record_->cursor();
    if (record_->isBlankNew()) {
        // The search starts with the record that followed the dropped one.
        const std::int64_t at = c.recNo();
        record_->dropBlankNew();
        if (c.isEmpty())
            return false;
        Result<bool> found = at <= 1 ? c.locateFirst(field, text) : Result<bool>(false);
        if (at > 1) {
            if (Status s = c.moveTo(at - 1); !s)
                return s;
            found = c.locateNext(field, text);
            // Not found: back where the dropped record stood; failing that, where the search left
            // off.
            if (found && !found.value())
                bestEffort(c.moveTo(std::min(at, c.recordCount())),
                           "failing that, the form stays where the search left off");
        }
        record_->refresh();
        return found;
    }
    if (Status s = leaveRecord(); !s)
        return s;
    Result<bool> found = c.locateNext(field, text);
    record_->refresh();
    return found;
}

Result<db::Cursor> Form::attachCursor() {
    CheckedOperation checked(*this);
    if (Status s = readyForRecordVerb(false); !s)
        return s;
    if (Status s = leaveRecord(); !s)
        return s;
    if (record_->cursor().isEmpty())
        return Status::error(ErrorCode::kNotFound,
                             "The form " + desc_.module + " has no record to attach to.");
    return db::Cursor::attachedTo(record_->cursor());
}

}  // namespace merrivan::form
