#include "check_stamp.h"

#include <stdlib.h>
#include <unistd.h>
#include <xxhash.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "statement.h"

namespace merrivan::db::detail {

namespace {

// The first line of every stamp. A stamp stands for SQLite's PRAGMA integrity_check of the file
// (engine.cpp's wholeCheck); should that check ever change, so must this line, so that no stamp
// of the old check is believed.
constexpr const char* kStampFormat = "Merrivan check stamp 1: integrity_check";

constexpr std::int64_t kChunk = 1 << 20;

// The file as it stands under the caller's read lock: its size and the hash of all its bytes.
struct FileBytes {
    std::int64_t size = 0;
    XXH128_hash_t hash{};
};

std::string hex(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// Reads the main database file of `db` whole through SQLite's own handle. None for a file in
// WAL mode (its bytes are not the database), with a journal beside it, or that can not be read.
std::optional<FileBytes> hashOpenFile(sqlite3* db, const std::filesystem::path& file) {
    std::error_code ec;
    for (const char* beside : {"-journal", "-wal"}) {
        if (std::filesystem::exists(file.string() + beside, ec) || ec) {
            return std::nullopt;
        }
    }
    sqlite3_file* handle = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &handle) != SQLITE_OK ||
        handle == nullptr || handle->pMethods == nullptr) {
        return std::nullopt;
    }
    FileBytes bytes;
    sqlite3_int64 size = 0;
    if (handle->pMethods->xFileSize(handle, &size) != SQLITE_OK || size < 100) {
        return std::nullopt;
    }
    bytes.size = static_cast<std::int64_t>(size);
    std::unique_ptr<XXH3_state_t, XXH_errorcode (*)(XXH3_state_t*)> state(XXH3_createState(),
                                                                          XXH3_freeState);
    if (state == nullptr || XXH3_128bits_reset(state.get()) != XXH_OK) {
        return std::nullopt;
    }
    std::vector<unsigned char> chunk(static_cast<std::size_t>(kChunk));
    for (std::int64_t at = 0; at < bytes.size; at += kChunk) {
        const int n = static_cast<int>(std::min(kChunk, bytes.size - at));
        if (handle->pMethods->xRead(handle, chunk.data(), n, at) != SQLITE_OK) {
            return std::nullopt;
        }
        // Bytes 18 and 19 of the header: 1 and 1 for a rollback journal, 2 and 2 for WAL.
        if (at == 0 && (chunk[18] != 1 || chunk[19] != 1)) {
            return std::nullopt;
        }
        if (XXH3_128bits_update(state.get(), chunk.data(), static_cast<std::size_t>(n)) != XXH_OK) {
            return std::nullopt;
        }
    }
    bytes.hash = XXH3_128bits_digest(state.get());
    return bytes;
}

std::filesystem::path absoluteFile(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    return (ec ? file : absolute).lexically_normal();
}

// The stamp of `file` in `folder`: one file per table file, named by a hash of its path.
std::filesystem::path stampPath(const std::filesystem::path& folder,
                                const std::filesystem::path& file) {
    const std::string path = absoluteFile(file).string();
    return folder / (hex(XXH3_64bits(path.data(), path.size())) + ".stamp");
}

std::string stampText(const std::filesystem::path& file, const FileBytes& bytes) {
    return std::string(kStampFormat) + "\nfile " + absoluteFile(file).string() + "\nsqlite " +
           sqlite3_sourceid() + "\nsize " + std::to_string(bytes.size) + "\nxxh3-128 " +
           hex(bytes.hash.high64) + hex(bytes.hash.low64) + "\n";
}

bool stamped(const std::filesystem::path& folder, const std::filesystem::path& file,
             const FileBytes& bytes) {
    std::ifstream in(stampPath(folder, file), std::ios::binary);
    if (!in) {
        return false;
    }
    const std::string expected = stampText(file, bytes);
    std::string text(expected.size() + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text == expected;
}

// Writes the stamp under a temporary name and renames it into place, so that a reader finds the
// old stamp, the new one or none. Failures are ignored: the next check is then a whole one.
void record(const std::filesystem::path& folder, const std::filesystem::path& file,
            const FileBytes& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path target = stampPath(folder, file);
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return;
    }
    const std::string text = stampText(file, bytes);
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
    }
}

}  // namespace

Result<Proof> checkUnlessStamped(sqlite3* db, const std::filesystem::path& file,
                                 const std::filesystem::path& stampFolder,
                                 const std::function<Status()>& wholeCheck) {
    auto checked = [&]() -> Result<Proof> {
        if (Status whole = wholeCheck(); !whole) {
            return whole;
        }
        return Proof::kWholeCheck;
    };
    if (stampFolder.empty()) {
        return checked();
    }
    // The read transaction holds the shared lock from its first read until it ends: no writer
    // changes the file between the hash and the check.
    if (execute(db, "BEGIN") != SQLITE_OK) {
        return checked();
    }
    bool locked = false;
    {
        auto read = Statement::prepare(db, "SELECT count(*) FROM sqlite_schema");
        locked = read && read->step() == SQLITE_ROW;
    }
    if (!locked) {
        execute(db, "ROLLBACK");
        return checked();  // says why the file can not be read, as without a stamp
    }
    const std::optional<FileBytes> bytes = hashOpenFile(db, file);
    if (bytes && stamped(stampFolder, file, *bytes)) {
        execute(db, "ROLLBACK");
        return Proof::kStamp;
    }
    Result<Proof> proof = checked();
    execute(db, "ROLLBACK");
    if (proof && bytes) {
        record(stampFolder, file, *bytes);
    }
    return proof;
}

}  // namespace merrivan::db::detail
