#pragma once
// What a subcommand talks to: its output streams, the current directory (the default data
// directory) and the clock. Tests give a fixed today and now; the program the system clock.

#include <ctime>
#include <filesystem>
#include <functional>
#include <iosfwd>

#include "merrivan/db/date.h"

namespace merrivan::cli {

struct CommandIo {
    std::ostream& out;
    std::ostream& err;
    std::filesystem::path currentDir;
    std::function<db::Date()> today;   // the local calendar day
    std::function<std::time_t()> now;  // seconds since the epoch (time stamps in files)
    // The command's data directory (--data), set by runCommandLine; empty: the current directory.
    std::filesystem::path dataDir = {};
};

// today() and now() from the system clock, in local time.
db::Date systemToday();
std::time_t systemNow();

}  // namespace merrivan::cli
