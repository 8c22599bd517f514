#include "merrivan/desktop/qt_desktop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "merrivan/desktop/help_viewer.h"
#include "merrivan/form/form.h"
#include "merrivan/form/object.h"
#include "merrivan/report/table_records.h"
#include "src/accessibility/accessible_forms.h"
#include "src/form_window.h"
#include "src/input_router.h"
#include "src/widgets/focus_ring.h"

namespace merrivan::desktop {

QtDesktop::QtDesktop(QtDesktopOptions options)
    : options_(std::move(options)),
      window_(std::make_unique<MainWindow>()),
      help_(std::make_unique<HelpViewer>(options_.productDirs)),
      router_(std::make_unique<InputRouter>(*this)) {
    window_->setExitHandler([this] { closeAllForms(); });
    help_->setAnchor(window_.get());
    // showHelp shows the reason when the help cannot open.
    window_->setHelpHandler([this] { alreadyShown(showHelp("MERRIVAN.HLP", std::nullopt)); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QtDesktop::quit);
    // A screen reader's "press" on a picture button presses it as a key would (no first-click
    // guard), while its form takes input.
    accessibility::installAccessibleForms([this](ObjectWidget& button) {
        form::FormObject* object = button.object();
        if (input_ == nullptr || object == nullptr || object->form().isWaiting()) {
            return;
        }
        alreadyShown(object->press());  // the runtime shows what went wrong
        checkLoops();
    });
}

QtDesktop::~QtDesktop() {
    if (options_.rememberPlacement && placed_) {
        QSettings settings;
        window_->savePlacement(settings);
    }
    accessibility::installAccessibleForms(nullptr);
    for (auto& [form, window] : windows_) {
        if (window) {
            window->detach();
        }
    }
}

FormWindow* QtDesktop::windowOf(const form::Form& form) const {
    auto it = windows_.find(&form);
    return it == windows_.end() ? nullptr : it->second.data();
}

FormView* QtDesktop::viewOf(const form::Form& form) const {
    FormWindow* w = windowOf(form);
    return w == nullptr ? nullptr : &w->view();
}

// Keeps only a pointer, so the input object must outlive the events sent to it. Until this call
// input_ is null and user actions are dropped.
void QtDesktop::attach(form::DesktopInput& input) {
    input_ = &input;
}

void QtDesktop::quit() {
    quitting_ = true;
    for (Loop& l : loops_) {
        l.loop->quit();
    }
    // A box waiting for its answer would keep the handler that asked, and so the program, from
    // ending: it goes, unanswered.
    for (QMessageBox* box : openBoxes_) {
        box->reject();
    }
}

void QtDesktop::closeAllForms() {
    // Newest first, as the user would close them; a form that refuses stays open. A form that
    // waits for a dialog takes no input: it is asked again once
    // its wait has ended (runUntil), so closing the desktop window while the about box is up
    // ends the program, not just the about box.
    exitPending_ = false;
    // Gathered first, because closeRequested may close forms and so erase entries from windows_
    // during the walk.
    std::vector<form::Form*> forms;
    for (auto& [form, window] : windows_) {
        if (window && !window->isDetached()) {
            forms.push_back(&window->form());
        }
    }
    bool waitingSkipped = false;
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        // Closing one form may have closed this one too. The lookup uses only its address, so it
        // comes before any call on the form.
        if (windowOf(**it) == nullptr || input_ == nullptr) {
            continue;
        }
        if ((*it)->isWaiting()) {
            waitingSkipped = true;
            continue;
        }
        input_->closeRequested(**it);
    }
    // The exit stays pending only if a waiting form was skipped and no open form is left that
    // could take input. With a main form waiting for an about box that has just closed, it is
    // pending; if another form not waiting has refused to close, the exit is given up.
    exitPending_ =
        waitingSkipped && std::none_of(forms.begin(), forms.end(), [this](form::Form* f) {
            return windowOf(*f) != nullptr && !f->isWaiting();
        });
    checkLoops();
}

void QtDesktop::formOpened(form::Form& form) {
    form::Form* f = &form;
    auto* window = new FormWindow(
        form,
        [this, f] {
            if (input_ != nullptr && windowOf(*f) != nullptr) {
                input_->closeRequested(*f);
                checkLoops();
            }
        },
        [this, f] {
            if (firstPaint_ && windowOf(*f) != nullptr) {
                firstPaint_(*f);
            }
        });
    windows_[&form] = window;
    const form::Rect& page = form.page().rect();
    window_->addFormWindow(window, form.window().x, form.window().y, page.width, page.height,
                           form.title().value_or(""));
    router_->watch(*window);
    accessibility::nameNativeParts(window->view());
    accessibility::nameUntitledWindow(*window, form.title());
    if (!window_->isVisible()) {
        if (options_.rememberPlacement && !placed_) {
            QSettings settings;
            window_->restorePlacement(settings);
        }
        placed_ = true;
        window_->show();
    }
    if (!form.isHidden()) {
        window->show();
        window_->formArea()->setActiveSubWindow(window);
    }
    if (form::FormObject* focus = form.focus()) {
        objectChanged(form, *focus, form::Change::kFocus);
    } else {
        window->view().page()->setFocus();
    }
}

void QtDesktop::formVisibilityChanged(form::Form& form) {
    if (FormWindow* w = windowOf(form)) {
        w->setVisible(!form.isHidden());
        if (!form.isHidden()) {
            window_->formArea()->setActiveSubWindow(w);
            // Hiding the window passed Qt's focus to another field; the caret goes back to the
            // field that typing reaches (the main form after the about box).
            form::FormObject* focus = form.focus();
            // A disabled window cannot take the focus; formInputEnabled restores it once the
            // window is enabled again.
            if (focus != nullptr && w->isEnabled()) {
                objectChanged(form, *focus, form::Change::kFocus);
            }
        }
    }
}

void QtDesktop::formTitleChanged(form::Form& form) {
    if (FormWindow* w = windowOf(form)) {
        w->showTitle();
    }
}

void QtDesktop::formInputEnabled(form::Form& form, bool enabled) {
    if (FormWindow* w = windowOf(form)) {
        w->setEnabled(enabled);
        // Qt takes the focus away from a window that is disabled, so it is put back on the form's
        // focused object here.
        if (enabled && !form.isHidden()) {
            window_->formArea()->setActiveSubWindow(w);
            if (form::FormObject* focus = form.focus()) {
                objectChanged(form, *focus, form::Change::kFocus);
            }
        }
    }
}

void QtDesktop::formClosed(form::Form& form) {
    auto it = windows_.find(&form);
    if (it == windows_.end()) {
        return;
    }
    QPointer<FormWindow> window = it->second;
    // Erased before the window is hidden and removed, so events raised by those steps no longer
    // find the form.
    windows_.erase(it);
    if (window) {
        router_->forget(*window);
        window->detach();
        window->hide();
        window_->formArea()->removeSubWindow(window);
        // The close may come from inside one of the window's own events.
        window->deleteLater();
    }
    // The condition of a wait may come true only after the caller has finished closing the form,
    // so it is checked once control is back in the event loop.
    QTimer::singleShot(0, this, &QtDesktop::checkLoops);
}

void QtDesktop::objectChanged(form::Form& form, const form::FormObject& object, form::Change what) {
    FormWindow* window = windowOf(form);
    if (window == nullptr) {
        return;
    }
    ObjectWidget* widget = window->view().widgetOf(object);
    if (widget == nullptr) {
        return;
    }
    switch (what) {
        case form::Change::kValue:
            widget->showValue(object.value());
            accessibility::valueShown(*widget);
            if (object.hasFocus()) {
                widget->showCaret(object.caret(), object.selectionAnchor());
            }
            break;
        case form::Change::kVisible:
            widget->setVisible(object.isVisible());
            break;
        case form::Change::kReadOnly:
            widget->showReadOnly(object.isReadOnly());
            break;
        case form::Change::kFocus:
            if (object.hasFocus()) {
                widget->inputWidget()->setFocus(Qt::OtherFocusReason);
                showFocusRing(widget->inputWidget());
                widget->showCaret(object.caret(), object.selectionAnchor());
                break;
            }
            widget->showCaret(0);  // a field left shows its value from the first character
            if (form.focus() == nullptr) {
                showFocusRing(nullptr);
                window->view().page()->setFocus(Qt::OtherFocusReason);
            }
            break;
        case form::Change::kCaret:
            widget->showCaret(object.caret(), object.selectionAnchor());
            break;
    }
}

void QtDesktop::showMenuBar(const form::MenuBar* bar) {
    if (bar == nullptr) {
        window_->removeFormMenuBar();
        return;
    }
    window_->showFormMenuBar(*bar, [this](int popup, int item) {
        if (input_ != nullptr) {
            input_->menuChosen(popup, item);
            checkLoops();
        }
    });
}

void QtDesktop::setStatusText(const std::string& text) {
    window_->setStatusText(text);
}

// Every box is a dialog: a title and a close button, no minimise or maximise. A box open when
// the program is told to stop is closed by quit() (a question then answers No), and a box asked
// for while stopping is written to standard error instead, so a stop never waits for a person.
QMessageBox::StandardButton QtDesktop::showBox(QMessageBox::Icon icon, const std::string& title,
                                               const std::string& text,
                                               QMessageBox::StandardButtons buttons) {
    if (options_.boxesToStandardError || quitting_) {
        const bool question = (buttons & QMessageBox::No) != 0;
        std::fprintf(stderr, "merrivan: [%s] %s%s\n", title.c_str(), text.c_str(),
                     question ? " (answered No)" : "");
        return question ? QMessageBox::No : QMessageBox::Ok;
    }
    QMessageBox box(
        icon, QString::fromStdString(title), QString::fromStdString(text), buttons, window_.get(),
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if ((buttons & QMessageBox::Yes) != 0) {
        box.setDefaultButton(QMessageBox::Yes);
    }
    // A box of a fixed size: window managers that keep their own buttons whatever the window
    // asks for (openbox) still offer no maximise for a window that cannot be resized.
    if (box.layout() != nullptr) {
        box.layout()->setSizeConstraint(QLayout::SetFixedSize);
    }
    openBoxes_.push_back(&box);
    auto answer = static_cast<QMessageBox::StandardButton>(box.exec());
    openBoxes_.erase(std::find(openBoxes_.begin(), openBoxes_.end(), &box));
    if (quitting_ && (buttons & QMessageBox::No) != 0) {
        return QMessageBox::No;
    }
    return answer;
}

void QtDesktop::messageBox(const std::string& title, const std::string& text) {
    showBox(QMessageBox::Information, title, text, QMessageBox::Ok);
}

void QtDesktop::errorBox(const std::string& title, const std::string& text) {
    showBox(QMessageBox::Critical, title, text, QMessageBox::Ok);
}

form::Answer QtDesktop::questionBox(const std::string& title, const std::string& text) {
    return showBox(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No) ==
                   QMessageBox::Yes
               ? form::Answer::kYes
               : form::Answer::kNo;
}

Status QtDesktop::showHelp(const std::string& helpFile, std::optional<int> context) {
    // Tests whether a context was given, not its value: context 0 still opens a topic through
    // showContext.
    Status s = context ? help_->showContext(helpFile, *context) : help_->showContents(helpFile);
    if (!s) {
        errorBox("Help", s.message());
    }
    return s;
}

Status QtDesktop::printReport(const std::string& reportName) {
    report::PrintJob job;
    job.reportName = reportName;
    job.layoutDirs = options_.productDirs;
    job.pdfDirectory = options_.pdfDirectory;
    job.destination = options_.printDestination;
    // A long print keeps the window painted and says how far it has come. Input waits until the
    // print is done (the handler that prints is still running).
    job.onPage = [this, reportName](int page, int pages) {
        setStatusText("Printing " + reportName + ": page " + std::to_string(page) + " of " +
                      std::to_string(pages) + "...");
        // Excluded user input stays queued until the print is over, while printing_ makes the
        // router swallow input that arrives by other means, such as from a timer.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    setStatusText("Printing " + reportName + "...");
    printing_ = true;
    db::Session* session = options_.session;
    Result<report::PrintOutcome> outcome = report::printReport(
        job, [session](const std::string& table) -> Result<std::unique_ptr<report::RecordSource>> {
            if (session == nullptr) {
                return Status::error(ErrorCode::kState, "No tables are open for printing.");
            }
            return report::openTableRecords(*session, table);
        });
    // Cleared before the outcome is looked at, so input works again after a failed print as well.
    printing_ = false;
    if (!outcome) {
        // The form says that printing failed; the status line says why.
        setStatusText(outcome.status().message());
        return outcome.status();
    }
    setStatusText(outcome->describe(reportName));
    return Status::ok();
}

void QtDesktop::setHostToolBarVisible(bool visible) {
    if (visible) {
        window_->restoreHostToolBar();
    } else {
        window_->hideHostToolBar();
    }
}

void QtDesktop::repaintNow() {
    // A synchronous paint of the desktop window and everything in it: no event is handled, so
    // no input reaches a form while its handler is still at work.
    if (window_->isVisible()) {
        window_->repaint();
    }
}

// Blocks the caller while events go on being handled, until done holds or the program quits. True
// means that done holds; false means that the wait was cut short.
bool QtDesktop::runUntil(const std::function<bool()>& done) {
    // Asked before any loop starts: if the condition already held, there might be no further input
    // to end the loop.
    if (done()) {
        return true;
    }
    if (quitting_) {
        return false;
    }
    QEventLoop loop;
    // Holds pointers to the local loop and the caller's condition, so the entry must be removed
    // before this call returns.
    loops_.push_back(Loop{&loop, &done});
    loop.exec();
    loops_.pop_back();
    if (exitPending_) {
        // After the waiting handler has finished with its dialog.
        QTimer::singleShot(0, this, &QtDesktop::closeAllForms);
    }
    // Asked again because quit also ends the loop, with the condition possibly still unmet.
    if (done()) {
        return true;
    }
    return false;
}

// Only the innermost wait is asked, because an outer loop cannot return while one inside it is
// running.
void QtDesktop::checkLoops() {
    if (!loops_.empty() && (*loops_.back().done)()) {
        loops_.back().loop->quit();
    }
}

}  // namespace merrivan::desktop
