// A form whose own handler closes it, while nobody else holds a handle to it: the dispatch that
// ran the handler finishes on the closed form without touching freed memory (the startup form
// and the about box close themselves from Enter and from their OK button).
#include "form_test_support.h"

#include "merrivan/form/keys.h"

namespace merrivan::form {
namespace {

class SelfClosingForm : public testing::FormTest {
  protected:
    void SetUp() override {
        testing::FormTest::SetUp();
        FormModule& m = modules_.add("EVENTS");
        m.onForm(EventKind::kKeyPhysical, [](Event& e) {
            if (e.keyName() == "VK_RETURN")
                (void)e.form().close();
        });
        m.on("Go", EventKind::kPushButton, [](Event& e) { (void)e.form().close(); });
        m.on("Pic", EventKind::kMouseUp, [](Event& e) { (void)e.form().close(); });
    }
};

TEST_F(SelfClosingForm, ByKeyClickOrPress) {
    const std::function<void(ScriptedDesktop&)> inputs[] = {
        [](ScriptedDesktop& d) { d.key(vk::kReturn); },
        [](ScriptedDesktop& d) { d.click("Go"); },
        [](ScriptedDesktop& d) { d.mouseDown("Pic").mouseUp("Pic"); },
    };
    for (size_t i = 0; i < std::size(inputs); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(runtime_->openForm("EVENTS").isOk());  // the handle is not kept
        inputs[i](desk_);
        desk_.runPending();
        EXPECT_TRUE(runtime_->openForms().empty());
        EXPECT_TRUE(desk_.problems().empty());
    }
    ASSERT_TRUE(runtime_->openForm("EVENTS").isOk());
    EXPECT_TRUE(runtime_->openForms()[0]->pressButton("Go").isOk());
    EXPECT_TRUE(runtime_->openForms().empty());
}

}  // namespace
}  // namespace merrivan::form
