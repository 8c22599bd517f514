#pragma once
// The form runtime's own way into the private state of its public classes — Form, FormObject and
// Event — for the parts that build, dispatch, edit and record them (FormBuilder, Dispatcher,
// FieldEditor, RecordModel, Runtime, and Form and FormObject of each other). FormInternals is the
// only friend of those classes. This header is not installed: form modules see only the public
// headers and cannot reach what is here.
//
// Each part is defined in the file of the class whose state it reaches (form.cpp, object.cpp,
// event.cpp), so this header includes none of them and any file of the runtime may use it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "merrivan/form/desktop.h"
#include "merrivan/form/fdl.h"
#include "merrivan/status.h"

namespace merrivan::form {

class Event;
class Form;
class FormHost;
class FormModule;
class FormObject;
class FormState;
class RecordModel;
class Runtime;
struct HandlerTable;
enum class EventKind;

class FormInternals {
  public:
    FormInternals() = delete;

    // --- Form (form.cpp) ---------------------------------------------------------------------
    // A form without objects yet; the builder gives it its page, tab order, handlers and record.
    static std::shared_ptr<Form> newForm(Runtime& runtime, FormHost& host, FormDescription desc,
                                         const FormModule* module);
    static void setPage(Form& form, std::unique_ptr<FormObject> page);
    static void setHandlers(Form& form, std::unique_ptr<HandlerTable> handlers);
    static void setRecord(Form& form, std::unique_ptr<RecordModel> record);
    // The state the form's module keeps for it (FormModule::makeState).
    static void setState(Form& form, std::unique_ptr<FormState> state);
    // The focus order: the FDL's taborder first, then the remaining tab stops in object order.
    static std::vector<FormObject*>& tabOrder(Form& form);
    static const FormModule* module(const Form& form);  // nullptr: default actions only
    static const HandlerTable& handlers(const Form& form);
    static RecordModel& record(const Form& form);
    static void setFocus(Form& form, FormObject* object);
    // The object that got the last mouse press, until its release.
    static FormObject*& mouseDownOn(Form& form);
    static void setOpen(Form& form, bool open);
    static void setOnDesktop(Form& form);  // formOpened has been sent
    // Sends objectChanged once the desktop knows the object's form and while it is open.
    static void notify(const FormObject& object, Change what);
    // kState "The form … is closed."
    static Status closedError(const Form& form);
    // A handler's value for a bound object, into the form's record (FormObject::setValue).
    static Status storeFieldValue(FormObject& object, std::string_view text);

    // --- FormObject (object.cpp) -------------------------------------------------------------
    static std::unique_ptr<FormObject> newObject(Form& form, FormObject* parent,
                                                 ObjectDescription desc);
    static void addChild(FormObject& parent, std::unique_ptr<FormObject> child);
    // A bound object without a stated type takes its table field's.
    static void setType(FormObject& object, ValueType type, int textLength);
    // The live value: the display text, typing included.
    static std::string& value(FormObject& object);
    // An unbound object's committed value (a bound one's is its field in the record).
    static std::string& committed(FormObject& object);
    // The value holds typing not yet committed.
    static bool& editing(FormObject& object);
    static bool isEditing(const FormObject& object);
    // The object's changeValue is running.
    static bool& committing(FormObject& object);
    static int& caret(FormObject& object);
    // The selection's other end (-1: none), the field's undo steps, and whether the last change
    // was typing (so the next typed character joins its undo step).
    static int& anchor(FormObject& object);
    static std::vector<std::pair<std::string, int>>& undoSteps(FormObject& object);
    static bool& typingRun(FormObject& object);

    // --- Event (event.cpp) -------------------------------------------------------------------
    static Event newEvent(EventKind kind, Form& form, Runtime& runtime, FormObject* target);
    static void setPreFilter(Event& event, bool preFilter);
    static void setKey(Event& event, int virtualKey, int shiftState, const std::string& text);
    static void setMouse(Event& event, bool leftDown, bool inside, int shiftState);
    static void setMenuChoice(Event& event, const std::string& text);
    static void setValues(Event& event, const std::string& oldValue, const std::string& newValue);
};

}  // namespace merrivan::form
