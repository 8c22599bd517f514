// The shared picture-button behaviour, on cut-down forms driven through the scripted desktop.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "merrivan/db/session.h"
#include "merrivan/form/keys.h"
#include "merrivan/form/runtime.h"
#include "merrivan/form/scripted_desktop.h"
#include "merrivan/forms/picture_buttons.h"
#include "merrivan/forms/tool_bar.h"
#include "merrivan/testing/temp_dir.h"

namespace merrivan::forms {
namespace {

using form::Event;
using form::EventKind;
using form::FormHandle;

// Drives the shared picture-button handlers with scripted mouse events and checks what they leave
// behind. SetUp opens a database session on a temporary directory, builds a runtime over the
// desktop, session and module registry, and registers SEEKBOX, whose buttons wait on the form's
// MOUSEOK flag. Tests that use the startup form call registerStartup before opening it, because
// its button settings vary. Mouse events queue on desk_ and take effect in runPending(); handlers
// record pushes in pushes_, and the tests compare those with the visible face, BTNISDOWN, MOUSEOK
// and the status texts.
class PictureButtonsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto s = db::Session::open(db::SessionPaths{dir_, dir_});
        ASSERT_TRUE(s.isOk()) << s.status().message();
        session_.emplace(std::move(s).value());
        // The registry is handed over still empty: SEEKBOX is added just below and MERRIVAN later
        // by registerStartup, so the runtime has to see modules added after its construction.
        runtime_ =
            std::make_unique<form::Runtime>(desk_, *session_, modules_, MERRIVAN_SHARED_FIXTURES);

        form::FormModule& seek = modules_.add("SEEKBOX");
        // MOUSEOK starts at 0, the unarmed state, and only for the form's own open; the prefilter
        // pass of the event is ignored.
        seek.onForm(EventKind::kOpen, [](Event& e) {
            if (!e.isPreFilter())
                e.form().vars().set("MOUSEOK", 0);
        });
        attachPictureButtons(seek);
        attachHelpPush(seek);
        // b is captured by value because the loop variable is gone by the time a push arrives; the
        // literal it points to lives on.
        for (const char* b : {"btnOK", "btnCancel"})
            seek.on(b, EventKind::kPushButton, [this, b](Event&) { pushes_.push_back(b); });
    }
    // The startup form's button as the table has it, or as `config` says.
    void registerStartup(const PictureButton* config = nullptr) {
        form::FormModule& start = modules_.add("MERRIVAN");
        if (config)
            attachPictureButton(start, *config);
        else
            attachPictureButtons(start);
        // Records "start" rather than the button's name, so a push here can't be mistaken for
        // SEEKBOX's btnOK.
        start.on("btnOK", EventKind::kPushButton, [this](Event&) { pushes_.push_back("start"); });
    }
    void TearDown() override {
        // The runtime was built on *session_, so it goes first.
        runtime_.reset();
        session_.reset();
    }
    // A failed open is reported here and returned as null, so callers must check the handle before
    // using it.
    FormHandle open(const char* name) {
        auto f = runtime_->openForm(name);
        EXPECT_TRUE(f.isOk()) << f.status().message();
        return f.isOk() ? f.value() : nullptr;
    }
    static bool raised(const FormHandle& f, const char* button) {
        return f->object(std::string(button) + ".btnUp")->isVisible();
    }
    // Separate from the face: a held button whose pointer has moved off is raised but still down.
    static bool isDown(const FormHandle& f, const char* button) {
        return f->object(button)->vars().logical("BTNISDOWN");
    }

    // Must stay above dir_, which is initialised from it, and above session_, so that the
    // directory outlives the session using it.
    merrivan::testing::TempDir tempDir_{"merrivan-pb-test"};
    const std::filesystem::path dir_ = tempDir_.path();
    form::ScriptedDesktop desk_;
    form::ModuleRegistry modules_;
    std::optional<db::Session> session_;
    std::unique_ptr<form::Runtime> runtime_;
    std::vector<std::string> pushes_;
};

TEST_F(PictureButtonsTest, DragOffAndReleasePressesNothing) {
    registerStartup();
    auto f = open("merrivan");
    ASSERT_TRUE(f);
    EXPECT_TRUE(raised(f, "btnOK"));
    desk_.mouseEnter("btnOK").mouseDown("btnOK");
    // Run here, not once at the end, so that the pressed state can be seen before the pointer
    // leaves.
    desk_.runPending();
    EXPECT_FALSE(raised(f, "btnOK"));  // the pressed face shows
    EXPECT_TRUE(isDown(f, "btnOK"));
    desk_.mouseExit("btnOK", true);
    desk_.runPending();
    EXPECT_TRUE(raised(f, "btnOK"));  // raised while the pointer is outside
    EXPECT_TRUE(isDown(f, "btnOK"));  // still held
    desk_.mouseUp("btnOK", false);
    desk_.runPending();
    EXPECT_TRUE(raised(f, "btnOK"));
    EXPECT_FALSE(isDown(f, "btnOK"));
    EXPECT_TRUE(pushes_.empty());
    EXPECT_TRUE(desk_.statusTexts().empty());  // the startup button has no status text
}

TEST_F(PictureButtonsTest, DragOffBackAndReleasePresses) {
    registerStartup();
    auto f = open("MERRIVAN");
    ASSERT_TRUE(f);
    // The true on exit and entry means the mouse button is held during the move.
    desk_.mouseEnter("btnOK").mouseDown("btnOK").mouseExit("btnOK", true).mouseEnter("btnOK", true);
    desk_.runPending();
    EXPECT_FALSE(raised(f, "btnOK"));  // the pressed face is back
    desk_.mouseUp("btnOK", true);
    desk_.runPending();
    // Exactly one push, although the face went in twice.
    EXPECT_EQ(pushes_, std::vector<std::string>{"start"});
    EXPECT_TRUE(raised(f, "btnOK"));
    EXPECT_FALSE(isDown(f, "btnOK"));
    // Entering without the button held does not press the face in.
    desk_.mouseExit("btnOK").mouseEnter("btnOK");
    desk_.runPending();
    EXPECT_TRUE(raised(f, "btnOK"));
}

TEST_F(PictureButtonsTest, TheFirstGuardedPressIsSwallowed) {
    auto f = open("seekbox");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->vars().number("MOUSEOK"), 0);
    // The checks are queued between press and release, since after runPending() the middle of the
    // click could no longer be observed.
    desk_.mouseEnter("btnOK").mouseDown("btnOK").then([&] {
        EXPECT_TRUE(raised(f, "btnOK"));  // the face did not change
        EXPECT_FALSE(isDown(f, "btnOK"));
    });
    desk_.mouseUp("btnOK", true);
    desk_.runPending();
    EXPECT_TRUE(pushes_.empty());
    // The swallowed click moved the flag from 0 to 1. It belongs to the form, not the button,
    // which is why btnCancel needs no first click of its own.
    EXPECT_EQ(f->vars().number("MOUSEOK"), 1);
    // Armed now: the next click presses, and so does one on another guarded button.
    desk_.click("btnOK").click("btnCancel");
    desk_.runPending();
    EXPECT_EQ(pushes_, (std::vector<std::string>{"btnOK", "btnCancel"}));
    EXPECT_TRUE(desk_.problems().empty());
}

TEST_F(PictureButtonsTest, PressesByKeyAreNeverGuarded) {
    auto f = open("SEEKBOX");
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->pressButton("btnOK").isOk());  // as a key handler does for Enter
    EXPECT_EQ(pushes_, std::vector<std::string>{"btnOK"});
    // The key press went through with the flag at 0 and did not arm it.
    EXPECT_EQ(f->vars().number("MOUSEOK"), 0);
}

TEST_F(PictureButtonsTest, StatusTextOnEveryEntryStaysAfterExit) {
    auto f = open("SEEKBOX");
    ASSERT_TRUE(f);
    desk_.mouseEnter("btnOK")
        .mouseExit("btnOK")
        .mouseEnter("btnCancel")
        .mouseExit("btnCancel")
        .mouseEnter("btnOK");
    desk_.runPending();
    // Three entries give three texts, the repeat included, and an exit adds none. MOUSEOK is still
    // 0 here, so on this form the guard holds back presses, not status texts.
    EXPECT_EQ(desk_.statusTexts(),
              (std::vector<std::string>{"Begin Search", "Cancel Search", "Begin Search"}));
    EXPECT_EQ(runtime_->statusText(), "Begin Search");
}

TEST_F(PictureButtonsTest, HelpButtonLoadsHelpAtItsContext) {
    auto f = open("SEEKBOX");
    ASSERT_TRUE(f);
    // Armed by hand; otherwise the single click below would be swallowed.
    f->vars().set("MOUSEOK", 1);
    desk_.click("btnHelp");
    desk_.runPending();
    ASSERT_EQ(desk_.helpCalls().size(), 1u);
    EXPECT_EQ(desk_.helpCalls()[0].file, "merrivan.hlp");
    EXPECT_EQ(desk_.helpCalls()[0].context, 3);
    // The loading text goes once the help shows.
    EXPECT_EQ(
        desk_.statusTexts(),
        (std::vector<std::string>{"Load Help System", "Loading help system, please wait...", ""}));
}

TEST_F(PictureButtonsTest, GuardedEntryShowsNoStatusTheFirstTime) {
    // The startup fixture's button, configured as the report dialog's Help: guarded entry.
    const PictureButton config{"MERRIVAN", "btnOK", Guard::kEnter, "Load Help system", false, 2};
    registerStartup(&config);
    auto f = open("MERRIVAN");
    ASSERT_TRUE(f);
    desk_.mouseEnter("btnOK").mouseExit("btnOK").mouseEnter("btnOK");
    desk_.runPending();
    EXPECT_EQ(f->vars().number("MOUSEOK"), 1);
    // Two entries but one text: the first only sets MOUSEOK to 1, the second shows the status.
    EXPECT_EQ(desk_.statusTexts(), std::vector<std::string>{"Load Help system"});
}

TEST_F(PictureButtonsTest, TheTableNamesEveryButtonOnce) {
    std::set<std::string> seen;
    // insert() reports false for a module and button pair already seen, so a duplicate row fails
    // by name.
    for (const PictureButton& b : pictureButtons())
        EXPECT_TRUE(seen.insert(std::string(b.module) + "." + std::string(b.button)).second)
            << b.module << "." << b.button;
    // Pins the table's size: adding or removing a button means changing this number too.
    EXPECT_EQ(seen.size(), 17u);
}

}  // namespace
}  // namespace merrivan::forms
