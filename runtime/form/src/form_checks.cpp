// The invariants of a form (Form::checkInvariants, form.h) and stopping on a broken one after an
// operation (checked_operation.h); and stopping on a module state asked for by the wrong type.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "checked_operation.h"
#include "form_internals.h"
#include "merrivan/form/form.h"
#include "merrivan/form/object.h"
#include "record_model.h"

namespace merrivan::form {
namespace {

// These texts name the broken rule in the message that checkInvariants returns.
constexpr const char* kFocusOnThePage = "focus on the page";
constexpr const char* kOnTheDesktopOnlyWhenOpen = "on the desktop only when open";
constexpr const char* kLockedRecordOnlyWithLockedCursor =
    "a locked record only with a locked cursor";
constexpr const char* kModalWaitOnlyWhileShown = "a modal wait only while shown";

std::string nameOf(const FormObject& object) {
    return object.name().empty() ? std::string("an unnamed object") : object.name();
}

// `object` is the page of `form` or inside it.
bool isOnPage(const Form& form, const FormObject& object) {
    // Objects of another form are turned away first. The climb then ends at the root, which must
    // be this form's page, so an object whose chain of parents ends elsewhere fails too, while the
    // page itself passes.
    if (&object.form() != &form)
        return false;
    const FormObject* o = &object;
    while (o->parent()) o = o->parent();
    return o == &form.page();
}

}  // namespace

// Reports the first broken rule as a kState error and changes nothing itself. The order matters:
// the form's own flags are tested before the record, so a form without a record model is still
// held to the focus, desktop and waiting rules.
Status Form::checkInvariants() const {
    auto broken = [this](const char* invariant, const std::string& how) {
        return Status::error(
            ErrorCode::kState,
            "The form " + desc_.module + " breaks its invariant \"" + invariant + "\": " + how);
    };

    if (focus_ && !open_)
        return broken(kFocusOnThePage,
                      "it is closed, and the focus is on " + nameOf(*focus_) + ".");
    if (focus_ && !isOnPage(*this, *focus_))
        return broken(kFocusOnThePage, "the focus is on " + nameOf(*focus_) + " of the form " +
                                           focus_->form().moduleName() +
                                           ", which is not an object of this form.");

    if (onDesktop_ && !open_)
        return broken(kOnTheDesktopOnlyWhenOpen, "it is closed, and still on the desktop.");

    // A waiting form must be both open and on the desktop. With waiting_ at 1, open_ true and
    // onDesktop_ false, the message ends in "not on the desktop."
    if (waiting_ > 0 && !(open_ && onDesktop_))
        return broken(kModalWaitOnlyWhileShown, std::string("it waits for another form, and is ") +
                                                    (open_ ? "not on the desktop." : "closed."));

    if (!record_)
        return Status::ok();
    const bool hasCursor = record_->hasCursor();
    for (const FormObject* o : allObjects()) {
        if (!FormInternals::isEditing(*o))
            continue;
        // Typing may sit in the focused object only, so with no focus a single editing object
        // breaks the rule, bound or not.
        if (o != focus_)
            return broken(kLockedRecordOnlyWithLockedCursor,
                          nameOf(*o) + " holds typing, and the focus is not on it.");
        if (o->binding() == Binding::kTableField && !hasCursor)
            return broken(kLockedRecordOnlyWithLockedCursor,
                          nameOf(*o) + " holds typing for the record, and the form has no cursor.");
    }
    // The cursor is fetched only past this point, once the record model is known to have one.
    if (!hasCursor)
        return Status::ok();
    db::Cursor& cursor = record_->cursor();
    // Typing alone can lock the record: if the buffer holds "12" and the focused table field shows
    // "123" while editing, isRecordLocked is true although the cursor holds no change, and the
    // cursor must still be in edit mode.
    if (isRecordLocked() && !cursor.isEditing())
        return broken(kLockedRecordOnlyWithLockedCursor,
                      std::string("the record is Locked (") +
                          (cursor.isLocked() ? "its cursor holds changes"
                                             : "the focused field "
                                               "holds typing") +
                          "), and its cursor is not in edit mode.");
    return Status::ok();
}

void Form::stopWithoutState() const {
    std::fprintf(stderr,
                 "merrivan: the form %s keeps no module state of the type asked for "
                 "(FormModule::keepsState).\n",
                 desc_.module.c_str());
    std::abort();
}

#if MERRIVAN_FORM_CHECKS
// Holds the form weakly, so the guard does not prolong its life. An operation during which the
// form is destroyed ends without a check.
CheckedOperation::CheckedOperation(const Form& form) : form_(form.weak_from_this()) {}

// A broken invariant: "merrivan: <its message>" on stderr, and the program stops.
CheckedOperation::~CheckedOperation() {
    // Runs on every return from the guarded operation, error returns included. Guards nest: moveOp
    // calling recordOp checks once as the inner one ends and again at the outer end, so the
    // invariants must hold at both points.
    std::shared_ptr<const Form> form = form_.lock();
    if (!form)
        return;
    if (Status s = form->checkInvariants(); !s) {
        std::fprintf(stderr, "merrivan: %s\n", s.message().c_str());
        std::abort();
    }
}
#endif

}  // namespace merrivan::form
