// A form's invariants (Form::checkInvariants): each one broken on purpose is named, and in a build
// that checks after every operation (MERRIVAN_FORM_CHECKS) the next operation stops the program
// with that name. What the public operations cannot break is broken through the runtime's own
// access (form_internals.h), as a fault of the runtime would.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "form_internals.h"
#include "form_test_support.h"
#include "record_model.h"

namespace merrivan::form::testing {
namespace {

using ::testing::HasSubstr;

std::string brokenText(const std::string& invariant) {
    return "breaks its invariant \"" + invariant + "\"";
}

class InvariantsTest : public FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        makeTable("CONTACTS.DB", {{"Name", "A10"}, {"City", "A10"}, {"Since", "D"}}, 1,
                  {{"Ann", "Bath", "3/1/1993"}, {"Bob", "Cork", ""}});
        contacts_ = open("contacts");
        ASSERT_TRUE(contacts_);
        ASSERT_TRUE(contacts_->isOpen());
    }

    // `form` breaks `invariant`: checkInvariants says so by name, and where every operation is
    // checked the next one (any: here setTitle) stops the program naming it.
    void expectBroken(Form& form, const std::string& invariant) {
        Status s = form.checkInvariants();
        EXPECT_EQ(s.code(), ErrorCode::kState);
        EXPECT_THAT(s.message(), HasSubstr("The form " + form.moduleName() + " " +
                                           brokenText(invariant) + ": "));
#if MERRIVAN_FORM_CHECKS
        EXPECT_DEATH((void)form.setTitle("Checked"), brokenText(invariant));
#endif
    }

    // `breakIt` breaks `invariant` of `form` through the public operations: where every operation
    // is checked, the program stops inside it naming the invariant; elsewhere the form is left
    // broken and checkInvariants names it.
    void expectStopsOrBroken(Form& form, const std::function<void()>& breakIt,
                             const std::string& invariant) {
#if MERRIVAN_FORM_CHECKS
        (void)form;
        EXPECT_DEATH(breakIt(), brokenText(invariant));
#else
        breakIt();
        expectBroken(form, invariant);
#endif
    }

    FormHandle contacts_;
};

TEST_F(InvariantsTest, HoldThroughTheOrdinaryOperations) {
    Form& f = *contacts_;
    EXPECT_TRUE(f.checkInvariants().isOk());
    ASSERT_TRUE(f.enterEditMode().isOk());
    ASSERT_TRUE(f.sendKey('Z', 'Z', 0).isOk());  // typing in the focused Name
    ASSERT_TRUE(f.isRecordLocked());
    EXPECT_TRUE(f.checkInvariants().isOk());
    ASSERT_TRUE(f.priorRecord().isOk());  // "Z" went after "Bob"
    ASSERT_TRUE(f.insertRecord().isOk());
    EXPECT_TRUE(f.checkInvariants().isOk());
    auto other = open("answer");
    ASSERT_TRUE(other);
    ASSERT_TRUE(f.close().isOk());
    EXPECT_TRUE(f.checkInvariants().isOk());
    EXPECT_TRUE(other->checkInvariants().isOk());
}

TEST_F(InvariantsTest, FocusOnAnotherFormsObject) {
    auto other = open("answer");
    ASSERT_TRUE(other);
    expectStopsOrBroken(
        *contacts_, [&] { (void)contacts_->moveFocus(*other->object("Value")); },
        "focus on the page");
}

TEST_F(InvariantsTest, FocusOnAClosedForm) {
    ASSERT_TRUE(contacts_->focus());
    FormInternals::setOpen(*contacts_, false);
    expectBroken(*contacts_, "focus on the page");
}

TEST_F(InvariantsTest, OnTheDesktopWhenClosed) {
    FormInternals::setFocus(*contacts_, nullptr);
    FormInternals::setOpen(*contacts_, false);
    expectBroken(*contacts_, "on the desktop only when open");
}

// The record's changes are held by its cursor in edit mode and by the focused field's typing only.
TEST_F(InvariantsTest, TypingInAFieldWithoutTheFocus) {
    ASSERT_EQ(contacts_->focus(), contacts_->object("Name"));
    FormInternals::editing(*contacts_->object("City")) = true;
    expectBroken(*contacts_, "a locked record only with a locked cursor");
    EXPECT_THAT(contacts_->checkInvariants().message(),
                HasSubstr("City holds typing, and the focus is not on it."));
}

TEST_F(InvariantsTest, TypingWhileTheCursorIsNotInEditMode) {
    FormObject& name = *contacts_->object("Name");
    ASSERT_EQ(contacts_->focus(), &name);
    ASSERT_FALSE(contacts_->isEditing());
    FormInternals::value(name) = "Zed";
    FormInternals::editing(name) = true;
    expectBroken(*contacts_, "a locked record only with a locked cursor");
    EXPECT_THAT(contacts_->checkInvariants().message(),
                HasSubstr("the record is Locked (the focused field holds typing), and its cursor "
                          "is not in edit mode."));
}

TEST_F(InvariantsTest, TypingForARecordWithoutACursor) {
    ASSERT_TRUE(contacts_->enterEditMode().isOk());
    ASSERT_TRUE(contacts_->sendKey('Z', 'Z', 0).isOk());
    ASSERT_TRUE(contacts_->isRecordLocked());
    FormInternals::record(*contacts_).close();
    expectBroken(*contacts_, "a locked record only with a locked cursor");
    EXPECT_THAT(contacts_->checkInvariants().message(),
                HasSubstr("Name holds typing for the record, and the form has no cursor."));
}

// A form that waits for another is closed by the other's handler while it waits.
TEST_F(InvariantsTest, AWaitingFormThatCloses) {
    FormHandle asker;
    Status seenWhileWaiting;
    modules_.add("ASKER").on("Ask", EventKind::kPushButton, [](Event& e) {
        auto dialog = e.runtime().openForm("answer");
        if (dialog)
            (void)dialog.value()->wait();
    });
    modules_.add("ANSWER").on("btnOK", EventKind::kPushButton, [&](Event& e) {
        (void)asker->close();
        seenWhileWaiting = asker->checkInvariants();
        (void)e.form().formReturn(Value(1));
    });
    asker = open("asker");
    ASSERT_TRUE(asker);
    desk_.click("btnOK");
#if MERRIVAN_FORM_CHECKS
    EXPECT_DEATH((void)asker->pressButton("Ask"), brokenText("a modal wait only while shown"));
#else
    ASSERT_TRUE(asker->pressButton("Ask").isOk());
    EXPECT_THAT(seenWhileWaiting.message(),
                HasSubstr("The form ASKER " + brokenText("a modal wait only while shown") +
                          ": it waits for another form, and is closed."));
    EXPECT_TRUE(asker->checkInvariants().isOk());  // the wait is over
#endif
}

}  // namespace
}  // namespace merrivan::form::testing
