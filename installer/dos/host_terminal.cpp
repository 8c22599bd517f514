#include "host_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace merrivan::dos {

namespace {

// State the signal handlers need; set once by the terminal that is active.
std::atomic<bool> g_raw_active{false};
termios g_saved{};
int g_in_fd = 0;
int g_out_fd = -1;
termios g_raw{};  // the raw settings, to go back to after the program was stopped
// Signals pass to the waiting loop through this pipe: 'B' Ctrl-Break, 'R' redraw.
int g_signal_pipe[2] = {-1, -1};
// Set when the terminal no longer shows the screen (continued after a stop, resized); the next
// render draws it whole, whether the program waits for a key or is copying.
std::atomic<bool> g_redraw{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// As much input as one read gives: a key sequence and the keys typed at once with it.
constexpr std::size_t kReadChunk = 256;

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGABRT,
                                 SIGSEGV, SIGBUS, SIGFPE,  SIGILL};
constexpr char kResetSequence[] = "\x1b[0m\x1b[?25h";

void on_fatal_signal(int sig) {
    HostTerminal::restore(true);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void tell_loop(char what) {
    if (g_signal_pipe[1] >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(g_signal_pipe[1], &what, 1);
    }
}

void on_interrupt(int) {
    const int saved = errno;
    tell_loop('B');
    errno = saved;
}

// Stopped (SIGTSTP): the terminal goes back as it was while the program sleeps; once continued,
// raw mode again and the whole screen redrawn.
void on_stop(int sig) {
    const int saved = errno;
    const bool was_raw = g_raw_active.load();
    HostTerminal::restore();
    std::signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(sig);  // the program stops here until SIGCONT
    struct sigaction again {};
    again.sa_handler = on_stop;
    sigemptyset(&again.sa_mask);
    ::sigaction(sig, &again, nullptr);
    if (was_raw && ::tcsetattr(g_in_fd, TCSANOW, &g_raw) == 0) {
        g_raw_active = true;
    }
    g_redraw = true;
    tell_loop('R');
    errno = saved;
}

// The terminal changed size: what it shows may be cut, moved or stale.
void on_resize(int) {
    const int saved = errno;
    g_redraw = true;
    tell_loop('R');
    errno = saved;
}

void restore_at_exit() {
    HostTerminal::restore(true);
}

// Whether fd writes to the same terminal device as out_fd.
bool same_terminal(int fd, int out_fd) {
    struct stat a {};
    struct stat b {};
    return fd == out_fd || (::isatty(fd) && ::fstat(fd, &a) == 0 && ::fstat(out_fd, &b) == 0 &&
                            S_ISCHR(a.st_mode) && a.st_rdev == b.st_rdev);
}

}  // namespace

std::string ansi_colours(std::uint8_t text, std::uint8_t background) {
    // Text-mode colour order (black, blue, green, cyan, red, magenta, brown, grey) to ANSI's.
    static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    const int fg = (text & 8) ? 90 + kAnsi[text & 7] : 30 + kAnsi[text & 7];
    const int bg = (background & 8) ? 100 + kAnsi[background & 7] : 40 + kAnsi[background & 7];
    return "\x1b[" + std::to_string(fg) + ";" + std::to_string(bg) + "m";
}

HostTerminal::HostTerminal(int in_fd, int out_fd, const std::string& type) {
    if (!::isatty(in_fd)) {
        throw TerminalRefused(
            "The installer needs a terminal to run in: standard input is not one. Merrivan has "
            "not been installed.");
    }
    if (type == "dumb") {
        throw TerminalRefused("The terminal (TERM=" + type +
                              ") cannot place the cursor; the installer needs one that can.");
    }
    if (out_fd >= 0) {
        out_fd_ = out_fd;
    } else if (::isatty(STDOUT_FILENO)) {
        out_fd_ = STDOUT_FILENO;
    } else if (::isatty(in_fd)) {
        out_fd_ = ::open("/dev/tty", O_WRONLY | O_CLOEXEC);
        opened_out_ = out_fd_ >= 0;
    }
    // A size of 0 x 0 is a terminal that does not say: it is taken to be large enough.
    winsize size{};
    if (out_fd_ >= 0 && ::ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 &&
        size.ws_row > 0 && (size.ws_col < Screen::kColumns || size.ws_row < Screen::kRows)) {
        if (opened_out_) {
            ::close(out_fd_);
        }
        throw TerminalTooSmall(
            "The terminal is " + std::to_string(size.ws_col) + " x " + std::to_string(size.ws_row) +
            " characters; the installer needs at least " + std::to_string(Screen::kColumns) +
            " x " + std::to_string(Screen::kRows) + ".");
    }
    for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        shows_[fd] = out_fd_ >= 0 && same_terminal(fd, out_fd_);
    }
    g_in_fd = in_fd;
    g_out_fd = out_fd_;
    g_redraw = false;
    if (::pipe(g_signal_pipe) == 0) {
        ::fcntl(g_signal_pipe[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(g_signal_pipe[1], F_SETFD, FD_CLOEXEC);
        ::fcntl(g_signal_pipe[1], F_SETFL, O_NONBLOCK);
    }
    struct sigaction fatal {};
    fatal.sa_handler = on_fatal_signal;
    sigemptyset(&fatal.sa_mask);
    for (int sig : kFatalSignals) {
        ::sigaction(sig, &fatal, nullptr);
    }
    struct sigaction brk {};
    brk.sa_handler = on_interrupt;
    sigemptyset(&brk.sa_mask);
    ::sigaction(SIGINT, &brk, nullptr);
    struct sigaction stop {};
    stop.sa_handler = on_stop;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTSTP, &stop, nullptr);
    struct sigaction resize {};
    resize.sa_handler = on_resize;
    sigemptyset(&resize.sa_mask);
    ::sigaction(SIGWINCH, &resize, nullptr);
    std::atexit(restore_at_exit);

    if (::isatty(g_in_fd) && ::tcgetattr(g_in_fd, &g_saved) == 0) {
        termios raw = g_saved;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
        raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | BRKINT);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        g_raw = raw;
        if (::tcsetattr(g_in_fd, TCSANOW, &raw) == 0) {
            g_raw_active = true;
        }
        // What was typed before now (during a `sleep 1 && merrivan-install`, say) went through
        // the terminal's line editing; in raw mode it can all be read at once.
        int pending = 0;
        if ((g_saved.c_lflag & ICANON) && g_raw_active &&
            ::ioctl(g_in_fd, FIONREAD, &pending) == 0 && pending > 0) {
            typed_ahead_.resize(static_cast<std::size_t>(pending));
            const ssize_t n = ::read(g_in_fd, typed_ahead_.data(), typed_ahead_.size());
            typed_ahead_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        }
    }
}

HostTerminal::~HostTerminal() {
    restore(true);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTSTP, SIG_DFL);
    std::signal(SIGWINCH, SIG_DFL);
    for (int& fd : g_signal_pipe) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
    g_out_fd = -1;
    if (opened_out_) {
        ::close(out_fd_);
    }
}

void HostTerminal::restore(bool discard_input) noexcept {
    if (g_out_fd >= 0) {
        [[maybe_unused]] const ssize_t n =
            ::write(g_out_fd, kResetSequence, sizeof kResetSequence - 1);
    }
    if (g_raw_active.exchange(false)) {
        if (discard_input) {
            ::tcflush(g_in_fd, TCIFLUSH);
        }
        ::tcsetattr(g_in_fd, TCSANOW, &g_saved);
    }
}

HostTerminal::Input HostTerminal::read(int timeout_ms) {
    for (;;) {
        pollfd fds[2] = {{g_in_fd, POLLIN, 0}, {g_signal_pipe[0], POLLIN, 0}};
        const int nfds = g_signal_pipe[0] >= 0 ? 2 : 1;
        const int rc = ::poll(fds, static_cast<nfds_t>(nfds), timeout_ms);
        if (rc < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {Input::Kind::kEnd, {}};
        }
        if (rc == 0) {
            return {Input::Kind::kTimeout, {}};
        }
        if (nfds == 2 && (fds[1].revents & POLLIN)) {
            char what = 0;
            if (::read(g_signal_pipe[0], &what, 1) == 1 && what == 'R') {
                return {Input::Kind::kRedraw, {}};
            }
            return {Input::Kind::kBreak, {}};
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char chunk[kReadChunk];
            const ssize_t n = ::read(g_in_fd, chunk, sizeof chunk);
            if (n > 0) {
                return {Input::Kind::kBytes, std::string(chunk, static_cast<std::size_t>(n))};
            }
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
                continue;
            }
            return {Input::Kind::kEnd, {}};
        }
    }
}

void HostTerminal::write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

void HostTerminal::measure_visible_area() {
    winsize size{};
    visible_columns_ = Screen::kColumns;
    visible_rows_ = Screen::kRows;
    if (::ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        visible_columns_ = std::min<int>(size.ws_col, Screen::kColumns);
        visible_rows_ = std::min<int>(size.ws_row, Screen::kRows);
    }
}

void HostTerminal::render(Screen& screen, bool cursor_visible) {
    if (out_fd_ < 0) {
        screen.take_dirty();
        return;
    }
    if (g_redraw.exchange(false)) {
        screen.touch_all();
        cursor_state_ = -1;
        cursor_column_ = -1;
        colours_ = -1;
        measure_visible_area();
    }
    const int colours = screen.text_colour() * 16 + screen.background();
    const int state = cursor_visible ? 1 : 0;
    if (!screen.cleared_since_last_take() && !screen.has_dirty() && state == cursor_state_ &&
        colours == colours_ && screen.cursor_column() == cursor_column_ &&
        screen.cursor_row() == cursor_row_) {
        return;  // the terminal shows all of it already
    }
    std::string out;
    const bool cleared = screen.cleared_since_last_take();
    if (cleared) {
        // A cleared screen has the clear's colours everywhere; the terminal's own clear uses them.
        const Cell& first = screen.cell(1, 1);
        out += ansi_colours(first.text, first.background);
        out += "\x1b[2J";
    }
    const auto dirty = screen.take_dirty();
    int last_index = -2;
    int last_text = -1;
    int last_background = -1;
    for (int i = 0; i < Screen::kColumns * Screen::kRows; ++i) {
        if (!dirty.test(static_cast<std::size_t>(i))) {
            continue;
        }
        const int column = i % Screen::kColumns + 1;
        const int row = i / Screen::kColumns + 1;
        if (column > visible_columns_ || row > visible_rows_) {
            continue;  // outside a terminal made smaller: it would wrap and scroll the rest
        }
        const Cell& c = screen.cell(column, row);
        if (i != last_index + 1 || column == 1) {
            out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
        }
        if (c.text != last_text || c.background != last_background) {
            out += ansi_colours(c.text, c.background);
            last_text = c.text;
            last_background = c.background;
        }
        const auto u = static_cast<unsigned char>(c.ch);
        out += (u >= 0x20 && u < 0x7F) ? c.ch : '?';
        last_index = i;
    }
    out += "\x1b[" + std::to_string(screen.cursor_row()) + ";" +
           std::to_string(screen.cursor_column()) + "H";
    cursor_column_ = screen.cursor_column();
    cursor_row_ = screen.cursor_row();
    // Later stream output appears in the colours now in force.
    out += ansi_colours(screen.text_colour(), screen.background());
    colours_ = colours;
    if (state != cursor_state_) {
        out += cursor_visible ? "\x1b[?25h" : "\x1b[?25l";
        cursor_state_ = state;
    }
    write_all(out_fd_, out);
}

}  // namespace merrivan::dos
