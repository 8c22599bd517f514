/*
 * Supplies what commands take from the operating system: a per-user cache folder, the clock, and a
 * second process of this same program. The functions share no state; a missing folder comes back
 * as an empty path, a failed start as an error Status.
 */
#include "merrivan/cli/command_io.h"

#include <spawn.h>
#include <sys/types.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

extern char** environ;

namespace merrivan::cli {

std::filesystem::path userCheckStampFolder() {
    // An unset, empty or relative value falls through to the next variable: with only HOME=/h set,
    // the result is /h/.cache/merrivan/check-stamps.
    for (const auto& [variable, below] : {std::pair{"XDG_CACHE_HOME", ""}, {"HOME", ".cache"}}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && std::filesystem::path(value).is_absolute()) {
            return std::filesystem::path(value) / below / "merrivan" / "check-stamps";
        }
    }
    return {};
}

db::Date systemToday() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // tm counts years from 1900 and months from 0: 125 and 0 become 2025 and 1.
    return db::Date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

Status startDesktop(const std::filesystem::path& dataDir) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return Status::error(ErrorCode::kIo, "Merrivan could not find its own program to start.");
    }
    std::string program = self.string();
    std::string dir = dataDir.string();
    char* argv[] = {program.data(), dir.data(), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // In a session of its own the desktop has no tie to this terminal and outlives it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    // The error number is the return value, not errno.
    int error = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        return Status::error(ErrorCode::kIo, "Merrivan could not be started on " + dir + ": " +
                                                 std::strerror(error) + ".");
    }
    return Status::ok();
}

std::time_t systemNow() {
    return std::time(nullptr);
}

}  // namespace merrivan::cli
