#include "contact_data.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>

#include "merrivan/db/session.h"
#include "merrivan/tables/tables.h"

namespace merrivan::bench {

namespace {

const char* const kWords[] = {"Acme",     "Bolt",   "Crane", "Delta",   "Echo",    "Forge",
                              "Globe",    "Harbor", "Iris",  "Juniper", "Kestrel", "Lumen",
                              "Meridian", "Nimbus", "Orbit", "Pioneer"};
const char* const kCities[] = {"Boston", "Denver", "Austin", "Seattle", "Chicago", "Portland"};
const char* const kJobs[] = {"Engineer", "Analyst", "Manager", "Designer", "Clerk", "Writer"};

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
    }
}

std::string isoDate(std::mt19937_64& rng, int year) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, static_cast<int>(rng() % 12) + 1,
                  static_cast<int>(rng() % 28) + 1);
    return buf;
}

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
    check(
        sqlite3_prepare_v2(db,
                           "INSERT INTO MERRIVAN VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, "
                           "?11, ?12, NULL, ?13, NULL, ?14)",
                           -1, &insert, nullptr),
        db, "prepare");
    std::mt19937_64 rng(42);
    // Records go in in a shuffled order, as a user would type them.
    std::vector<std::int64_t> order(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        order[static_cast<std::size_t>(i)] = i + 1;
    }
    std::shuffle(order.begin(), order.end(), rng);
    auto text = [&](int i, const std::string& s) {
        sqlite3_bind_text(insert, i, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    };
    for (std::int64_t pos : order) {
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
        text(1, companyAt(pos));
        text(2, "555-" + std::to_string(1000 + rng() % 9000));
        text(3, kJobs[rng() % 6]);
        text(4, rng() % 3 == 0 ? "" : "555-" + std::to_string(1000 + rng() % 9000));
        if (rng() % 10 >= 3) {
            text(5, std::to_string(1 + rng() % 999) + " Main Street");
        }
        if (rng() % 4 == 0) {
            text(6, "Suite " + std::to_string(rng() % 500));
        }
        text(7, kCities[rng() % 6]);
        text(8, "MA");
        text(9, std::to_string(10000 + rng() % 90000));
        text(10, "Pat Jones");
        if (rng() % 10 >= 4) {
            text(11, isoDate(rng, 1993));
        }
        if (rng() % 10 >= 6) {
            text(12, isoDate(rng, 1993));
        }
        text(13, isoDate(rng, 1992 + static_cast<int>(rng() % 3)));
        text(14, rng() % 2 ? "Interview" : "");
        check(sqlite3_step(insert), db, "insert");
    }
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
    // v2: text columns order without regard to case (COLLATE NOCASE).
    const auto templ = benchRoot() / ("template-v2-" + std::to_string(n));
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
