#pragma once
// An open form: its objects, variables, window, record and the operations handlers call.
//
// Ownership: the Runtime owns open forms; Runtime::openForm hands out a FormHandle (shared), so
// a handler may keep a form after it closed ("close F" on a form that closed itself): every
// operation on a closed form is kState "The form … is closed." and changes nothing. The form owns
// its objects, its record and the state its module keeps for it (form_state.h, state<S>()).
//
// The record model (forms with a data model table): the form stands on one record of its table
// through its own table cursor (runtime/db). Typing goes into the focused field; the value is
// committed to the record when the field is left, when the record is posted, or when it is left.
// A changed record is written when it is left — by a move, an insert, a delete of another
// record, or the form closing — and on formReturn. A new record that nothing was put into (every
// field blank) is never written: leaving it drops it, posting it writes nothing. When a record
// cannot be written (a key violation, a value the table refuses), the runtime shows an error box,
// the form stays on the record (a closing form stays open) and everything the user typed is kept;
// the operation returns the error. Moves that cannot happen (next at the last record, an empty
// table, a number out of range) return kNotFound without a box. The counter fields (bind
// record-number / record-count) are kept current by every operation.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "merrivan/form/desktop.h"
#include "merrivan/form/fdl.h"
#include "merrivan/form/form_state.h"
#include "merrivan/form/object.h"
#include "merrivan/form/value.h"
#include "merrivan/form/variables.h"
#include "merrivan/status.h"

namespace merrivan::db {
class Cursor;
}

namespace merrivan::form {

class Runtime;
class FormHost;
class RecordModel;
class FormModule;
struct SpokenText;
struct HandlerTable;

class Form : public std::enable_shared_from_this<Form> {
  public:
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    ~Form();

    Runtime& runtime() const { return *runtime_; }
    const FormDescription& description() const { return desc_; }
    const std::string& moduleName() const { return desc_.module; }
    const std::string& name() const { return desc_.name; }  // the form object's name

    // --- objects
    // -----------------------------------------------------------------------------------
    FormObject& page() { return *page_; }
    const FormObject& page() const { return *page_; }
    // The first object named `name` (any case) in object order, or a path "btnOK.btnUp";
    // nullptr when there is none.
    FormObject* object(std::string_view name) const;
    // Every object in object order (depth first), the page first.
    std::vector<FormObject*> allObjects() const;
    // What a screen reader says of `object` beyond its description (FormModule::describe), or
    // nullptr when the form's module says nothing of it.
    const SpokenText* spokenText(const FormObject& object) const;

    Variables& vars() { return vars_; }
    // The state the form's module keeps for it (form_state.h, FormModule::keepsState<State>).
    // Asking for any other type than the one the module keeps is a programming error: the program
    // stops, naming the form.
    template <typename State>
    State& state() {
        if (auto* s = dynamic_cast<State*>(state_.get()))
            return *s;
        stopWithoutState();
    }

    // --- the window
    // ----------------------------------------------------------------------------------
    const Rect& window() const { return desc_.window; }
    // nullopt: a window without a title.
    const std::optional<std::string>& title() const { return title_; }
    Status setTitle(std::string title);
    Status hide();
    Status show();
    bool isHidden() const { return hidden_; }

    // --- life and the modal wait
    // ------------------------------------------------------------------------
    bool isOpen() const { return open_; }
    // True while this form waits for another (it takes no input meanwhile).
    bool isWaiting() const { return waiting_ > 0; }
    // Runs the desktop's loop (nested when called from a handler) until this form returns a value
    // (formReturn) or closes. The calling form, if any (the one whose handler is running), takes no
    // input meanwhile. Returns the returned value (blank when the form closed without one).
    // kState when the form is closed already, or when the loop ended first (the program quit, or a
    // scripted desktop ran out of input).
    Result<Value> wait();
    // Hands `value` to the form's waiting caller without closing. A Locked record is written first
    // (so the caller reads what was typed); when it cannot be, the error box is shown, nothing is
    // returned and the error comes back.
    Status formReturn(Value value);
    // Closes the form: writes a Locked record (refused → error box, the form stays open), runs the
    // close event (a handler may disableDefault to keep the form open: kState "… stays open"), then
    // the window goes and a waiting caller resumes. Closing a closed form is kState.
    Status close();

    // --- focus, buttons, keys
    // -------------------------------------------------------------------------
    FormObject* focus() const { return focus_; }
    // Moves the focus as a click would: the focused field's typing is committed (changeValue; an
    // invalid value → error box, focus stays, error returned), removeFocus, then arrive on
    // `object`.
    Status moveFocus(FormObject& object);
    // Presses a button or any object by name: its pushButton event runs as for a click (pre-filter
    // pass, handlers, default toggle). kNotFound naming the object when there is none.
    Status pressButton(std::string_view objectName);
    Status pressButton(FormObject& object);
    // A synthetic key press bound for the form itself (character code, Windows virtual key,
    // shift state; 8 = Ctrl), handled as if typed: keyPhysical, then its default action (a
    // non-zero character types it into the focused field).
    Status sendKey(int character, int virtualKey, int shiftState);

    // --- the record
    // --------------------------------------------------------------------------------------- The
    // verbs are the table cursor's (db::Cursor), naming the record where a form has other things of
    // the same name: first → firstRecord, post → postRecord, moveTo → moveToRecord, isLocked →
    // isRecordLocked, recNo → recordNumber; edit → enterEditMode, and endEdit, isEditing and
    // cancelEdits as they are.
    bool hasTable() const;
    // The table's file name ("MERRIVAN.DB"); "" without a table.
    std::string tableName() const;

    // Edit mode: the user can type into bound fields; entering it writes nothing. Without a table:
    // kState.
    Status enterEditMode();
    Status endEdit();  // writes a Locked record first
    bool isEditing() const;

    Status insertRecord();  // a new blank record before the current one; becomes current
    Status deleteRecord();  // the current record; the next (or new last) becomes current
    Status firstRecord();
    Status lastRecord();
    Status nextRecord();
    Status priorRecord();
    Status moveToRecord(std::int64_t n);  // n from 1
    bool atFirst() const;
    bool atLast() const;
    bool isEmpty() const;
    std::int64_t recordNumber() const;  // 0 when empty
    std::int64_t recordCount() const;

    // "Locked": the record has unposted changes (typing included) or is a new record.
    bool isRecordLocked() const;
    // The record on screen is a new one with every field blank (typing not yet committed aside):
    // it is never written, and leaving it drops it.
    bool isBlankNewRecord() const;
    // Writes the record now (commits the focused field's typing first). Refused → error box.
    // A blank new record is not written (ok, the form stays on it).
    Status postRecord();
    // Drops the record's unposted changes and the focused field's typing (Esc's default action).
    Status cancelEdits();

    // From the record after the current one, the next record whose `field` equals `text` (the
    // table engine's comparison); found → the form moves there and true; none → false, the form
    // stays. An unknown field is kNotFound.
    Result<bool> locateNext(std::string_view field, std::string_view text);

    // A new cursor on the form's table standing on the form's current record (a Locked record is
    // written first, so the cursor sees what is on screen). Errors: no table, the table does not
    // open, an empty table (kNotFound), a refused post (its error box shown).
    Result<db::Cursor> attachCursor();

    // --- invariants
    // ------------------------------------------------------------------------------------
    // What holds of an open or closed form between any two operations, each by its name:
    //   "focus on the page"          focus() is nullptr or an object of this form (its page or
    //                                one inside it); a closed form has no focus.
    //   "on the desktop only when open"  the desktop knows the form (formOpened sent, formClosed
    //                                not yet) only while it is open.
    //   "a locked record only with a locked cursor"  the record's changes are held only by the
    //                                form's own cursor, in edit mode (an unposted or a new
    //                                record), and by the focused field's typing; no other object
    //                                holds typing, and typing for the record needs the form to
    //                                have its cursor.
    //   "a modal wait only while shown"  isWaiting() only while the form is open and on the
    //                                desktop.
    // Ok, or kState naming the first that does not hold and how: "The form MVMAIN breaks its
    // invariant "focus on the page": ...". A build with MERRIVAN_FORM_CHECKS (Debug builds and
    // the tests') checks them after every operation of the runtime and stops the program with that
    // message when one does not hold.
    Status checkInvariants() const;

  private:
    friend class FormInternals;  // the runtime's own access (src/form_internals.h)
    Form(Runtime& runtime, FormHost& host, FormDescription desc, const FormModule* module);
    // Sends objectChanged once the desktop knows the form.
    void notify(const FormObject& object, Change what);
    Status closedError() const;
    [[noreturn]] void stopWithoutState() const;
    // Commits the focused field's typing and writes a Locked record; refused → error box.
    Status leaveRecord();
    // A handler's value for a bound object, into the record (FormObject::setValue).
    Status storeFieldValue(FormObject& object, std::string_view text);
    Status recordOp(Status (*op)(db::Cursor&));
    // What every record verb checks first: the form is open, has a table whose cursor is open,
    // and, with `commitTyping`, the focused field's typing is committed to the record.
    Status readyForRecordVerb(bool commitTyping);
    // A move: `op` on the cursor, or, on a blank new record, to the record number `target` gives
    // (counted with the new record, which is then dropped).
    Status moveOp(Status (*op)(db::Cursor&),
                  Result<std::int64_t> (*target)(std::int64_t at, std::int64_t count));

    Runtime* runtime_;
    FormHost* host_;  // the runtime, as the form reaches it (form_host.h)
    FormDescription desc_;
    const FormModule* module_;
    std::unique_ptr<FormObject> page_;
    std::vector<FormObject*> tabOrder_;
    std::unique_ptr<HandlerTable> handlers_;
    std::unique_ptr<RecordModel> record_;
    std::unique_ptr<FormState> state_;  // the module's (form_state.h); nullptr when it keeps none
    Variables vars_;
    std::optional<std::string> title_;
    FormObject* focus_ = nullptr;
    FormObject* mouseDownOn_ = nullptr;
    bool hidden_ = false;
    bool open_ = false;
    bool onDesktop_ = false;  // formOpened has been sent
    int waiting_ = 0;
    bool returned_ = false;
    Value returnValue_;
};

using FormHandle = std::shared_ptr<Form>;

}  // namespace merrivan::form
