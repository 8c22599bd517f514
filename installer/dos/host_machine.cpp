#include "merrivan/dos/host_machine.h"

#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

#include "host_terminal.h"
#include "merrivan/dos/free_space.h"
#include "merrivan/dos/terminal_keys.h"

namespace merrivan::dos {

namespace fs = std::filesystem;

namespace {

// How long the rest of an escape sequence may take to arrive after its 1Bh.
constexpr int kEscapeSequenceWaitMs = 40;

// An empty HOME counts as unset and falls back to the password database; an empty result means
// that no C: is set up by default.
fs::path home_directory() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        return pw->pw_dir;
    }
    return {};
}

}  // namespace

HostOptions HostOptions::from_environment() {
    HostOptions o;
    if (const fs::path home = home_directory(); !home.empty()) {
        o.drives['C'] = home;
    }
    o.drives['Z'] = "/";
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string name = std::string("MERRIVAN_DOS_DRIVE_") + letter;
        if (const char* value = std::getenv(name.c_str())) {
            if (*value) {
                o.drives[letter] = value;
            } else {
                o.drives.erase(letter);
            }
        }
    }
    if (const char* term = std::getenv("TERM")) {
        o.terminal_type = term;
    }
    if (const char* w = std::getenv("MERRIVAN_DOS_WINDOWS"); w && std::string(w) == "1") {
        o.windows_running = true;
    }
    return o;
}

HostMachine::HostMachine(const HostOptions& options) : windows_running_(options.windows_running) {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    std::optional<char> start;
    std::size_t start_depth = 0;
    for (const auto& [letter, root] : options.drives) {
        const fs::path canonical = fs::canonical(root, ec);
        if (ec || !fs::is_directory(canonical, ec)) {
            continue;  // a letter whose directory isn't there names no drive
        }
        Drive d;
        d.root = canonical;
        add_drive(letter, d);
        const fs::path rel = cwd.lexically_relative(canonical);
        const bool inside = !rel.empty() && *rel.begin() != "..";
        const std::size_t depth =
            static_cast<std::size_t>(std::distance(canonical.begin(), canonical.end()));
        if (inside && (!start || depth > start_depth)) {
            start = letter;
            start_depth = depth;
        }
    }
    std::optional<std::vector<std::string>> parts;
    if (start) {
        parts = dos_parts_of(static_cast<std::uint8_t>(*start - 'A'), cwd);
    }
    if (!parts) {
        throw std::runtime_error(
            "The current directory lies on no DOS drive. Set MERRIVAN_DOS_DRIVE_<letter> to a "
            "directory that holds it.");
    }
    set_current(static_cast<std::uint8_t>(*start - 'A'), *parts);
    terminal_ = std::make_unique<HostTerminal>(options.terminal_in, options.terminal_out,
                                               options.terminal_type);
    // Keys typed before the terminal was ours, as its own line editing left them.
    pending_typed_ahead_ = keys_typed_ahead(terminal_->take_typed_ahead());
}

// Draws the final screen while terminal_ still exists; its destructor runs after this body and
// restores the settings.
HostMachine::~HostMachine() {
    if (terminal_) {
        present();
    }
}

void HostMachine::multiplex(Registers& regs) {
    if (windows_running_ && regs.ax == 0x160A) {
        regs.ax = 0;       // Windows answers: enhanced mode,
        regs.bx = 0x030A;  // version 3.10,
        regs.cx = 3;       // 386 enhanced mode
    }
}

Kernel::KeyEvent HostMachine::wait_for_key() {
    using Kind = HostTerminal::Input::Kind;
    for (;;) {
        if (const auto key = keys_.next_key()) {
            return KeyEvent{KeyEvent::Kind::kKey, *key};
        }
        if (input_ended_) {
            return KeyEvent{KeyEvent::Kind::kEndOfInput, {}};
        }
        if (!pending_typed_ahead_.empty()) {
            keys_.add(pending_typed_ahead_);
            pending_typed_ahead_.clear();
            continue;
        }
        // A 1Bh with nothing after it yet: the rest of a key sequence comes at once or not at
        // all; without it, the 1Bh is the Esc key.
        const bool waiting = keys_.waiting();
        const HostTerminal::Input in = terminal_->read(waiting ? kEscapeSequenceWaitMs : -1);
        switch (in.kind) {
            case Kind::kBytes:
                keys_.add(in.bytes);
                break;
            case Kind::kTimeout:
                keys_.finish();
                break;
            case Kind::kEnd:
                keys_.finish();  // the keys typed before the end still count
                input_ended_ = true;
                break;
            case Kind::kBreak:
                return KeyEvent{KeyEvent::Kind::kCtrlBreak, {}};
            case Kind::kRedraw:
                present();
                break;
        }
    }
}

FreeSpace HostMachine::measure_free_space(std::uint8_t, const Drive& drive) {
    struct statvfs st {};
    if (::statvfs(drive.root.c_str(), &st) != 0) {
        return FreeSpace{};
    }
    // statvfs counts blocks in f_frsize units; f_bsize stands in when that is 0. With 4,096-byte
    // units, 1,000 available blocks are 4,096,000 bytes.
    const std::uint64_t unit = st.f_frsize ? st.f_frsize : st.f_bsize;
    return report_free_space(std::uint64_t{st.f_bavail} * unit, std::uint64_t{st.f_blocks} * unit);
}

void HostMachine::emit_stream(int fd, std::string_view text) {
    HostTerminal::write_all(fd, text);
    // A stream that goes elsewhere (standard output into a pipe: `merrivan-install | tee log`)
    // is not on the screen: what the pipe's reader writes to the terminal lands where the
    // screen's cursor stands, and nothing is drawn over it afterwards.
    if (terminal_ && terminal_->shows(fd)) {
        screen_.write(text);
        screen_.take_dirty();  // the terminal shows these characters already
    }
}

void HostMachine::present() {
    if (terminal_) {
        terminal_->render(screen_, cursor_visible());
    }
}

}  // namespace merrivan::dos
