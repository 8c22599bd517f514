#pragma once
// What a form module keeps for each open form of its own: its menus, its table cursors, what it
// remembers between two events. The module declares a struct in its own header, derived from
// FormState, and says so once where it registers:
//
//   struct MainFormState : form::FormState { form::MenuBar MVMENU; ... };
//   FormModule& m = modules.add("MVMAIN");
//   m.keepsState<MainFormState>();
//   m.on("btnOK", EventKind::kPushButton, [](Event& e) {
//       MainFormState& s = e.form().state<MainFormState>();
//       ...
//   });
//
// Ownership and life: the Form owns its module's state. The runtime makes it (default-
// constructed) when it builds the form, before the form's first event, and it goes with the Form
// (when the last FormHandle is released, after the form has closed), so a handler that runs while
// the form closes still finds it. A form has one such state, of its own module's type; a form of
// a module that keeps none has none.

namespace merrivan::form {

class FormState {
  public:
    virtual ~FormState() = default;

  protected:
    FormState() = default;
    FormState(const FormState&) = default;
    FormState& operator=(const FormState&) = default;
};

}  // namespace merrivan::form
