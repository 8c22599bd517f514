#pragma once
// The invariants of a form (Form::checkInvariants, form.h) checked when each operation of the
// runtime ends, as a database pager checks its state after each call: every input from the desktop
// the dispatcher takes, every form operation (a focus move, a press, a record verb, close, wait)
// and openForm. A broken invariant stops the program with its message on stderr.
//
// Only in a build with MERRIVAN_FORM_CHECKS (the CMake option of that name: on in Debug builds
// and in the tests' build, off in the release package); elsewhere a CheckedOperation is nothing at
// all and costs nothing.
//
//   Status Form::close() {
//       CheckedOperation checked(*this);  // checks this form when close returns
//       ...
//   }

#include <memory>

#include "merrivan/form/form.h"

namespace merrivan::form {

// Prints "merrivan: <the broken invariant's message>" to stderr and aborts when one of `form`'s
// invariants does not hold; returns otherwise.
void stopIfInvariantBroken(const Form& form);

class CheckedOperation {
  public:
#if MERRIVAN_FORM_CHECKS
    explicit CheckedOperation(const Form& form) : form_(form.weak_from_this()) {}
    ~CheckedOperation() {
        // A form the operation destroyed (its last handle released) has nothing left to check.
        if (std::shared_ptr<const Form> form = form_.lock())
            stopIfInvariantBroken(*form);
    }
#else
    explicit CheckedOperation(const Form&) {}
#endif
    CheckedOperation(const CheckedOperation&) = delete;
    CheckedOperation& operator=(const CheckedOperation&) = delete;

#if MERRIVAN_FORM_CHECKS
  private:
    std::weak_ptr<const Form> form_;
#endif
};

}  // namespace merrivan::form
