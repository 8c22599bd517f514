// The environment test and the hooks: installed or not by the multiplex answers, what they do
// to Ctrl+C, Ctrl+[ and Ctrl-Break, and that the vectors are put back at the end.

#include <gtest/gtest.h>

#include <functional>

#include "merrivan/dos/kernel.h"
#include "merrivan/dos/keyboard_layout.h"
#include "merrivan/installer/environment.h"
#include "sim_rig.h"

namespace merrivan::installer::testing {
namespace {

namespace scan = dos::scan;
using Answers = std::function<void(dos::SimulatedMachine&)>;

// The answers set up what the multiplex interrupt replies before the question is asked; null means
// that nobody replies.
struct EnvironmentCase {
    const char* name;
    Answers answers;
    bool windows;
};

// Names the case in test listings (the default would print the struct's bytes).
void PrintTo(const EnvironmentCase& c, std::ostream* os) {
    *os << c.name;
}

void answer(dos::SimulatedMachine& m, std::uint16_t service,
            std::function<void(dos::Registers&)> f) {
    m.answer_multiplex(service, std::move(f));
}

class Environment : public ::testing::TestWithParam<EnvironmentCase> {};

// Each case is tried twice on fresh machines: once by asking windows_is_running directly, and once
// by running the installer up to its first wait and looking at the vectors it left.
TEST_P(Environment, DecidesWhetherTheKeyboardHooksGoIn) {
    const EnvironmentCase& c = GetParam();
    InstallerRig rig;
    // Calling an empty std::function throws, so the plain DOS case has to skip this.
    if (c.answers) {
        c.answers(rig.machine);
    }
    EXPECT_EQ(windows_is_running(rig.machine), c.windows);

    InstallerRig run;
    if (c.answers) {
        c.answers(run.machine);
    }
    run.run_until_waiting();
    // Under Windows the keyboard and Break vectors must still be the system's own, and otherwise
    // they must have been replaced. The critical error vector, 24h, is taken in both cases.
    EXPECT_EQ(run.machine.get_vector(0x09) == dos::kBiosKeyboardHandler, c.windows);
    EXPECT_EQ(run.machine.get_vector(0x1B) == dos::kDosBreakHandler, c.windows);
    EXPECT_NE(run.machine.get_vector(0x24), dos::kDosCriticalErrorHandler);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Environment,
    ::testing::Values(
        EnvironmentCase{"PlainDos", nullptr, false},
        EnvironmentCase{"EnhancedModeAnswers160A",
                        [](auto& m) { answer(m, 0x160A, [](auto& r) { r.ax = 0; }); }, true},
        EnvironmentCase{"Windows386Answers1600",
                        [](auto& m) { answer(m, 0x1600, [](auto& r) { r.set_al(0x03); }); }, true},
        EnvironmentCase{"An1600AnswerOutsideTheMaskIsNotWindows",
                        [](auto& m) { answer(m, 0x1600, [](auto& r) { r.set_al(0x80); }); }, false},
        EnvironmentCase{"TaskSwitcherAnswers4B02",
                        [](auto& m) {
                            // A zero answer to 4680h settles nothing yet; it only leads on to the
                            // questions that tell a task switcher from standard mode.
                            answer(m, 0x4680, [](auto& r) { r.ax = 0; });
                            answer(m, 0x4B02, [](auto& r) { r.ax = 0; });
                        },
                        false},
        EnvironmentCase{"StandardModeAnswers1605",
                        [](auto& m) {
                            // The same first answer as for the task switcher, but here 4B02h goes
                            // unanswered and the reply to 1605h decides.
                            answer(m, 0x4680, [](auto& r) { r.ax = 0; });
                            answer(m, 0x1605, [](auto& r) { r.cx = 0xFFFF; });
                        },
                        true},
        EnvironmentCase{"Nobody1605", [](auto& m) { answer(m, 0x4680, [](auto& r) { r.ax = 0; }); },
                        false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Hooks, TheEnvironmentIsAskedInOrderAndStopsAtTheFirstAnswer) {
    dos::SimulatedMachine m;
    (void)windows_is_running(m);
    // With no reply to 4680h the questions end there, so 1605h is not sent on plain DOS.
    EXPECT_EQ(m.multiplex_calls(), (std::vector<std::uint16_t>{0x160A, 0x1600, 0x4680}));
    dos::SimulatedMachine n;
    n.answer_multiplex(0x4680, [](auto& r) { r.ax = 0; });
    (void)windows_is_running(n);
    // 1605h announces a Windows start to resident programs, so 1606h, the matching exit notice,
    // follows it to let them undo what they did.
    EXPECT_EQ(n.multiplex_calls(),
              (std::vector<std::uint16_t>{0x160A, 0x1600, 0x4680, 0x4B02, 0x1605, 0x1606}));
}

// The keys are queued before the run but handled only as they are read, so the hooks the installer
// sets are already there. The backspaces empty the field, then "C:\" is typed, "[" comes and is
// erased, Ctrl+C gives C and d gives D, so the target is C:\CD.
TEST(Hooks, HookedCtrlCTypesCCtrlBracketDoesNotCancelAndCtrlBreakDoesNothing) {
    InstallerRig rig;
    for (int i = 0; i < 5; ++i) {
        rig.machine.press(scan::kBackspace);
    }
    rig.machine.type("C:\\");
    rig.machine.press_ctrl_break();
    rig.machine.press_ctrl(scan::kLeftBracket);  // "[", not Esc
    rig.machine.press(scan::kBackspace);
    rig.machine.press_ctrl(scan::kC);
    rig.machine.press_ctrl(0x2F);  // Ctrl+V: a control code, ignored
    rig.machine.type("d");
    rig.machine.press(scan::kEnter);
    EXPECT_EQ(rig.run(), 0) << rig.machine.stdout_text();
    EXPECT_TRUE(fs::exists(rig.c.path() / "CD" / "READ.ME"));
}

TEST(Hooks, UnderWindowsCtrlBracketIsEscAndCtrlBreakEndsTheProgram) {
    const auto windows = [](dos::SimulatedMachine& m) {
        m.answer_multiplex(0x160A, [](auto& r) { r.ax = 0; });
    };
    {
        InstallerRig rig;
        windows(rig.machine);
        rig.machine.press_ctrl(scan::kC);  // 03h: ignored by the field
        // Without the hook this key is 1Bh, the same code as Esc, so it cancels and the program
        // ends with its own message and code 1.
        rig.machine.press_ctrl(scan::kLeftBracket);
        EXPECT_EQ(rig.run(), 1);
        EXPECT_EQ(rig.machine.stdout_text(),
                  "Installation aborted.\r\n\r\nMerrivan has not been installed.\r\n\r\n");
    }
    {
        InstallerRig rig;
        windows(rig.machine);
        rig.machine.start_in('A', "");
        rig.machine.press_ctrl_break();
        EXPECT_EQ(rig.run(), 1);
        // Break ends the program from outside its normal flow, so the cancel message is not
        // printed, though the exit code is also 1.
        EXPECT_EQ(rig.machine.stdout_text(), "");
        EXPECT_TRUE(fs::is_empty(rig.c.path()));
        EXPECT_TRUE(rig.machine.cursor_visible());  // restore_on_exit ran
    }
}

// The run is ended once by cancelling and once by a full installation. The vectors are noted
// before the run, since a vector left pointing into an ended program would crash the next key
// press on a real machine.
TEST(Hooks, VectorsAreBackAsFoundAfterEveryEnd) {
    for (const bool esc : {true, false}) {
        InstallerRig rig;
        const dos::FarPtr keyboard = rig.machine.get_vector(0x09);
        const dos::FarPtr brk = rig.machine.get_vector(0x1B);
        rig.machine.press(esc ? scan::kEsc : scan::kEnter);
        EXPECT_EQ(rig.run(), esc ? 1 : 0);
        EXPECT_EQ(rig.machine.get_vector(0x09), keyboard);
        EXPECT_EQ(rig.machine.get_vector(0x1B), brk);
        EXPECT_EQ(rig.machine.get_vector(0x24), dos::kDosCriticalErrorHandler);
    }
}

TEST(Hooks, TheCriticalErrorHandlerAnswersFailSoNoPromptAppears) {
    InstallerRig rig;
    // A drive that is not ready raises the critical error interrupt. The installer's handler
    // answers it, so the failure comes back as an ordinary error and the program ends with code 1.
    rig.machine.set_drive_ready('C', false);
    rig.machine.press(scan::kEnter);
    EXPECT_EQ(rig.run(), 1);
    EXPECT_EQ(rig.machine.critical_prompts(), 0);

    // Without the installer's handler DOS's own prompt would have come up.
    dos::SimulatedMachine bare;
    TempDir c;
    bare.add_drive('C', c.path());
    bare.set_drive_ready('C', false);
    // The call fails here too, so the prompt count is what shows the difference the handler makes.
    EXPECT_EQ(bare.make_directory("C:\\MV"), dos::error::kDriveNotReady);
    EXPECT_EQ(bare.critical_prompts(), 1);
}

}  // namespace
}  // namespace merrivan::installer::testing
