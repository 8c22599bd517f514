#include "merrivan/cli/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace merrivan::cli {

namespace {

Result<int> openLockFile(const std::filesystem::path& dir) {
    std::filesystem::path file = dir / kLockFileName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);  // flock works on a read-only file too
    }
    if (fd < 0) {
        return Status::error(ErrorCode::kIo,
                             "The lock file " + file.string() + " could not be opened.");
    }
    return fd;
}

}  // namespace

Result<DirectoryLock> DirectoryLock::holdShared(const std::filesystem::path& dir) {
    Result<int> fd = openLockFile(dir);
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
    Result<int> fd = openLockFile(dir);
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
