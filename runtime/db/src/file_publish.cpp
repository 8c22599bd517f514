/*
 * Flushes a path to disk and gives a finished file its final name without replacing another,
 * falling back only where the system lacks the stronger call.
 */
#include "file_publish.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace merrivan::db::detail {

int syncPath(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int rc = ::fsync(fd) == 0 ? 0 : errno;
    // The fsync error outranks a later close error.
    return ::close(fd) == 0 ? rc : (rc != 0 ? rc : errno);
}

int publishNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // EINVAL and ENOSYS mean that no-replace is not supported here; other errors, EEXIST among
    // them, are final.
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) {
        return errno;
    }
    std::error_code ec;
    if (std::filesystem::exists(to, ec)) {
        return EEXIST;
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace merrivan::db::detail
