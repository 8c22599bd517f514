#pragma once
// The record behind a form with a data model table: the form's own table cursor, and the link
// between the cursor's record buffer and the bound objects (their values, their types, the
// counter fields). The record operations themselves are Form members (form_records.cpp).
//
// The cursor is opened at the first record verb (ensureOpen), not with the form: a form may have
// no cursor (before its first record verb, after close(), or when its table would not open; the
// next verb tries again and returns why). Every member but ensureOpen and cursor() reads "no
// cursor" as "nothing to show or write".

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "merrivan/db/cursor.h"
#include "merrivan/db/field_type.h"
#include "merrivan/form/desktop.h"
#include "merrivan/form/fdl.h"
#include "merrivan/status.h"

namespace merrivan::form {

class FormObject;

class RecordModel {
  public:
    // What the form shows changing (a bound object's value) goes to `notify`, which tells the
    // desktop.
    using Notify = std::function<void(const FormObject& object, Change what)>;

    // The record of the form `form` describes, whose objects are `page` and those inside it;
    // `session` holds its table (the runtime's session).
    RecordModel(const FormDescription& form, FormObject& page, db::Session& session, Notify notify);

    bool hasCursor() const { return cursor_.has_value(); }
    // Opens the cursor on the form's table when there is none yet, takes the bound objects' types
    // from the table and checks that every bound field exists. Errors name the FDL file; the form
    // then has no cursor.
    Status ensureOpen();
    // Precondition: hasCursor().
    db::Cursor& cursor() const { return *cursor_; }

    // The table field type of a bound object; nullptr when unbound or the table is not open.
    const db::FieldType* fieldType(const FormObject& object) const;
    // The stored (buffer) text of a bound object's field.
    std::string bufferText(const FormObject& object) const;

    // True while the record is a new one that nothing was put into: every field blank. Such a
    // record is never written; leaving it drops it.
    bool isBlankNew() const;
    // Drops a blank new record: the cursor stands on the record it was inserted next to.
    void dropBlankNew();

    // A form in edit mode on an empty table starts a new blank record when the user (or a handler)
    // first puts a value into it, as if Insert had been pressed.
    Status ensureRecord();
    // Shows the cursor's record in every bound object that is not being typed into, and the
    // counters; sends change notices for what changed.
    void refresh();
    // Reads the current record again from the table (another form may have written it).
    void reread();
    // Closes the cursor without posting (the form posted before): the form has none.
    void close();
    // Last chance when the program goes: the focused object's typing into the buffer, then post and
    // close. Nobody is left to tell of a refusal: what the table did not take comes back as lines
    // "TABLE: Field: text" (the focused field's text it refused; every field of a record it
    // refused to write), for the runtime to keep.
    std::vector<std::string> writeBack(FormObject* focused);

  private:
    // The table is empty and the form in edit mode: the counters show record 1 of 1.
    bool showsBlankFirst() const;

    const FormDescription& form_;
    std::vector<FormObject*> objects_;  // the page and every object inside it, in object order
    db::Session& session_;
    Notify notify_;
    mutable std::optional<db::Cursor> cursor_;  // none until ensureOpen, and after close()
};

}  // namespace merrivan::form
