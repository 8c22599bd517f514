#include "merrivan/installer/program.h"

#include <memory>

#include "merrivan/installer/checks.h"
#include "merrivan/installer/copy_files.h"
#include "merrivan/installer/edit_line.h"
#include "merrivan/installer/environment.h"
#include "merrivan/installer/hooks.h"
#include "merrivan/installer/screen_text.h"
#include "merrivan/installer/title_box.h"

namespace merrivan::installer {

namespace {

using dos::colour::kBlack;
using dos::colour::kBlue;
using dos::colour::kLightGrey;
using dos::colour::kRed;
using dos::colour::kWhite;
using dos::colour::kYellow;

constexpr const char* kDefaultDirectory = "C:\\MV";
constexpr int kDirectoryWidth = 50;

constexpr const char* kSuccess = "Merrivan installed successfully!\r\n\r\n";
constexpr const char* kAborted =
    "Installation aborted.\r\n\r\nMerrivan has not been installed.\r\n\r\n";
constexpr const char* kNoDirectory =
    "Unable to create directory.\r\n\r\n"
    "Please check READ.ME file for instructions on manual installation.\r\n\r\n";

void draw_texts(dos::Machine& machine) {
    machine.set_colours(kYellow, kBlue);
    put_centered(machine, 8,
                 "Merrivan is a desktop database program which helps you keep track of");
    put_centered(machine, 9, "resumes and applications you have sent to prospective employers.");
    put_at(machine, 22, 12, "Minimum System Requirements:");
    put_at(machine, 26, 13, "Merrivan form runtime");
    put_at(machine, 26, 14, "386DX-33 (486DX-33+ Recommended)");
    put_at(machine, 26, 15, "8 megs of RAM (16+ megs Recommended)");
    put_at(machine, 26, 16, "1 meg of HD space");
    put_at(machine, 26, 17, "Microsoft or compatible mouse");

    machine.set_colours(kWhite, kRed);
    put_at(machine, 7, 25, "ESC - Quit Installation");
    put_at(machine, 38, 25, "ENTER - Accept Directory and Install");
}

// A relative entry such as "MV" names the directory ensure_directory has just made current on
// its drive; the copy names it by its full path, so the files land in it and not in a "MV"
// below it. Entries from the root ("C:\MV", "\MV") are used as typed.
std::string copy_target(dos::Machine& machine, const std::string& directory) {
    const bool has_drive = directory.size() >= 2 && directory[1] == ':';
    // What follows the drive decides: "C:\MV" leaves "\MV" and is returned as typed, while "C:MV"
    // and "MV" both leave "MV" and go on to the lookup.
    const std::string_view rest = std::string_view(directory).substr(has_drive ? 2 : 0);
    if (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) {
        return directory;
    }
    // current_drive counts from 0 for A, but current_directory counts from 1 and takes 0 as the
    // current drive. With drive 2 current, "MV" gives the letter C, asks for drive 3 and ends as
    // "C:\MV" when that directory is "MV".
    const char letter = has_drive ? directory[0] : static_cast<char>('A' + machine.current_drive());
    const auto current = machine.current_directory(static_cast<std::uint8_t>(letter - 'A' + 1));
    if (!current.ok()) {
        return directory;
    }
    return std::string(1, letter) + ":\\" + current.value();
}

}  // namespace

void end_with_failure(dos::Machine& machine, std::string_view error_line, std::string_view text) {
    machine.set_colours(kLightGrey, kBlack);
    machine.clear_screen();
    if (!error_line.empty()) {
        machine.write_stderr(error_line);
    }
    machine.write_stdout(text);
    machine.exit_program(1);
    throw dos::ProgramEnded{1};  // not reached: exit_program does not return
}

bool install_screen(dos::Machine& machine, const ProgramState& state) {
    std::string directory = kDefaultDirectory;
    // Made afresh on every pass, because draw_box changes the box's column and counts the text
    // position from the old one.
    TitleBox box = title_box();
    draw_box(machine, box, true);
    draw_texts(machine);

    machine.set_colours(kBlue, kLightGrey);
    put_at(machine, 15, 20, "Directory to be installed to:                      ");
    // The screen isn't cleared between passes, so this removes the entry of a refused pass. It is
    // one cell wider than the 50 characters allowed, for the cursor after a full entry.
    put_at(machine, 15, 21, std::string(51, ' '));
    // Also leaves the cursor behind the default text, where edit_line's first Backspace needs it.
    put_at(machine, 15, 21, directory);
    edit_line(machine, 15, 21, directory, kDirectoryWidth);
    // Both the refusal lines below and copy_files rely on these colours.
    machine.set_colours(kYellow, kBlue);

    // Has to be tested before the checks below, which would take the marker for a path.
    if (directory == kCancelMarker) {
        end_with_failure(machine, "", kAborted);
    }
    // Exactly 1,000,000 free bytes are still refused; 1,000,001 pass. The two lines stay visible
    // while the next pass asks again.
    if (free_bytes(machine, directory) <= kFreeSpaceThreshold) {
        put_centered(machine, 23, "Not enough hard drive space.");
        put_centered(machine, 24, "You need at least 1 meg free to install.");
        return false;
    }
    if (!ensure_directory(machine, directory)) {
        end_with_failure(machine, "", kNoDirectory);
    }
    // copy_target reads the current directory, so it can only run after ensure_directory has
    // entered the new one. The source is a full path and isn't affected by that change.
    copy_files(machine, state.start_directory, copy_target(machine, directory));
    return true;
}

void restore_on_exit(dos::Machine& machine, const ProgramState& state) {
    const std::string& start = state.start_directory;
    if (start.size() >= 2 && start[1] == ':') {
        machine.select_drive(static_cast<std::uint8_t>(start[0] - 'A'));
    }
    dos::best_effort(machine.change_directory(start), "the program ends: nobody is left to tell");
    machine.set_cursor_shape(0x0C, 0x0D);
    if (!state.windows_present) {
        remove_keyboard_hooks(machine, state);
    }
}

int run_installer(dos::Machine& machine) {
    // Shared with the end routine, which the machine keeps and may run after this returns.
    const auto shared = std::make_shared<ProgramState>();
    ProgramState& state = *shared;
    try {
        state.windows_present = windows_is_running(machine);
        if (!state.windows_present) {
            install_keyboard_hooks(machine, state);
        }
        // Registered after the hooks, so the vectors it puts back have already been saved.
        machine.register_end_routine([&machine, shared] { restore_on_exit(machine, *shared); });
        install_critical_error_handler(machine);
        machine.set_colours(kYellow, kBlue);
        machine.clear_screen();

        const auto current = machine.current_directory(0);
        // Taken before the first pass can change the directory. Drive 0 with "TEMP" gives
        // "A:\TEMP"; a failed lookup falls back to the drive's root.
        state.start_directory = std::string(1, static_cast<char>('A' + machine.current_drive())) +
                                ":\\" + (current.ok() ? current.value() : std::string());

        // Only the free-space refusal returns false; the other failures leave the loop by
        // exception.
        while (!install_screen(machine, state)) {
        }
        machine.set_colours(kLightGrey, kBlack);
        machine.clear_screen();
        machine.write_stdout(kSuccess);
        machine.exit_program(0);
    } catch (const dos::ProgramEnded& end) {
        return end.status;
    }
    return 0;  // not reached: exit_program does not return
}

}  // namespace merrivan::installer
