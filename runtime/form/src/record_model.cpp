/*
 * Ties one table cursor to the bound objects of a form. The cursor's record buffer is the source:
 * refresh() copies it into the objects' values and sends a notice for each that differs. Nothing
 * is shown until ensureOpen() has succeeded, and the members that change or replace the record end
 * by refreshing. Text being typed stays in its object and out of the buffer, so refresh() passes
 * over it, and writeBack() has to move it across before posting.
 */
#include "record_model.h"

#include "form_internals.h"
#include "merrivan/db/session.h"
#include "merrivan/form/object.h"
#include "text_util.h"

namespace merrivan::form {
namespace {

ValueType valueTypeOf(const db::FieldType& t) {
    switch (t.kind) {
        case db::FieldKind::kAlpha:
            return ValueType::kText;
        case db::FieldKind::kDate:
            return ValueType::kDate;
        case db::FieldKind::kNumber:
            return ValueType::kNumber;
        case db::FieldKind::kShort:
            return ValueType::kSmallInt;
    }
    return ValueType::kText;
}

// Puts an object before those inside it. The list is built once, in the constructor, and holds
// plain pointers, so the objects must outlive the model and later additions to the tree would not
// be seen.
void collect(FormObject& o, std::vector<FormObject*>& out) {
    out.push_back(&o);
    for (const auto& c : o.children()) collect(*c, out);
}

}  // namespace

RecordModel::RecordModel(const FormDescription& form, FormObject& page, db::Session& session,
                         Notify notify)
    : form_(form), session_(session), notify_(std::move(notify)) {
    collect(page, objects_);
}

Status RecordModel::ensureOpen() {
    if (cursor_)
        return Status::ok();
    const std::string& table = form_.table;
    if (table.empty())
        return Status::error(ErrorCode::kState, "The form " + form_.module + " has no table.");
    Result<db::Cursor> opened = session_.open(table);
    if (!opened)
        return opened.status();
    const db::Cursor& c = opened.value();
    const db::TableDef& def = c.definition();
    // The checks work on the local result, and cursor_ is set after they have all passed. A
    // missing field therefore leaves the form without a cursor, and the next call starts over.
    for (FormObject* o : objects_) {
        if (o->binding() != Binding::kTableField)
            continue;
        auto index = def.indexOf(o->fieldName());
        if (!index) {
            // The fresh cursor changed nothing: it closes with nothing to write.
            return Status::error(ErrorCode::kNotFound,
                                 form_.fileName + ": " +
                                     (o->name().empty() ? "an object" : o->name()) +
                                     " is bound to the field \"" + o->fieldName() + "\", which " +
                                     c.tableName() + " does not have.");
        }
        const db::FieldType& t = def.fields[static_cast<size_t>(*index)].type;
        // A type stated in the form description wins over the table's. Otherwise an alpha field of
        // size 20 gives kText with length 20, and the other kinds give length 0.
        if (!o->description().typeStated) {
            FormInternals::setType(*o, valueTypeOf(t),
                                   t.kind == db::FieldKind::kAlpha ? t.size : 0);
        }
    }
    cursor_.emplace(std::move(opened).value());
    refresh();
    return Status::ok();
}

Status RecordModel::ensureRecord() {
    if (!cursor_ || !cursor_->isEmpty())
        return Status::ok();
    // Edit mode comes first, and a refusal is returned before anything is inserted.
    if (!cursor_->isEditing())
        if (Status s = cursor_->edit(); !s)
            return s;
    Status s = cursor_->insertRecord();
    // Runs even when the insert failed, so the objects show whatever the cursor now holds.
    refresh();
    return s;
}

bool RecordModel::isBlankNew() const {
    if (!cursor_ || !cursor_->isNew())
        return false;
    for (const db::FieldDef& f : cursor_->definition().fields) {
        auto v = cursor_->value(f.name);
        // A value that can not be read counts as filled, so a doubtful record is not taken for
        // blank and dropped.
        if (!v || !v.value().isBlank())
            return false;
    }
    return true;
}

void RecordModel::dropBlankNew() {
    if (!isBlankNew())
        return;
    cursor_->cancelEdits();
    refresh();
}

const db::FieldType* RecordModel::fieldType(const FormObject& object) const {
    if (!cursor_ || object.binding() != Binding::kTableField)
        return nullptr;
    const db::TableDef& def = cursor_->definition();
    auto index = def.indexOf(object.fieldName());
    if (!index)
        return nullptr;
    // Points into the cursor's own table definition, so it must not be kept beyond the cursor.
    return &def.fields[static_cast<size_t>(*index)].type;
}

std::string RecordModel::bufferText(const FormObject& object) const {
    if (!cursor_)
        return "";
    auto t = cursor_->text(object.fieldName());
    return t ? t.value() : std::string();
}

// Uses cursor_ without a test; the caller makes sure there is one, as refresh() does at its start.
bool RecordModel::showsBlankFirst() const {
    return cursor_->isEditing() && cursor_->isEmpty();
}

void RecordModel::refresh() {
    if (!cursor_)
        return;
    for (FormObject* o : objects_) {
        std::string text;
        switch (o->binding()) {
            case Binding::kNone:
                continue;
            case Binding::kTableField:
                // The user's unfinished typing must not be overwritten by the stored text.
                if (FormInternals::editing(*o))
                    continue;
                text = bufferText(*o);
                break;
            // An empty table in edit mode shows the record typing would start (ensureRecord) as
            // record 1 of 1, as a new table's first blank record shows: one rule whether or not
            // that blank record has been made yet.
            case Binding::kRecordNumber:
                text = showsBlankFirst() ? "1" : std::to_string(cursor_->recNo());
                break;
            case Binding::kRecordCount:
                text = showsBlankFirst() ? "1" : std::to_string(cursor_->recordCount());
                break;
        }
        // Equal text is left alone, so repeated refreshes send no notices and do not disturb the
        // caret or the undo steps.
        if (o->value() != text) {
            FormInternals::value(*o) = std::move(text);
            if (o->hasFocus()) {
                // Another record, or the value as stored: its whole text selected, as on entry.
                FormInternals::caret(*o) = 0;
                // For "Smith" the caret is 0 and the anchor 5. The undo steps go as well, since
                // they belong to the text just replaced.
                FormInternals::anchor(*o) = detail::endCaret(o->value());
                FormInternals::undoSteps(*o).clear();
                FormInternals::typingRun(*o) = false;
            } else if (o->caret() > detail::endCaret(o->value())) {
                // Without the focus the caret is merely pulled back into the new text: 9 becomes 4
                // when 4 characters remain.
                FormInternals::caret(*o) = detail::endCaret(o->value());
            }
            notify_(*o, Change::kValue);
        }
    }
}

void RecordModel::reread() {
    // A locked cursor is taken to hold unposted changes, as in writeBack(), and reading again
    // would lose them.
    if (!cursor_ || cursor_->isLocked())
        return;
    // Noted now because the cursor is replaced below; edit mode is asked for again on the new one.
    bool editing = cursor_->isEditing();
    if (cursor_->recNo() > 0) {
        cursor_ = db::Cursor::attachedTo(*cursor_);
    } else {
        // Empty before: stand on the first record again.
        std::string table = cursor_->tableName();
        // The table name was copied first, since the cursor it came from is gone after this.
        close();
        Result<db::Cursor> opened = session_.open(table);
        if (!opened) {
            bestEffort(opened,
                       "the form has no cursor now: its next record verb opens the table "
                       "again and returns why it does not open");
            return;
        }
        cursor_.emplace(std::move(opened).value());
    }
    if (editing)
        bestEffort(cursor_->edit(), "the next write of this record meets a refusal again");
    refresh();
}

std::vector<std::string> RecordModel::writeBack(FormObject* focused) {
    std::vector<std::string> lost;
    if (!cursor_)
        return lost;
    const std::string table = cursor_->tableName();
    // The typing goes into the buffer before the steps below, so that the blank test and the copy
    // of the record both take it into account. Text the field refuses is reported at once, as the
    // buffer does not hold it.
    if (focused && FormInternals::editing(*focused) && focused->binding() == Binding::kTableField &&
        cursor_->isEditing() && !cursor_->setText(focused->fieldName(), focused->value()))
        lost.push_back(table + ": " + focused->fieldName() + ": " + focused->value());
    if (isBlankNew())
        cursor_->cancelEdits();
    const bool changed = cursor_->isLocked();
    // Has to be filled before the close, which uses up the cursor and its buffer.
    std::vector<std::string> record;  // what the buffer holds, should the post be refused
    if (changed)
        for (FormObject* o : objects_)
            if (o->binding() == Binding::kTableField && !bufferText(*o).empty())
                record.push_back(table + ": " + o->fieldName() + ": " + bufferText(*o));
    Status closed = std::move(*cursor_).close();
    cursor_.reset();
    if (!closed && changed)
        lost.insert(lost.begin(), record.begin(), record.end());
    return lost;
}

void RecordModel::close() {
    if (!cursor_)
        return;
    std::move(*cursor_).abandon();
    cursor_.reset();
}

}  // namespace merrivan::form
