#pragma once
// A pseudo-terminal for tests and benchmarks of a terminal program: the program's side (the
// slave) is the terminal it draws on and reads keys from; the test's side (the master) sees
// every byte the program writes and types bytes as a terminal would send them.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace merrivan::testing {

class Pty {
  public:
    Pty(int columns, int rows) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            throw std::runtime_error("no pseudo-terminal");
        }
        slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
        if (slave_ < 0) {
            throw std::runtime_error("the pseudo-terminal's other side does not open");
        }
        resize(columns, rows);
    }
    ~Pty() {
        ::close(slave_);
        ::close(master_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int slave() const { return slave_; }
    int master() const { return master_; }

    void resize(int columns, int rows) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        ::ioctl(master_, TIOCSWINSZ, &size);
    }

    termios settings() const {
        termios t{};
        ::tcgetattr(slave_, &t);
        return t;
    }

    // What the program has written and the test has not read yet.
    std::string take_output() {
        std::string out;
        char chunk[4096];
        pollfd p{master_, POLLIN, 0};
        while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
            const ssize_t n = ::read(master_, chunk, sizeof chunk);
            if (n <= 0) {
                break;
            }
            out.append(chunk, static_cast<std::size_t>(n));
        }
        return out;
    }

    // Reads what the program writes until the text has come, or until give_up_ms pass without
    // it (so a test that fails does not hang); returns everything read.
    std::string read_until(std::string_view text, int give_up_ms) {
        std::string out;
        char chunk[4096];
        pollfd p{master_, POLLIN, 0};
        while (out.find(text) == std::string::npos && ::poll(&p, 1, give_up_ms) > 0) {
            const ssize_t n = ::read(master_, chunk, sizeof chunk);
            if (n <= 0) {
                break;
            }
            out.append(chunk, static_cast<std::size_t>(n));
        }
        return out;
    }

    // Bytes as the terminal sends them when keys are pressed, all in one write.
    void type(std::string_view bytes) {
        [[maybe_unused]] const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    }

  private:
    int master_ = -1;
    int slave_ = -1;
};

}  // namespace merrivan::testing
