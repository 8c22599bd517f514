// The runtime's default actions on a form without a table: focus movement, typing and its
// refusals, toggles, editing keys.
#include <gtest/gtest.h>

#include "form_test_support.h"
#include "merrivan/form/keys.h"

namespace merrivan::form::testing {
namespace {

class DefaultActionsTest : public FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        form_ = open("EVENTS");
        ASSERT_TRUE(form_);
    }
    std::string focused() const { return form_->focus() ? form_->focus()->name() : "(none)"; }
    std::string value(const char* name) const { return form_->object(name)->value(); }
    FormHandle form_;
};

TEST_F(DefaultActionsTest, TabShiftTabAndEnterMoveInTabOrder) {
    // Tab stops in object order: Short, When, Amount, Choice, Tick, Pick (buttons are not tab
    // stops).
    struct Step {
        int key;
        int shift;
        const char* expected;
    };
    const Step steps[] = {
        {vk::kTab, 0, "When"},
        {vk::kReturn, 0, "Amount"},
        {vk::kTab, 0, "Choice"},
        {vk::kTab, 0, "Tick"},
        {vk::kTab, 0, "Pick"},
        {vk::kTab, 0, "Short"},
        {vk::kTab, shift::kShift, "Pick"},
        {vk::kTab, shift::kShift, "Tick"},
    };
    for (const Step& s : steps) {
        desk_.key(s.key, s.shift);
        desk_.runPending();
        EXPECT_EQ(focused(), s.expected) << keyName(s.key) << " shift " << s.shift;
    }
}

TEST_F(DefaultActionsTest, TypingIsRefusedWhereTheValueCannotBeValid) {
    struct Case {
        const char* field;
        const char* typed;
        const char* kept;
        const char* status;  // the status text the typing gave, "" for none
    };
    const Case cases[] = {
        {"When", "1993-02-28", "1993-02-28", ""},
        {"Short", "abcdefg", "abcde", "Short holds at most 5 characters."},
        // A date is kept as typed, with any of its separators; it is judged when the field is left.
        {"When", "13/1/1993", "13/1/1993", ""},
        {"When", "3-1-93", "3-1-93", ""},
        {"When", "3.1.1993", "3.1.1993", ""},
        {"When", "3/x1/1993", "3/1/1993", "When takes a date, such as 3/1/1993."},
        {"When", "x", "", "When takes a date, such as 3/1/1993."},
        {"When", "12/31/19930", "12/31/1993", "When takes a date, such as 3/1/1993."},
        {"Amount", "12a.5", "12.5", "Amount takes a number, such as 12 or 2.5."},
    };
    for (const Case& c : cases) {
        const size_t before = desk_.statusTexts().size();
        desk_.focus(c.field).type(c.typed);
        desk_.runPending();
        EXPECT_EQ(value(c.field), c.kept) << c.field << " " << c.typed;
        const std::string status = desk_.statusTexts().size() > before ? desk_.statusText() : "";
        EXPECT_EQ(status, c.status) << c.field << " " << c.typed;
        desk_.key(vk::kEscape);  // back to the committed value
        desk_.runPending();
    }
    EXPECT_TRUE(desk_.boxes().empty());
}

TEST_F(DefaultActionsTest, AnInvalidDateIsQuotedAsTypedWhenTheFieldIsLeft) {
    desk_.focus("When").type("13/1/1993").key(vk::kTab);
    desk_.runPending();
    ASSERT_EQ(desk_.boxes().size(), 1u);
    EXPECT_EQ(desk_.boxes()[0].title, "Invalid value");
    EXPECT_EQ(
        desk_.boxes()[0].text,
        "When: 13/1/1993 is not a valid date. Dates are typed month/day/year, such as 3/1/1993.");
    EXPECT_EQ(focused(), "When");
    EXPECT_EQ(value("When"), "13/1/1993");
    // Mended in place, the date is taken.
    desk_.key(vk::kHome).key(vk::kDelete).key(vk::kDelete).type("3").key(vk::kTab);
    desk_.runPending();
    EXPECT_EQ(desk_.boxes().size(), 1u);
    EXPECT_EQ(focused(), "Amount");
    EXPECT_EQ(value("When"), "3/1/1993");
}

TEST_F(DefaultActionsTest, AnIncompleteValueKeepsTheFocusAndTheTyping) {
    desk_.focus("When").type("3/1").key(vk::kTab);
    desk_.runPending();
    ASSERT_EQ(desk_.boxes().size(), 1u);
    EXPECT_EQ(desk_.boxes()[0].title, "Invalid value");
    EXPECT_NE(desk_.boxes()[0].text.find("When"), std::string::npos) << desk_.boxes()[0].text;
    EXPECT_EQ(focused(), "When");
    EXPECT_EQ(value("When"), "3/1");
    // Completing it lets the focus go, and the value is committed in its display form.
    desk_.type("/93").key(vk::kTab);
    desk_.runPending();
    EXPECT_EQ(focused(), "Amount");
    EXPECT_EQ(value("When"), "3/1/1993");
}

TEST_F(DefaultActionsTest, PushTogglesRadioButtonsAndCheckBoxes) {
    desk_.click("Choice").click("Tick");
    desk_.runPending();
    EXPECT_EQ(value("Choice"), "True");
    EXPECT_EQ(value("Tick"), "True");
    EXPECT_EQ(focused(), "Tick");
    desk_.type(" ");  // Space on the focused check box presses it
    desk_.runPending();
    EXPECT_EQ(value("Tick"), "False");
    ASSERT_TRUE(form_->pressButton("Choice").isOk());
    EXPECT_EQ(value("Choice"), "False");
}

TEST_F(DefaultActionsTest, AListChoiceIsCommittedThroughChangeValue) {
    std::vector<std::string> changes;
    modules_.add("EVENTS").on("Pick", EventKind::kChangeValue, [&](Event& e) {
        changes.push_back(e.oldValue() + ">" + e.newValue());
    });
    auto f = open("EVENTS");  // a second form, with the handler
    ASSERT_TRUE(f);
    desk_.in("")
        .chooseListItem("Pick", "Pears")
        .chooseListItem("Pick", "Apples")
        .chooseListItem("Pick", "Plums");
    desk_.runPending();
    EXPECT_EQ(f->object("Pick")->value(), "Apples");
    EXPECT_EQ(changes, (std::vector<std::string>{">Pears", "Pears>Apples"}));
    EXPECT_EQ(desk_.problems(), std::vector<std::string>{"list Pick: no item \"Plums\""});
}

TEST_F(DefaultActionsTest, EditingKeysAndEscape) {
    desk_.type("abd").key(vk::kLeft).type("c").key(vk::kEnd).key(vk::kBack).key(vk::kHome).key(
        vk::kDelete);
    desk_.runPending();
    EXPECT_EQ(value("Short"), "bc");
    desk_.key(vk::kTab);  // committed
    desk_.key(vk::kTab, shift::kShift).type("x").key(vk::kEscape);
    desk_.runPending();
    EXPECT_EQ(value("Short"), "bc");
    EXPECT_EQ(focused(), "Short");
    EXPECT_EQ(desk_.statusText(), "Changes to this record undone.");
    // Esc with nothing to undo says nothing.
    const size_t said = desk_.statusTexts().size();
    desk_.key(vk::kEscape);
    desk_.runPending();
    EXPECT_EQ(desk_.statusTexts().size(), said);
}

}  // namespace
}  // namespace merrivan::form::testing
