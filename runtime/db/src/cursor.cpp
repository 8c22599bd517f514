#include "merrivan/db/cursor.h"

#include "cursor_impl.h"
#include "merrivan/db/session.h"

namespace merrivan::db {

using detail::CursorImpl;

namespace {

Status notOpen() {
    return Status::error(ErrorCode::kState, "The table cursor is not open.");
}

const std::string kNoName;
const TableDef kNoTable;

}  // namespace

// A move or an insert or delete: the invariants are checked after it (debug builds).
Status Cursor::checked(Status status) const {
    if (impl_) {
        impl_->checkInvariants();
    }
    return status;
}

Cursor::Cursor() = default;
Cursor::Cursor(Cursor&&) noexcept = default;
Cursor& Cursor::operator=(Cursor&& other) noexcept {
    if (this != &other) {
        if (impl_) {
            bestEffort(impl_->post());  // as the destructor: close() is the call that reports
        }
        impl_ = std::move(other.impl_);
    }
    return *this;
}

Cursor::~Cursor() {
    if (impl_) {
        bestEffort(impl_->post());  // close() is the call that reports a refusal
    }
}

Status Cursor::open(Session& session, std::string_view tableName) {
    Status closed = close();
    if (!closed) {
        return closed;
    }
    // Reading starts while the whole check of the file runs; the cursor's writes wait for it.
    auto table = session.engine()->table(tableName, detail::Engine::Check::kBeforeWrites);
    if (!table) {
        return table.status();
    }
    auto impl = std::make_unique<CursorImpl>(session.engine(), table.value());
    Status started = impl->start();
    if (!started) {
        // A first record that can not be read: the whole check says why, when it finds a fault.
        if (Status whole = session.engine()->awaitCheck(*table.value()); !whole) {
            return whole;
        }
        return started;
    }
    impl_ = std::move(impl);
    return Status::ok();
}

Status Cursor::close() {
    if (!impl_) {
        return Status::ok();
    }
    Status posted = impl_->post();
    if (!posted) {
        return posted;
    }
    impl_.reset();
    return Status::ok();
}

void Cursor::abandon() {
    impl_.reset();
}

bool Cursor::isOpen() const {
    return impl_ != nullptr;
}

const std::string& Cursor::tableName() const {
    return impl_ ? impl_->table().fileName : kNoName;
}

const TableDef& Cursor::definition() const {
    return impl_ ? impl_->table().def : kNoTable;
}

Status Cursor::edit() {
    if (!impl_) {
        return notOpen();
    }
    impl_->editing = true;
    return Status::ok();
}

Status Cursor::endEdit() {
    if (!impl_) {
        return notOpen();
    }
    Status posted = impl_->post();
    if (!posted) {
        return posted;
    }
    impl_->editing = false;
    return Status::ok();
}

bool Cursor::isEditing() const {
    return impl_ && impl_->editing;
}
bool Cursor::isLocked() const {
    return impl_ && impl_->isLocked();
}

bool Cursor::isNew() const {
    return impl_ && impl_->state() == detail::CursorImpl::State::kNew;
}

Status Cursor::post() {
    return impl_ ? impl_->post() : notOpen();
}

Status Cursor::postOverwriting() {
    return impl_ ? impl_->post(true) : notOpen();
}

void Cursor::cancelEdits() {
    if (impl_) {
        impl_->cancelEdits();
    }
}

Result<Value> Cursor::value(std::string_view field) const {
    if (!impl_) {
        return notOpen();
    }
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
    auto v = value(field);
    if (!v) {
        return v.status();
    }
    return formatFieldText(v.value());
}

Status Cursor::setValue(std::string_view field, const Value& value) {
    if (!impl_) {
        return notOpen();
    }
    auto index = impl_->fieldIndex(field);
    if (!index) {
        return index.status();
    }
    Status s = impl_->sync();
    if (!s || !(s = impl_->requireRecordForWrite())) {
        return s;
    }
    return impl_->setValueAt(index.value(), value);
}

Status Cursor::setText(std::string_view field, std::string_view text) {
    if (!impl_) {
        return notOpen();
    }
    auto index = impl_->fieldIndex(field);
    if (!index) {
        return index.status();
    }
    const FieldDef& f = impl_->table().def.fields[static_cast<std::size_t>(index.value())];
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
    return impl_ ? impl_->appendRecord(std::move(values)) : notOpen();
}

Status Cursor::insertRecord() {
    return checked(impl_ ? impl_->insertRecord(false) : notOpen());
}
Status Cursor::insertAfterRecord() {
    return checked(impl_ ? impl_->insertRecord(true) : notOpen());
}
Status Cursor::deleteRecord() {
    return checked(impl_ ? impl_->deleteRecord() : notOpen());
}
Status Cursor::first() {
    return checked(impl_ ? impl_->first() : notOpen());
}
Status Cursor::last() {
    return checked(impl_ ? impl_->last() : notOpen());
}
Status Cursor::next() {
    return checked(impl_ ? impl_->next() : notOpen());
}
Status Cursor::prior() {
    return checked(impl_ ? impl_->prior() : notOpen());
}
Status Cursor::moveTo(std::int64_t n) {
    return checked(impl_ ? impl_->moveTo(n) : notOpen());
}

std::int64_t Cursor::recNo() {
    return impl_ ? impl_->recNo() : 0;
}
std::int64_t Cursor::recordCount() {
    return impl_ ? impl_->recordCount() : 0;
}
bool Cursor::atFirst() {
    return !impl_ || impl_->atEnd(true);
}
bool Cursor::atLast() {
    return !impl_ || impl_->atEnd(false);
}
bool Cursor::isEmpty() {
    return recordCount() == 0;
}

Result<bool> Cursor::locateFirst(std::string_view field, std::string_view text) {
    return locateFirstValue(field, Value(std::string(text)));
}

Result<bool> Cursor::locateNext(std::string_view field, std::string_view text) {
    return locateNextValue(field, Value(std::string(text)));
}

Result<bool> Cursor::locateFirstValue(std::string_view field, const Value& value) {
    if (!impl_) {
        return notOpen();
    }
    auto index = impl_->fieldIndex(field);
    if (!index) {
        return index.status();
    }
    Result<bool> found = impl_->locate(index.value(), value, true);
    impl_->checkInvariants();
    return found;
}

Result<bool> Cursor::locateNextValue(std::string_view field, const Value& value) {
    if (!impl_) {
        return notOpen();
    }
    auto index = impl_->fieldIndex(field);
    if (!index) {
        return index.status();
    }
    Result<bool> found = impl_->locate(index.value(), value, false);
    impl_->checkInvariants();
    return found;
}

Status Cursor::attach(const Cursor& other) {
    if (!other.impl_) {
        return Status::error(ErrorCode::kState, "The cursor to attach to is not open.");
    }
    if (&other == this) {
        return Status::ok();
    }
    Status closed = close();
    if (!closed) {
        return closed;
    }
    impl_ = CursorImpl::attachedTo(*other.impl_);
    return Status::ok();
}

Status Cursor::copyRecordFrom(const Cursor& other) {
    if (!impl_) {
        return notOpen();
    }
    if (!other.impl_) {
        return Status::error(ErrorCode::kState, "The cursor to copy from is not open.");
    }
    Status s = impl_->sync();
    if (!s || !(s = impl_->requireRecordForWrite())) {
        return s;
    }
    const TableDef& mine = impl_->table().def;
    const TableDef& theirs = other.impl_->table().def;
    const bool otherHasRecord = other.impl_->state() != CursorImpl::State::kEmpty;
    std::vector<Value> values = impl_->values();
    for (std::size_t i = 0; i < mine.fields.size(); ++i) {
        auto j = theirs.indexOf(mine.fields[i].name);
        if (j) {
            values[i] = otherHasRecord ? other.impl_->valueAt(*j) : Value();
        }
    }
    return impl_->setAll(values);
}

}  // namespace merrivan::db
