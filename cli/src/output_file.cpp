// OutputFile: every output file of the commands, written whole or not at all, never over a table.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <streambuf>
#include <system_error>

#include "command.h"
#include "merrivan/ascii_case.h"
#include "merrivan/tables/tables.h"

namespace merrivan::cli {

namespace {

// The system's reason as a sentence's middle: "no room left on the disk", "Permission denied".
std::string systemReason(int err) {
    // A spent disk quota gets the same words as a full disk; other values of errno take the
    // system's own text.
    if (err == ENOSPC || err == EDQUOT) {
        return "no room left on the disk";
    }
    return std::generic_category().message(err);
}

Status cannotWrite(const std::filesystem::path& file, int err) {
    return Status::error(ErrorCode::kIo,
                         file.string() + " could not be written (" + systemReason(err) + ").");
}

// A stream buffer over a file descriptor that keeps the first error of its writes.
class FdBuffer : public std::streambuf {
  public:
    // The put area is the whole array of 65536 bytes, so small writes gather there and reach the
    // descriptor in large pieces.
    explicit FdBuffer(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
    int error() const { return error_; }

  protected:
    int_type overflow(int_type c) override {
        // drain() empties the whole put area, so there is room for c afterwards; after an error c
        // is dropped and the stream goes bad.
        if (!drain()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        // A call with eof only asks for the buffer to be emptied; not_eof() keeps its success from
        // reading as a failure.
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

  private:
    // Writes out the pending bytes. The first error stays in error_ for good: later calls write
    // nothing and return false, so finish() and failure() can still tell the cause.
    bool drain() {
        const char* at = pbase();
        while (error_ == 0 && at < pptr()) {
            const ssize_t n = ::write(fd_, at, static_cast<std::size_t>(pptr() - at));
            // A signal came before a byte was written; the same bytes are tried again.
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // A write of 0 bytes counts as EIO, or the loop could turn forever.
            if (n <= 0) {
                error_ = n < 0 ? errno : EIO;
                break;
            }
            // A short write is no error: of 65536 bytes with 4096 taken, the next turn offers the
            // other 61440.
            at += n;
        }
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return error_ == 0;
    }

    int fd_;
    int error_ = 0;
    std::array<char, 1 << 16> buffer_{};
};

// True when the first `size` bytes equal `magic`; a file that is shorter or can't be opened does
// not match. `size` may be 16 at most, the length of `head`.
bool startsWith(const std::filesystem::path& file, const unsigned char* magic, std::size_t size) {
    std::array<unsigned char, 16> head{};
    // O_NONBLOCK keeps the open from waiting for a writer should the path be a pipe.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    const ssize_t got = ::read(fd, head.data(), size);
    ::close(fd);
    return got == static_cast<ssize_t>(size) && std::equal(magic, magic + size, head.data());
}

// Returns 0 or an errno. The flags let the same steps serve a file and a directory; when both
// fsync() and close() fail, the error of fsync() is the one returned.
int syncPath(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int rc = ::fsync(fd) == 0 ? 0 : errno;
    return ::close(fd) == 0 ? rc : (rc != 0 ? rc : errno);
}

// The mode a new file gets (0666 less the umask), or the one of the file it replaces.
mode_t modeFor(const std::filesystem::path& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        return st.st_mode & 07777;
    }
    // The umask can only be read by setting it, so it is cleared and put back at once. With a
    // umask of 022 a new file gets 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// MERRIVAN.DB, MVREPORT.DB and the dialogs' tables, in any case.
bool isProgramTable(const std::string& name) {
    for (std::string_view table :
         {tables::kContactTableName, tables::kReportTableName, tables::kSeekBoxName,
          tables::kPaperBoxName, tables::kSumUpBoxName}) {
        if (asciiUpper(name) == asciiUpper(std::string(table))) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Compares device and inode, not paths, so a table is recognised through a link or another
// spelling of its path as well.
Status refuseTableOfDataDirectory(const std::filesystem::path& target,
                                  const std::filesystem::path& dataDir) {
    struct stat out {};
    if (::stat(target.c_str(), &out) != 0) {
        return Status::ok();  // a new file
    }
    std::error_code ec;
    // increment(ec) ends the loop on a read error, where ++ would throw.
    for (std::filesystem::directory_iterator it(dataDir, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        struct stat table {};
        if (isProgramTable(name) && ::stat(it->path().c_str(), &table) == 0 &&
            table.st_dev == out.st_dev && table.st_ino == out.st_ino) {
            return Status::error(ErrorCode::kNotATable,
                                 target.string() + " is the table " + name + " of " +
                                     dataDir.string() +
                                     "; an output is never written over a table, so nothing "
                                     "was written.");
        }
    }
    return Status::ok();
}

// Looks first for a table of the data directory, then at the content of the target, which also
// catches databases kept elsewhere or under other names.
Status refuseTableTarget(const std::filesystem::path& target,
                         const std::filesystem::path& dataDir) {
    if (Status table = refuseTableOfDataDirectory(target, dataDir); !table) {
        return table;
    }
    std::error_code ec;
    // Only a regular file is read; taking the head of a pipe would use up its data.
    if (!std::filesystem::is_regular_file(target, ec)) {
        return Status::ok();
    }
    static constexpr unsigned char kDatabase[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                                    'o', 'r', 'm', 'a', 't', ' ', '3', 0};
    static constexpr unsigned char kJournal[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    if (startsWith(target, kDatabase, sizeof kDatabase) ||
        startsWith(target, kJournal, sizeof kJournal)) {
        return Status::error(ErrorCode::kNotATable,
                             target.string() +
                                 " is an SQLite database file; an output is never written over "
                                 "one, so nothing was written.");
    }
    return Status::ok();
}

// Takes one of three shapes. Standard output has an empty path and no buffer or stream; a device
// or pipe has `direct` set and its own path in `temporary`; an ordinary file has a `temporary`
// that finish() renames to `target`.
struct OutputFile::State {
    explicit State(CommandIo& io) : io(io) {}
    CommandIo& io;
    std::filesystem::path path;       // the file named; empty for standard output
    std::filesystem::path target;     // what the data replaces: path, or the file a link names
    std::filesystem::path temporary;  // where the data goes until finish()
    bool direct = false;              // a device or a pipe: written in place
    bool finished = false;
    int fd = -1;
    std::unique_ptr<FdBuffer> buffer;
    // Declared after the buffer it points to, so it is destroyed before it.
    std::unique_ptr<std::ostream> stream;

    void closeFd() {
        if (fd >= 0) {
            ::close(fd);
            // Makes a second call harmless: finish() closes the descriptor and, on an error,
            // discard() comes here again.
            fd = -1;
        }
    }
};

OutputFile::OutputFile(CommandIo& io) : state_(std::make_unique<State>(io)) {}

OutputFile::~OutputFile() {
    // An output dropped before finish(), on an early return for example, takes its temporary file
    // with it and leaves the target as it was.
    if (!state_->finished) {
        discard();
    }
}

Result<std::unique_ptr<OutputFile>> OutputFile::open(const std::optional<std::string>& arg,
                                                     CommandIo& io, bool /*binary*/) {
    std::unique_ptr<OutputFile> output(new OutputFile(io));
    State& s = *output->state_;
    // The path stays empty, which is how the other methods know standard output.
    if (!arg || *arg == "-") {
        return output;
    }
    s.path = userPath(*arg, io);
    const std::filesystem::path dataDir =
        io.dataDir.empty() ? io.currentDir : userPath(io.dataDir.string(), io);
    if (Status refused = refuseTableTarget(s.path, dataDir); !refused) {
        return refused;
    }
    std::error_code ec;
    // A link is followed: the file it names is the one replaced, the link stays.
    std::filesystem::path real = s.path;
    // rename() acts on a link itself, so without this step the link would be replaced by a plain
    // file.
    if (std::filesystem::is_symlink(s.path, ec)) {
        real = std::filesystem::weakly_canonical(s.path, ec);
        if (ec) {
            real = s.path;
        }
    }
    const std::filesystem::file_status st = std::filesystem::status(real, ec);
    // What exists but is no regular file can't be replaced by a rename: it would put a plain file
    // where the device or pipe was.
    if (std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
        if (std::filesystem::is_directory(st)) {
            return Status::error(ErrorCode::kIo,
                                 s.path.string() + " is a folder; name a file to write.");
        }
        // Set before `temporary` gets the device's path, because discard() removes that path
        // unless `direct` is true, and it runs even when the open below fails.
        s.direct = true;
        s.temporary = real;
        s.fd = ::open(real.c_str(), O_WRONLY | O_CLOEXEC);
        if (s.fd < 0) {
            return cannotWrite(s.path, errno);
        }
    } else {
        // The temporary file lies in the target's own folder, since rename() can't cross file
        // systems. For out.csv and process 4211 the name is .out.csv.partial-4211- and six
        // characters that mkostemp() fills in.
        std::string pattern = (real.parent_path() / ("." + real.filename().string() + ".partial-" +
                                                     std::to_string(::getpid()) + "-XXXXXX"))
                                  .string();
        s.fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (s.fd < 0) {
            return cannotWrite(s.path, errno);
        }
        // Kept only after success, so discard() has nothing to remove when no file was made.
        s.temporary = pattern;
        // mkostemp() makes the file readable by its owner alone; the mode of the target is given
        // to it before data goes in.
        s.target = real;
        ::fchmod(s.fd, modeFor(real));
    }
    s.buffer = std::make_unique<FdBuffer>(s.fd);
    s.stream = std::make_unique<std::ostream>(s.buffer.get());
    return output;
}

std::ostream& OutputFile::stream() {
    return state_->stream ? *state_->stream : state_->io.out;
}

bool OutputFile::isStandardOutput() const {
    return state_->path.empty();
}

const std::filesystem::path& OutputFile::path() const {
    return state_->path;
}

const std::filesystem::path& OutputFile::temporaryPath() const {
    State& s = *state_;
    // Later calls find the name set and return the same file. If none can be made, the path
    // returned is empty.
    if (s.temporary.empty()) {
        // Standard output, for a writer that needs a file: a private one, copied out by finish().
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "merrivan-output-XXXXXX").string();
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            s.temporary = pattern;
        }
    }
    return s.temporary;
}

Status OutputFile::finish() {
    State& s = *state_;
    if (s.path.empty()) {
        if (!s.temporary.empty()) {
            std::ifstream in(s.temporary, std::ios::binary);
            s.io.out << in.rdbuf();
        }
        s.io.out.flush();
        discard();
        s.finished = true;
        // Tested after the flush, as a full disk or a closed pipe may show only then.
        if (!s.io.out) {
            return Status::error(ErrorCode::kIo, "Standard output could not be written.");
        }
        return Status::ok();
    }
    // Brings the last buffered bytes to the descriptor; before this, error() can't know about
    // them.
    s.stream->flush();
    int err = s.buffer->error();
    // The stream can fail without an errno kept by the buffer. It counts as EIO, so that
    // incomplete data is not renamed into place.
    if (err == 0 && !*s.stream) {
        err = EIO;
    }
    if (s.direct) {
        s.closeFd();
        s.finished = true;
        return err == 0 ? Status::ok() : cannotWrite(s.path, err);
    }
    s.closeFd();
    // The data on disk before the name: a power cut never leaves a named file half written.
    if (err == 0) {
        // Opened again by name, which also covers data that a writer put there through
        // temporaryPath().
        err = syncPath(s.temporary, O_RDONLY);
    }
    // The rename swaps the file in one step: a reader finds the old content or the new, not a
    // part.
    if (err == 0 && ::rename(s.temporary.c_str(), s.target.c_str()) != 0) {
        err = errno;
    }
    if (err != 0) {
        // The target still has its old content here; `err` was saved before, as the calls in
        // discard() may change errno.
        discard();
        return cannotWrite(s.path, err);
    }
    s.finished = true;
    // Makes the new name itself last through a power cut. The result is not used, since the file
    // is already in place. A bare name such as out.csv has no parent, so "." is synced.
    syncPath(s.target.parent_path().empty() ? "." : s.target.parent_path(), O_RDONLY | O_DIRECTORY);
    return Status::ok();
}

// Lets a long output stop early. It does not flush, so an error shows only once the buffer has
// been drained.
Status OutputFile::failure() const {
    const State& s = *state_;
    if (s.buffer && s.buffer->error() != 0) {
        return cannotWrite(s.path, s.buffer->error());
    }
    return Status::ok();
}

void OutputFile::discard() {
    State& s = *state_;
    s.closeFd();
    // For a device or pipe `temporary` is its real path and must not be removed. Clearing the name
    // makes a second call do nothing.
    if (!s.direct && !s.temporary.empty()) {
        std::error_code ec;
        std::filesystem::remove(s.temporary, ec);
        s.temporary.clear();
    }
    s.finished = true;
}

}  // namespace merrivan::cli
