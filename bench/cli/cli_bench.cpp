// Export and import of the contact table through the subcommands' code, each paired with its
// floor: the same rows through raw SQLite calls and the same CSV writer or reader. Counters give
// the floor's time, the ratio (for export also the ratio of CPU time, the export's check of the
// table running on a second thread, and the time that check takes alone) and the peak memory each
// adds (VmHWM above the resident size at the start, with the high-water mark reset first). Also the
// day's backup at start-up.
//
// The whole programs, each in a process of its own and timed from its start to its end, against
// the sqlite3 shell: `merrivan import` against `.import` into the same empty contact table, and
// `merrivan export` (CSV and xlsx) against `sqlite3 -csv`; peak memory is each process's maximum
// resident size.
//
//   merrivan_cli_bench [--sizes=1000,100000]   (default 100000; the backup runs at 1000)

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "contact_data.h"
#include "merrivan/cli/backups.h"
#include "merrivan/cli/contact_export.h"
#include "merrivan/cli/contact_import.h"
#include "merrivan/cli/csv_records.h"
#include "merrivan/cli/data_directory.h"
#include "merrivan/db/session.h"
#include "merrivan/db/sql_access.h"
#include "merrivan/tables/tables.h"

namespace {

using merrivan::bench::freshCopy;
using Clock = std::chrono::steady_clock;

// Record counts for which main registers the export and import benchmarks. A --sizes argument
// replaces the whole list; the backup benchmark ignores it.
std::vector<std::int64_t> gSizes = {100000};

// Resident memory in kB: VmRSS now, VmHWM (the peak since the last reset).
long statusKb(const char* key) {
    // The key carries its colon and must stand at the start of a line. A line such as "VmRSS:
    // 20480 kB" gives 20480, because atol skips the blanks before the digits and stops at the
    // unit.
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::atol(line.c_str() + std::strlen(key));
        }
    }
    // Reached when the file could not be read or no line starts with the key.
    return -1;
}

// Runs `work` once with the peak resident size reset before; returns the peak it added, in MB.
template <typename Work>
double peakAddedMb(Work&& work) {
    // Writing 5 makes the kernel set VmHWM back to the present resident size. The temporary stream
    // is destroyed at the end of this statement, so the write is done before the base is read.
    std::ofstream("/proc/self/clear_refs") << "5";
    long base = statusKb("VmRSS:");
    work();
    // The peak must be read after the work and the base before it: a base of 20480 kB and a peak
    // of 30720 kB give 10 MB. Memory that was resident already and is merely reused does not show
    // up in the figure.
    return static_cast<double>(statusKb("VmHWM:") - base) / 1024.0;
}

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Accepts the success codes of prepare, bind and exec (OK) as well as those of a step (ROW, DONE).
// The message comes from the connection's latest error, so call this before any other call on db.
void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
    }
}

// --- export ---------------------------------------------------------------------------------

void exportThroughCli(const std::filesystem::path& dir, std::ostream& out) {
    // The session is opened and closed inside the call, so the timed export includes both, as the
    // floor's does.
    merrivan::Result<merrivan::cli::DataSession> data =
        merrivan::cli::DataSession::open(dir, merrivan::cli::DataSession::Access::kReadOnly);
    if (!data ||
        !merrivan::cli::exportContacts(data->session(), merrivan::cli::ExportFormat::kCsv, out)) {
        throw std::runtime_error("export failed");
    }
}

// The floor: every row in key order with sqlite3_step, through the same CSV writer.
void exportFloor(const std::filesystem::path& dir, std::ostream& out) {
    sqlite3* db = nullptr;
    check(sqlite3_open_v2((dir / "MERRIVAN.DB").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db,
          "open");
    sqlite3_stmt* select = nullptr;
    // Values are taken by position, so the table's column order has to agree with contactFields(),
    // which supplies the header.
    check(sqlite3_prepare_v2(db, "SELECT * FROM MERRIVAN", -1, &select, nullptr), db, "prepare");
    std::vector<std::string> names;
    for (const merrivan::db::FieldDef& f : merrivan::tables::contactFields()) {
        names.push_back(f.name);
    }
    std::string chunk;
    merrivan::cli::appendCsvRecord(names, chunk);
    // One slot per field, reused for every row so that the strings can keep their buffers.
    std::vector<std::string> texts(names.size());
    while (sqlite3_step(select) == SQLITE_ROW) {
        for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
            // SQLite returns a null pointer for an SQL NULL, which becomes an empty field here.
            // The text is valid only until the next step, hence the copy.
            const unsigned char* text = sqlite3_column_text(select, i);
            texts[static_cast<std::size_t>(i)] = text ? reinterpret_cast<const char*>(text) : "";
        }
        merrivan::cli::appendCsvRecord(texts, chunk);
        // Writes once the chunk passes 65536 bytes. It can exceed that by at most the last record,
        // so the buffer does not grow with the table.
        if (chunk.size() > (1 << 16)) {
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            chunk.clear();
        }
    }
    // Writes what the loop left below the limit; for an empty table that is the header alone.
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    // The statement has to go first: sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(select);
    sqlite3_close(db);
}

// CPU time of the whole process, summed over all its threads, so work on a second thread counts
// too. It can therefore grow faster than the wall clock.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_ExportCsvPairedWithRawSqlite(benchmark::State& state) {
    std::int64_t n = state.range(0);
    std::filesystem::path dir = freshCopy(n, "export");
    double floorTotal = 0;
    double cliTotal = 0;
    double floorCpu = 0;
    double cliCpu = 0;
    double floorMb = 0;
    double cliMb = 0;
    double checkTotal = 0;
    for (auto _ : state) {
        // The whole check of the table alone, as a session that writes runs it before the first
        // use: the export runs it on a second connection while it reads, a cost the floor does
        // not pay.
        state.PauseTiming();
        auto c0 = Clock::now();
        {
            // The inner scope ends the session before the clock is read again, so check_ms covers
            // opening, checking and closing.
            merrivan::Result<merrivan::cli::DataSession> data =
                merrivan::cli::DataSession::open(dir);
            if (!data || !merrivan::db::SqlScope::open(data->session(), {"MERRIVAN"})) {
                state.SkipWithError("the contact table could not be opened");
                break;
            }
        }
        checkTotal += seconds(c0, Clock::now());
        state.ResumeTiming();
        // Discards the output, so both sides pay for formatting and write calls but not for a
        // disk.
        std::ofstream sink("/dev/null");
        auto t0 = Clock::now();
        double u0 = cpuSeconds();
        // Each memory figure is the largest over the iterations, while the times are summed. The
        // end of the floor's interval is the start of the export's, for the wall clock and the CPU
        // clock alike.
        floorMb = std::max(floorMb, peakAddedMb([&] { exportFloor(dir, sink); }));
        auto t1 = Clock::now();
        double u1 = cpuSeconds();
        cliMb = std::max(cliMb, peakAddedMb([&] { exportThroughCli(dir, sink); }));
        auto t2 = Clock::now();
        double u2 = cpuSeconds();
        floorTotal += seconds(t0, t1);
        cliTotal += seconds(t1, t2);
        floorCpu += u1 - u0;
        cliCpu += u2 - u1;
        // Only the export's time is reported as the benchmark's own; the floor appears in the
        // counters.
        state.SetIterationTime(seconds(t1, t2));
    }
    double iterations = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floorTotal / iterations * 1000;
    // A ratio of totals, not a mean of ratios: 2 s for the floor and 3 s for the export over 5
    // iterations give floor_ms 400 and ratio 1.5.
    state.counters["ratio"] = cliTotal / floorTotal;
    state.counters["cpu_ratio"] = cliCpu / floorCpu;
    state.counters["check_ms"] = checkTotal / iterations * 1000;
    state.counters["peak_MB"] = cliMb;
    state.counters["floor_peak_MB"] = floorMb;
}

// --- import ---------------------------------------------------------------------------------

std::string csvOf(std::int64_t n) {
    std::ostringstream out;
    exportThroughCli(freshCopy(n, "csv-source"), out);
    return out.str();
}

// Starts from a deleted directory, so no rows of an earlier iteration remain. The session closes
// on return, before either import opens the file.
void emptyTable(const std::filesystem::path& dir) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto session = merrivan::db::Session::open({dir, dir});
    if (!session || !merrivan::tables::createContactTableIfMissing(session.value())) {
        throw std::runtime_error("cannot create the contact table");
    }
}

void importThroughCli(const std::filesystem::path& dir, const std::string& csv) {
    merrivan::Result<merrivan::cli::DataSession> data = merrivan::cli::DataSession::open(dir);
    std::istringstream in(csv);
    auto report = merrivan::cli::importContacts(data->session(), in, "bench.csv", {});
    if (!report.status || !report.faults.empty()) {
        throw std::runtime_error("import failed");
    }
}

// The floor: the same CSV reader, each row bound to one prepared INSERT, one transaction, with
// the engine's own pragmas (journal DELETE, synchronous FULL).
void importFloor(const std::filesystem::path& dir, const std::string& csv) {
    sqlite3* db = nullptr;
    check(sqlite3_open((dir / "MERRIVAN.DB").c_str(), &db), db, "open");
    check(sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; BEGIN IMMEDIATE",
                       nullptr, nullptr, nullptr),
          db, "begin");
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO MERRIVAN VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                             "?10, ?11, ?12, ?13, ?14, ?15, ?16)",
                             -1, &insert, nullptr),
          db, "prepare");
    bool header = true;
    std::istringstream in(csv);
    merrivan::Status read = merrivan::cli::readCsvRecords(
        in, "bench.csv", [&](std::vector<std::string>& values, std::int64_t) {
            // The first record holds the column names and is skipped. The flag is captured by
            // reference, so it lasts from one record to the next.
            if (header) {
                header = false;
                return merrivan::Status::ok();
            }
            for (std::size_t i = 0; i < values.size(); ++i) {
                int at = static_cast<int>(i) + 1;
                // Parameters count from 1, fields from 0. An empty field among the first four
                // columns is stored as empty text, from the fifth on as NULL: i = 3 binds '' to
                // ?4, i = 4 binds NULL to ?5.
                if (values[i].empty() && i >= 4) {
                    sqlite3_bind_null(insert, at);
                } else {
                    sqlite3_bind_text(insert, at, values[i].data(),
                                      static_cast<int>(values[i].size()), SQLITE_TRANSIENT);
                }
            }
            check(sqlite3_step(insert), db, "insert");
            // A statement that has been stepped takes no new bindings until it is reset. The old
            // bindings survive the reset, so each record has to supply all 16 values.
            sqlite3_reset(insert);
            return merrivan::Status::ok();
        });
    if (!read) {
        throw std::runtime_error(read.message());
    }
    sqlite3_finalize(insert);
    // The commit lies within the timed call, so the floor's time includes bringing the transaction
    // to disk.
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

void BM_ImportCsvPairedWithRawSqlite(benchmark::State& state) {
    std::int64_t n = state.range(0);
    // Made once, before the loop, so both sides read the same text in every iteration and making
    // it is not timed.
    const std::string csv = csvOf(n);
    std::filesystem::path floorDir = merrivan::bench::benchRoot() / "import-floor";
    std::filesystem::path cliDir = merrivan::bench::benchRoot() / "import-cli";
    double floorTotal = 0;
    double cliTotal = 0;
    double floorMb = 0;
    double cliMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Both tables are rebuilt before either import, outside the intervals measured below.
        emptyTable(floorDir);
        emptyTable(cliDir);
        state.ResumeTiming();
        auto t0 = Clock::now();
        floorMb = std::max(floorMb, peakAddedMb([&] { importFloor(floorDir, csv); }));
        auto t1 = Clock::now();
        cliMb = std::max(cliMb, peakAddedMb([&] { importThroughCli(cliDir, csv); }));
        auto t2 = Clock::now();
        floorTotal += seconds(t0, t1);
        cliTotal += seconds(t1, t2);
        state.SetIterationTime(seconds(t1, t2));
    }
    double iterations = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floorTotal / iterations * 1000;
    state.counters["ratio"] = cliTotal / floorTotal;
    state.counters["peak_MB"] = cliMb;
    state.counters["floor_peak_MB"] = floorMb;
    // Helps to read the peaks: each import copies the text into its own string stream, so that
    // copy is part of both memory figures.
    state.counters["csv_MB"] = static_cast<double>(csv.size()) / (1024.0 * 1024.0);
}

// --- the whole programs against the sqlite3 shell --------------------------------------------

struct ProgramRun {
    double seconds = 0;
    double peakMb = 0;
};

extern "C" char** environ;

// Runs `command` (command[0] a path) with standard input from `input` (or /dev/null) and
// standard output to /dev/null; throws unless it ends with status 0. The peak memory is measured
// by /usr/bin/time around it: a process this one spawns directly would start with this one's
// resident high-water mark.
ProgramRun runProgram(const std::vector<std::string>& command, const std::string& input = "") {
    const std::string peakFile = (merrivan::bench::benchRoot() / "peak-kb.txt").string();
    std::vector<std::string> args = {"/usr/bin/time", "-f", "%M", "-o", peakFile};
    args.insert(args.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, input.empty() ? "/dev/null" : input.c_str(),
                                     O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    auto t0 = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + args[0]);
    }
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    waitpid(pid, &status, 0);
    ProgramRun run{seconds(t0, Clock::now()), 0};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(command[0] + " " + command[1] + " failed");
    }
    long peakKb = 0;
    std::ifstream(peakFile) >> peakKb;
    run.peakMb = static_cast<double>(peakKb) / 1024.0;
    return run;
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

void BM_ImportPairedWithSqlite3Import(benchmark::State& state) {
    std::int64_t n = state.range(0);
    std::filesystem::path root = merrivan::bench::benchRoot();
    std::filesystem::path csv = root / ("import-" + std::to_string(n) + ".csv");
    std::filesystem::path commands = root / "import-commands.txt";
    writeFile(csv, csvOf(n));
    writeFile(commands, ".import --csv --skip 1 '" + csv.string() + "' MERRIVAN\n");
    std::filesystem::path floorDir = root / "import-sqlite3";
    std::filesystem::path ourDir = root / "import-merrivan";
    double floorTotal = 0;
    double ourTotal = 0;
    double floorMb = 0;
    double ourMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        emptyTable(floorDir);
        emptyTable(ourDir);
        state.ResumeTiming();
        ProgramRun floor =
            runProgram({MERRIVAN_SQLITE3, (floorDir / "MERRIVAN.DB").string()}, commands.string());
        ProgramRun ours =
            runProgram({MERRIVAN_PROGRAM, "import", "--data", ourDir.string(), csv.string()});
        floorTotal += floor.seconds;
        ourTotal += ours.seconds;
        floorMb = std::max(floorMb, floor.peakMb);
        ourMb = std::max(ourMb, ours.peakMb);
        state.SetIterationTime(ours.seconds);
    }
    double iterations = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floorTotal / iterations * 1000;
    state.counters["ratio"] = ourTotal / floorTotal;
    state.counters["peak_MB"] = ourMb;
    state.counters["floor_peak_MB"] = floorMb;
}

// Export as CSV (state.range(1) == 0) or xlsx (1), each against `sqlite3 -csv` of the table.
void BM_ExportPairedWithSqlite3Csv(benchmark::State& state) {
    std::int64_t n = state.range(0);
    const bool xlsx = state.range(1) == 1;
    std::filesystem::path dir = freshCopy(n, "export-programs");
    std::filesystem::path out = merrivan::bench::benchRoot() / (xlsx ? "out.xlsx" : "out.csv");
    double floorTotal = 0;
    double ourTotal = 0;
    double floorMb = 0;
    double ourMb = 0;
    for (auto _ : state) {
        ProgramRun floor = runProgram({MERRIVAN_SQLITE3, "-readonly", "-csv", "-header",
                                       (dir / "MERRIVAN.DB").string(), "SELECT * FROM MERRIVAN"});
        ProgramRun ours =
            runProgram({MERRIVAN_PROGRAM, "export", "--data", dir.string(), out.string()});
        floorTotal += floor.seconds;
        ourTotal += ours.seconds;
        floorMb = std::max(floorMb, floor.peakMb);
        ourMb = std::max(ourMb, ours.peakMb);
        state.SetIterationTime(ours.seconds);
    }
    double iterations = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floorTotal / iterations * 1000;
    state.counters["ratio"] = ourTotal / floorTotal;
    state.counters["peak_MB"] = ourMb;
    state.counters["floor_peak_MB"] = floorMb;
    state.counters["file_MB"] =
        static_cast<double>(std::filesystem::file_size(out)) / (1024.0 * 1024.0);
}

// --- the day's backup ----------------------------------------------------------------------

void BM_StartupBackup(benchmark::State& state) {
    std::filesystem::path dir = freshCopy(state.range(0), "backup");
    for (auto _ : state) {
        state.PauseTiming();
        // The date passed below is the same in each iteration, so the previous backup must go or
        // no new one would be made.
        std::filesystem::remove_all(dir / "backups");
        state.ResumeTiming();
        auto made = merrivan::cli::dailyBackup(dir, merrivan::db::Date(2026, 3, 10));
        // Failure and a successful call that made no backup both end the benchmark, as neither
        // measures the copying.
        if (!made || !made.value()) {
            state.SkipWithError("no backup was made");
            break;
        }
    }
}

// A later start of the same day: today's backup is there and is only checked (it is made again
// when it is not sound).
void BM_StartupBackupWhenTheDaysIsThere(benchmark::State& state) {
    std::filesystem::path dir = freshCopy(state.range(0), "backup-again");
    std::filesystem::remove_all(dir / "backups");
    if (!merrivan::cli::dailyBackup(dir, merrivan::db::Date(2026, 3, 10))) {
        state.SkipWithError("no backup was made");
        return;
    }
    for (auto _ : state) {
        auto made = merrivan::cli::dailyBackup(dir, merrivan::db::Date(2026, 3, 10));
        if (!made || made.value()) {
            state.SkipWithError("the day's backup was made again");
            break;
        }
    }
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
        benchmark::RegisterBenchmark("BM_ExportCsvPairedWithRawSqlite",
                                     BM_ExportCsvPairedWithRawSqlite)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(5);
        benchmark::RegisterBenchmark("BM_ImportCsvPairedWithRawSqlite",
                                     BM_ImportCsvPairedWithRawSqlite)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
    }
    for (std::int64_t n : gSizes) {
        benchmark::RegisterBenchmark("BM_ImportPairedWithSqlite3Import",
                                     BM_ImportPairedWithSqlite3Import)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
        benchmark::RegisterBenchmark("BM_ExportPairedWithSqlite3Csv", BM_ExportPairedWithSqlite3Csv)
            ->Args({n, 0})
            ->Args({n, 1})
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
    }
    benchmark::RegisterBenchmark("BM_StartupBackup", BM_StartupBackup)
        ->Arg(1000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_StartupBackupWhenTheDaysIsThere",
                                 BM_StartupBackupWhenTheDaysIsThere)
        ->Arg(1000)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
