#include "paired_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace merrivan::bench {

namespace {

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

struct Target {
    const char* op;
    const char* text;
    double ratio;  // 0: none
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
    {"walk_first", "<= 1.5", 1.5},
    {"walk_repeat", "<= 0.3 x first", 0.3},
    {"search_company", "<= 1.3", 1.3},
    {"search_contact", "<= 1.3", 1.3},
    {"search_next_contact", "<= 1.3", 1.3},
    {"print_selection", "<= 1.3", 1.3},
    {"report_first", "<= 1.5", 1.5},
    {"report_repeat", "<= 0.1 x first", 0.1},
    {"write_back_1k", "<= 1.5", 1.5},
    {"write_back_1pct_of_all", "<= 1.3", 1.3},
    {"write_back_none", "<= 50 ms", 0},
    {"log", "<= 1.3, 50 MB", 1.3},
    {"stats", "<= 1.3, 50 MB", 1.3},
};

// "walk_repeat" -> "walk_first"; "" for an op that is not a repeat.
std::string firstOf(const std::string& op) {
    const std::string suffix = "_repeat";
    if (op.size() <= suffix.size() ||
        op.compare(op.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return "";
    }
    return op.substr(0, op.size() - suffix.size()) + "_first";
}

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

}  // namespace

void PairedTable::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // With --benchmark_repetitions the median of the repetitions stands for the operation (it
        // is reported after them); other aggregates are left out.
        if (run.error_occurred ||
            (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")) {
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
        const long size = std::stol(name.substr(b + 1));
        if (std::find(order_.begin(), order_.end(), op) == order_.end()) {
            order_.push_back(op);
        }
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
        for (const auto& [size, sides] : figures_[op]) {
            const auto ours = sides.find("ours");
            const auto floor = sides.find("floor");
            if (ours == sides.end()) {
                continue;
            }
            double ratio = 0;
            double cpuRatio = 0;
            std::string floorText = "-";
            const std::string firstOp = firstOf(op);
            if (!firstOp.empty()) {
                auto first = figures_[firstOp][size].find("ours");
                if (first != figures_[firstOp][size].end() && first->second.micros > 0) {
                    ratio = ours->second.micros / first->second.micros;
                    cpuRatio = ours->second.cpuMicros / first->second.cpuMicros;
                }
            }
            if (floor != sides.end()) {
                floorText = human(floor->second.micros);
                if (firstOp.empty() && floor->second.micros > 0) {
                    ratio = ours->second.micros / floor->second.micros;
                    cpuRatio = ours->second.cpuMicros / floor->second.cpuMicros;
                }
            }
            const char* target = "-";
            for (const Target& t : kTargets) {
                if (op == t.op) {
                    target = t.text;
                }
            }
            char peak[16] = "";
            if (ours->second.peakMb > 0) {
                std::snprintf(peak, sizeof peak, "%.0f", ours->second.peakMb);
            }
            std::string opName = op;
            std::replace(opName.begin(), opName.end(), '_', ' ');
            std::printf("%-22s %9ld %12s %12s %8.2f %14s %10.2f %8s\n", opName.c_str(), size,
                        human(ours->second.micros).c_str(), floorText.c_str(), ratio, target,
                        cpuRatio, peak);
        }
    }
    std::fflush(stdout);
}

int runPairedBenchmarks(int argc, char** argv, std::vector<std::int64_t> defaultSizes,
                        const std::function<void(const std::vector<std::int64_t>&)>& registerAll) {
    std::vector<std::int64_t> sizes = std::move(defaultSizes);
    std::vector<char*> rest;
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
    registerAll(sizes);
    PairedTable reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace merrivan::bench
