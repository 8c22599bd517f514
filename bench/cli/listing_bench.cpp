// The reading commands against the same query in the sqlite3 shell, each run as a program of its
// own on the same generated table, with the peak memory of each (the child's maximum resident
// size).
//
//   merrivan_listing_bench [--sizes=1000,1000000] [Google Benchmark flags]
//
//   log    `merrivan log` (CSV to standard output, every contact of 1993) against
//          `sqlite3 -csv` of the same six fields of the same contacts, ordered by Contact Date
//          and the key.
//   stats  `merrivan stats` against sqlite3 counting the same months (entered, contacted,
//          followed up, answered) with GROUP BY.
//   due    `merrivan due` (today: every waiting contact of the table is late) against sqlite3
//          selecting the same contacts (Contact Date filled up to today, no Follow Up Date, no
//          Response) with the table's five fields, in Contact Date and key order.
//   calendar
//          `merrivan calendar -` against sqlite3 selecting the waiting contacts' key, Contact
//          Name and Contact Date in key order (the program also writes each event's iCalendar
//          text).
//
// Both write to /dev/null. The program's time includes its own start (a few milliseconds, most
// of the figure at a thousand records) and the proof that the table is sound, which it runs
// beside the reading; sqlite3 checks nothing. "ours/<op>" is a later reading of an unchanged
// table: one untimed run first leaves the check stamp, and the timed runs hash the file against
// it. "ours/<op>_first_check" removes the stamps before each run, so each runs SQLite's whole
// check of the file (a changed file, or the first reading). The program keeps its stamps in a
// folder of the bench's own (XDG_CACHE_HOME), never in the user's cache.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "contact_data.h"
#include "paired_table.h"

namespace merrivan::bench {
namespace {

struct ChildRun {
    int status = -1;
    double peakMb = 0;
};

// The program's cache folder (its check stamps).
std::filesystem::path cacheFolder() {
    return benchRoot() / "listing-cache";
}

// Runs `argv` with standard output to /dev/null and waits; its status and peak resident size.
ChildRun runChild(const std::vector<std::string>& argv) {
    const std::string cache = cacheFolder().string();
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
        }
        ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ChildRun run;
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status)) {
        return run;
    }
    run.status = WEXITSTATUS(status);
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return run;
}

enum class Stamps { kKept, kRemovedBeforeEachRun };

void timeChild(benchmark::State& state, const std::vector<std::string>& argv,
               Stamps stamps = Stamps::kKept) {
    double peak = 0;
    for (auto _ : state) {
        if (stamps == Stamps::kRemovedBeforeEachRun) {
            state.PauseTiming();
            std::filesystem::remove_all(cacheFolder());
            state.ResumeTiming();
        }
        ChildRun run = runChild(argv);
        if (run.status != 0) {
            state.SkipWithError("the program did not end with status 0");
            return;
        }
        peak = std::max(peak, run.peakMb);
    }
    state.counters["peak_MB"] = peak;
}

const char* const kLogSql =
    "SELECT \"Contact Date\", \"Company Name\", \"Contact Name\", \"Phone Number\", "
    "\"Type of Job\", \"Response\" FROM MERRIVAN "
    "WHERE \"Contact Date\" >= '1993-01-01' AND \"Contact Date\" <= '1993-12-31' "
    "ORDER BY \"Contact Date\", \"Company Name\", \"Phone Number\", \"Type of Job\", "
    "\"Fax Number\"";

const char* const kStatsSql =
    "SELECT m, sum(e), sum(c), sum(f), sum(a) FROM ("
    " SELECT substr(\"Input Date\", 1, 7) AS m, 1 AS e, 0 AS c, 0 AS f, 0 AS a FROM MERRIVAN"
    "  WHERE \"Input Date\" > ''"
    " UNION ALL SELECT substr(\"Contact Date\", 1, 7), 0, 1, 0,"
    "  \"Response\" IS NOT NULL AND \"Response\" <> '' FROM MERRIVAN WHERE \"Contact Date\" > ''"
    " UNION ALL SELECT substr(\"Follow Up Date\", 1, 7), 0, 0, 1, 0 FROM MERRIVAN"
    "  WHERE \"Follow Up Date\" > ''"
    ") GROUP BY m ORDER BY m";

const char* const kWaiting =
    "\"Contact Date\" >= '0001-01-01' AND (\"Follow Up Date\" IS NULL OR \"Follow Up Date\" = '') "
    "AND (\"Response\" IS NULL OR \"Response\" = '')";

const std::string kDueSql = std::string(
                                "SELECT \"Contact Date\", \"Company Name\", \"Contact Name\", "
                                "\"Phone Number\", \"Type of Job\" FROM MERRIVAN WHERE ") +
                            kWaiting +
                            " AND \"Contact Date\" <= date('now') ORDER BY \"Contact Date\", "
                            "\"Company Name\", \"Phone Number\", \"Type of Job\", \"Fax Number\"";

const std::string kCalendarSql =
    std::string(
        "SELECT \"Company Name\", \"Phone Number\", \"Type of Job\", \"Fax Number\", "
        "\"Contact Name\", \"Contact Date\" FROM MERRIVAN WHERE ") +
    kWaiting + " ORDER BY \"Company Name\", \"Phone Number\", \"Type of Job\", \"Fax Number\"";

// The table of n records, copied once per size for every benchmark of this program.
std::string dataDir(std::int64_t n) {
    static std::map<std::int64_t, std::string> made;
    auto it = made.find(n);
    if (it == made.end()) {
        it = made.emplace(n, freshCopy(n, "listing").string()).first;
    }
    return it->second;
}

void registerAll(const std::vector<std::int64_t>& sizes) {
    struct Entry {
        const char* op;
        std::vector<std::string> ours;  // after "merrivan"
        std::string floorSql;
    };
    const Entry entries[] = {
        {"log", {"log", "--from", "1993-01-01", "--to", "1993-12-31"}, kLogSql},
        {"stats", {"stats"}, kStatsSql},
        {"due", {"due"}, kDueSql},
        {"calendar", {"calendar", "-"}, kCalendarSql},
    };
    for (const Entry& e : entries) {
        for (std::int64_t n : sizes) {
            for (Stamps stamps : {Stamps::kKept, Stamps::kRemovedBeforeEachRun}) {
                const int iterations = n >= 1000000 ? 3 : n >= 100000 ? 5 : 10;
                const Entry entry = e;  // the lambdas outlive this function
                const std::string op =
                    std::string(e.op) + (stamps == Stamps::kKept ? "" : "_first_check");
                benchmark::RegisterBenchmark(
                    ("ours/" + op).c_str(),
                    [entry, stamps](benchmark::State& state) {
                        std::vector<std::string> argv = {MERRIVAN_PROGRAM};
                        argv.insert(argv.end(), entry.ours.begin(), entry.ours.end());
                        argv.push_back("--data");
                        argv.push_back(dataDir(state.range(0)));
                        if (stamps == Stamps::kKept && runChild(argv).status != 0) {
                            state.SkipWithError("the program did not end with status 0");
                            return;
                        }
                        timeChild(state, argv, stamps);
                    })
                    ->Arg(n)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->Iterations(iterations);
                benchmark::RegisterBenchmark(
                    ("floor/" + op).c_str(),
                    [entry](benchmark::State& state) {
                        timeChild(state,
                                  {SQLITE3_PROGRAM, "-readonly", "-csv",
                                   dataDir(state.range(0)) + "/MERRIVAN.DB", entry.floorSql});
                    })
                    ->Arg(n)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->Iterations(iterations);
            }
        }
    }
}

}  // namespace
}  // namespace merrivan::bench

int main(int argc, char** argv) {
    return merrivan::bench::runPairedBenchmarks(argc, argv, {1000, 1000000},
                                                merrivan::bench::registerAll);
}
