#pragma once
// The raw-SQLite floor: the same work done with plain SQLite calls on the same file, with the
// same settings, so that the engine's cost over SQLite itself can be read off as a ratio.
#include <sqlite3.h>

#include <array>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

namespace merrivan::bench {

class RawDb {
  public:
    explicit RawDb(const std::filesystem::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
            throw std::runtime_error("open");
        }
        sqlite3_busy_timeout(db_, 5000);
        exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL");
    }
    ~RawDb() {
        for (auto& [sql, stmt] : cache_) {
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db_);
    }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string what = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(sql + ": " + what);
        }
    }

    // A statement prepared once per text, reset for use.
    sqlite3_stmt* stmt(const std::string& sql) {
        auto it = cache_.find(sql);
        if (it == cache_.end()) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
                throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
            }
            it = cache_.emplace(sql, s).first;
        }
        sqlite3_reset(it->second);
        return it->second;
    }

    sqlite3* get() const { return db_; }

  private:
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> cache_;
};

inline void bindText(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

inline std::string columnText(sqlite3_stmt* s, int i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

// The contact table's key and columns as the floor's SQL names them.
inline constexpr const char* kKeyList =
    "\"Company Name\", \"Phone Number\", \"Type of Job\", \"Fax Number\"";
inline constexpr const char* kKeyTuple =
    "(\"Company Name\", \"Phone Number\", \"Type of Job\", \"Fax Number\")";
inline constexpr const char* kAllColumns =
    "\"Company Name\", \"Phone Number\", \"Type of Job\", \"Fax Number\", \"Address Line 1\", "
    "\"Address Line 2\", \"City\", \"State\", \"Zip\", \"Contact Name\", \"Contact Date\", "
    "\"Follow Up Date\", \"ModRec\", \"Input Date\", \"ThisRecNum\", \"Response\"";

// One contact record as the floor reads it: every column as text.
using RawRow = std::array<std::string, 16>;

inline void readRow(sqlite3_stmt* s, RawRow& row) {
    for (int i = 0; i < 16; ++i) {
        row[static_cast<std::size_t>(i)] = columnText(s, i);
    }
}

}  // namespace merrivan::bench
