/*
 * Opens forms, keeps the list of those open, and passes boxes, menus, help and the status line on
 * to the desktop. openForm() turns an FDL file into a form, then goes through the open event, the
 * table, the objects, the arrival and the first focus in that order. Handlers run along the way
 * and may close the form, so it looks again at isOpen() before going on. Forms and the dispatcher
 * reach back through Services, by which a closing form leaves forms_. run() waits for that list to
 * become empty.
 */
#include "merrivan/form/runtime.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "checked_operation.h"
#include "dispatcher.h"
#include "form_builder.h"
#include "form_host.h"
#include "form_internals.h"
#include "merrivan/db/session.h"
#include "merrivan/find_file.h"
#include "merrivan/form/unsaved_text.h"
#include "record_model.h"
#include "text_util.h"

namespace merrivan::form {
namespace {

constexpr const char* kFormErrorTitle = "Form Error";
// That is 16777216 bytes; a file of exactly this size is still accepted.
constexpr std::uintmax_t kMaxFdlBytes = 16u * 1024u * 1024u;

// NAME.FDL in `dir`, found without regard to case (the exact spelling first); nullopt when
// there is none.
std::optional<std::filesystem::path> findFdl(const std::filesystem::path& dir,
                                             const std::string& name) {
    Result<std::filesystem::path> found = findFileAnyCase(asciiUpper(name) + ".FDL", {dir});
    if (!found)
        return std::nullopt;
    return found.value();
}

// The name becomes part of a file name, so dots and separators are kept out and it can not lead
// outside the application directory: "ORDERS_2" passes, "../ORDERS" does not.
bool isPlainName(std::string_view name) {
    if (name.empty() || name.size() > 64)
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    return true;
}

}  // namespace

// The runtime as its forms reach it (form_host.h): the desktop, the status line and the open forms
// are the runtime's own; what runs through the handlers is its Dispatcher's.
class Runtime::Services final : public FormHost {
  public:
    explicit Services(Runtime& runtime) : runtime_(runtime) {}

    Desktop& desktop() const override { return *runtime_.desktop_; }
    void setStatus(std::string text) override { runtime_.setStatus(std::move(text)); }
    void formClosed(Form& form) override { runtime_.removeForm(form); }

    Form* runningForm() const override { return dispatcher().runningForm(); }
    Event send(EventKind kind, Form& form, FormObject* target) override {
        return dispatcher().send(kind, form, target);
    }
    Status moveFocus(Form& form, FormObject* to) override {
        return dispatcher().moveFocus(form, to);
    }
    Status press(Form& form, FormObject& object) override {
        return dispatcher().press(form, object);
    }
    void key(Form& form, FormObject* target, int virtualKey, int shiftState,
             const std::string& text) override {
        dispatcher().key(form, target, virtualKey, shiftState, text);
    }
    Status commitTyping(Form& form) override { return dispatcher().editor().commitFocused(form); }

  private:
    // Looked up at each call, because Services is built before the dispatcher exists.
    Dispatcher& dispatcher() const { return *runtime_.dispatcher_; }

    Runtime& runtime_;
};

// The desktop, session and module registry are held by pointer and must outlive the runtime: its
// destructor still writes records and asks the session for its work directory. Services comes
// before the dispatcher, which is given a reference to it.
Runtime::Runtime(Desktop& desktop, db::Session& session, const ModuleRegistry& modules,
                 std::filesystem::path applicationDirectory)
    : desktop_(&desktop),
      session_(&session),
      modules_(&modules),
      appDir_(std::move(applicationDirectory)),
      services_(std::make_unique<Services>(*this)),
      dispatcher_(std::make_unique<Dispatcher>(desktop, *services_, forms_, menuBar_)) {
    // Left to the constructor's body, where the dispatcher that takes the input is complete.
    desktop_->attach(*dispatcher_);
}

Runtime::~Runtime() {
    // Forms still open when the runtime goes (the program is quitting) get no more events, but what
    // the user typed is written where the table takes it, and what it does not take is kept for
    // the next start (unsaved_text.h).
    std::vector<std::string> lost;
    for (const FormHandle& f : forms_) {
        FormInternals::setOpen(*f, false);
        // What each form could not store is gathered into one list, so it is kept under a single
        // heading.
        std::vector<std::string> kept = FormInternals::record(*f).writeBack(f->focus());
        lost.insert(lost.end(), kept.begin(), kept.end());
    }
    if (Status s = keepUnsavedText(session_->paths().work, lost); !s)
        std::fprintf(stderr, "merrivan: %s\n", s.message().c_str());
}

DesktopInput& Runtime::input() {
    return *dispatcher_;
}

// Shows the failure and hands the same status back, so a caller that gets it need not show it
// again.
Status Runtime::fail(Status status) {
    errorBox(kFormErrorTitle, status.message());
    return status;
}

Result<FormHandle> Runtime::openForm(std::string_view name) {
    std::string module(name);
    if (!isPlainName(module))
        return fail(Status::error(ErrorCode::kNotFound,
                                  "Can not open form \"" + module + "\": not a form name."));
    auto path = findFdl(appDir_, module);
    if (!path)
        return fail(Status::error(ErrorCode::kNotFound, "Can not open form " + asciiUpper(module) +
                                                            ": " + asciiUpper(module) +
                                                            ".FDL was not found."));
    std::error_code ec;
    auto size = std::filesystem::file_size(*path, ec);
    // Tested before reading, so an oversized file is never loaded into memory.
    if (ec || size > kMaxFdlBytes)
        return fail(Status::error(ErrorCode::kIo, "Can not open form " + asciiUpper(module) + ": " +
                                                      path->filename().string() +
                                                      " can not be read."));
    std::ifstream in(*path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof())
        return fail(Status::error(ErrorCode::kIo, "Can not open form " + asciiUpper(module) + ": " +
                                                      path->filename().string() +
                                                      " can not be read."));
    auto desc = parseFdl(text.str(), path->filename().string());
    if (!desc)
        return fail(desc.status());
    // Handlers are looked up by the requested name. Without this test, a file describing another
    // form would be joined to the wrong module.
    if (!sameNameAnyCase(desc.value().module, module))
        return fail(Status::error(ErrorCode::kSyntax,
                                  path->filename().string() + " describes the form " +
                                      desc.value().module + ", not " + asciiUpper(module) + "."));
    // Null when no module was registered under this name; the builder is given that null as it is.
    const FormModule* mod = modules_->find(module);
    auto built = FormBuilder::build(*this, *services_, *session_, std::move(desc.value()), mod);
    if (!built)
        return fail(built.status());
    FormHandle form = std::move(built.value());
    CheckedOperation checked(*form);

    // Listed and marked open before the event, so its handlers already meet an open form. The
    // local handle still reaches the form if they close it and it leaves the list.
    forms_.push_back(form);
    FormInternals::setOpen(*form, true);
    // The form's open; its default action opens the data model on its first record.
    Event ev = dispatcher_->send(EventKind::kOpen, *form, nullptr);
    if (!form->isOpen())
        return Status::error(ErrorCode::kState,
                             "The form " + form->moduleName() + " closed while opening.");
    // A handler that disables the default refuses the opening. That is reported by the returned
    // status alone, without an error box.
    if (ev.isDefaultDisabled()) {
        FormInternals::setOpen(*form, false);
        removeForm(*form);
        return Status::error(ErrorCode::kState,
                             "The form " + form->moduleName() + " did not open.");
    }
    // Comes after the open event, so a form refused by its handlers never opens its table here.
    if (form->hasTable()) {
        if (Status s = FormInternals::record(*form).ensureOpen(); !s) {
            FormInternals::setOpen(*form, false);
            removeForm(*form);
            return fail(Status::error(
                s.code(), "Can not open form " + form->moduleName() + ": " + s.message()));
        }
    }
    dispatcher_->openObjects(*form);
    // From here on a form closed by its handlers is returned as a success, unlike one closed
    // during the open event. The caller has to ask isOpen() before relying on it.
    if (!form->isOpen())
        return form;
    // The desktop learns of the form just before the arrival event, so arrival handlers run with
    // the form already announced.
    FormInternals::setOnDesktop(*form);
    desktop_->formOpened(*form);
    dispatcher_->send(EventKind::kArrive, *form, nullptr);
    if (!form->isOpen())
        return form;
    FormObject* first = nullptr;
    if (!form->description().focus.empty())
        first = form->object(form->description().focus);
    // Used when the description names no focus object or names one the form does not have: the
    // first shown, writable object in tab order is taken.
    if (!first)
        for (FormObject* o : FormInternals::tabOrder(*form))
            if (o->isShown() && !o->isReadOnly()) {
                first = o;
                break;
            }
    // A handler may have set the focus already, and its choice stands.
    if (first && !form->focus()) {
        // Its whole text selected, the caret at the start (a long value shows its start).
        alreadyShown(dispatcher_->moveFocus(*form, first));
    }
    return form;
}

void Runtime::removeForm(Form& form) {
    // Compares addresses, and a form not in the list changes nothing. A caller that goes on using
    // the form needs a handle of its own, as openForm() has.
    forms_.erase(std::remove_if(forms_.begin(), forms_.end(),
                                [&](const FormHandle& f) { return f.get() == &form; }),
                 forms_.end());
}

Form* Runtime::activeForm() const {
    return dispatcher_->activeForm();
}

Status Runtime::run(std::string_view firstForm) {
    auto first = openForm(firstForm);
    if (!first)
        return first.status();
    // Lets go of the handle, so run() does not hold on to the first form for as long as the
    // program runs.
    first.value().reset();
    if (desktop_->runUntil([this] { return forms_.empty(); }))
        return Status::ok();
    return Status::error(ErrorCode::kState, "The program stopped with forms still open.");
}

// Keeps the first failure: later ones, and statuses that are ok, are ignored.
void Runtime::failRun(Status reason) {
    if (!runFailure_.isOk() || reason.isOk())
        return;
    runFailure_ = std::move(reason);
}

void Runtime::setStatus(std::string text) {
    status_ = std::move(text);
    desktop_->setStatusText(status_);
}

void Runtime::showProgress(std::string text) {
    setStatus(std::move(text));
    // Repaints at once, since work that has not yet returned to the desktop would otherwise leave
    // the old text showing.
    desktop_->repaintNow();
}

void Runtime::messageBox(const std::string& title, const std::string& text) {
    desktop_->messageBox(title, text);
}
void Runtime::errorBox(const std::string& title, const std::string& text) {
    desktop_->errorBox(title, text);
}

// True means there was no failure, so a caller can stop when this returns false.
bool Runtime::showIfFailed(const Status& status, const std::string& title) {
    if (status.isOk())
        return true;
    errorBox(title, status.message());
    return false;
}

std::string Runtime::questionBox(const std::string& title, const std::string& text) {
    // Any answer other than kYes becomes "No".
    return desktop_->questionBox(title, text) == Answer::kYes ? "Yes" : "No";
}

Status Runtime::helpContents(const std::string& helpFile) {
    // Without a context number the request is for the help file as a whole.
    return desktop_->showHelp(helpFile, std::nullopt);
}
Status Runtime::helpContext(const std::string& helpFile, int context) {
    return desktop_->showHelp(helpFile, context);
}
Status Runtime::printReport(const std::string& reportName) {
    return desktop_->printReport(reportName);
}

void Runtime::showMenuBar(const MenuBar& bar) {
    // The desktop is given the address of this copy, so the caller's bar need not live on. The
    // dispatcher was handed the same member and sees the change too.
    menuBar_ = bar;
    desktop_->showMenuBar(&*menuBar_);
}

void Runtime::removeMenuBar() {
    menuBar_.reset();
    desktop_->showMenuBar(nullptr);
}

void Runtime::hideHostToolBar() {
    desktop_->setHostToolBarVisible(false);
}
void Runtime::showHostToolBar() {
    desktop_->setHostToolBarVisible(true);
}

}  // namespace merrivan::form
