#pragma once
// Prints the usual console lines and, at the end, one table of the engine against the floor
// ("–" where there is nothing to compare with). A run that ended in an error, or an operation
// whose target is a ratio but lacks its engine or floor run, is listed under the table and makes
// failed() true.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace merrivan::bench {

class PairedTable : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;
    bool failed() const { return !errors_.empty() || !broken_.empty(); }

  private:
    struct Figure {
        double micros = 0;     // real time per iteration
        double cpuMicros = 0;  // CPU time per iteration
        double peakMb = 0;
    };
    // by operation, then size, then "ours" / "floor"
    std::map<std::string, std::map<long, std::map<std::string, Figure>>> figures_;
    std::vector<std::string> order_;
    std::vector<std::string> errors_;  // "<benchmark>: <message>"
    std::vector<std::string> broken_;  // operations that could not be paired
};

// The main() of a paired benchmark program: reads --sizes=N,N,... (else `defaultSizes`), hands
// the rest of the arguments to Google Benchmark, registers the benchmarks for the sizes, runs
// them with the PairedTable reporter. Returns the exit status: 1 when the reporter failed.
// One side of an interleaved pair: `prepare` readies a run (untimed), `run` is the timed work.
struct PairSide {
    std::function<void()> prepare;
    std::function<void()> run;
};

// The body of a benchmark registered as "pair/<op>/<n>" (with UseManualTime): every iteration runs
// the engine's side and the floor's, the first of the two taking turns, so that a change of the
// machine's load between them falls on both. The benchmark's own time is the engine's; the
// counters ours_us, floor_us (wall) and ours_cpu_us, floor_cpu_us (this thread's CPU) are the
// medians of the iterations, and PairedTable reads both sides from them.
void runInterleaved(benchmark::State& state, const PairSide& ours, const PairSide& floor);

int runPairedBenchmarks(int argc, char** argv, std::vector<std::int64_t> defaultSizes,
                        const std::function<void(const std::vector<std::int64_t>&)>& registerAll);

}  // namespace merrivan::bench
