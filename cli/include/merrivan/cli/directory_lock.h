#pragma once
// The lock that tells a restore the desktop, an import or a backup has a data directory open: an
// flock(2) on the directory itself (no lock file is left in it). The desktop holds it shared for
// as long as it runs (several desktops may share a directory), and so do import and backup; a
// restore takes it exclusively, without waiting, and so fails while any of them holds it, naming
// them (from /proc/locks). The kernel drops the lock when the process ends,
// however it ends, so a crashed desktop never leaves the directory locked.

#include <filesystem>

#include "merrivan/status.h"

namespace merrivan::cli {

class DirectoryLock {
  public:
    // The desktop's (and import's, backup's) lock. kBusy when a restore is replacing MERRIVAN.DB
    // right now; kIo when the directory can not be opened (the caller may go on without the lock).
    static Result<DirectoryLock> holdShared(const std::filesystem::path& dir);
    // The restore's lock. kBusy "Merrivan has DIR open (Merrivan (process 4242)); close it
    // first." while a desktop holds it, "merrivan import (process 4242) is working on DIR; try
    // again when it has finished." while a command does.
    static Result<DirectoryLock> takeExclusive(const std::filesystem::path& dir);

    DirectoryLock(DirectoryLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    DirectoryLock& operator=(DirectoryLock&&) = delete;
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    ~DirectoryLock();

  private:
    explicit DirectoryLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace merrivan::cli
