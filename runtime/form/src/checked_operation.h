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

namespace merrivan::form {

class Form;

class CheckedOperation {
  public:
#if MERRIVAN_FORM_CHECKS
    // Checks `form` when the operation ends (form_checks.cpp), unless it is gone by then: a form
    // the operation destroyed (its last handle released) has nothing left to check.
    explicit CheckedOperation(const Form& form);
    ~CheckedOperation();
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
