// Form: objects, window, modal wait, return, close, focus, buttons and keys; and what an object
// does through its form (a change told to the desktop, the focus, its value, a press).
// The record operations are in form_records.cpp.

#include "merrivan/form/form.h"
#include "merrivan/form/module.h"

#include "checked_operation.h"
#include "field_typing.h"
#include "form_host.h"
#include "form_internals.h"
#include "handler_table.h"
#include "record_model.h"
#include "text_util.h"

namespace merrivan::form {
namespace {

// Parents come before their children, so the page is first in the list and each object's whole
// subtree comes before its next sibling.
void collect(FormObject& o, std::vector<FormObject*>& out) {
    out.push_back(&o);
    for (const auto& c : o.children()) collect(*c, out);
}

// Encodes one character code as one to three bytes: 0xE9 gives C3 A9 and 0x20AC gives E2 82 AC. A
// code of 0x10000 or more gives an empty string, and so does a negative one, which becomes a large
// unsigned number.
std::string utf8(int code) {
    std::string out;
    auto c = static_cast<unsigned>(code);
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace

Form::Form(Runtime& runtime, FormHost& host, FormDescription desc, const FormModule* module)
    : runtime_(&runtime),
      host_(&host),
      desc_(std::move(desc)),
      module_(module),
      title_(desc_.title) {}

// Defined here because destroying the owned HandlerTable and RecordModel needs their complete
// types.
Form::~Form() = default;

void Form::notify(const FormObject& object, Change what) {
    if (onDesktop_ && open_)
        host_->desktop().objectChanged(*this, object, what);
}

Status Form::closedError() const {
    return Status::error(ErrorCode::kState, "The form " + desc_.module + " is closed.");
}

// A plain name is compared with the page's own name, ignoring case, before the page is searched. A
// dotted name resolves its first part that way, then looks each further part up in the container
// found so far: "a.b.c" finds a, then b in a, then c in b. A part that is not found gives nullptr.
FormObject* Form::object(std::string_view name) const {
    if (!page_)
        return nullptr;
    size_t dot = name.find('.');
    if (dot == std::string_view::npos) {
        if (sameNameAnyCase(page_->name(), name))
            return page_.get();
        return page_->find(name);
    }
    FormObject* container = object(name.substr(0, dot));
    std::string_view rest = name.substr(dot + 1);
    while (container) {
        dot = rest.find('.');
        // With no dot left, substr(0, npos) takes the whole rest, so the last part goes through
        // the same find() before the loop returns.
        std::string_view part = rest.substr(0, dot);
        container = container->find(part);
        if (dot == std::string_view::npos)
            return container;
        rest = rest.substr(dot + 1);
    }
    return nullptr;
}

std::vector<FormObject*> Form::allObjects() const {
    std::vector<FormObject*> out;
    if (page_)
        collect(*page_, out);
    return out;
}

// --- window -------------------------------------------------------------------------------------

Status Form::setTitle(std::string title) {
    CheckedOperation checked(*this);
    if (!open_)
        return closedError();
    title_ = std::move(title);
    if (onDesktop_)
        host_->desktop().formTitleChanged(*this);
    return Status::ok();
}

Status Form::hide() {
    CheckedOperation checked(*this);
    if (!open_)
        return closedError();
    if (!hidden_) {
        hidden_ = true;
        if (onDesktop_)
            host_->desktop().formVisibilityChanged(*this);
    }
    return Status::ok();
}

Status Form::show() {
    CheckedOperation checked(*this);
    if (!open_)
        return closedError();
    if (hidden_) {
        hidden_ = false;
        if (onDesktop_)
            host_->desktop().formVisibilityChanged(*this);
    }
    return Status::ok();
}

// --- wait, return, close -----------------------------------------------------------------------

Result<Value> Form::wait() {
    CheckedOperation checked(*this);
    if (!open_)
        return closedError();
    FormHandle self = shared_from_this();
    std::shared_ptr<Form> caller;
    if (Form* running = host_->runningForm(); running && running != this)
        caller = running->shared_from_this();
    if (caller) {
        if (caller->waiting_++ == 0 && caller->onDesktop_)
            host_->desktop().formInputEnabled(*caller, false);
    }
    // The loop ending early (the program quits) is told by returned_ and open_ below.
    if (!returned_)
        host_->desktop().runUntil([this] { return returned_ || !open_; });
    if (caller) {
        if (--caller->waiting_ == 0 && caller->open_) {
            if (caller->onDesktop_)
                host_->desktop().formInputEnabled(*caller, true);
            caller->record_->reread();
        }
    }
    if (returned_) {
        returned_ = false;
        Value v = std::move(returnValue_);
        returnValue_ = Value();
        return v;
    }
    if (!open_)
        return Value();
    return Status::error(
        ErrorCode::kState,
        "The form " + desc_.module + " was still open when the program stopped waiting for it.");
}

Status Form::formReturn(Value value) {
    CheckedOperation checked(*this);
    if (!open_)
        return closedError();
    if (Status s = leaveRecord(); !s)
        return s;
    returnValue_ = std::move(value);
    returned_ = true;
    return Status::ok();
}

Status Form::close() {
    if (!open_)
        return closedError();
    FormHandle self = shared_from_this();
    CheckedOperation checked(*this);
    if (Status s = leaveRecord(); !s)
        return s;
    Event ev = host_->send(EventKind::kClose, *this, nullptr);
    if (!open_)
        return Status::ok();  // a handler closed it already
    if (ev.isDefaultDisabled())
        return Status::error(ErrorCode::kState, "The form " + desc_.module + " stays open.");
    open_ = false;
    focus_ = nullptr;
    record_->close();
    host_->formClosed(*this);
    const bool wasOnDesktop = onDesktop_;
    onDesktop_ = false;
    if (wasOnDesktop)
        host_->desktop().formClosed(*this);
    return Status::ok();
}

// --- focus, buttons, keys ----------------------------------------------------------------------

Status Form::moveFocus(FormObject& object) {
    CheckedOperation checked(*this);
    if (!open_)
        return closedError();
    return host_->moveFocus(*this, &object);
}

Status Form::pressButton(std::string_view objectName) {
    if (!open_)
        return closedError();
    FormObject* o = object(objectName);
    if (!o)
        return Status::error(
            ErrorCode::kNotFound,
            "The form " + desc_.module + " has no object named " + std::string(objectName) + ".");
    return pressButton(*o);
}

Status Form::pressButton(FormObject& object) {
    CheckedOperation checked(*this);
    if (!open_)
        return closedError();
    return host_->press(*this, object);
}

Status Form::sendKey(int character, int virtualKey, int shiftState) {
    CheckedOperation checked(*this);
    if (!open_)
        return closedError();
    host_->key(*this, nullptr, virtualKey, shiftState,
               character > 0 ? utf8(character) : std::string());
    return Status::ok();
}

// --- the runtime's own access (form_internals.h) ------------------------------------------------

std::shared_ptr<Form> FormInternals::newForm(Runtime& runtime, FormHost& host, FormDescription desc,
                                             const FormModule* module) {
    return std::shared_ptr<Form>(new Form(runtime, host, std::move(desc), module));
}
void FormInternals::setPage(Form& form, std::unique_ptr<FormObject> page) {
    form.page_ = std::move(page);
}
void FormInternals::setHandlers(Form& form, std::unique_ptr<HandlerTable> handlers) {
    form.handlers_ = std::move(handlers);
}
void FormInternals::setRecord(Form& form, std::unique_ptr<RecordModel> record) {
    form.record_ = std::move(record);
}
void FormInternals::setState(Form& form, std::unique_ptr<FormState> state) {
    form.state_ = std::move(state);
}
std::vector<FormObject*>& FormInternals::tabOrder(Form& form) {
    return form.tabOrder_;
}
const SpokenText* Form::spokenText(const FormObject& object) const {
    if (module_ == nullptr || object.name().empty())
        return nullptr;
    const SpokenText* spoken = module_->spokenText(object.name());
    return spoken != nullptr && this->object(object.name()) == &object ? spoken : nullptr;
}

const FormModule* FormInternals::module(const Form& form) {
    return form.module_;
}
const HandlerTable& FormInternals::handlers(const Form& form) {
    return *form.handlers_;
}
RecordModel& FormInternals::record(const Form& form) {
    return *form.record_;
}
void FormInternals::setFocus(Form& form, FormObject* object) {
    form.focus_ = object;
}
FormObject*& FormInternals::mouseDownOn(Form& form) {
    return form.mouseDownOn_;
}
void FormInternals::setOpen(Form& form, bool open) {
    form.open_ = open;
}
void FormInternals::setOnDesktop(Form& form) {
    form.onDesktop_ = true;
}
void FormInternals::notify(const FormObject& object, Change what) {
    object.form().notify(object, what);
}
Status FormInternals::closedError(const Form& form) {
    return form.closedError();
}
Status FormInternals::storeFieldValue(FormObject& object, std::string_view text) {
    return object.form().storeFieldValue(object, text);
}

// --- what an object does through its form ------------------------------------------------------

void FormObject::setVisible(bool visible) {
    if (visible_ == visible)
        return;
    // Set before the notification, so a desktop that reads the object back finds the new state.
    visible_ = visible;
    FormInternals::notify(*this, Change::kVisible);
}

void FormObject::setReadOnly(bool readOnly) {
    if (readOnly_ == readOnly)
        return;
    readOnly_ = readOnly;
    FormInternals::notify(*this, Change::kReadOnly);
}

bool FormObject::hasFocus() const {
    return form_->focus() == this;
}

Status FormObject::setValue(std::string_view text) {
    CheckedOperation checked(*form_);
    if (!form_->isOpen())
        return FormInternals::closedError(*form_);
    if (desc_.binding == Binding::kRecordNumber || desc_.binding == Binding::kRecordCount)
        return Status::error(ErrorCode::kState,
                             displayName(*this) + " is kept by the runtime and cannot be set.");
    if (desc_.binding == Binding::kTableField)
        return FormInternals::storeFieldValue(*this, text);
    auto norm = normaliseValue(*this, nullptr, text);
    if (!norm)
        return norm.status();
    editing_ = false;
    committed_ = norm.value().text;
    if (value_ != committed_) {
        value_ = committed_;
        caret_ = detail::endCaret(value_);
        anchor_ = -1;
        FormInternals::notify(*this, Change::kValue);
    }
    return Status::ok();
}

Status FormObject::press() {
    return form_->pressButton(*this);
}

}  // namespace merrivan::form
