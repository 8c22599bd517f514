// The state a module keeps for each open form of its own (FormModule::keepsState,
// Form::state): made before the form's first event, one for each form, kept after the form
// closes, and gone with the form; asked for by a type the module does not keep, the program stops.
#include <gtest/gtest.h>

#include <vector>

#include "form_test_support.h"
#include "merrivan/form/form_state.h"

namespace merrivan::form::testing {
namespace {

struct NoteState : FormState {
    std::vector<std::string> events;
    static inline int destroyed = 0;
    ~NoteState() override { ++destroyed; }
};

struct OtherState : FormState {};

class FormStateTest : public FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        NoteState::destroyed = 0;
    }
};

TEST_F(FormStateTest, EachFormHasItsOwnFromItsFirstEventUntilTheFormGoes) {
    modules_.add("ASKER")
        .keepsState<NoteState>()
        .onOwnForm(EventKind::kOpen,
                   [](Event& e) { e.form().state<NoteState>().events.push_back("open"); })
        .onOwnForm(EventKind::kClose,
                   [](Event& e) { e.form().state<NoteState>().events.push_back("close"); });
    FormHandle first = open("asker");
    FormHandle second = open("asker");
    ASSERT_TRUE(first && second);
    EXPECT_NE(&first->state<NoteState>(), &second->state<NoteState>());
    ASSERT_TRUE(first->close().isOk());
    EXPECT_EQ(first->state<NoteState>().events, (std::vector<std::string>{"open", "close"}));
    EXPECT_EQ(second->state<NoteState>().events, (std::vector<std::string>{"open"}));
    EXPECT_EQ(NoteState::destroyed, 0);  // the closed form is still held
    first.reset();
    EXPECT_EQ(NoteState::destroyed, 1);
}

TEST_F(FormStateTest, AStateTheModuleDoesNotKeepStopsTheProgram) {
    modules_.add("ASKER").keepsState<NoteState>();
    FormHandle kept = open("asker");
    FormHandle none = open("answer");  // a form without a module
    ASSERT_TRUE(kept && none);
    EXPECT_DEATH((void)kept->state<OtherState>(),
                 "the form ASKER keeps no module state of the type asked for");
    EXPECT_DEATH((void)none->state<NoteState>(),
                 "the form ANSWER keeps no module state of the type asked for");
}

}  // namespace
}  // namespace merrivan::form::testing
