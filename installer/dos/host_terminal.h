#pragma once
// The terminal the host machine runs on: raw keyboard input, the screen drawn with ANSI
// sequences, and the promise that the terminal comes back as it was on every end. Private to
// the layer.

#include <string>
#include <string_view>

#include "merrivan/dos/screen.h"

namespace merrivan::dos {

class HostTerminal {
  public:
    struct Input {
        enum class Kind { kByte, kTimeout, kEnd, kBreak, kRedraw };
        Kind kind;
        unsigned char byte = 0;
    };

    // Puts standard input in raw mode when it is a terminal and takes over the signals that
    // end a program, so that each of them puts the terminal back first.
    HostTerminal();
    ~HostTerminal();
    HostTerminal(const HostTerminal&) = delete;
    HostTerminal& operator=(const HostTerminal&) = delete;

    // Waits up to timeout_ms (-1: for ever) for a byte of input, a SIGINT (Ctrl-Break), or the
    // program's continuing after a stop (kRedraw: the terminal shows something else now).
    Input read(int timeout_ms);

    // Draws the cells changed since the last call, then places and shows or hides the cursor.
    void render(Screen& screen, bool cursor_visible);

    // Writes to a standard stream, all of it.
    static void write_all(int fd, std::string_view text);

    // Settings back as found, cursor shown, colours reset. Safe to call more than once.
    static void restore() noexcept;

  private:
    int out_fd_ = -1;
    bool opened_out_ = false;
    int cursor_state_ = -1;  // -1 unknown, 0 hidden, 1 shown
};

// "\x1b[<fg>;<bg>m" for two text-mode colours (0-15), as the terminal's sixteen colours.
std::string ansi_colours(std::uint8_t text, std::uint8_t background);

}  // namespace merrivan::dos
