#include "contact_data.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "merrivan/db/session.h"
#include "merrivan/tables/tables.h"

namespace merrivan::bench {

namespace {

const char* const kWords[] = {"Acme",     "Bolt",   "Crane", "Delta",   "Echo",    "Forge",
                              "Globe",    "Harbor", "Iris",  "Juniper", "Kestrel", "Lumen",
                              "Meridian", "Nimbus", "Orbit", "Pioneer"};

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
    }
}

// The records, made by SQLite itself in one statement: a recursive count 1..n, each field a
// function of the record's number (so every size holds the same kind of data and a table is made
// in seconds even at a million records). Records go in in a shuffled order, as a user would type
// them; the Company Name leads with the position, so the key order is the order of positions.
// The words as a JSON array: companyAt's kWords.
constexpr const char* kGenerate = R"sql(
WITH RECURSIVE
  n(pos) AS (SELECT 1 UNION ALL SELECT pos + 1 FROM n WHERE pos < ?1),
  r(pos, h) AS (SELECT pos, (pos * 2654435761 + 40503) % 4294967291 FROM n)
INSERT INTO MERRIVAN
SELECT
  printf('%08d %s %s', pos, json_extract(?2, '$[' || (pos * 7 % 16) || ']'),
         json_extract(?2, '$[' || (pos * 3 % 16) || ']')),
  '555-' || (1000 + h % 9000),
  json_extract('["Engineer","Analyst","Manager","Designer","Clerk","Writer"]',
               '$[' || (h / 7 % 6) || ']'),
  CASE WHEN h / 11 % 3 = 0 THEN '' ELSE '555-' || (1000 + h / 13 % 9000) END,
  CASE WHEN h / 17 % 10 >= 3 THEN (1 + h / 19 % 999) || ' Main Street' END,
  CASE WHEN h / 23 % 4 = 0 THEN 'Suite ' || (h / 29 % 500) END,
  json_extract('["Boston","Denver","Austin","Seattle","Chicago","Portland"]',
               '$[' || (h / 31 % 6) || ']'),
  'MA',
  CAST(10000 + h / 37 % 90000 AS TEXT),
  'Pat Jones',
  CASE WHEN h / 41 % 10 >= 4 THEN printf('1993-%02d-%02d', 1 + h / 43 % 12, 1 + h / 47 % 28) END,
  CASE WHEN h / 53 % 10 >= 6 THEN printf('1993-%02d-%02d', 1 + h / 59 % 12, 1 + h / 61 % 28) END,
  NULL,
  printf('%04d-%02d-%02d', 1992 + h / 67 % 3, 1 + h / 71 % 12, 1 + h / 73 % 28),
  NULL,
  CASE WHEN h / 79 % 2 = 1 THEN 'Interview' ELSE '' END
FROM r ORDER BY h
)sql";

void generate(const std::filesystem::path& dir, std::int64_t n) {
    std::filesystem::create_directories(dir);
    {
        auto session = db::Session::open({dir, dir});
        if (!session || !tables::createContactTableIfMissing(session.value())) {
            throw std::runtime_error("can not create the contact table");
        }
    }
    sqlite3* db = nullptr;
    check(sqlite3_open((dir / "MERRIVAN.DB").c_str(), &db), db, "open");
    check(sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN", nullptr,
                       nullptr, nullptr),
          db, "begin");
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, kGenerate, -1, &insert, nullptr), db, "prepare");
    std::string words = "[";
    for (const char* w : kWords) {
        words += std::string(words.size() > 1 ? "," : "") + "\"" + w + "\"";
    }
    words += "]";
    sqlite3_bind_int64(insert, 1, n);
    sqlite3_bind_text(insert, 2, words.c_str(), static_cast<int>(words.size()), SQLITE_TRANSIENT);
    check(sqlite3_step(insert), db, "insert");
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

}  // namespace

std::filesystem::path benchRoot() {
    if (const char* dir = std::getenv("MERRIVAN_BENCH_DIR")) {
        return dir;
    }
    return std::filesystem::temp_directory_path() / "merrivan-bench";
}

std::string companyAt(std::int64_t pos) {
    // The number leads, so that the key order is the order of positions.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%08lld %s %s", static_cast<long long>(pos),
                  kWords[(pos * 7) % 16], kWords[(pos * 3) % 16]);
    return buf;
}

std::filesystem::path freshCopy(std::int64_t n, const std::string& purpose) {
    // v3: made by SQL (v2: text columns order without regard to case).
    const auto templ = benchRoot() / ("template-v3-" + std::to_string(n));
    if (!std::filesystem::exists(templ / "MERRIVAN.DB")) {
        std::filesystem::remove_all(templ);
        generate(templ, n);
    }
    const auto work = benchRoot() / ("work-" + purpose + "-" + std::to_string(n));
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    std::filesystem::copy_file(templ / "MERRIVAN.DB", work / "MERRIVAN.DB");
    return work;
}

}  // namespace merrivan::bench
