/*
 * Deletes what interrupted restores and sessions left in the data directory. Both public functions
 * first list the entries to delete and then delete them, so their own walk is not disturbed by the
 * removals. For staging entries and super-journals removeDeadLeftovers wants a sign of death, a
 * process that is gone or journals that no longer exist, whereas removeRestoreLeftovers takes
 * every entry with the staging prefix. File system errors are not reported to the caller.
 */
#include "merrivan/cli/leftovers.h"

#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "merrivan/db/database_file.h"
#include "merrivan/db/session.h"

namespace merrivan::cli {

namespace {

bool startsWith(const std::string& text, const std::string& head) {
    return text.rfind(head, 0) == 0;
}

// Signal 0 sends nothing and only tests for the process. ESRCH alone counts as gone, since EPERM
// means that the process exists. Zero and negative numbers are excluded because kill takes them as
// process groups.
bool processIsGone(long pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// A session's super-journal (".merrivan-session-mjXXXXXXXX") names the journals of the tables of
// one commit; while any of them is there, SQLite needs it to roll that table back. Once none is,
// it is a leftover.
bool superJournalIsDead(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\0', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string journal = text.substr(at, end - at);
        std::error_code ec;
        if (!journal.empty() && std::filesystem::exists(journal, ec)) {
            return false;
        }
        at = end + 1;
    }
    return true;
}

}  // namespace

// Must run only when no restore is in progress, since a live staging entry would be deleted as
// well.
void removeRestoreLeftovers(const std::filesystem::path& dataDir) {
    std::error_code ec;
    std::vector<std::filesystem::path> dead;
    for (std::filesystem::directory_iterator it(dataDir, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (startsWith(it->path().filename().string(), kRestoreStagingPrefix)) {
            dead.push_back(it->path());
        }
    }
    for (const std::filesystem::path& path : dead) {
        std::filesystem::remove_all(path, ec);
    }
}

void removeDeadLeftovers(const std::filesystem::path& dataDir) {
    db::removeDeadCopies(dataDir);
    db::removeDeadCopies(dataDir / "backups");
    const std::string superJournal = std::string(db::kSessionFileName) + "-mj";
    std::error_code ec;
    std::vector<std::filesystem::path> dead;
    for (std::filesystem::directory_iterator it(dataDir, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (startsWith(name, kRestoreStagingPrefix)) {
            // The digits after the prefix are read as a process number. Without digits strtol
            // gives 0, which processIsGone rejects, so the entry stays.
            const long pid =
                std::strtol(name.c_str() + std::string(kRestoreStagingPrefix).size(), nullptr, 10);
            if (processIsGone(pid)) {
                dead.push_back(it->path());
            }
        } else if (startsWith(name, superJournal) && superJournalIsDead(it->path())) {
            dead.push_back(it->path());
        }
    }
    for (const std::filesystem::path& path : dead) {
        std::filesystem::remove_all(path, ec);
    }
}

}  // namespace merrivan::cli
