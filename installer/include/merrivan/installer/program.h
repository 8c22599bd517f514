#pragma once
// The installer from start to end.
//
// The pass, as a state machine: start-up (hooks unless Windows runs, end routine, critical-
// error handler, blue screen, start_directory) -> install_screen -> free space refused -> next
// install_screen (any number of times) -> directory entered or created -> copy -> success.
// Esc, a directory that can't be made, a refused copy buffer and a file that can't be copied
// end the program from inside the pass with status 1; restore_on_exit runs on every end.

#include <string>

#include "merrivan/dos/machine.h"
#include "merrivan/dos/types.h"

namespace merrivan::installer {

// The program-wide state, set at start and read by restore_on_exit.
struct ProgramState {
    bool windows_present = false;
    dos::FarPtr saved_break_vector;     // interrupt 1Bh as found
    dos::FarPtr saved_keyboard_vector;  // interrupt 09h as found
    // "X:\" and the start drive's current directory, e.g. "A:\" or "C:\TEMP": the copy
    // source and the place restored at the end. As long as DOS makes it.
    std::string start_directory;
};

// Runs the installer on a machine and returns its exit status: 0 after "Merrivan installed
// successfully!", 1 after every failure.
int run_installer(dos::Machine& machine);

// One pass of the screen and the install: true when done, false after the free-space refusal.
bool install_screen(dos::Machine& machine, const ProgramState& state);

// Back to the start drive and directory, the cursor shown, and the two vectors put back when
// they were hooked.
void restore_on_exit(dos::Machine& machine, const ProgramState& state);

// Every failure ends the same way: light grey on black, a cleared screen, the error line (when
// there is one) on standard error, the text on standard output, exit status 1.
[[noreturn]] void end_with_failure(dos::Machine& machine, std::string_view error_line,
                                   std::string_view text);

}  // namespace merrivan::installer
