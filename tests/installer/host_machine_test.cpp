// The host machine on a pseudo-terminal: what reaches the terminal and when, its size, and the
// keys it sends.

#include "merrivan/dos/host_machine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <thread>

#include "host_rig.h"
#include "merrivan/testing/temp_dir.h"

namespace merrivan::dos::testing {
namespace {

namespace fs = std::filesystem;
using merrivan::testing::TempDir;

bool same_settings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(HostTerminal, ATerminalSmallerThan80By25IsRefusedAndLeftAsItWas) {
    struct Case {
        int columns, rows;
        bool refused;
    } cases[] = {{70, 20, true},  {79, 25, true},   {80, 24, true},
                 {80, 25, false}, {132, 43, false}, {0, 0, false}};  // 0 x 0: size unknown
    TempDir c;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.columns) + " x " + std::to_string(k.rows));
        Pty pty(k.columns, k.rows);
        const termios before = pty.settings();
        if (k.refused) {
            try {
                HostMachine machine(options_on(pty, c.path()));
                ADD_FAILURE() << "the machine started";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()),
                          "The terminal is " + std::to_string(k.columns) + " x " +
                              std::to_string(k.rows) +
                              " characters; the installer needs at least 80 x 25.");
            }
            EXPECT_EQ(pty.take_output(), "");  // not one byte: no colours, no clear, no cursor
            EXPECT_TRUE(same_settings(pty.settings(), before));
        } else {
            HostMachine machine(options_on(pty, c.path()));
            EXPECT_FALSE(same_settings(pty.settings(), before));  // raw mode while it runs
        }
    }
}

// No terminal at all, and one that cannot place the cursor, are refused in one sentence before
// anything is written to the terminal or changed in its settings.
TEST(HostTerminal, NoTerminalAndADumbOneAreRefused) {
    TempDir c;
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    Pty pty(80, 25);
    HostOptions none = options_on(pty, c.path());
    none.terminal_in = pipe_fds[0];
    try {
        HostMachine machine(none);
        ADD_FAILURE() << "the machine started with no terminal";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The installer needs a terminal to run in: standard input is not one. Merrivan "
                  "has not been installed.");
    }
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);

    const termios before = pty.settings();
    HostOptions dumb = options_on(pty, c.path());
    dumb.terminal_type = "dumb";
    try {
        HostMachine machine(dumb);
        ADD_FAILURE() << "the machine started on TERM=dumb";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The terminal (TERM=dumb) cannot place the cursor; the installer needs one that "
                  "can.");
    }
    EXPECT_EQ(pty.take_output(), "");
    EXPECT_TRUE(same_settings(pty.settings(), before));
}

// Keys typed before the start (Backspace five times, c:\fast, Enter, while the terminal still
// edits lines itself) arrive as the line typed into an emptied field; keys typed while the
// program runs and not read by its end are thrown away instead of reaching the shell.
TEST(HostTerminal, KeysTypedAheadArriveAsTypedAndKeysLeftAtTheEndAreDropped) {
    TempDir c;
    Pty pty(80, 25);
    ASSERT_TRUE(pty.settings().c_lflag & ICANON);
    pty.type(
        "\x7f\x7f\x7f\x7f\x7f"
        "c:\\fast\r");
    // The terminal edits the line in its own time: wait until it holds the finished line
    // "c:\\fast" and its line feed (8 bytes), as it would before a program that starts later.
    int edited = 0;
    for (int tries = 0; tries < 200 && edited < 8; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(::ioctl(pty.slave(), FIONREAD, &edited), 0);
    }
    ASSERT_EQ(edited, 8);
    std::string keys;
    {
        HostMachine m(options_on(pty, c.path()));
        for (std::uint8_t key; (key = m.read_key()) != '\r';) {
            keys += static_cast<char>(key);
        }
        pty.type("echo LEAKED\r");  // typed during the copy, never read
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(keys, std::string(127, '\b') + "c:\\fast");
    int pending = -1;
    ASSERT_EQ(::ioctl(pty.slave(), FIONREAD, &pending), 0);
    EXPECT_EQ(pending, 0);
}

// An open that waits (here a FIFO nobody writes to yet) and is interrupted by a resize and a
// Ctrl-Break goes on waiting and then opens the file; it was "General failure" before.
TEST(HostTerminal, AnOpenInterruptedBySignalsIsTriedAgain) {
    TempDir c;
    const fs::path fifo = c.path() / "SLOW.TXT";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Pty pty(80, 25);
    HostMachine m(options_on(pty, c.path()));
    const pthread_t opener = ::pthread_self();
    std::thread writer([&] {
        for (int sig : {SIGWINCH, SIGINT, SIGWINCH}) {
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
            ::pthread_kill(opener, sig);
        }
        // The writer's side opens once the reader waits (ENXIO while nobody does); after two
        // seconds it gives up, so a reader that stopped waiting fails the test instead of
        // hanging it.
        int fd = -1;
        for (int tries = 0; fd < 0 && tries < 200; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        }
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "abc", 3), 3);
        ::close(fd);
    });
    const auto opened = m.open_file("C:\\SLOW.TXT");
    writer.join();
    ASSERT_TRUE(opened.ok()) << int(opened.error());
    std::byte buffer[8] = {};
    const auto got = m.read_file(opened.value(), buffer);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got.value(), 3u);
    EXPECT_TRUE(m.close_file(opened.value()) == error::kNone);
}

// Each service that may wait shows the screen first: what the program wrote is on the
// terminal when the service begins.
TEST(HostTerminal, TheScreenIsOnTheTerminalBeforeEveryServiceThatMayWait) {
    TempDir c;
    fs::create_directories(c.path() / "DIR");
    Pty pty(80, 25);
    HostMachine m(options_on(pty, c.path()));
    const auto made = m.create_file("C:\\FILE.TXT");
    ASSERT_TRUE(made.ok());
    const Handle writing = made.value();
    const auto opened = m.open_file("C:\\FILE.TXT");
    ASSERT_TRUE(opened.ok());
    const Handle reading = opened.value();
    std::byte buffer[4] = {};

    const std::vector<std::pair<std::string, std::function<void()>>> services = {
        {"change directory", [&] { (void)m.change_directory("C:\\DIR"); }},
        {"make directory", [&] { (void)m.make_directory("C:\\NEW"); }},
        {"free space", [&] { (void)m.free_space(3); }},
        {"open", [&] { (void)m.close_file(m.open_file("C:\\FILE.TXT").value()); }},
        {"create", [&] { (void)m.close_file(m.create_file("C:\\OTHER.TXT").value()); }},
        {"write", [&] { (void)m.write_file(writing, std::as_bytes(std::span("abc", 3))); }},
        {"read", [&] { (void)m.read_file(reading, buffer); }},
        {"delete", [&] { (void)m.delete_file("C:\\OTHER.TXT"); }},
        {"same file", [&] { (void)m.same_file("C:\\FILE.TXT", "C:\\DIR"); }},
    };
    int row = 1;
    for (const auto& [name, service] : services) {
        SCOPED_TRACE(name);
        (void)pty.take_output();
        m.set_colours(14, 1);
        m.move_cursor(15, ++row);
        const std::string marker = "before " + name;
        m.write_console(marker);
        m.set_cursor_shape(static_cast<std::uint8_t>(row % 2 ? 0x0C : 0x20),
                           0x0D);  // hide, show, ...
        service();
        const std::string out = pty.take_output();
        EXPECT_NE(out.find(marker), std::string::npos) << out;
        EXPECT_NE(out.find(row % 2 ? "\x1b[?25h" : "\x1b[?25l"), std::string::npos) << out;
    }
    // With nothing changed, a service writes nothing at all (a copy's many reads and writes
    // cost no terminal output).
    (void)m.read_file(reading, buffer);
    (void)pty.take_output();
    (void)m.read_file(reading, buffer);
    EXPECT_EQ(pty.take_output(), "");
    (void)m.close_file(reading);
    (void)m.close_file(writing);
}

TEST(HostTerminal, AResizeDrawsTheWholeScreenAgain) {
    TempDir c;
    Pty pty(80, 25);
    HostMachine m(options_on(pty, c.path()));
    m.set_colours(14, 1);
    m.clear_screen();
    m.move_cursor(30, 2);
    m.write_console("Merrivan Installation");
    m.move_cursor(10, 25);
    m.write_console("last row");
    (void)m.free_space(3);
    (void)pty.take_output();

    pty.resize(100, 30);
    std::raise(SIGWINCH);  // the terminal's own signal; the test's pty is not its terminal
    (void)m.free_space(3);
    const std::string out = pty.take_output();
    EXPECT_NE(out.find("\x1b[2J"), std::string::npos) << out;
    EXPECT_NE(out.find("Merrivan Installation"), std::string::npos) << out;
    EXPECT_NE(out.find("last row"), std::string::npos) << out;
    EXPECT_NE(out.find("\x1b[25;1H"), std::string::npos) << out;  // every row, blank ones too
}

TEST(HostTerminal, EscTypedAtOnceWithAnotherKeyIsEscThenThatKey) {
    TempDir c;
    Pty pty(80, 25);
    HostMachine m(options_on(pty, c.path()));
    pty.type("\x1bx\x1b[A\r");  // one read: Esc, x, Up, Enter
    EXPECT_EQ(m.read_key(), 0x1B);
    EXPECT_EQ(m.read_key(), 'x');
    EXPECT_EQ(m.read_key(), 0);
    EXPECT_EQ(m.read_key(), 0x48);  // Up's scan code
    EXPECT_EQ(m.read_key(), 0x0D);
}

}  // namespace
}  // namespace merrivan::dos::testing
