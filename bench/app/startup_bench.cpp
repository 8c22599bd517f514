// Process start to the first form painted: the merrivan program opening its startup
// form, paired with the plain Qt window of qt_floor_window (30 widgets, menu bar and
// status bar, quitting at its first paint). Both run on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise. The argument is the number of contact records in the
// data directory's MERRIVAN.DB (0: a fresh, empty data directory).

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "contact_data.h"

namespace {

// Runs `program` with `args` and waits; returns its exit status, -1 when it could not run.
int run(const std::string& program, const std::string& arg) {
    pid_t pid = fork();
    if (pid == 0) {
        if (arg.empty()) {
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        } else {
            execl(program.c_str(), program.c_str(), arg.c_str(), static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

double seconds(std::chrono::steady_clock::time_point from,
               std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Each iteration starts the floor window, then merrivan, so both see the same machine load.
// The iteration time is merrivan's; the counters give both means and their ratio.
void BM_StartupFormPairedWithQtFloor(benchmark::State& state) {
    const std::int64_t records = state.range(0);
    std::filesystem::path data = records > 0 ? merrivan::bench::freshCopy(records, "startup")
                                             : std::filesystem::temp_directory_path() /
                                                   ("merrivan-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(data);
    double floorTotal = 0;
    double merrivanTotal = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        int floorRc = run(MERRIVAN_FLOOR_PROGRAM, "");
        auto t1 = std::chrono::steady_clock::now();
        int merrivanRc = run(MERRIVAN_PROGRAM, data.string());
        auto t2 = std::chrono::steady_clock::now();
        if (floorRc != 0 || merrivanRc != 0) {
            state.SkipWithError(("exit status: qt_floor_window " + std::to_string(floorRc) +
                                 ", merrivan " + std::to_string(merrivanRc))
                                    .c_str());
            break;
        }
        floorTotal += seconds(t0, t1);
        merrivanTotal += seconds(t1, t2);
        state.SetIterationTime(seconds(t1, t2));
    }
    if (state.iterations() > 0 && floorTotal > 0) {
        double n = static_cast<double>(state.iterations());
        state.counters["floor_ms"] = floorTotal / n * 1000;
        state.counters["merrivan_ms"] = merrivanTotal / n * 1000;
        state.counters["ratio"] = merrivanTotal / floorTotal;
    }
    std::filesystem::remove_all(data);
}

// What the day's backup adds to the time to the startup form: each iteration starts merrivan on a
// data directory whose backup of today is made already (so none is made), then again with the
// backups folder removed (so the start makes one). backup_ms is the mean difference.
void BM_StartupFormWithTheDaysBackup(benchmark::State& state) {
    std::filesystem::path data = merrivan::bench::freshCopy(state.range(0), "startup-backup");
    std::filesystem::path backups = data / "backups";
    if (run(MERRIVAN_PROGRAM, data.string()) != 0 || !std::filesystem::exists(backups)) {
        state.SkipWithError("the first start made no backup");
        return;
    }
    double withoutTotal = 0;
    double withTotal = 0;
    std::vector<double> added;  // per iteration, in ms
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        int madeRc = run(MERRIVAN_PROGRAM, data.string());
        auto t1 = std::chrono::steady_clock::now();
        std::filesystem::remove_all(backups);
        auto t2 = std::chrono::steady_clock::now();
        int makingRc = run(MERRIVAN_PROGRAM, data.string());
        auto t3 = std::chrono::steady_clock::now();
        if (madeRc != 0 || makingRc != 0 || !std::filesystem::exists(backups)) {
            state.SkipWithError("merrivan failed or made no backup");
            break;
        }
        withoutTotal += seconds(t0, t1);
        withTotal += seconds(t2, t3);
        added.push_back((seconds(t2, t3) - seconds(t0, t1)) * 1000);
        state.SetIterationTime(seconds(t2, t3));
    }
    if (!added.empty()) {
        double n = static_cast<double>(added.size());
        state.counters["without_backup_ms"] = withoutTotal / n * 1000;
        state.counters["with_backup_ms"] = withTotal / n * 1000;
        state.counters["backup_ms"] = (withTotal - withoutTotal) / n * 1000;
        // Two whole starts per iteration: the median difference is the steadier figure on a
        // machine with other work.
        std::nth_element(added.begin(), added.begin() + added.size() / 2, added.end());
        state.counters["backup_median_ms"] = added[added.size() / 2];
    }
    std::filesystem::remove_all(data);
}

BENCHMARK(BM_StartupFormPairedWithQtFloor)
    ->Arg(0)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(3.0);

BENCHMARK(BM_StartupFormWithTheDaysBackup)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("MERRIVAN_QUIT_AFTER_FIRST_PAINT", "1", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
