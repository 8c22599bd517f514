// What the main form counts on the event thread: the follow-ups due when it first shows
// (countFollowUpsDue, one SQL statement), and the records at the same employer after each new
// record (countContactsAtCompany, one read of the Company Name column), at each table size.
//
//   merrivan_follow_ups_bench [--sizes=10000,100000,1000000]   (default 10000,100000)

#include <benchmark/benchmark.h>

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

void BM_ContactsAtCompany(benchmark::State& state) {
    merrivan::db::Session session = openCopy(state.range(0), "company");
    const std::string company = merrivan::bench::companyAt(state.range(0) / 2);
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
