/*
 * Measures an engine against a floor on the same operations and prints the two side by side with
 * their ratio and target. runPairedBenchmarks reads the sizes, has the benchmarks registered and
 * runs them with a PairedTable as reporter. Inside a benchmark, runInterleaved times both sides in
 * turn and leaves the medians in counters; ReportRuns picks these up by counter name and files
 * them by operation, size and side. Finalize then turns the collected figures into rows, so it has
 * to come after the last ReportRuns. Run errors and pairs that lack a side are gathered along the
 * way and printed below the table.
 */
#include "paired_table.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace merrivan::bench {

namespace {

// Brings a time in the run's own unit to microseconds, the unit of the stored figures, so 2.5 in
// milliseconds becomes 2500.
double toMicros(double t, benchmark::TimeUnit unit) {
    switch (unit) {
        case benchmark::kNanosecond:
            return t / 1000.0;
        case benchmark::kMicrosecond:
            return t;
        case benchmark::kMillisecond:
            return t * 1000.0;
        case benchmark::kSecond:
            return t * 1e6;
    }
    return t;
}

// One row of goals: the text goes into the table as it stands, while the ratio is read here just
// to decide whether a missing partner breaks the pairing.
struct Target {
    const char* op;
    const char* text;
    double ratio;  // 0: none (an absolute goal, with no floor to pair with)
};

// Targets as ratios to the floor in the same run (an op "<name>_repeat": to the engine's own
// "<name>_first").
const Target kTargets[] = {
    {"step_next", "<= 2", 2.0},
    {"step_prior", "<= 2", 2.0},
    {"step_plus10", "<= 2", 2.0},
    {"move_to_middle", "<= 1.3", 1.3},
    {"move_to_end", "<= 1.3", 1.3},
    {"position_after_jump", "<= 1.3", 1.3},
    {"locate_no_match", "<= 1.3", 1.3},
    {"query_and_sort", "<= 1.3", 1.3},
    {"walk_first", "<= 1.3", 1.3},
    {"walk_repeat", "<= 0.3 x first", 0.3},
    {"search_company", "<= 1.3", 1.3},
    {"search_contact", "<= 1.3", 1.3},
    {"search_next_contact", "<= 1.3", 1.3},
    {"print_selection", "<= 1.3", 1.3},
    {"report_first", "<= 1.5", 1.5},
    {"report_repeat", "<= 0.1 x first", 0.1},
    {"write_back_1pct", "<= 1.5", 1.5},
    {"write_back_1k", "<= 1.5", 1.5},
    {"write_back_1pct_of_all", "<= 1.3", 1.3},
    {"write_back_none", "<= 50 ms", 0},
    {"log", "<= 1.3, 50 MB", 1.3},
    {"stats", "<= 1.3, 50 MB", 1.3},
    {"due", "<= 1.3, 50 MB", 1.3},
    {"calendar", "<= 1.3, 50 MB", 1.3},
    {"log_first_check", "50 MB", 0},
    {"stats_first_check", "50 MB", 0},
    {"due_first_check", "50 MB", 0},
    {"calendar_first_check", "50 MB", 0},
};

// A target that is a ratio needs both sides of the pair in the run.
bool paired(const Target* t) {
    return t != nullptr && t->ratio > 0;
}

// The match is on the whole name. The pointer leads into the static table, so it stays valid; an
// op without a target gives null, which paired() accepts.
const Target* targetOf(const std::string& op) {
    for (const Target& t : kTargets) {
        if (op == t.op) {
            return &t;
        }
    }
    return nullptr;
}

// Right-aligned in `width` characters (a UTF-8 character counts once, as the terminal shows it).
std::string pad(const std::string& text, std::size_t width) {
    std::size_t shown = 0;
    for (unsigned char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx; leaving them out counts one per
        // character.
        shown += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return std::string(width > shown ? width - shown : 0, ' ') + text;
}

std::string fixed2(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

const char* const kNone = "–";  // no figure to give

// "walk_repeat" -> "walk_first"; "" for an op that is not a repeat.
std::string firstOf(const std::string& op) {
    const std::string suffix = "_repeat";
    // The size test comes first because the subtraction below it would wrap around for a name
    // shorter than the suffix. A bare "_repeat" has no stem and also gives "".
    if (op.size() <= suffix.size() ||
        op.compare(op.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return "";
    }
    return op.substr(0, op.size() - suffix.size()) + "_first";
}

// The unit follows the magnitude: 850 gives "850.00 us", 1500 gives "1.50 ms" and 2000000 gives
// "2.00 s".
std::string human(double micros) {
    char buf[32];
    if (micros < 1000) {
        std::snprintf(buf, sizeof buf, "%.2f us", micros);
    } else if (micros < 1e6) {
        std::snprintf(buf, sizeof buf, "%.2f ms", micros / 1000);
    } else {
        std::snprintf(buf, sizeof buf, "%.2f s", micros / 1e6);
    }
    return buf;
}

// CPU time of the calling thread alone; work that a run hands to other threads shows up in the
// wall time but not here.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Takes a copy, so sorting leaves the caller's samples in order. An even count averages the middle
// two: {4, 1, 3, 2} gives 2.5. No samples give 0, which Finalize treats as no base for a ratio.
double median(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 == 1 ? v[m] : (v[m - 1] + v[m]) / 2;
}

struct Timed {
    double wall = 0;  // seconds
    double cpu = 0;
};

// The wall clock readings sit inside the CPU readings, so the cost of reading the thread clock
// stays out of the wall time. The steady clock is not moved by changes to the system time.
Timed timeRun(const std::function<void()>& run) {
    const double cpu0 = threadCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    run();
    const auto wall1 = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(wall1 - wall0).count(), threadCpuSeconds() - cpu0};
}

}  // namespace

// Each iteration runs both sides once, so slow drift of the machine falls on both alike. The
// benchmark has to be registered with UseManualTime for the time set here to count.
void runInterleaved(benchmark::State& state, const PairSide& ours, const PairSide& floor) {
    std::vector<double> oursWall, oursCpu, floorWall, floorCpu;
    // The order flips on every iteration, so neither side always gets the caches and memory state
    // the other leaves behind.
    bool oursFirst = true;
    for (auto _ : state) {
        Timed o, f;
        if (oursFirst) {
            // Preparation happens right before its own side and outside timeRun, so its cost is in
            // neither figure.
            ours.prepare();
            o = timeRun(ours.run);
            floor.prepare();
            f = timeRun(floor.run);
        } else {
            floor.prepare();
            f = timeRun(floor.run);
            ours.prepare();
            o = timeRun(ours.run);
        }
        oursFirst = !oursFirst;
        // The library sees the engine's wall time alone; the floor's time reaches the report
        // through the counters.
        state.SetIterationTime(o.wall);
        oursWall.push_back(o.wall);
        oursCpu.push_back(o.cpu);
        floorWall.push_back(f.wall);
        floorCpu.push_back(f.cpu);
    }
    // Seconds become microseconds here. ReportRuns looks these four names up as strings, so a
    // rename has to be made in both places.
    state.counters["ours_us"] = median(oursWall) * 1e6;
    state.counters["floor_us"] = median(floorWall) * 1e6;
    state.counters["ours_cpu_us"] = median(oursCpu) * 1e6;
    state.counters["floor_cpu_us"] = median(floorCpu) * 1e6;
}

void PairedTable::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // With --benchmark_repetitions the median of the repetitions stands for the operation (it
        // is reported after them); other aggregates are left out.
        if (run.error_occurred) {
            // A failed run leaves no figures. If the floor of the same op and size did run
            // separately, Finalize also lists the pair as having no engine run.
            errors_.push_back(run.benchmark_name() + ": " + run.error_message);
            continue;
        }
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") {
            continue;
        }
        // "ours/step_next/1000"
        const std::string name = run.benchmark_name();
        const auto a = name.find('/');
        const auto b = name.find('/', a + 1);
        if (a == std::string::npos || b == std::string::npos) {
            continue;
        }
        const std::string side = name.substr(0, a);
        const std::string op = name.substr(a + 1, b - a - 1);
        // stol stops at the first character that is not a digit, so "1000_median" and
        // "1000/manual_time" both give 1000. That lets a median land on the same entry as its
        // repetitions and overwrite them.
        const long size = std::stol(name.substr(b + 1));
        // Keeps the operations in the order they were first reported, which is the order of the
        // table's rows.
        if (std::find(order_.begin(), order_.end(), op) == order_.end()) {
            order_.push_back(op);
        }
        // A counter that the run did not set reads as 0, which the table shows as a blank peak or
        // a missing ratio.
        auto counter = [&](const char* name) {
            auto it = run.counters.find(name);
            return it != run.counters.end() ? it->second.value : 0.0;
        };
        if (side == "pair") {
            // Both sides from the medians of one interleaved run.
            Figure& o = figures_[op][size]["ours"];
            o.micros = counter("ours_us");
            o.cpuMicros = counter("ours_cpu_us");
            o.peakMb = counter("peak_MB");
            Figure& f = figures_[op][size]["floor"];
            f.micros = counter("floor_us");
            f.cpuMicros = counter("floor_cpu_us");
            continue;
        }
        // Here the sides come from separate benchmarks, each filling its own entry, and Finalize
        // joins them by op and size.
        Figure& f = figures_[op][size][side];
        f.micros = toMicros(run.GetAdjustedRealTime(), run.time_unit);
        f.cpuMicros = toMicros(run.GetAdjustedCPUTime(), run.time_unit);
        auto peak = run.counters.find("peak_MB");
        if (peak != run.counters.end()) {
            f.peakMb = peak->second.value;
        }
    }
}

void PairedTable::Finalize() {
    ConsoleReporter::Finalize();
    std::printf("\n%-22s %9s %12s %12s %8s %14s %10s %8s\n", "operation", "records", "engine",
                "floor", "ratio", "target", "cpu ratio", "peak MB");
    for (const std::string& op : order_) {
        const std::string firstOp = firstOf(op);
        const Target* target = targetOf(op);
        for (const auto& [size, sides] : figures_[op]) {
            const auto ours = sides.find("ours");
            const auto floor = sides.find("floor");
            // Without an engine figure there is no row to print; the loop after the table picks
            // these cases up.
            if (ours == sides.end()) {
                continue;
            }
            // A ratio is to the floor, or for a repeat to the engine's own first run.
            const Figure* base = nullptr;
            std::string floorText = kNone;
            if (floor != sides.end()) {
                floorText = human(floor->second.micros);
            }
            // A repeat with 30 us against a first run of 100 us shows 0.30, whatever its floor
            // took; the floor column still shows the floor if there is one.
            if (!firstOp.empty()) {
                const auto& firstSides = figures_[firstOp][size];
                const auto first = firstSides.find("ours");
                if (first != firstSides.end()) {
                    base = &first->second;
                } else if (paired(target)) {
                    broken_.push_back(op + "/" + std::to_string(size) + " has no " + firstOp +
                                      " run to compare with");
                }
            } else if (floor != sides.end()) {
                base = &floor->second;
            } else if (paired(target)) {
                broken_.push_back(op + "/" + std::to_string(size) + " has no floor run");
            }
            std::string ratio = kNone;
            std::string cpuRatio = kNone;
            // Wall and CPU are tested separately, since either base may be 0 and a division by it
            // would print no usable figure.
            if (base != nullptr && base->micros > 0) {
                ratio = fixed2(ours->second.micros / base->micros);
            }
            if (base != nullptr && base->cpuMicros > 0) {
                cpuRatio = fixed2(ours->second.cpuMicros / base->cpuMicros);
            }
            // Stays empty when no peak was recorded, so the column is blank rather than 0.
            char peak[16] = "";
            if (ours->second.peakMb > 0) {
                std::snprintf(peak, sizeof peak, "%.0f", ours->second.peakMb);
            }
            std::string opName = op;
            std::replace(opName.begin(), opName.end(), '_', ' ');
            std::printf("%-22s %9ld %12s %s %s %14s %s %8s\n", opName.c_str(), size,
                        human(ours->second.micros).c_str(), pad(floorText, 12).c_str(),
                        pad(ratio, 8).c_str(), target != nullptr ? target->text : "-",
                        pad(cpuRatio, 10).c_str(), peak);
        }
    }
    // An op seen only as a floor: the engine's side errored or was never registered.
    for (const std::string& op : order_) {
        for (const auto& [size, sides] : figures_[op]) {
            if (sides.count("ours") == 0 && paired(targetOf(op))) {
                broken_.push_back(op + "/" + std::to_string(size) + " has no engine run");
            }
        }
    }
    for (const std::string& e : errors_) {
        std::printf("error: %s\n", e.c_str());
    }
    for (const std::string& b : broken_) {
        std::printf("broken pairing: %s\n", b.c_str());
    }
    std::fflush(stdout);
}

int runPairedBenchmarks(int argc, char** argv, std::vector<std::int64_t> defaultSizes,
                        const std::function<void(const std::vector<std::int64_t>&)>& registerAll) {
    std::vector<std::int64_t> sizes = std::move(defaultSizes);
    std::vector<char*> rest;
    // Takes "--sizes=100,1000" out of the arguments and passes the rest on, program name included,
    // as the library expects that first. The list replaces the defaults, and a later --sizes
    // replaces an earlier one.
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--sizes=", 8) == 0) {
            sizes.clear();
            std::stringstream in(argv[i] + 8);
            std::string part;
            while (std::getline(in, part, ',')) {
                sizes.push_back(std::stoll(part));
            }
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    // Registration has to come before the run and needs the final sizes, so it waits until the
    // arguments are read.
    registerAll(sizes);
    PairedTable reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Asked after RunSpecifiedBenchmarks has returned, because broken pairs are not found until
    // Finalize, which the library calls at the end of the run.
    return reporter.failed() ? 1 : 0;
}

}  // namespace merrivan::bench
