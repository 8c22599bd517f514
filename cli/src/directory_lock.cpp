/*
 * Guards a data directory with an flock on the directory itself, so that a restore and the
 * programs using the data keep out of each other's way. Ordinary use takes a shared lock and a
 * restore the exclusive one; neither waits, and a conflict comes back as kBusy. The lock lasts as
 * long as the descriptor that the DirectoryLock keeps open. When the exclusive lock is refused,
 * the holders are looked up in /proc/locks, named from their command lines and put into the
 * message.
 */
#include "merrivan/cli/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace merrivan::cli {

namespace {

// O_CLOEXEC keeps the descriptor out of programs this process starts; an inherited copy would keep
// the lock held after this process closed its own. On success the caller owns the descriptor.
Result<int> openDirectory(const std::filesystem::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return Status::error(ErrorCode::kIo,
                             "The folder " + dir.string() + " could not be opened.");
    }
    return fd;
}

// What a process is, from its command line: "merrivan import" for a command, "Merrivan" for the
// desktop, the program's name for anything else.
std::string describeProcess(long pid) {
    // A process that has ended meanwhile leaves nothing to open; the text stays empty and the
    // answer is "a program".
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> argv;
    std::istringstream words(text);
    // The kernel ends each argument with a NUL, so "merrivan\0import\0" gives two words.
    for (std::string word; std::getline(words, word, '\0');) {
        argv.push_back(word);
    }
    if (argv.empty()) {
        return "a program";
    }
    const std::string program = std::filesystem::path(argv[0]).filename().string();
    if (program != "merrivan") {
        return program;
    }
    for (const char* command : {"import", "restore", "backup"}) {
        if (argv.size() > 1 && argv[1] == command) {
            return "merrivan " + argv[1];
        }
    }
    return "Merrivan";
}

struct Holder {
    long pid;
    std::string what;  // describeProcess
};

// The processes holding an flock on the directory open as `fd`, from /proc/locks (none where the
// system does not say).
std::vector<Holder> lockHolders(int fd) {
    std::vector<Holder> holders;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return holders;
    }
    char device[64];
    // Written as /proc/locks writes it, major and minor in hex and the inode in decimal: device
    // 8:1, inode 1234 gives "08:01:1234".
    std::snprintf(device, sizeof device, "%02x:%02x:%lu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long>(st.st_ino));
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, advisory, mode, where;
        long pid = 0;
        // A process still waiting for a lock has "->" in the place of the kind, so it is not taken
        // for a holder.
        if (!(fields >> number >> kind >> advisory >> mode >> pid >> where) || kind != "FLOCK" ||
            where != device || pid <= 0) {
            continue;
        }
        bool known = false;
        for (const Holder& h : holders) {
            known = known || h.pid == pid;
        }
        if (!known) {
            holders.push_back({pid, describeProcess(pid)});
        }
    }
    return holders;
}

// Why a restore may not have `dir` now, naming who has it: "merrivan import (process 4242) is
// working on DIR; try again when it has finished.", "Merrivan has DIR open (process 4242); close
// it first."
Status heldBy(const std::vector<Holder>& holders, const std::filesystem::path& dir) {
    // One running command is enough to decide the message; other holders are then left out.
    for (const Holder& h : holders) {
        if (h.what.rfind("merrivan ", 0) == 0) {
            return Status::error(ErrorCode::kBusy, h.what + " (process " + std::to_string(h.pid) +
                                                       ") is working on " + dir.string() +
                                                       "; try again when it has finished.");
        }
    }
    std::string pids;
    std::string others;
    for (const Holder& h : holders) {
        if (h.what == "Merrivan") {
            pids += (pids.empty() ? "" : ", ") + std::to_string(h.pid);
        } else {
            others +=
                (others.empty() ? "" : ", ") + h.what + " (process " + std::to_string(h.pid) + ")";
        }
    }
    std::string who;
    if (!pids.empty()) {
        who = std::string(pids.find(',') == std::string::npos ? "process " : "processes ") + pids;
    }
    if (!others.empty()) {
        who += (who.empty() ? "" : "; ") + others;
    }
    // Desktops 42 and 43 with a vim 77 read "(processes 42, 43; vim (process 77))"; with no holder
    // found the parentheses go.
    return Status::error(ErrorCode::kBusy, "Merrivan has " + dir.string() + " open" +
                                               (who.empty() ? "" : " (" + who + ")") +
                                               "; close it first.");
}

}  // namespace

Result<DirectoryLock> DirectoryLock::holdShared(const std::filesystem::path& dir) {
    Result<int> fd = openDirectory(dir);
    if (!fd) {
        return fd.status();
    }
    if (::flock(fd.value(), LOCK_SH | LOCK_NB) != 0) {
        ::close(fd.value());
        return Status::error(ErrorCode::kBusy, "MERRIVAN.DB in " + dir.string() +
                                                   " is being restored; try again in a moment.");
    }
    return DirectoryLock(fd.value());
}

// A shared lock held through another open of the directory refuses this one, even within the same
// process.
Result<DirectoryLock> DirectoryLock::takeExclusive(const std::filesystem::path& dir) {
    Result<int> fd = openDirectory(dir);
    if (!fd) {
        return fd.status();
    }
    if (::flock(fd.value(), LOCK_EX | LOCK_NB) != 0) {
        // Comes before the close because the lookup needs the descriptor. A holder may let go in
        // between, which can leave the list empty.
        const std::vector<Holder> holders = lockHolders(fd.value());
        ::close(fd.value());
        return heldBy(holders, dir);
    }
    return DirectoryLock(fd.value());
}

DirectoryLock::~DirectoryLock() {
    if (fd_ >= 0) {
        ::close(fd_);  // closing drops the lock
    }
}

}  // namespace merrivan::cli
