#pragma once
// Form modules: the handlers compiled into the program, registered under the module name that
// the form is opened by ("MVMAIN", "SEEKBOX"). Opening a form reads NAME.FDL and attaches the
// module of the same name (matched without regard to case); a form without a registered module
// runs on default actions alone.
//
//   void registerSeekBox(ModuleRegistry& modules) {
//       FormModule& m = modules.add("SEEKBOX");
//       m.onForm(EventKind::kOpen, [](Event& e) { if (e.isPreFilter()) return; ... });
//       m.on("btnOK", EventKind::kPushButton, [](Event& e) { ... });
//   }
//
// Several handlers may be registered for the same object and event kind: they run in the order
// they were registered (so shared behaviour, such as the picture buttons', and a form's own
// handler can both attach). Opening a form fails when a handler names an object its FDL does
// not have, so a renamed object cannot silently lose its handler.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "merrivan/form/event.h"
#include "merrivan/form/form_state.h"

namespace merrivan::db {
class Cursor;
}

namespace merrivan::form {

class Form;

using Handler = std::function<void(Event&)>;
// Told once a new record of the form has been written to its table, whichever operation left it
// (a move, Insert, a post, formReturn, the form closing). `written` stands on the stored record:
// read its fields; do not move it or write through it. The form is in the middle of that
// operation, so the handler may use the screen services (the status line), not the record verbs.
using RecordWrittenHandler = std::function<void(Form& form, const db::Cursor& written)>;

// What a screen reader says of an object beyond what its form description shows: the name of an
// object drawn as a picture (a tool-bar button's "Add Record"; "" keeps the FDL's label), the
// longer description (the status text a button shows, "Exit Merrivan"), and the keys that press it
// ("F12"). The desktop reads it (Form::spokenText); the runtime does nothing else with it.
struct SpokenText {
    std::string name;
    std::string description;
    std::string shortcut;
};

class FormModule {
  public:
    explicit FormModule(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    // A form-level handler: sees the form's own events and, in the pre-filter pass, every event
    // of that kind bound for one of its objects.
    FormModule& onForm(EventKind kind, Handler handler);
    // A form-level handler for the form's own events only (open, arrive, close of the form
    // itself), not for the events of that kind passing through to its objects.
    FormModule& onOwnForm(EventKind kind, Handler handler);
    // A handler of one object. `object` is an object name (any case; the first object of that
    // name in object order) or a path "container.object" ("btnOK.btnUp").
    FormModule& on(std::string_view object, EventKind kind, Handler handler);

    // Each open form of this module keeps a `State` (form_state.h): made when the form is built,
    // owned by the Form, reached by Form::state<State>(). A later call replaces the earlier one.
    template <typename State>
    FormModule& keepsState() {
        static_assert(std::is_base_of_v<FormState, State>,
                      "a module's state derives from FormState");
        makeState_ = []() -> std::unique_ptr<FormState> { return std::make_unique<State>(); };
        return *this;
    }
    // A new state for a form of this module; nullptr when the module keeps none.
    std::unique_ptr<FormState> makeState() const { return makeState_ ? makeState_() : nullptr; }

    // After a new record is written (see RecordWrittenHandler); in the order registered.
    FormModule& onNewRecordWritten(RecordWrittenHandler handler);
    const std::vector<RecordWrittenHandler>& newRecordWrittenHandlers() const {
        return newRecordWritten_;
    }
    // The spoken text of one object (named as for `on`); a later call for the same object adds to
    // it: a field given there replaces the earlier one, an empty one keeps it.
    FormModule& describe(std::string_view object, SpokenText text);
    // The spoken text registered for `object` (any case), or nullptr.
    const SpokenText* spokenText(std::string_view object) const;

    struct ObjectHandlers {
        std::string object;  // as registered
        EventKind kind;
        Handler handler;
    };
    const std::vector<Handler>& formHandlers(EventKind kind) const;
    const std::vector<ObjectHandlers>& objectHandlers() const { return objectHandlers_; }

  private:
    std::string name_;
    std::vector<Handler> formHandlers_[kEventKindCount];
    std::vector<ObjectHandlers> objectHandlers_;
    std::vector<RecordWrittenHandler> newRecordWritten_;
    std::vector<std::pair<std::string, SpokenText>> spoken_;
    std::function<std::unique_ptr<FormState>()> makeState_;
};

class ModuleRegistry {
  public:
    // Adds a module, or returns the one already registered under that name (any case).
    FormModule& add(std::string_view name);
    // nullptr when no module has that name.
    const FormModule* find(std::string_view name) const;

  private:
    std::map<std::string, std::unique_ptr<FormModule>> modules_;  // keyed by upper-case name
};

}  // namespace merrivan::form
