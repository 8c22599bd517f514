// Process start to the first form painted: the merrivan program opening its startup
// form, paired with the plain Qt window of qt_floor_window (30 widgets, menu bar and
// status bar, quitting at its first paint). Both run on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise. The argument is the number of contact records in the
// data directory's MERRIVAN.DB (0: a fresh, empty data directory).

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// Runs merrivan on `dataDir` and waits; the time from its start to the first paint of its startup
// form (the program creates the file MERRIVAN_FIRST_PAINT_FILE names then), or -1 when it failed.
// The program's end is waited for but not counted: it may still finish the day's backup then.
double secondsToFirstPaint(const std::string& program, const std::string& dataDir) {
    const std::string marker = dataDir + ".painted";
    std::filesystem::remove(marker);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        setenv("MERRIVAN_FIRST_PAINT_FILE", marker.c_str(), 1);
        execl(program.c_str(), program.c_str(), dataDir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    double painted = -1;
    int status = 0;
    while (pid > 0) {
        if (painted < 0 && std::filesystem::exists(marker)) {
            painted =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || done < 0) {
            break;
        }
        usleep(200);
    }
    std::filesystem::remove(marker);
    if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return painted;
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

// What the day's backup adds to the time to the startup form's first paint: each iteration starts
// merrivan on a data directory whose backup of today is made already (a later start of the day),
// then again with the backups folder removed (the day's first start, which makes the backup on a
// thread of its own while the form paints). backup_ms is the mean difference of the times to the
// first paint; the program's end (which waits for the backup) is not counted.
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
        const double later = secondsToFirstPaint(MERRIVAN_PROGRAM, data.string());
        std::filesystem::remove_all(backups);
        const double first = secondsToFirstPaint(MERRIVAN_PROGRAM, data.string());
        if (later < 0 || first < 0 || !std::filesystem::exists(backups)) {
            state.SkipWithError("merrivan failed, did not paint or made no backup");
            break;
        }
        withoutTotal += later;
        withTotal += first;
        added.push_back((first - later) * 1000);
        state.SetIterationTime(first);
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

// Starts `program` with `arg` and the environment `env` (NAME=VALUE), waits for `marker` to
// appear, then (`stop`) stops the program as a user's logout would (SIGTERM: it ends normally)
// and waits for its end, which is not counted. The seconds to the marker, or -1 when it never came
// or the program failed; `text` gets the marker's contents.
double secondsToMarker(const std::string& program, const std::string& arg,
                       const std::vector<std::string>& env, const std::string& marker, bool stop,
                       std::string& text) {
    std::filesystem::remove(marker);
    // The marker's own time stamp says when it was made, wherever the polling below stands.
    const auto start = std::filesystem::file_time_type::clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        unsetenv("MERRIVAN_QUIT_AFTER_FIRST_PAINT");
        for (const std::string& setting : env) {
            const std::size_t eq = setting.find('=');
            setenv(setting.substr(0, eq).c_str(), setting.substr(eq + 1).c_str(), 1);
        }
        execl(program.c_str(), program.c_str(), arg.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    auto made = [&] {
        std::error_code ec;
        return std::filesystem::file_size(marker, ec) > 0 && !ec;
    };
    bool stopped = false;
    int status = 0;
    bool ended = false;
    while (pid > 0 && !ended) {
        if (stop && !stopped && made()) {
            stopped = true;
            kill(pid, SIGTERM);
        }
        pid_t done = waitpid(pid, &status, WNOHANG);
        ended = done == pid || done < 0;
        if (!ended) {
            usleep(200);
        }
    }
    double seen = -1;
    if (made()) {
        seen =
            std::chrono::duration<double>(std::filesystem::last_write_time(marker) - start).count();
    }
    std::ifstream in(marker);
    std::getline(in, text);
    std::filesystem::remove(marker);
    if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return seen;
}

// Start to the main form painted with its first record, paired with its floor: the plain Qt
// window of qt_floor_window that first makes one keyed read of the same MERRIVAN.DB (its first
// record in key order) into its fields. merrivan presses Enter on its startup form as soon as it
// is painted (MERRIVAN_MAIN_FORM_PAINT_FILE) and marks the main form's first paint with the
// record it shows, which must be the table's first. Arguments: the number of records, and 1 for
// the day's first start (backups/ removed before each start: the day's backup is made beside the
// forms) or 0 for a later start of the day. Floor and program start in turn in each iteration.
void BM_MainFormFirstRecordPairedWithFloor(benchmark::State& state) {
    const std::int64_t records = state.range(0);
    const bool firstOfDay = state.range(1) != 0;
    std::filesystem::path data = merrivan::bench::freshCopy(records, "main-form");
    std::filesystem::path backups = data / "backups";
    const std::string marker = data.string() + ".painted";
    const std::string expected = "Record_Number=1 Number_of_Records=" + std::to_string(records) +
                                 " Company_Name=" + merrivan::bench::companyAt(1);
    std::string text;
    // A start beforehand makes the day's backup (and warms the file cache for both).
    if (secondsToMarker(MERRIVAN_PROGRAM, data.string(),
                        {"MERRIVAN_MAIN_FORM_PAINT_FILE=" + marker}, marker, true, text) < 0) {
        state.SkipWithError("merrivan did not show its main form");
        return;
    }
    double floorTotal = 0;
    double merrivanTotal = 0;
    for (auto _ : state) {
        std::string floorText;
        const double floor =
            secondsToMarker(MERRIVAN_FLOOR_PROGRAM, (data / "MERRIVAN.DB").string(),
                            {"MERRIVAN_FIRST_PAINT_FILE=" + marker}, marker, false, floorText);
        if (firstOfDay) {
            std::filesystem::remove_all(backups);
        }
        const double ours =
            secondsToMarker(MERRIVAN_PROGRAM, data.string(),
                            {"MERRIVAN_MAIN_FORM_PAINT_FILE=" + marker}, marker, true, text);
        if (floor < 0 || ours < 0) {
            state.SkipWithError(("the floor or merrivan failed or did not paint: " +
                                 std::to_string(floor) + " " + std::to_string(ours))
                                    .c_str());
            break;
        }
        if (text.find(expected) == std::string::npos) {
            state.SkipWithError(("the main form showed " + text + ", not " + expected).c_str());
            break;
        }
        floorTotal += floor;
        merrivanTotal += ours;
        state.SetIterationTime(ours);
    }
    if (firstOfDay && !std::filesystem::exists(backups)) {
        state.SkipWithError("the day's first start made no backup");
    }
    if (state.iterations() > 0 && floorTotal > 0) {
        double n = static_cast<double>(state.iterations());
        state.counters["floor_ms"] = floorTotal / n * 1000;
        state.counters["merrivan_ms"] = merrivanTotal / n * 1000;
        state.counters["ratio"] = merrivanTotal / floorTotal;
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

// At a million records each start waits at its end for the backup (a few seconds): a few rounds.
BENCHMARK(BM_StartupFormWithTheDaysBackup)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

BENCHMARK(BM_MainFormFirstRecordPairedWithFloor)
    ->ArgNames({"records", "first_of_day"})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);

BENCHMARK(BM_MainFormFirstRecordPairedWithFloor)
    ->ArgNames({"records", "first_of_day"})
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("MERRIVAN_QUIT_AFTER_FIRST_PAINT", "1", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
