// The Report command of the main form (see report_command.h).
#include "merrivan/forms/report_command.h"

#include <chrono>

#include "merrivan/form/runtime.h"
#include "merrivan/forms/report_browser.h"
#include "merrivan/forms/report_dialog.h"

namespace merrivan::forms {

namespace {

// The first record of SUMUPBOX.DB, which the dialog has just written.
std::optional<ReportRequest> readRequest(form::Runtime& runtime) {
    Result<ReportRequest> request = tables::readReportRequest(runtime.session());
    if (!request) {
        runtime.errorBox("Database Error", request.status().message());
        return std::nullopt;
    }
    return request.value();
}

// Progress on the status line, once the work has taken long enough for the user to wonder, and
// then a few times a second; the windows are painted each time.
class StatusProgress {
  public:
    explicit StatusProgress(form::Runtime& runtime) : runtime_(runtime), start_(Clock::now()) {}
    void operator()(const std::string& text) {
        const auto now = Clock::now();
        if (now - start_ < std::chrono::milliseconds(200))
            return;
        if (shown_ && now - last_ < std::chrono::milliseconds(100) &&
            text.rfind("Numbering", 0) == 0)
            return;
        last_ = now;
        shown_ = true;
        runtime_.showProgress(text);
    }
    ~StatusProgress() {
        if (shown_)
            runtime_.setStatus("");
    }

  private:
    using Clock = std::chrono::steady_clock;
    form::Runtime& runtime_;
    Clock::time_point start_;
    Clock::time_point last_;
    bool shown_ = false;
};

// The dialog; true when the user chose OK (the dialog is closed either way).
bool askForView(form::Runtime& runtime) {
    auto dialog = runtime.openForm(kReportDialogForm);
    if (!dialog)
        return false;  // the runtime has said why
    form::FormHandle SUMUPBOXFORM = dialog.value();
    auto NN = SUMUPBOXFORM->wait();
    alreadyShown(SUMUPBOXFORM->close());
    return NN && NN->asNumber() == 1;
}

// The browser over MVREPORT.DB with the view's title, until the user leaves it. Closing it
// writes the edits back, also when the wait ended some other way (the program stopping).
void browse(form::Runtime& runtime, const std::string& title) {
    auto opened = runtime.openForm(kReportBrowserForm);
    if (!opened) {
        runtime.messageBox("Database Error", "Can not open MVREPORT");
        return;
    }
    form::FormHandle BROWSER = opened.value();
    alreadyShown(BROWSER->setTitle(title));
    alreadyShown(BROWSER->wait());
    if (BROWSER->isOpen())  // the wait ended with the browser up: the program is stopping
        BROWSER->vars().set("STOPPING", true);
    alreadyShown(BROWSER->close());  // already closed when the user left it
}

}  // namespace

void runReportCommand(form::Form& mainForm, const form::MenuBar& mainMenu,
                      ReportProduction& production) {
    form::Runtime& runtime = mainForm.runtime();
    if (!askForView(runtime))
        return;
    runtime.showMenuBar(mainMenu);

    // The record on screen is written before the walk numbers the table, so that it is numbered
    // and marked like every other record (a new record would otherwise be stored after the walk,
    // without a number). A record the table refuses ends the command; the runtime has said why.
    if (Status s = mainForm.isRecordLocked() ? mainForm.postRecord() : Status::ok(); !s)
        return alreadyShown(s);

    auto request = readRequest(runtime);
    if (!request)
        return;
    auto rows = [&] {
        StatusProgress progress(runtime);
        return production.produce(runtime.session(), *request, std::ref(progress));
    }();
    if (!rows) {
        runtime.errorBox("Report Error", rows.status().message());
        return;
    }
    if (rows.value() == 0) {
        runtime.errorBox("Report Error", "No records to display");
        return;
    }

    alreadyShown(mainForm.hide());
    browse(runtime, reportView(*request).title);
    alreadyShown(mainForm.show());
    runtime.showMenuBar(mainMenu);
}

}  // namespace merrivan::forms
