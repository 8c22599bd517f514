#pragma once
// What a subcommand talks to: its output streams, the current directory (the default data
// directory) and the clock. Tests give a fixed today and now; the program the system clock.

#include <ctime>
#include <filesystem>
#include <functional>
#include <iosfwd>

#include "merrivan/db/date.h"
#include "merrivan/status.h"

namespace merrivan::cli {

struct CommandIo {
    std::ostream& out;
    std::ostream& err;
    std::filesystem::path currentDir;
    std::function<db::Date()> today;   // the local calendar day
    std::function<std::time_t()> now;  // seconds since the epoch (time stamps in files)
    // Starts the desktop on a data directory, beside the command (a notification's action):
    // unset, this program is started again on it (startDesktop).
    std::function<Status(const std::filesystem::path& dataDir)> openDesktop = nullptr;
    // The command's data directory (--data), set by runCommandLine; empty: the current directory.
    std::filesystem::path dataDir = {};
    // What "-" reads (import, restore): unset, the program's standard input.
    std::istream* in = nullptr;
    // Where the reading commands keep the stamps of table files that passed the whole check
    // (db::SessionPaths::checkStamps): the program gives userCheckStampFolder(), a test a folder
    // of its own. Empty: every check is whole and nothing is kept.
    std::filesystem::path checkStamps = {};
};

// Starts this program (/proc/self/exe) on `dataDir` in a session of its own, so that it outlives
// the command; kIo when it cannot be started.
Status startDesktop(const std::filesystem::path& dataDir);

// The user's cache folder for check stamps: $XDG_CACHE_HOME/merrivan/check-stamps, else
// $HOME/.cache/merrivan/check-stamps; empty when neither is set to an absolute folder.
std::filesystem::path userCheckStampFolder();

// today() and now() from the system clock, in local time.
db::Date systemToday();
std::time_t systemNow();

}  // namespace merrivan::cli
