/*
 * Turns keys, caret moves and list choices into changes of an object's shown text, and later
 * carries that text into the record or the object's committed value. Typing and deleting go
 * through replaceText, which changes only what is shown and marks the object as being edited.
 * changeValue then normalises the text, raises the change event and stores the result; a list
 * choice goes there at once through commitFocused. The state between calls, such as undo steps,
 * the typing run and the editing and committing marks, is reached through FormInternals. Caret
 * positions count characters, not bytes.
 */
#include "field_editor.h"

#include <algorithm>

#include "field_typing.h"
#include "form_internals.h"
#include "merrivan/form/form.h"
#include "merrivan/form/keys.h"
#include "merrivan/form/object.h"
#include "record_model.h"
#include "text_util.h"

namespace merrivan::form {
namespace {

bool isEditable(const FormObject& o) {
    return o.kind() == ObjectKind::kField || o.kind() == ObjectKind::kList;
}

}  // namespace

// Goes further than canChange: for an object bound to a table field it also makes sure that there
// is a record to write to.
bool FieldEditor::readyForInput(Form& form, FormObject& object) {
    if (object.binding() != Binding::kTableField)
        return true;
    RecordModel& rec = FormInternals::record(form);
    if (!rec.hasCursor() || !rec.cursor().isEditing()) {
        host_.setStatus("The form is not in edit mode: " + displayName(object) +
                        " cannot be changed.");
        return false;
    }
    return rec.ensureRecord().isOk();
}

namespace {

// The selected range [from, to) in characters; empty when nothing is selected.
std::pair<int, int> selection(const FormObject& o) {
    int a = o.selectionAnchor();
    // The caret is held to the end of the present text, in case it stands beyond it.
    int c = std::min(o.caret(), detail::endCaret(o.value()));
    return {std::min(a, c), std::max(a, c)};
}

// The text with the characters [from, to) replaced by `with`.
std::string replaced(const std::string& text, int from, int to, const std::string& with) {
    // Positions are in characters and must be turned into byte offsets before cutting. Replacing
    // [1, 3) of "abcd" with "x" gives "axd"; with from equal to to, the new text is simply
    // inserted.
    size_t b = byteOffset(text, static_cast<size_t>(from));
    size_t e = byteOffset(text, static_cast<size_t>(to));
    return text.substr(0, b) + with + text.substr(e);
}

// An anchor equal to the caret is stored as -1, so an empty selection is stored in one way only.
// Caret 5 with anchor 0 selects five characters; caret 0 with anchor 0 selects nothing.
void setCaret(FormObject& o, int caret, int anchor = -1) {
    FormInternals::caret(o) = caret;
    FormInternals::anchor(o) = anchor == caret ? -1 : anchor;
    FormInternals::notify(o, Change::kCaret);
}

}  // namespace

// With report false the question is silent, which editKey needs because it asks on each key,
// arrows included. Read-only objects and other kinds are turned down without a message in either
// case.
bool FieldEditor::canChange(Form& form, FormObject& object, bool report) {
    if (!isEditable(object) || object.isReadOnly())
        return false;
    if (object.binding() != Binding::kTableField)
        return true;
    RecordModel& rec = FormInternals::record(form);
    if (!rec.hasCursor() || !rec.cursor().isEditing()) {
        if (report)
            host_.setStatus("The form is not in edit mode: " + displayName(object) +
                            " cannot be changed.");
        return false;
    }
    return true;
}

bool FieldEditor::replaceText(Form& form, FormObject& object, std::string next, int caret,
                              bool typing) {
    RecordModel& rec = FormInternals::record(form);
    // The complete new text is judged before anything is touched, so a refusal leaves value, caret
    // and undo steps as they were.
    if (auto why = refuseTyping(object, rec.fieldType(object), next)) {
        host_.setStatus(*why);
        return false;
    }
    std::vector<std::pair<std::string, int>>& undo = FormInternals::undoSteps(object);
    // A run of typed characters shares the step saved at its start: after typing "abc", one undo
    // removes all three. Deleting, or typing over a selection, saves a step of its own.
    if (!typing || !FormInternals::typingRun(object) || object.selectionAnchor() != object.caret())
        undo.emplace_back(object.value(), object.caret());
    FormInternals::typingRun(object) = typing;
    FormInternals::value(object) = std::move(next);
    FormInternals::editing(object) = true;
    FormInternals::notify(object, Change::kValue);
    setCaret(object, caret);
    return true;
}

void FieldEditor::type(Form& form, FormObject& object, const std::string& character) {
    if (object.kind() == ObjectKind::kList) {
        pickByLetter(form, object, character);
        return;
    }
    if (!canChange(form, object, true))
        return;
    RecordModel& rec = FormInternals::record(form);
    if (object.binding() == Binding::kTableField && rec.cursor().isEmpty()) {
        // The first character typed into an empty table starts its record; a table that refuses
        // the new record says why, and the character goes nowhere.
        if (Status s = rec.ensureRecord(); !s) {
            host_.errorBox("Table Error", s.message());
            return;
        }
    }
    // The character takes the place of the selected text, if any.
    auto [from, to] = selection(object);
    // The caret lands after the new character: typing "x" over [1, 3) of "abcd" gives "axd" with
    // the caret at 1 + 1 = 2.
    replaceText(form, object, replaced(object.value(), from, to, character), from + 1, true);
}

void FieldEditor::editKey(Form& form, FormObject& object, int virtualKey, int shiftState) {
    if (object.kind() != ObjectKind::kField)
        return;  // a drop-down list's text is one of its items: nothing to edit in it
    int length = detail::endCaret(object.value());
    int caret = std::min(object.caret(), length);
    RecordModel& rec = FormInternals::record(form);
    // The order matters: canChange has established that there is a cursor before rec.cursor() is
    // asked. In an empty table there is nothing to delete.
    bool canEdit = canChange(form, object, false) &&
                   (object.binding() != Binding::kTableField || !rec.cursor().isEmpty());
    auto [from, to] = selection(object);
    const bool selected = from < to;
    switch (virtualKey) {
        case vk::kBack:
        case vk::kDelete:
            if (!canEdit)
                return;
            // A selection is removed whole by either key. Without one, Backspace at the start and
            // Delete at the end do nothing.
            if (selected) {
                replaceText(form, object, replaced(object.value(), from, to, ""), from, false);
            } else if (virtualKey == vk::kBack && caret > 0) {
                replaceText(form, object, replaced(object.value(), caret - 1, caret, ""), caret - 1,
                            false);
            } else if (virtualKey == vk::kDelete && caret < length) {
                replaceText(form, object, replaced(object.value(), caret, caret + 1, ""), caret,
                            false);
            }
            return;
        default:
            break;
    }
    int next = caret;
    switch (virtualKey) {
        case vk::kLeft:
            next = std::max(0, caret - 1);
            break;
        case vk::kRight:
            next = std::min(length, caret + 1);
            break;
        case vk::kHome:
            next = 0;
            break;
        case vk::kEnd:
            next = length;
            break;
        default:
            return;
    }
    // Moving the caret ends the typing run, so the next character typed saves a new undo step.
    FormInternals::typingRun(object) = false;
    // Shift keeps the anchor and moves only the caret. Without it, Left and Right leave a
    // selection at its edge and ignore next: with [2, 5) selected they go to 2 and 5.
    if ((shiftState & shift::kShift) != 0) {
        setCaret(object, next, object.selectionAnchor());  // the selection grows or shrinks
    } else if (selected && (virtualKey == vk::kLeft || virtualKey == vk::kRight)) {
        setCaret(object, virtualKey == vk::kLeft ? from : to);  // to the selection's edge
    } else {
        setCaret(object, next);
    }
}

void FieldEditor::selectAll(FormObject& object) {
    if (!isEditable(object))
        return;
    FormInternals::typingRun(object) = false;
    int length = detail::endCaret(object.value());
    setCaret(object, length, 0);
}

void FieldEditor::select(FormObject& object, int anchor, int caret) {
    int length = detail::endCaret(object.value());
    FormInternals::typingRun(object) = false;
    // Each end is clamped on its own, and the anchor may lie after the caret; selection() puts
    // them in order.
    setCaret(object, std::clamp(caret, 0, length), std::clamp(anchor, 0, length));
}

void FieldEditor::undo(Form& form, FormObject& object) {
    std::vector<std::pair<std::string, int>>& undo = FormInternals::undoSteps(object);
    if (undo.empty() || !canChange(form, object, true))
        return;
    // The text is moved out before pop_back destroys the entry that held it.
    auto [text, caret] = std::move(undo.back());
    undo.pop_back();
    FormInternals::typingRun(object) = false;
    FormInternals::value(object) = std::move(text);
    // Marks the restored text as an edit, so that commitFocused will take it up like typed text.
    FormInternals::editing(object) = true;
    FormInternals::notify(object, Change::kValue);
    setCaret(object, std::min(caret, detail::endCaret(object.value())));
}

// itemIndex must be a valid index into the items, as it is not checked. commitFocused works on the
// form's focused object, so the choice is stored at once only if that object has the focus.
void FieldEditor::chooseItem(Form& form, FormObject& object, int itemIndex) {
    if (!readyForInput(form, object))
        return;
    FormInternals::value(object) = object.items()[static_cast<size_t>(itemIndex)];
    FormInternals::editing(object) = true;
    FormInternals::caret(object) = detail::endCaret(object.value());
    FormInternals::anchor(object) = -1;
    FormInternals::notify(object, Change::kValue);
    alreadyShown(commitFocused(form));
}

namespace {

// The index of the list's value among its items; -1 when it is none of them.
int itemIndexOf(const FormObject& list) {
    const std::vector<std::string>& items = list.items();
    auto it = std::find(items.begin(), items.end(), list.value());
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

void FieldEditor::pickByLetter(Form& form, FormObject& list, const std::string& character) {
    // The next item after the current one whose first letter is the one typed (letter case
    // ignored), wrapping round; the letter itself is never typed into the list.
    const std::vector<std::string>& items = list.items();
    const int n = static_cast<int>(items.size());
    if (n == 0 || character.size() != 1 || list.isReadOnly())
        return;
    const int at = itemIndexOf(list);
    for (int step = 1; step <= n; ++step) {
        // With three items and the current one at 2, the steps visit 0, 1 and then 2 itself. With
        // no current item the search starts at 0. Coming back to the current item ends the search
        // without choosing it again.
        int i = ((at < 0 ? -1 : at) + step) % n;
        const std::string& item = items[static_cast<size_t>(i)];
        if (!item.empty() && lowerAscii(item[0]) == lowerAscii(character[0])) {
            if (i != at)
                chooseItem(form, list, i);
            return;
        }
    }
}

void FieldEditor::stepItem(Form& form, FormObject& list, int step) {
    const int n = static_cast<int>(list.items().size());
    if (n == 0 || list.isReadOnly())
        return;
    const int at = itemIndexOf(list);
    // Stops at the first and last item instead of wrapping round. If the value is none of the
    // items, the first is chosen whichever way the step goes.
    const int i = at < 0 ? 0 : std::clamp(at + step, 0, n - 1);
    if (i != at)
        chooseItem(form, list, i);
}

void FieldEditor::moveCaret(FormObject& object, int caret) {
    int length = detail::endCaret(object.value());
    FormInternals::typingRun(object) = false;
    setCaret(object, std::clamp(caret, 0, length));
}

// Text that was changed and then typed back to the stored value does not count as typing.
bool FieldEditor::hasTyping(const Form& form) const {
    FormObject* focus = form.focus();
    return focus && FormInternals::editing(*focus) &&
           focus->value() != (focus->binding() == Binding::kTableField
                                  ? FormInternals::record(form).bufferText(*focus)
                                  : FormInternals::committed(*focus));
}

// An ok result does not mean that the value was stored: it is also returned when nothing differs,
// when a handler refuses the change and when the form was closed meanwhile.
Status FieldEditor::changeValue(Form& form, FormObject& object, const std::string& newValue) {
    FormHandle keep = form.shared_from_this();  // a handler may close the form
    RecordModel& rec = FormInternals::record(form);
    const db::FieldType* type = rec.fieldType(object);
    auto normal = normaliseValue(object, type, newValue);
    if (!normal) {
        host_.errorBox("Invalid value", normal.status().message());
        return normal.status();
    }
    std::string old = object.binding() == Binding::kTableField ? rec.bufferText(object)
                                                               : FormInternals::committed(object);
    // Compared after normalising, so another way of writing the same value raises no event; the
    // shown text just returns to the stored form.
    if (normal.value().text == old) {
        FormInternals::editing(object) = false;
        if (object.value() != old) {
            FormInternals::value(object) = old;
            FormInternals::notify(object, Change::kValue);
        }
        return Status::ok();
    }
    // While the handler runs, this mark makes commitFocused return at once for this object, so the
    // same change is not raised again from inside its own event.
    FormInternals::committing(object) = true;
    Event ev = host_.raiseChangeValue(form, object, old, normal.value().text);
    FormInternals::committing(object) = false;
    // After a handler has closed the form, neither the object nor the record is touched any more.
    if (!form.isOpen())
        return Status::ok();
    FormInternals::editing(object) = false;
    if (ev.isDefaultDisabled()) {
        // The change is refused: the field shows its committed value again.
        rec.refresh();
        // An unbound object has its stored value in committed, so its shown text is put back from
        // there.
        if (object.binding() == Binding::kNone &&
            object.value() != FormInternals::committed(object)) {
            FormInternals::value(object) = FormInternals::committed(object);
            FormInternals::notify(object, Change::kValue);
        }
        return Status::ok();
    }
    if (object.binding() == Binding::kTableField) {
        db::Cursor& c = rec.cursor();
        Status s = c.isEditing() ? Status::ok() : c.edit();
        // The field is written only if the cursor is, or could be put, in edit mode. It receives
        // the stored form of the value, while the event and the comparison above use the text
        // form.
        if (s)
            s = c.setValue(object.fieldName(), normal.value().stored);
        if (!s) {
            FormInternals::editing(object) = true;  // keep what was typed
            FormInternals::value(object) = newValue;
            host_.errorBox("Invalid value", s.message());
            return s;
        }
        rec.refresh();
    } else {
        FormInternals::committed(object) = normal.value().text;
        // Notifies only when normalising has changed what is shown.
        if (object.value() != FormInternals::committed(object)) {
            FormInternals::value(object) = FormInternals::committed(object);
            FormInternals::notify(object, Change::kValue);
        }
    }
    return Status::ok();
}

Status FieldEditor::commitFocused(Form& form) {
    FormObject* f = form.focus();
    // With no focus, nothing edited or a commit already under way there is nothing to do, which
    // counts as success.
    if (!f || !FormInternals::editing(*f) || FormInternals::committing(*f))
        return Status::ok();
    return changeValue(form, *f, f->value());
}

}  // namespace merrivan::form
