// Process start to the first form painted: the merrivan program opening its startup
// form, paired with the plain Qt window of qt_floor_window (30 widgets, menu bar and
// status bar, quitting at its first paint). Both run on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

void BM_QtFloorWindow(benchmark::State& state) {
    for (auto _ : state) {
        if (int rc = run(MERRIVAN_FLOOR_PROGRAM, ""); rc != 0) {
            state.SkipWithError(("qt_floor_window exited with " + std::to_string(rc)).c_str());
            break;
        }
    }
}

void BM_MerrivanStartupForm(benchmark::State& state) {
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("merrivan-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(data);
    for (auto _ : state) {
        if (int rc = run(MERRIVAN_PROGRAM, data.string()); rc != 0) {
            state.SkipWithError(("merrivan exited with " + std::to_string(rc)).c_str());
            break;
        }
    }
    std::filesystem::remove_all(data);
}

// Interleaved so that both see the same machine load.
BENCHMARK(BM_QtFloorWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_MerrivanStartupForm)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("MERRIVAN_QUIT_AFTER_FIRST_PAINT", "1", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
