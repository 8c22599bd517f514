// What the main form counts: the follow-ups due for its first status text (countFollowUpsDue,
// one SQL statement, on a thread of its own from the program's start), and the records at the
// same employer after each new record (countContactsAtCompany, on the event thread: the part of
// the key order where such names can lie), at each table size. For the latter the generated names
// (which all start with digits) get a leading letter first, A to Z, as real company names have.
//
//   merrivan_follow_ups_bench [--sizes=10000,100000,1000000]   (default 10000,100000; ctest: 1000)

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <sstream>
#include <string>
#include <vector>

#include "contact_data.h"
#include "merrivan/cli/follow_ups.h"
#include "merrivan/db/session.h"
#include "merrivan/tables/company_names.h"

namespace {

std::vector<std::int64_t> gSizes = {10000, 100000};

merrivan::db::Session openCopy(std::int64_t n, const char* purpose) {
    std::filesystem::path dir = merrivan::bench::freshCopy(n, purpose);
    std::filesystem::create_directories(dir / "priv");
    return std::move(merrivan::db::Session::open({dir, dir / "priv"}).value());
}

void BM_FollowUpsDueCount(benchmark::State& state) {
    merrivan::db::Session session = openCopy(state.range(0), "follow-ups");
    // The session's first use of the table checks it (the desktop has done so long before the
    // main form counts): not timed.
    (void)merrivan::cli::countFollowUpsDue(session, merrivan::db::Date(1993, 6, 1), {});
    std::int64_t due = 0;
    for (auto _ : state) {
        auto count = merrivan::cli::countFollowUpsDue(session, merrivan::db::Date(1993, 6, 1), {});
        if (!count) {
            state.SkipWithError(count.status().message().c_str());
            return;
        }
        due = count->due;
    }
    state.counters["due"] = static_cast<double>(due);
}

// Puts a letter before every Company Name of the copy in `dir` ("K 00000123 ..."); returns the
// name of the record in the middle.
std::string lettered(const std::filesystem::path& dir, std::int64_t n) {
    sqlite3* db = nullptr;
    sqlite3_open((dir / "MERRIVAN.DB").string().c_str(), &db);
    sqlite3_exec(db,
                 "UPDATE MERRIVAN SET \"Company Name\" = char(65 + (CAST(substr(\"Company "
                 "Name\", 1, 8) AS INTEGER) * 7919) % 26) || ' ' || \"Company Name\"",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::int64_t middle = n / 2;
    return std::string(1, static_cast<char>(65 + (middle * 7919) % 26)) + " " +
           merrivan::bench::companyAt(middle);
}

void BM_ContactsAtCompany(benchmark::State& state) {
    std::filesystem::path dir = merrivan::bench::freshCopy(state.range(0), "company");
    const std::string company = lettered(dir, state.range(0));
    std::filesystem::create_directories(dir / "priv");
    merrivan::db::Session session =
        std::move(merrivan::db::Session::open({dir, dir / "priv"}).value());
    (void)merrivan::tables::countContactsAtCompany(session, company);  // the table's check: untimed
    std::int64_t same = 0;
    for (auto _ : state) {
        auto count = merrivan::tables::countContactsAtCompany(session, company);
        if (!count) {
            state.SkipWithError(count.status().message().c_str());
            return;
        }
        same = count.value();
    }
    state.counters["same"] = static_cast<double>(same);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--sizes=", 0) == 0) {
            gSizes.clear();
            std::stringstream list(arg.substr(8));
            for (std::string item; std::getline(list, item, ',');) {
                gSizes.push_back(std::stoll(item));
            }
        }
    }
    for (std::int64_t n : gSizes) {
        benchmark::RegisterBenchmark("BM_FollowUpsDueCount", BM_FollowUpsDueCount)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_ContactsAtCompany", BM_ContactsAtCompany)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
