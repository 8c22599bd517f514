// Drives, current directories, paths onto host directories, and file handles.
//
// Every service here may wait (a slow or removable disk, a network directory, a pipe), so each
// first has the machine show the screen as the program left it (present()).
//
// Every drive letter stands on a host directory (its root). A DOS path is resolved from that
// root one name at a time: each host directory is listed and its entries are given their DOS
// names (dos_names_for), so a name matches its host file whatever the host's case, and a long
// host name is reached by its alias. New files and directories get the upper-case 8.3 name.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "merrivan/dos/dos_names.h"
#include "merrivan/dos/kernel.h"

namespace merrivan::dos {

namespace fs = std::filesystem;

namespace {

constexpr Handle kFirstHandle = 5;  // 0-4 are the standard devices
// Slot i of open_files_ is handle 5 + i, so with 15 slots the handles a program can get run from 5
// to 19.
constexpr std::size_t kMaxOpenFiles = 15;

// Critical-error codes passed to int 24h in DI.
constexpr std::uint8_t kCriticalWriteProtect = 0x00;
constexpr std::uint8_t kCriticalNotReady = 0x02;
constexpr std::uint8_t kCriticalWriteFault = 0x0A;
constexpr std::uint8_t kCriticalReadFault = 0x0B;

// Call it straight after the failing host call, before anything else can change errno. EEXIST
// becomes access denied, the same answer make_directory gives when its own lookup finds the name,
// so a directory that appears on the host between lookup and mkdir looks no different to the
// program.
DosError from_errno(int e) {
    switch (e) {
        case ENOENT:
            return error::kFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
            return error::kPathNotFound;
        case EMFILE:
        case ENFILE:
            return error::kTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EEXIST:
        case EISDIR:
        case ETXTBSY:
            return error::kAccessDenied;
        case ENOSPC:
        case EDQUOT:
            return error::kDiskFull;
        default:
            return error::kGeneralFailure;
    }
}

// The entries of a host directory with their DOS names; empty when it can't be listed.
std::vector<std::pair<std::string, std::string>> listing(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms keep a host failure from throwing. An error while advancing ends the
    // loop, and the names read up to then are kept.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    // The host lists entries in no fixed order. Sorting gives dos_names_for the same input for the
    // same directory contents, so an alias does not depend on the order of the listing.
    std::sort(names.begin(), names.end());
    const auto dos = dos_names_for(names);
    std::vector<std::pair<std::string, std::string>> out;
    // Relies on dos_names_for returning one name per input, in the same order.
    for (std::size_t i = 0; i < names.size(); ++i) {
        out.emplace_back(names[i], dos[i]);
    }
    return out;
}

// The comparison is exact, so dos_name must already have the form dos_names_for produces. The
// directory is listed afresh on each call, so changes on the host show at once. A directory that
// can't be listed looks the same as a missing name.
std::optional<fs::path> find_entry(const fs::path& dir, const std::string& dos_name) {
    for (const auto& [host, dos] : listing(dir)) {
        if (dos == dos_name) {
            return dir / host;
        }
    }
    return std::nullopt;
}

// A missing entry or a failed query counts as "not a directory" and does not throw.
bool is_dir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// The DOS read-only attribute: a host file nobody may write.
bool read_only(const fs::path& p) {
    // Looks at the mode bits, not at what this process may do: 0444 is read-only, 0644 is not.
    // When stat fails the answer is false, which leaves the error to the host call that follows.
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) {
        return false;
    }
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

// close_file empties a slot once its descriptor is closed, so a slot that is still filled owns an
// open one.
Kernel::~Kernel() {
    for (const auto& f : open_files_) {
        if (f) {
            ::close(f->fd);
        }
    }
}

// The letter must be upper case, because it becomes the table index directly: 'C' gives 2. A drive
// already at that letter is replaced, together with its settings and write count.
void Kernel::add_drive(char letter, Drive drive) {
    drives_[static_cast<std::size_t>(letter - 'A')] = std::move(drive);
}

void Kernel::remove_drive(char letter) {
    drives_[static_cast<std::size_t>(letter - 'A')].reset();
}

// Takes a zero-based index (0 is A:). Null means either an index past the table or a letter with
// no drive. The pointer refers into drives_, so it must not be kept across remove_drive.
Kernel::Drive* Kernel::drive_at(std::uint8_t index) {
    return index < drives_.size() && drives_[index] ? &*drives_[index] : nullptr;
}

const Kernel::Drive* Kernel::drive_at(std::uint8_t index) const {
    return index < drives_.size() && drives_[index] ? &*drives_[index] : nullptr;
}

std::optional<fs::path> Kernel::drive_root(char letter) const {
    // A character below 'A' wraps to a high index ('@' gives 255), which drive_at then checks
    // against the table size.
    const Drive* d = drive_at(static_cast<std::uint8_t>(letter - 'A'));
    if (!d) {
        return std::nullopt;
    }
    return d->root;
}

// Nothing is checked here: the drive should exist, and parts must be DOS names counted from its
// root, since resolve later looks them up as they stand.
void Kernel::set_current(std::uint8_t drive_index, std::vector<std::string> parts) {
    current_drive_ = drive_index;
    current_parts_[drive_index] = std::move(parts);
}

// The reverse of resolve: turns a host path into the DOS names leading to it from the drive's
// root. Gives nothing when the path lies outside the root or one of its names is not in the host
// listing.
std::optional<std::vector<std::string>> Kernel::dos_parts_of(std::uint8_t drive_index,
                                                             const fs::path& host) const {
    const Drive* d = drive_at(drive_index);
    if (!d) {
        return std::nullopt;
    }
    std::error_code ec;
    // Both paths are made canonical first, so that symbolic links and dots can't hide that one
    // lies below the other.
    const fs::path root = fs::weakly_canonical(d->root, ec);
    const fs::path target = fs::weakly_canonical(host, ec);
    const fs::path rel = target.lexically_relative(root);
    // With root /srv/c, the host path /srv/c/a/b gives "a/b", while /srv/d gives "../d" and is
    // refused. The root itself gives ".", which the loop skips, leaving an empty list.
    if (rel.empty() || *rel.begin() == "..") {
        return std::nullopt;
    }
    std::vector<std::string> parts;
    fs::path dir = root;
    for (const auto& piece : rel) {
        if (piece == ".") {
            continue;
        }
        std::optional<std::string> found;
        // The walk goes down by host names and collects the DOS names beside them, since an alias
        // depends on the other entries of the same directory.
        for (const auto& [host_name, dos] : listing(dir)) {
            if (host_name == piece.string()) {
                found = dos;
            }
        }
        if (!found) {
            return std::nullopt;
        }
        parts.push_back(*found);
        dir /= piece;
    }
    return parts;
}

void Kernel::select_drive(std::uint8_t drive) {
    // An unknown drive is ignored without an error, and the current drive stays as it was.
    if (drive_at(drive)) {
        current_drive_ = drive;
    }
}

Outcome<std::string> Kernel::current_directory(std::uint8_t drive) const {
    // The caller's numbering is one-based with 0 for the current drive, while the tables are
    // zero-based: 3 means C:, index 2.
    const std::uint8_t index = drive == 0 ? current_drive_ : static_cast<std::uint8_t>(drive - 1);
    if (!drive_at(index)) {
        return Outcome<std::string>::failure(error::kInvalidDrive);
    }
    // The text has neither drive letter nor leading backslash, so the root gives an empty string.
    // It comes from the stored names without touching the disk, so a drive that isn't ready still
    // answers.
    std::string out;
    for (const auto& part : current_parts_[index]) {
        if (!out.empty()) {
            out += '\\';
        }
        out += part;
    }
    return out;
}

// Runs the program's int 24h handler and waits for its answer, so program code can run in the
// middle of a file service. The returned code is what that service then reports.
DosError Kernel::critical_error(std::uint8_t drive_index, std::uint8_t code, bool writing) {
    Registers regs;
    // AL holds the zero-based drive and bit 0 of AH is set for a write: a failed write to C:
    // passes AX = 0102h.
    regs.ax = static_cast<std::uint16_t>((writing ? 0x0100 : 0) | drive_index);
    regs.di = code;
    call_interrupt_routine(get_vector(0x24), regs);
    if (regs.al() == 2) {
        exit_program(1);  // "abort"
    }
    // "fail", and "retry" or "ignore" of a drive that stays as it is, all come back as errors.
    switch (code) {
        case kCriticalWriteProtect:
            return error::kWriteProtected;
        case kCriticalNotReady:
            return error::kDriveNotReady;
        case kCriticalWriteFault:
            return error::kWriteFault;
        case kCriticalReadFault:
            return error::kReadFault;
        default:
            return error::kGeneralFailure;
    }
}

// The drive must exist, as the pointer is used unchecked; the callers look it up first. This is
// more than a query: a drive that fails the test calls the int 24h handler. Readiness is tested
// first, so an absent disk is never reported as write-protected.
DosError Kernel::drive_error_if_any(std::uint8_t drive_index, bool writing) {
    const Drive* d = drive_at(drive_index);
    if (!d->ready) {
        return critical_error(drive_index, kCriticalNotReady, writing);
    }
    if (writing && d->write_protected) {
        return critical_error(drive_index, kCriticalWriteProtect, writing);
    }
    return error::kNone;
}

// Turns DOS text into a drive, the names from its root, the host directory holding the last name,
// and the host entry if there is one. A missing last name is not an error here: host_existing
// stays empty, and the caller decides whether that means "not found" or "free to create".
Outcome<Kernel::Resolved> Kernel::resolve(std::string_view text) {
    const auto parsed = parse_dos_path(text);
    if (!parsed.ok()) {
        return Outcome<Resolved>::failure(parsed.error());
    }
    const DosPath& path = parsed.value();
    Resolved r;
    r.drive = path.drive ? static_cast<std::uint8_t>(*path.drive - 'A') : current_drive_;
    const Drive* d = drive_at(r.drive);
    if (!d) {
        return Outcome<Resolved>::failure(error::kInvalidDrive);
    }
    // Readiness is checked before any host directory is listed. Write protection is left to the
    // callers that change the disk, so reading from a protected disk works.
    if (const DosError e = drive_error_if_any(r.drive, false)) {
        return Outcome<Resolved>::failure(e);
    }
    // A relative path starts from the current directory of its own drive: with D: in \GAMES,
    // "D:SAVE" gives GAMES, SAVE even while C: is current.
    if (!path.absolute) {
        r.parts = current_parts_[r.drive];
    }
    // Dots are worked out on the names alone, before any lookup, so "X\..\Y" succeeds even when X
    // does not exist.
    for (const auto& part : path.parts) {
        if (part == ".") {
            continue;
        }
        if (part == "..") {
            // Going above the root is an error; the path does not stay at the root.
            if (r.parts.empty()) {
                return Outcome<Resolved>::failure(error::kPathNotFound);
            }
            r.parts.pop_back();
            continue;
        }
        r.parts.push_back(part);
    }
    fs::path dir = d->root;
    // Walks all names but the last, and each must be a directory: for A, B, C.TXT it enters A and
    // B. Writing i + 1 < size also keeps an empty list from wrapping below zero.
    for (std::size_t i = 0; i + 1 < r.parts.size(); ++i) {
        const auto next = find_entry(dir, r.parts[i]);
        if (!next || !is_dir(*next)) {
            return Outcome<Resolved>::failure(error::kPathNotFound);
        }
        dir = *next;
    }
    r.host_parent = dir;
    // The root has no last name, so parts is empty while host_existing is set. Callers that use
    // parts.back() must rule this case out first.
    if (r.parts.empty()) {
        r.host_existing = d->root;
    } else {
        r.host_existing = find_entry(dir, r.parts.back());
    }
    return r;
}

DosError Kernel::change_directory(std::string_view path) {
    present();
    const auto r = resolve(path);
    if (!r.ok()) {
        return r.error();
    }
    if (!r.value().host_existing || !is_dir(*r.value().host_existing)) {
        return error::kPathNotFound;
    }
    // Stored only after the directory was found, so a failed change keeps the old one. The current
    // drive does not move: "D:\X" given on C: sets the directory of D: alone.
    current_parts_[r.value().drive] = r.value().parts;
    return error::kNone;
}

DosError Kernel::make_directory(std::string_view path) {
    present();
    const auto r = resolve(path);
    if (!r.ok()) {
        return r.error();
    }
    // Tested before the write check, so a name already in use is refused without calling the int
    // 24h handler, even on a protected disk. It also rules out the root, which makes parts.back()
    // valid below.
    if (r.value().parts.empty() || r.value().host_existing) {
        return error::kAccessDenied;
    }
    if (const DosError e = drive_error_if_any(r.value().drive, true)) {
        return e;
    }
    const fs::path target = r.value().host_parent / r.value().parts.back();
    if (::mkdir(target.c_str(), 0777) != 0) {
        return from_errno(errno);
    }
    return error::kNone;
}

Outcome<FreeSpace> Kernel::free_space(std::uint8_t drive) {
    present();
    const std::uint8_t index = drive == 0 ? current_drive_ : static_cast<std::uint8_t>(drive - 1);
    const Drive* d = drive_at(index);
    if (!d) {
        return Outcome<FreeSpace>::failure(error::kInvalidDrive);
    }
    if (const DosError e = drive_error_if_any(index, false)) {
        return Outcome<FreeSpace>::failure(e);
    }
    // The kernel checks the drive, and the machine supplies the figures.
    return measure_free_space(index, *d);
}

// Null covers the standard handles 0-4, numbers past the table and slots already closed, so
// callers need one test for an invalid handle.
Kernel::OpenFile* Kernel::open_at(Handle handle) {
    if (handle < kFirstHandle || handle - kFirstHandle >= static_cast<int>(open_files_.size())) {
        return nullptr;
    }
    return open_files_[handle - kFirstHandle].get();
}

// Takes over the descriptor: on failure it is closed here, so callers must not close it again. The
// lowest empty slot is used first: with 5, 6 and 7 open, closing 6 makes the next file 6.
Outcome<Handle> Kernel::add_open_file(OpenFile file) {
    for (std::size_t i = 0; i < open_files_.size(); ++i) {
        if (!open_files_[i]) {
            open_files_[i] = std::make_unique<OpenFile>(std::move(file));
            return static_cast<Handle>(kFirstHandle + i);
        }
    }
    // Reached only when every existing slot is taken, so the size equals the number of open files.
    if (open_files_.size() >= kMaxOpenFiles) {
        ::close(file.fd);
        return Outcome<Handle>::failure(error::kTooManyOpenFiles);
    }
    open_files_.push_back(std::make_unique<OpenFile>(std::move(file)));
    return static_cast<Handle>(kFirstHandle + open_files_.size() - 1);
}

// open(2), again when a signal cut it short: an open may wait (a FIFO, a network mount, a
// diskette) and a resize, a Ctrl-Break or a stop and continue interrupts it. The screen is
// brought up to date between tries, so a resize is drawn while the open waits.
int Kernel::open_host(const fs::path& path, int flags, unsigned mode) {
    for (;;) {
        const int fd = ::open(path.c_str(), flags, mode);
        if (fd >= 0 || errno != EINTR) {
            return fd;
        }
        present();
    }
}

Outcome<Handle> Kernel::open_file(std::string_view path) {
    present();
    const auto r = resolve(path);
    if (!r.ok()) {
        return Outcome<Handle>::failure(r.error());
    }
    const auto& existing = r.value().host_existing;
    if (!existing) {
        return Outcome<Handle>::failure(error::kFileNotFound);
    }
    if (is_dir(*existing)) {
        return Outcome<Handle>::failure(error::kAccessDenied);
    }
    const int fd = open_host(*existing, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return Outcome<Handle>::failure(from_errno(errno));
    }
    return add_open_file(OpenFile{fd, r.value().drive, false, *existing, 0});
}

Outcome<Handle> Kernel::create_file(std::string_view path) {
    present();
    const auto r = resolve(path);
    if (!r.ok()) {
        return Outcome<Handle>::failure(r.error());
    }
    if (r.value().parts.empty()) {
        return Outcome<Handle>::failure(error::kAccessDenied);
    }
    const auto& existing = r.value().host_existing;
    if (existing && (is_dir(*existing) || read_only(*existing))) {
        return Outcome<Handle>::failure(error::kAccessDenied);
    }
    if (const DosError e = drive_error_if_any(r.value().drive, true)) {
        return Outcome<Handle>::failure(e);
    }
    const fs::path target = existing ? *existing : r.value().host_parent / r.value().parts.back();
    const int fd = open_host(target, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return Outcome<Handle>::failure(from_errno(errno));
    }
    return add_open_file(OpenFile{fd, r.value().drive, true, target, 0});
}

Outcome<std::size_t> Kernel::read_file(Handle handle, std::span<std::byte> buffer) {
    present();
    OpenFile* f = open_at(handle);
    if (!f) {
        return Outcome<std::size_t>::failure(error::kInvalidHandle);
    }
    std::size_t want = buffer.size();
    // The planned fault is looked up by the host path saved at open time, not by handle, so it
    // applies to every handle on that path.
    const auto fault = read_fault_after_.find(f->host);
    if (fault != read_fault_after_.end()) {
        // With a fault at 1000 and the position at 600, a read of 512 is cut to 400 bytes and
        // succeeds; the next one starts at 1000 and fails. An empty read at that point still
        // succeeds.
        if (f->position >= fault->second && want > 0) {
            return Outcome<std::size_t>::failure(
                critical_error(f->drive, kCriticalReadFault, false));
        }
        want = static_cast<std::size_t>(std::min<std::uint64_t>(want, fault->second - f->position));
    }
    std::size_t got = 0;
    // The host may hand over less than asked, as pipes do, so reading goes on until the buffer is
    // full or the input ends. A count below the buffer size, or 0, thus means end of file, unless
    // a planned fault shortened it.
    while (got < want) {
        const ssize_t n = ::read(f->fd, buffer.data() + got, want - got);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Only a device error goes through int 24h; other failures return their code directly.
            if (errno == EIO) {
                return Outcome<std::size_t>::failure(
                    critical_error(f->drive, kCriticalReadFault, false));
            }
            return Outcome<std::size_t>::failure(from_errno(errno));
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    f->position += got;
    return got;
}

Outcome<std::size_t> Kernel::write_file(Handle handle, std::span<const std::byte> data) {
    present();
    OpenFile* f = open_at(handle);
    if (!f) {
        return Outcome<std::size_t>::failure(error::kInvalidHandle);
    }
    if (!f->writing) {
        return Outcome<std::size_t>::failure(error::kAccessDenied);
    }
    // The drive is looked up again because it may have been removed since the file was opened,
    // though the host descriptor is still open.
    Drive* d = drive_at(f->drive);
    if (const DosError e = d ? drive_error_if_any(f->drive, true) : error::kInvalidDrive) {
        return Outcome<std::size_t>::failure(e);
    }
    // The limit counts bytes over the whole drive, not per file, and an oversized write is refused
    // entirely: with a limit of 1000 and 900 written, 100 more bytes pass, but 200 write nothing
    // and call int 24h.
    if (d->write_fault_after && d->written + data.size() > *d->write_fault_after) {
        return Outcome<std::size_t>::failure(critical_error(f->drive, kCriticalWriteFault, true));
    }
    std::size_t want = data.size();
    // Simulates a disk filling up: with room for 100 bytes, a write of 512 stores 100 and returns
    // 100 without an error. Without a set room, the host disk is the limit.
    if (d->room) {
        want = static_cast<std::size_t>(std::min<std::uint64_t>(want, *d->room));
    }
    std::size_t put = 0;
    while (put < want) {
        const ssize_t n = ::write(f->fd, data.data() + put, want - put);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == ENOSPC || errno == EDQUOT) {
                break;  // a full disk: DOS reports the bytes written, no error
            }
            if (errno == EIO) {
                return Outcome<std::size_t>::failure(
                    critical_error(f->drive, kCriticalWriteFault, true));
            }
            return Outcome<std::size_t>::failure(from_errno(errno));
        }
        put += static_cast<std::size_t>(n);
    }
    if (d->room) {
        *d->room -= put;
    }
    // Counts the bytes really written, which may be fewer than asked.
    d->written += put;
    f->position += put;
    return put;
}

DosError Kernel::close_file(Handle handle) {
    present();
    OpenFile* f = open_at(handle);
    if (!f) {
        return error::kInvalidHandle;
    }
    const int rc = ::close(f->fd);
    // errno is saved first because freeing the slot could change it. The slot is emptied even when
    // close fails, so the handle can't be used or closed twice.
    const int saved = errno;
    open_files_[handle - kFirstHandle].reset();
    return rc == 0 ? error::kNone : from_errno(saved);
}

DosError Kernel::delete_file(std::string_view path) {
    present();
    const auto r = resolve(path);
    if (!r.ok()) {
        return r.error();
    }
    const auto& existing = r.value().host_existing;
    if (!existing) {
        return error::kFileNotFound;
    }
    // The host's unlink looks at the directory's permissions, not the file's, so without this test
    // a read-only file could be deleted.
    if (is_dir(*existing) || read_only(*existing)) {
        return error::kAccessDenied;
    }
    if (const DosError e = drive_error_if_any(r.value().drive, true)) {
        return e;
    }
    return ::unlink(existing->c_str()) == 0 ? error::kNone : from_errno(errno);
}

// Compares device and inode numbers, so two spellings, a link or an alias of one file match. False
// also covers a missing file or a path that fails to resolve, and a drive that isn't ready calls
// int 24h on the way.
bool Kernel::same_file(std::string_view a, std::string_view b) {
    present();
    const auto first = resolve(a);
    const auto second = resolve(b);
    if (!first.ok() || !second.ok() || !first.value().host_existing ||
        !second.value().host_existing) {
        return false;
    }
    struct stat one {};
    struct stat two {};
    return ::stat(first.value().host_existing->c_str(), &one) == 0 &&
           ::stat(second.value().host_existing->c_str(), &two) == 0 && one.st_dev == two.st_dev &&
           one.st_ino == two.st_ino;
}

}  // namespace merrivan::dos
