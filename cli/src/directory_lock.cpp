/*
 * Guards a data directory with flock on the folder itself, so no lock file is needed. Both
 * factories open the folder, try for the lock without waiting and give the descriptor to a
 * DirectoryLock, which holds the lock until it is destroyed. Shared holders can coexist; an
 * exclusive holder shuts out the others.
 */
#include "merrivan/cli/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace merrivan::cli {

namespace {

Result<int> openDirectory(const std::filesystem::path& dir) {
    // Without O_CLOEXEC a program started from here would inherit the descriptor and could keep
    // the lock alive after this one closes it.
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return Status::error(ErrorCode::kIo,
                             "The folder " + dir.string() + " could not be opened.");
    }
    return fd;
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

Result<DirectoryLock> DirectoryLock::takeExclusive(const std::filesystem::path& dir) {
    Result<int> fd = openDirectory(dir);
    if (!fd) {
        return fd.status();
    }
    if (::flock(fd.value(), LOCK_EX | LOCK_NB) != 0) {
        ::close(fd.value());
        return Status::error(ErrorCode::kBusy,
                             "Merrivan has " + dir.string() + " open; close it first.");
    }
    return DirectoryLock(fd.value());
}

DirectoryLock::~DirectoryLock() {
    if (fd_ >= 0) {
        ::close(fd_);  // closing drops the lock
    }
}

}  // namespace merrivan::cli
