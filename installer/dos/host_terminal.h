#pragma once
// The terminal the host machine runs on: raw keyboard input, the screen drawn with ANSI
// sequences, and the promise that the terminal comes back as it was on every end. Private to
// the layer.

#include <stdexcept>
#include <string>
#include <string_view>

#include "merrivan/dos/screen.h"

namespace merrivan::dos {

// The installer cannot run on this terminal (there is none, it cannot place the cursor, or it
// is smaller than the 80 x 25 screen); what() says what it is and what is needed.
class TerminalRefused : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
class TerminalTooSmall : public TerminalRefused {
  public:
    using TerminalRefused::TerminalRefused;
};

class HostTerminal {
  public:
    struct Input {
        enum class Kind { kBytes, kTimeout, kEnd, kBreak, kRedraw };
        Kind kind;
        std::string bytes;  // kBytes: what one read gave
    };

    // Keys come from in_fd, the screen goes to out_fd; with out_fd -1, to standard output
    // when it is a terminal, else to /dev/tty when in_fd is one, else nowhere.
    // Throws TerminalRefused, before anything is written or any setting changed, when in_fd
    // is no terminal, when `type` is "dumb" (TERM: a terminal that cannot place the cursor),
    // or (TerminalTooSmall) when the screen's terminal is smaller than 80 x 25. Otherwise puts
    // in_fd in raw mode and takes over the signals that end a program, so that each of them
    // puts the terminal back first.
    HostTerminal(int in_fd, int out_fd, const std::string& type = "");
    ~HostTerminal();
    HostTerminal(const HostTerminal&) = delete;
    HostTerminal& operator=(const HostTerminal&) = delete;

    // Waits up to timeout_ms (-1: for ever) for input (the bytes of one read), a SIGINT
    // (Ctrl-Break), or a reason to draw the whole screen again (kRedraw: the program was
    // continued after a stop, or the terminal was resized).
    Input read(int timeout_ms);

    // Draws the cells changed since the last call, then places and shows or hides the cursor;
    // writes nothing when nothing changed. After a stop or a resize it first clears the
    // terminal and draws every cell; on a terminal made smaller than 80 x 25, every cell that
    // fits, so that nothing wraps or scrolls.
    void render(Screen& screen, bool cursor_visible);

    // What was typed before raw mode, as the terminal's line editing left it (lines end in a
    // line feed); given once.
    std::string take_typed_ahead() { return std::move(typed_ahead_); }

    // Whether what is written to fd (1 or 2) appears on the screen's terminal.
    bool shows(int fd) const { return fd >= 0 && fd < 3 && shows_[fd]; }

    // Writes to a standard stream, all of it.
    static void write_all(int fd, std::string_view text);

    // Settings back as found, cursor shown, colours reset. Safe to call more than once. At the
    // end of the program (discard_input) the keys typed and not yet read are thrown away, so
    // that they do not reach the shell as a command.
    static void restore(bool discard_input = false) noexcept;

  private:
    // How much of the screen fits on the terminal now (all of it, unless it was made smaller
    // while the program runs).
    void measure_visible_area();

    int out_fd_ = -1;
    bool opened_out_ = false;
    std::string typed_ahead_;
    bool shows_[3] = {false, false, false};
    // What the terminal shows now; -1: unknown, so the next render sets it.
    int cursor_state_ = -1;  // 0 hidden, 1 shown
    int cursor_column_ = -1;
    int cursor_row_ = -1;
    int colours_ = -1;  // text * 16 + background, for stream output
    int visible_columns_ = Screen::kColumns;
    int visible_rows_ = Screen::kRows;
};

// "\x1b[<fg>;<bg>m" for two text-mode colours (0-15), as the terminal's sixteen colours.
std::string ansi_colours(std::uint8_t text, std::uint8_t background);

}  // namespace merrivan::dos
