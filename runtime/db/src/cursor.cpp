/*
 * Forwards each public cursor call to the CursorImpl it owns, which holds the position, the record
 * and the edit state. Field access by name first resolves the name to an index, then syncs, and a
 * write also needs a record to write to. Moves, inserts and deletes pass through checked(). Once a
 * cursor is moved from, closed or abandoned its impl_ is null, and it may then only be destroyed
 * or assigned to, because the other calls use impl_ without a test.
 */
#include "merrivan/db/cursor.h"

#include "cursor_impl.h"

namespace merrivan::db {

using detail::CursorImpl;

// A move or an insert or delete: the invariants are checked after it (debug builds).
Status Cursor::checked(Status status) const {
    // The operation has already run when its status arrives here, so the state is checked after a
    // failure too.
    impl_->checkInvariants();
    return status;
}

Cursor::Cursor(std::unique_ptr<CursorImpl> impl) : impl_(std::move(impl)) {}
Cursor::Cursor(Cursor&&) noexcept = default;
Cursor& Cursor::operator=(Cursor&& other) noexcept {
    if (this != &other) {
        // The record held so far is posted before its impl is replaced, since nothing could reach
        // it afterwards.
        if (impl_) {
            bestEffort(impl_->post(), "as the destructor: close() is the call that reports");
        }
        impl_ = std::move(other.impl_);
    }
    return *this;
}

Cursor::~Cursor() {
    // Null after a move, close() or abandon(): nothing is left to post.
    if (impl_) {
        bestEffort(impl_->post(), "close() is the call that reports a refusal");
    }
}

Cursor Cursor::attachedTo(const Cursor& other) {
    return Cursor(CursorImpl::attachedTo(*other.impl_));
}

Status Cursor::close() && {
    Status posted = impl_->post();
    // Dropped even when the post was refused, so the destructor does not try the same record
    // again.
    impl_.reset();
    return posted;
}

void Cursor::abandon() && {
    // With impl_ null the destructor skips its post.
    impl_.reset();
}

const std::string& Cursor::tableName() const {
    return impl_->table().fileName;
}

const TableDef& Cursor::definition() const {
    return impl_->table().def;
}

Status Cursor::edit() {
    impl_->editing = true;
    return Status::ok();
}

Status Cursor::endEdit() {
    Status posted = impl_->post();
    // A refused post leaves edit mode on, with the error returned to the caller.
    if (!posted) {
        return posted;
    }
    impl_->editing = false;
    return Status::ok();
}

bool Cursor::isEditing() const {
    return impl_->editing;
}
bool Cursor::isLocked() const {
    return impl_->isLocked();
}

bool Cursor::isNew() const {
    return impl_->state() == detail::CursorImpl::State::kNew;
}

Status Cursor::post() {
    return impl_->post();
}

Status Cursor::postOverwriting() {
    return impl_->post(true);
}

void Cursor::cancelEdits() {
    impl_->cancelEdits();
}

Result<Value> Cursor::value(std::string_view field) const {
    auto index = impl_->fieldIndex(field);
    if (!index) {
        return index.status();
    }
    // Another cursor's writes show in the fields this cursor has not changed.
    Status synced = impl_->sync();
    if (!synced) {
        return synced;
    }
    return impl_->valueAt(index.value());
}

Result<std::string> Cursor::text(std::string_view field) const {
    // Goes through value(), so the text also reflects a fresh sync; a blank field gives "".
    auto v = value(field);
    if (!v) {
        return v.status();
    }
    return formatFieldText(v.value());
}

Status Cursor::setValue(std::string_view field, const Value& value) {
    auto index = impl_->fieldIndex(field);
    if (!index) {
        return index.status();
    }
    Status s = impl_->sync();
    // The record is required only if the sync succeeded, and s ends up holding whichever step
    // failed.
    if (!s || !(s = impl_->requireRecordForWrite())) {
        return s;
    }
    return impl_->setValueAt(index.value(), value);
}

Status Cursor::setText(std::string_view field, std::string_view text) {
    auto index = impl_->fieldIndex(field);
    if (!index) {
        return index.status();
    }
    const FieldDef& f = impl_->table().def.fields[static_cast<std::size_t>(index.value())];
    // Parsed before the record is touched: "2/30/1993" for a "D" field returns kInvalidValue with
    // no sync and no write.
    auto parsed = parseFieldText(f.type, text, f.name);
    if (!parsed) {
        return parsed.status();
    }
    Status s = impl_->sync();
    if (!s || !(s = impl_->requireRecordForWrite())) {
        return s;
    }
    return impl_->setValueAt(index.value(), parsed.value());
}

Status Cursor::appendRecord(std::vector<Value> values) {
    return impl_->appendRecord(std::move(values));
}

Status Cursor::insertRecord() {
    return checked(impl_->insertRecord(false));
}
Status Cursor::insertAfterRecord() {
    return checked(impl_->insertRecord(true));
}
Status Cursor::deleteRecord() {
    return checked(impl_->deleteRecord());
}
Status Cursor::first() {
    return checked(impl_->first());
}
Status Cursor::last() {
    return checked(impl_->last());
}
Status Cursor::next() {
    return checked(impl_->next());
}
Status Cursor::prior() {
    return checked(impl_->prior());
}
Status Cursor::moveTo(std::int64_t n) {
    return checked(impl_->moveTo(n));
}

std::int64_t Cursor::recNo() {
    return impl_->recNo();
}
std::int64_t Cursor::recordCount() {
    return impl_->recordCount();
}
bool Cursor::atFirst() {
    // The flag picks the end to test: true the first record, false the last.
    return impl_->atEnd(true);
}
bool Cursor::atLast() {
    return impl_->atEnd(false);
}
bool Cursor::isEmpty() {
    return recordCount() == 0;
}

Result<bool> Cursor::locateFirst(std::string_view field, std::string_view text) {
    // The text is passed on unparsed as a text value; an empty text becomes a blank, so the search
    // is for a blank field.
    return locateFirstValue(field, Value(std::string(text)));
}

Result<bool> Cursor::locateNext(std::string_view field, std::string_view text) {
    return locateNextValue(field, Value(std::string(text)));
}

Result<bool> Cursor::locateFirstValue(std::string_view field, const Value& value) {
    auto index = impl_->fieldIndex(field);
    if (!index) {
        return index.status();
    }
    Result<bool> found = impl_->locate(index.value(), value, true);
    // Called directly because checked() takes a Status and this result also carries whether a
    // record was found.
    impl_->checkInvariants();
    return found;
}

Result<bool> Cursor::locateNextValue(std::string_view field, const Value& value) {
    auto index = impl_->fieldIndex(field);
    if (!index) {
        return index.status();
    }
    Result<bool> found = impl_->locate(index.value(), value, false);
    impl_->checkInvariants();
    return found;
}

Status Cursor::copyRecordFrom(const Cursor& other) {
    Status s = impl_->sync();
    if (!s || !(s = impl_->requireRecordForWrite())) {
        return s;
    }
    const TableDef& mine = impl_->table().def;
    const TableDef& theirs = other.impl_->table().def;
    const bool otherHasRecord = other.impl_->state() != CursorImpl::State::kEmpty;
    // Starting from this record's own values keeps every field that has no namesake in the other
    // table.
    std::vector<Value> values = impl_->values();
    for (std::size_t i = 0; i < mine.fields.size(); ++i) {
        // Fields pair by name, not position: from (City, Name, Fax) into (Name, City, Phone), Name
        // and City are copied, Phone stays and Fax is ignored.
        auto j = theirs.indexOf(mine.fields[i].name);
        if (j) {
            // When the other cursor has no record, the shared fields are blanked.
            values[i] = otherHasRecord ? other.impl_->valueAt(*j) : Value();
        }
    }
    return impl_->setAll(values);
}

}  // namespace merrivan::db
