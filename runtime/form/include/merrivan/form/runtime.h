#pragma once
// The form runtime: opens forms by module name, dispatches desktop input through their
// handlers and default actions, and offers the screen services handlers call (status line,
// boxes, help, printing, menu bar, the host tool bar). It reaches the screen only through a
// Desktop (desktop.h) and the tables only through a db::Session.
//
//   merrivan::db::Session session = ...;                 // the data directory's tables
//   ModuleRegistry modules;
//   merrivan::forms::registerApplicationForms(modules);  // every form module, by name
//   desktop::QtDesktop desktop(options);                 // or ScriptedDesktop in tests
//   Runtime runtime(desktop, session, modules, applicationDirectory);
//   Status s = runtime.run("MERRIVAN");  // until no form remains open
//
// The Runtime does not own the desktop, the session or the registry; they must outlive it.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "merrivan/form/desktop.h"
#include "merrivan/form/form.h"
#include "merrivan/form/menu.h"
#include "merrivan/form/module.h"
#include "merrivan/status.h"

namespace merrivan::db {
class Session;
}

namespace merrivan::form {

class Dispatcher;

class Runtime {
  public:
    // `applicationDirectory` holds the FDL files (NAME.FDL, found without regard to case).
    Runtime(Desktop& desktop, db::Session& session, const ModuleRegistry& modules,
            std::filesystem::path applicationDirectory);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime();

    // --- forms -----------------------------------------------------------------------------------
    // Opens the form `name` (module name, any case): reads NAME.FDL from the application
    // directory, builds its objects, attaches the module's handlers, opens its data model table,
    // runs the open events (the form's, then each object's in object order), shows the window,
    // runs arrive and puts the focus on the first tab stop. Does not wait.
    // Failure (the runtime shows an error box "Form Error" with the reason, then returns it):
    //   kNotFound  no NAME.FDL ("Can not open form MVMAIN: MVMAIN.FDL was not found.")
    //   kSyntax    a malformed FDL (the parser's "FILE:LINE: …" message)
    //   kNotFound  a handler names an object the FDL lacks; the data model table is missing;
    //              a name that is not a plain form name (letters, digits, '_')
    //   others     the table engine's errors opening the data model
    //   kState     (no box) the form's own open handler disabled the open or closed the form.
    // A form that a handler closes later in the sequence (an object's open, arrive) is returned
    // as opened; it is no longer open (isOpen() false).
    Result<FormHandle> openForm(std::string_view name);

    // Open forms, oldest first.
    const std::vector<FormHandle>& openForms() const { return forms_; }
    // The form that takes input: the newest open form that is not waiting; nullptr when none.
    Form* activeForm() const;

    // Opens `firstForm` and runs the desktop's loop until no form remains open. Returns the open
    // failure, or kState when the loop ended with forms still open (quit, or input ran out).
    Status run(std::string_view firstForm);

    // A handler says that the program has failed although its forms close normally: the startup
    // form when the main form could not open (the reason has been shown). The program then ends
    // with a failure status. The first reason given is kept.
    void failRun(Status reason);
    // The reason given to failRun; ok when none was.
    const Status& runFailure() const { return runFailure_; }

    // --- screen services
    // ----------------------------------------------------------------------------
    void setStatus(std::string text);  // "" clears
    const std::string& statusText() const { return status_; }
    void messageBox(const std::string& title, const std::string& text);
    void errorBox(const std::string& title, const std::string& text);
    // True when `status` is ok; otherwise shows its message in an error box titled `title` and
    // returns false. For the errors of a handler's own work that nothing has shown yet (its table
    // cursors, a value it sets).
    bool showIfFailed(const Status& status, const std::string& title = "Table Error");
    template <typename T>
    bool showIfFailed(const Result<T>& result, const std::string& title = "Table Error") {
        return showIfFailed(result.status(), title);
    }
    // "Yes" or "No".
    std::string questionBox(const std::string& title, const std::string& text);
    // The help viewer at the file's contents, or at a context number; and a report module
    // printed by name with default settings. Each returns the desktop's outcome (Desktop::showHelp,
    // Desktop::printReport): a failure has already been shown to the user, so a handler may
    // ignore it or add its own box.
    Status helpContents(const std::string& helpFile);
    Status helpContext(const std::string& helpFile, int context);
    Status printReport(const std::string& reportName);

    // Long work in a handler: the status line shows `text` and the windows are painted at once
    // (Desktop::repaintNow); no input is taken meanwhile.
    void showProgress(std::string text);

    // The menu bar (a copy is kept); removeMenuBar restores the host's own menus.
    void showMenuBar(const MenuBar& bar);
    void removeMenuBar();
    const MenuBar* menuBar() const { return menuBar_ ? &*menuBar_ : nullptr; }

    // The host desktop's tool bar (the startup and main forms hide it; the main form's close
    // shows it again).
    void hideHostToolBar();
    void showHostToolBar();

    // --- what handlers and the desktop reach through the runtime ---------------------------------
    db::Session& session() const { return *session_; }
    Desktop& desktop() const { return *desktop_; }
    DesktopInput& input();
    const std::filesystem::path& applicationDirectory() const { return appDir_; }

  private:
    // What the forms and the dispatcher reach of the runtime (runtime.cpp).
    class Services;
    void removeForm(Form& form);
    Status fail(Status status);  // shows "Form Error" and returns the status

    Desktop* desktop_;
    db::Session* session_;
    const ModuleRegistry* modules_;
    std::filesystem::path appDir_;
    std::vector<FormHandle> forms_;
    std::optional<MenuBar> menuBar_;
    std::unique_ptr<Services> services_;  // before the dispatcher, which uses it
    std::unique_ptr<Dispatcher> dispatcher_;
    std::string status_;
    Status runFailure_;
};

}  // namespace merrivan::form
