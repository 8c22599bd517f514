// Modal wait: a dialog driven by queued input while the calling handler waits; a waiting form
// takes no input; the loop ends when no form remains open.
#include <gtest/gtest.h>

#include "form_test_support.h"
#include "merrivan/form/keys.h"

namespace merrivan::form::testing {
namespace {

// Sets up two modules: ASKER, whose button opens ANSWER and waits for it, and ANSWER, whose
// buttons return a value. The handlers are registered before any form is opened.
class ModalTest : public FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        FormModule& asker = modules_.add("ASKER");
        asker.onForm(EventKind::kKeyPhysical,
                     [this](Event& e) { askerKeys_.push_back(e.keyName()); });
        asker.on("Ask", EventKind::kPushButton, [this](Event& e) {
            auto dialog = e.runtime().openForm("answer");
            if (!dialog)
                return;
            // Input is processed inside this call, so the handler stays suspended here until the
            // dialog returns a value, is closed or the input runs out.
            auto answer = dialog.value()->wait();
            waitResult_ =
                answer.isOk() ? answer.value().asText() : "error: " + answer.status().message();
            (void)e.form().object("Note")->setValue(waitResult_);
            (void)dialog.value()->close();
        });
        FormModule& dialog = modules_.add("ANSWER");
        dialog.onForm(EventKind::kKeyPhysical, [](Event& e) {
            if (e.keyName() == "VK_RETURN") {
                // Return should do no more than press the button, so its default action is
                // switched off first.
                e.disableDefault();
                (void)e.form().pressButton("btnOK");
            }
        });
        dialog.on("btnOK", EventKind::kPushButton, [](Event& e) {
            (void)e.form().formReturn(Value(e.form().object("Value")->value()));
        });
        dialog.on("btnCancel", EventKind::kPushButton,
                  [](Event& e) { (void)e.form().formReturn(Value(0)); });
    }
    std::vector<std::string> askerKeys_;
    // The starting text tells a wait that never came back from one that came back blank.
    std::string waitResult_ = "(not returned)";
};

TEST_F(ModalTest, QueuedInputDrivesTheDialogWhileTheCallerWaits) {
    auto asker = open("asker");
    ASSERT_TRUE(asker);
    bool sawWaiting = false;
    // The click starts the handler, and its wait consumes the rest of the queue. "Acme" goes to
    // the dialog, "zz" is aimed at the waiting form and dropped, and Return then reaches the
    // dialog, which answers through btnOK.
    desk_.click("Ask")
        .type("Acme")
        .then([&] { sawWaiting = asker->isWaiting() && runtime_->activeForm() != asker.get(); })
        .in("ASKER")
        .type("zz")  // the waiting form takes no input
        .in("")
        .key(vk::kReturn);
    desk_.runPending();
    EXPECT_TRUE(sawWaiting);
    EXPECT_EQ(waitResult_, "Acme");
    EXPECT_EQ(asker->object("Note")->value(), "Acme");
    // Stays empty because "zz" never reached the asker's key handler.
    EXPECT_TRUE(askerKeys_.empty());
    EXPECT_FALSE(asker->isWaiting());
    EXPECT_EQ(desk_.openedForms(), (std::vector<std::string>{"ASKER", "ANSWER"}));
    EXPECT_EQ(desk_.closedForms(), std::vector<std::string>{"ANSWER"});
    EXPECT_EQ(runtime_->activeForm(), asker.get());
    EXPECT_TRUE(desk_.problems().empty());
}

TEST_F(ModalTest, ReturningDoesNotCloseAndClosingEndsTheWait) {
    auto asker = open("ASKER");
    ASSERT_TRUE(asker);
    // Cancel returns the number 0, which the asker's handler turns into the text "0".
    desk_.click("Ask").click("btnCancel");
    desk_.runPending();
    EXPECT_EQ(waitResult_, "0");
    // A dialog closed through its window ends the wait with a blank value.
    desk_.click("Ask").closeWindow();
    desk_.runPending();
    EXPECT_EQ(waitResult_, "");
    // One entry for each dialog: the first is closed by the handler after the answer, the second
    // by its window, and the handler's own close then adds no further entry.
    EXPECT_EQ(desk_.closedForms(), (std::vector<std::string>{"ANSWER", "ANSWER"}));
}

TEST_F(ModalTest, InputRunningOutEndsTheWaitWithAnError) {
    auto asker = open("ASKER");
    ASSERT_TRUE(asker);
    // Nothing is queued, so the wait has no input to work on and must give an error instead of
    // hanging. The button press itself still succeeds.
    ASSERT_TRUE(asker->pressButton("Ask").isOk());
    EXPECT_EQ(waitResult_,
              "error: The form ANSWER was still open when the program stopped waiting for it.");
}

TEST_F(ModalTest, RunEndsWhenNoFormRemainsOpen) {
    // Return answers the dialog, which the handler closes, so closeWindow then falls on the asker
    // and leaves no form open.
    desk_.click("Ask").type("x").key(vk::kReturn).closeWindow();
    Status s = runtime_->run("asker");
    EXPECT_TRUE(s.isOk()) << s.message();
    EXPECT_TRUE(runtime_->openForms().empty());
    EXPECT_EQ(desk_.closedForms(), (std::vector<std::string>{"ANSWER", "ASKER"}));
    // With input left over but a form still open, run says so.
    desk_.click("Ask");
    // The click opens the dialog and nothing answers it, so the input is used up while forms are
    // still open.
    EXPECT_EQ(runtime_->run("asker").code(), ErrorCode::kState);
}

}  // namespace
}  // namespace merrivan::form::testing
