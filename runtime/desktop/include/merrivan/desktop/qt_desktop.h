#pragma once
// The Qt desktop: the form runtime's screen. One main window (menu bar, host tool bar,
// the forms' windows at their twips positions, the status line); modal boxes; the help
// window; report printing; and the event loop, nested for every modal wait.
//
// Input: every mouse, key and focus event on a form's widgets is caught before the widget
// acts and handed to the runtime (DesktopInput); the widgets then show what the form model
// says (objectChanged). So a key a handler consumes never reaches a field, and the field's
// text, caret and focus are always the model's.

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "merrivan/desktop/form_view.h"
#include "merrivan/desktop/main_window.h"
#include "merrivan/form/desktop.h"
#include "merrivan/report/report_printer.h"

class QEventLoop;

namespace merrivan::db {
class Session;
}

namespace merrivan::desktop {

class FormWindow;
class HelpViewer;
class InputRouter;

struct QtDesktopOptions {
    // Where help files and report layouts are looked for, in order (working directory first).
    std::vector<std::filesystem::path> productDirs;
    // Where a report goes as a PDF file when no printer is set up: the working directory.
    std::filesystem::path pdfDirectory;
    report::Destination printDestination = report::Destination::kDefaultPrinter;
    // The tables reports print from (":PRIV:ANSWER.DB"). Not owned: it must outlive the
    // desktop. nullptr: printing fails with "No tables are open for printing."
    db::Session* session = nullptr;
    // With no screen to show them on (the offscreen platform), boxes are written to standard
    // error instead and answered "No"; a run without a person then never waits for one.
    bool boxesToStandardError = false;
    // The desktop window's size and place are kept in the user's settings (QSettings, the
    // application's name) when the program ends and restored at the next start where they still
    // fit a screen. Off for tests and runs without a screen.
    bool rememberPlacement = false;
};

class QtDesktop : public QObject, public form::Desktop {
    Q_OBJECT
  public:
    explicit QtDesktop(QtDesktopOptions options);
    ~QtDesktop() override;

    MainWindow& mainWindow() { return *window_; }
    HelpViewer& helpViewer() { return *help_; }
    // The window showing `form`, or nullptr once it is closed.
    FormWindow* windowOf(const form::Form& form) const;
    // The widgets of `form`'s window, or nullptr once it is closed.
    FormView* viewOf(const form::Form& form) const;

    // Ends every running loop (runUntil returns false), as when the program is told to quit.
    void quit();
    // Called once, when a form's page has been painted for the first time.
    void setFirstPaintHook(std::function<void(form::Form&)> hook) { firstPaint_ = std::move(hook); }
    // A report is being painted: the window repaints and timers run, but input sent now (by a
    // timer) is dropped, as the handler that prints has not finished.
    bool isPrinting() const { return printing_; }

    // --- form::Desktop ------------------------------------------------------------------------
    void attach(form::DesktopInput& input) override;
    void formOpened(form::Form& form) override;
    void formVisibilityChanged(form::Form& form) override;
    void formTitleChanged(form::Form& form) override;
    void formInputEnabled(form::Form& form, bool enabled) override;
    void formClosed(form::Form& form) override;
    void objectChanged(form::Form& form, const form::FormObject& object,
                       form::Change what) override;
    void showMenuBar(const form::MenuBar* bar) override;
    void setStatusText(const std::string& text) override;
    void messageBox(const std::string& title, const std::string& text) override;
    void errorBox(const std::string& title, const std::string& text) override;
    form::Answer questionBox(const std::string& title, const std::string& text) override;
    Status showHelp(const std::string& helpFile, std::optional<int> context) override;
    Status printReport(const std::string& reportName) override;
    void setHostToolBarVisible(bool visible) override;
    void repaintNow() override;
    bool runUntil(const std::function<bool()>& done) override;

  private:
    friend class InputRouter;
    // Ends the innermost loop once its condition holds; called after every input.
    void checkLoops();
    void closeAllForms();
    QMessageBox::StandardButton showBox(QMessageBox::Icon icon, const std::string& title,
                                        const std::string& text,
                                        QMessageBox::StandardButtons buttons);

    QtDesktopOptions options_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<HelpViewer> help_;
    std::unique_ptr<InputRouter> router_;
    form::DesktopInput* input_ = nullptr;
    std::map<const form::Form*, QPointer<FormWindow>> windows_;
    struct Loop {
        QEventLoop* loop;
        const std::function<bool()>* done;
    };
    std::vector<Loop> loops_;
    std::vector<QMessageBox*> openBoxes_;  // innermost last
    bool quitting_ = false;
    bool placed_ = false;  // the desktop window has been shown (its placement is worth keeping)
    bool exitPending_ = false;  // the desktop window was closed while a form waited
    bool printing_ = false;     // a report is being painted: input is held back
    std::function<void(form::Form&)> firstPaint_;
};

}  // namespace merrivan::desktop
