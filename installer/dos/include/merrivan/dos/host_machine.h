#pragma once
// The host machine: the real program on this computer.
//
// Drive letters stand on host directories, as DOS emulators and compatibility layers do:
//   C:  the user's home directory ($HOME)
//   Z:  the host's root directory "/"
//   any letter X: the directory named by the environment variable MERRIVAN_DOS_DRIVE_X, which
//       also overrides C: and Z: (an empty value takes the letter away).
// The program starts on the drive whose directory holds the host's current directory (the
// deepest one when several do), in the DOS directory that leads there. The host's own current
// directory is never changed: DOS's current drive and directories live in the layer.
//
// Free space comes from statvfs and is reported in DOS's registers, capped as DOS caps large
// drives (free_space.h). Keys come from standard input, in raw mode when it is a terminal
// (terminal_keys.h). The 80 x 25 screen is drawn on the terminal with ANSI sequences in the
// sixteen text-mode colours; it is on the terminal before every service that may wait (a
// key, a file, a directory, the free space), and a resize draws it again whole. A terminal
// smaller than 80 x 25 is refused at start. Ctrl+C arrives as a key (the terminal sends no
// signal in raw mode); SIGINT is taken as Ctrl-Break. However the program ends (any exit status, an
// exception, a fatal signal), the terminal is put back as it was: its settings, the cursor shown,
// colours reset.
//
// MERRIVAN_DOS_WINDOWS=1 makes the multiplex interrupt answer as Windows 3.1 in enhanced mode.

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "merrivan/dos/kernel.h"
#include "merrivan/dos/terminal_keys.h"

namespace merrivan::dos {

struct HostOptions {
    std::map<char, std::filesystem::path> drives;
    bool windows_running = false;
    // The terminal: keys from terminal_in; the screen to terminal_out, or with -1 to standard
    // output when it is a terminal, else to /dev/tty when terminal_in is a terminal.
    int terminal_in = 0;
    int terminal_out = -1;
    // The terminal's type as TERM names it: "dumb" (a terminal that cannot place the cursor) is
    // refused. Empty: not known, taken to be one that can.
    std::string terminal_type;

    // The rule above, read from the environment.
    static HostOptions from_environment();
};

class HostTerminal;

class HostMachine : public Kernel {
  public:
    // Throws std::runtime_error with a sentence for the user when no drive holds the host's
    // current directory, when there is no terminal (terminal_in is none), when it cannot place
    // the cursor (TERM=dumb), or when it is smaller than 80 x 25 (the terminal is then left
    // exactly as it was).
    explicit HostMachine(const HostOptions& options);
    ~HostMachine() override;

    void multiplex(Registers& regs) override;

  private:
    KeyEvent wait_for_key() override;
    FreeSpace measure_free_space(std::uint8_t drive_index, const Drive& drive) override;
    void emit_stream(int fd, std::string_view text) override;
    void present() override;

    bool windows_running_ = false;
    std::unique_ptr<HostTerminal> terminal_;
    TerminalKeyDecoder keys_;
    bool input_ended_ = false;
    std::string pending_typed_ahead_;  // keys_typed_ahead() of what was typed before the start
};

}  // namespace merrivan::dos
