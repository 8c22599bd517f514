#pragma once
// The scripted desktop: a Desktop for tests. Input is queued as steps; boxes are answered from a
// queue; everything the runtime shows is recorded. runUntil() feeds the queued steps one at a
// time, so a test can queue a whole dialog interaction, press the button that opens the dialog,
// and check what happened after the nested wait returned:
//
//   ScriptedDesktop desk;
//   Runtime runtime(desk, session, modules, fixtures);
//   auto main = runtime.openForm("mvmain").value();
//   desk.type("Acme").key(vk::kReturn);          // typed into the dialog once it is open
//   main->pressButton("SearchBtn");              // opens "seekbox" and waits; the steps run
//   EXPECT_EQ(main->recordNumber(), 3);
//
// Steps are bound, when they run, to the ACTIVE form (the newest open form that does not wait)
// unless a step names a form with in(). Object names are looked up in that form when the step
// runs (name or path "btnOK.btnUp"). A step that cannot run (no such object, no form open, a
// menu item not in the bar) is skipped and written to problems(); a test should expect
// problems() to be empty.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "merrivan/form/desktop.h"
#include "merrivan/form/menu.h"

namespace merrivan::form {

class Runtime;

class ScriptedDesktop : public Desktop {
  public:
    ScriptedDesktop() = default;
    ScriptedDesktop(const ScriptedDesktop&) = delete;
    ScriptedDesktop& operator=(const ScriptedDesktop&) = delete;

    // --- queued input
    // ------------------------------------------------------------------------------- The next
    // steps go to the open form whose module is `module` (any case); "" = the active form.
    ScriptedDesktop& in(std::string module);
    // Mouse on a named object. leftDown is the button state after the event.
    ScriptedDesktop& mouseDown(std::string object);
    ScriptedDesktop& mouseUp(std::string object, bool inside = true);
    ScriptedDesktop& mouseEnter(std::string object, bool leftDown = false);
    ScriptedDesktop& mouseExit(std::string object, bool leftDown = false);
    // enter, down, up inside (a plain click on the object).
    ScriptedDesktop& click(std::string object);
    // A key by virtual key and shift bits, with the text it types ("" for none).
    ScriptedDesktop& key(int virtualKey, int shiftState = 0, std::string text = "");
    // Each character as the key that types it (keys.h keyStrokeFor), with its text.
    ScriptedDesktop& type(std::string text);
    // A menu item of the shown bar, by its text as built ("&Report\tF11").
    ScriptedDesktop& chooseMenu(std::string itemText);
    ScriptedDesktop& chooseListItem(std::string object, std::string itemText);
    ScriptedDesktop& focus(std::string object);
    ScriptedDesktop& caret(std::string object, int caret);
    ScriptedDesktop& closeWindow();
    // Runs `step` when its turn comes (to look at the state in the middle of a dialog).
    ScriptedDesktop& then(std::function<void()> step);

    // Runs queued steps until none is left (outside any wait). Returns the number run.
    size_t runPending();

    // --- answers for boxes
    // -----------------------------------------------------------------------------
    ScriptedDesktop& answer(Answer answer);  // next question box; unanswered questions get kNo
    void setPrintResult(Status status) { printResult_ = std::move(status); }

    // --- what was shown
    // --------------------------------------------------------------------------------
    enum class BoxKind { kMessage, kError, kQuestion };
    struct Box {
        BoxKind kind;
        std::string title;
        std::string text;
    };
    struct HelpCall {
        std::string file;
        std::optional<int> context;  // nullopt = contents
    };
    struct TitleChange {
        std::string module;
        std::optional<std::string> title;
    };
    const std::vector<std::string>& statusTexts() const { return statusTexts_; }
    std::string statusText() const { return statusTexts_.empty() ? "" : statusTexts_.back(); }
    const std::vector<Box>& boxes() const { return boxes_; }
    const std::vector<HelpCall>& helpCalls() const { return helpCalls_; }
    const std::vector<std::string>& printCalls() const { return printCalls_; }
    const std::vector<TitleChange>& titles() const { return titles_; }
    // Every menu bar shown, in order; nullopt where the host's menus were restored.
    const std::vector<std::optional<MenuBar>>& menuBars() const { return menuBars_; }
    const std::optional<MenuBar>& currentMenuBar() const { return current_; }
    const std::vector<bool>& hostToolBarChanges() const { return toolBar_; }
    // Modules of the forms opened and closed, in order.
    const std::vector<std::string>& openedForms() const { return opened_; }
    const std::vector<std::string>& closedForms() const { return closed_; }
    const std::vector<std::string>& problems() const { return problems_; }
    // Count of objectChanged notices received (a renderer would redraw that often).
    size_t changeNotices() const { return changeNotices_; }

    // --- Desktop
    // ------------------------------------------------------------------------------------------
    void attach(DesktopInput& input) override { input_ = &input; }
    void formOpened(Form& form) override;
    void formVisibilityChanged(Form&) override {}
    void formTitleChanged(Form& form) override;
    void formInputEnabled(Form&, bool) override {}
    void formClosed(Form& form) override;
    void objectChanged(Form&, const FormObject&, Change) override { ++changeNotices_; }
    void showMenuBar(const MenuBar* bar) override;
    void setStatusText(const std::string& text) override { statusTexts_.push_back(text); }
    void messageBox(const std::string& title, const std::string& text) override;
    void errorBox(const std::string& title, const std::string& text) override;
    Answer questionBox(const std::string& title, const std::string& text) override;
    Status showHelp(const std::string& helpFile, std::optional<int> context) override;
    Status printReport(const std::string& reportName) override;
    void setHostToolBarVisible(bool visible) override { toolBar_.push_back(visible); }
    void repaintNow() override {}
    bool runUntil(const std::function<bool()>& done) override;

  private:
    struct Step {
        std::string module;  // "" = the active form
        std::function<void(ScriptedDesktop&, Form*)> run;
        std::string what;  // for problems()
    };
    ScriptedDesktop& queue(std::string what, std::function<void(ScriptedDesktop&, Form*)> run);
    void runStep(Step step);
    Form* formFor(const std::string& module);
    FormObject* objectIn(Form* form, const std::string& name, const std::string& what);

    DesktopInput* input_ = nullptr;
    std::vector<Form*> forms_;  // open, oldest first
    std::deque<Step> steps_;
    std::string module_;
    std::deque<Answer> answers_;
    Status printResult_;
    std::vector<std::string> statusTexts_;
    std::vector<Box> boxes_;
    std::vector<HelpCall> helpCalls_;
    std::vector<std::string> printCalls_;
    std::vector<TitleChange> titles_;
    std::vector<std::optional<MenuBar>> menuBars_;
    std::optional<MenuBar> current_;
    std::vector<bool> toolBar_;
    std::vector<std::string> opened_;
    std::vector<std::string> closed_;
    std::vector<std::string> problems_;
    size_t changeNotices_ = 0;
};

}  // namespace merrivan::form
