// The installer's copy against cp, on the same files in the same run: the thirteen files of
// the distribution, then the distribution with a 200 MB help file. The installer copies
// through the machine layer (8.3 paths resolved onto host directories, 65,530-byte blocks);
// cp is the system's, started once per copy as a user would. InstallerCopyOnTerminal is the
// real program's copy: the host machine on a pseudo-terminal, the screen shown before every
// file service (a reader on the other side takes what it draws).
//
//   installer_copy_bench [--sizes=0,200] [Google Benchmark flags]
// The ratio to quote is InstallerCopy / Cp at the same size, and InstallerCopyOnTerminal /
// InstallerCopy for what showing the screen costs.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <poll.h>

#include <atomic>
#include <thread>

#include "merrivan/dos/host_machine.h"
#include "merrivan/dos/simulated_machine.h"
#include "merrivan/installer/copy_files.h"
#include "merrivan/testing/pty.h"

namespace {

namespace fs = std::filesystem;
using merrivan::installer::install_files;

constexpr std::uint64_t kMegabyte = 1024 * 1024;

// Sizes like the product's: form descriptions with pictures, help, report layouts, READ.ME.
std::uint64_t typical_size(const std::string& name) {
    if (name.ends_with(".FDL"))
        return 40 * 1024;
    if (name.ends_with(".HLP"))
        return 60 * 1024;
    if (name.ends_with(".RDL"))
        return 8 * 1024;
    return 6 * 1024;
}

class Distribution {
  public:
    explicit Distribution(std::uint64_t help_size) {
        std::string pattern = (fs::temp_directory_path() / "merrivan-copy-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        root_ = pattern;
        fs::create_directories(root_ / "a");
        fs::create_directories(root_ / "c" / "MV");
        fs::create_directories(root_ / "cp");
        for (int i = 0; install_files[i][0] != ' '; ++i) {
            const std::string name = install_files[i];
            const std::uint64_t size =
                name == "MERRIVAN.HLP" && help_size ? help_size : typical_size(name);
            std::ofstream out(root_ / "a" / name, std::ios::binary);
            std::string chunk(64 * 1024, '\0');
            for (std::size_t j = 0; j < chunk.size(); ++j) {
                chunk[j] = static_cast<char>((j * 131 + i) % 256);
            }
            for (std::uint64_t left = size; left > 0;) {
                const auto n =
                    static_cast<std::streamsize>(std::min<std::uint64_t>(left, chunk.size()));
                out.write(chunk.data(), n);
                left -= static_cast<std::uint64_t>(n);
            }
            bytes_ += size;
            cp_command_ += " '" + (root_ / "a" / name).string() + "'";
        }
        cp_command_ = "cp" + cp_command_ + " '" + (root_ / "cp").string() + "/'";
    }
    ~Distribution() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& root() const { return root_; }
    std::uint64_t bytes() const { return bytes_; }
    const std::string& cp_command() const { return cp_command_; }

  private:
    fs::path root_;
    std::uint64_t bytes_ = 0;
    std::string cp_command_;
};

Distribution& distribution(std::uint64_t help_size) {
    static std::map<std::uint64_t, std::unique_ptr<Distribution>> made;
    auto& d = made[help_size];
    if (!d) {
        d = std::make_unique<Distribution>(help_size);
    }
    return *d;
}

// Each benchmark starts with nothing waiting to be written back, so neither pays for the
// other's (or the set-up's) writes.
void settle() {
    ::sync();
}

void BM_InstallerCopy(benchmark::State& state) {
    Distribution& d = distribution(static_cast<std::uint64_t>(state.range(0)) * kMegabyte);
    settle();
    for (auto _ : state) {
        merrivan::dos::SimulatedMachine machine;
        machine.add_drive('A', d.root() / "a");
        machine.add_drive('C', d.root() / "c");
        machine.start_in('A', "");
        merrivan::installer::copy_files(machine, "A:\\", "C:\\MV");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.bytes()));
}

void BM_InstallerCopyOnTerminal(benchmark::State& state) {
    Distribution& d = distribution(static_cast<std::uint64_t>(state.range(0)) * kMegabyte);
    merrivan::testing::Pty pty(80, 25);
    std::atomic<bool> done{false};
    std::thread terminal([&] {  // the terminal reads whatever the program draws
        char chunk[4096];
        pollfd p{pty.master(), POLLIN, 0};
        while (!done) {
            if (::poll(&p, 1, 20) > 0 && ::read(pty.master(), chunk, sizeof chunk) <= 0) {
                break;
            }
        }
    });
    merrivan::dos::HostOptions options;
    options.drives['A'] = d.root() / "a";
    options.drives['C'] = d.root() / "c";
    options.drives['Z'] = "/";
    options.terminal_in = pty.slave();
    options.terminal_out = pty.slave();
    settle();
    for (auto _ : state) {
        merrivan::dos::HostMachine machine(options);
        machine.set_colours(14, 1);
        machine.clear_screen();
        merrivan::installer::copy_files(machine, "A:\\", "C:\\MV");
    }
    done = true;
    terminal.join();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.bytes()));
}

void BM_Cp(benchmark::State& state) {
    Distribution& d = distribution(static_cast<std::uint64_t>(state.range(0)) * kMegabyte);
    settle();
    for (auto _ : state) {
        if (std::system(d.cp_command().c_str()) != 0) {
            state.SkipWithError("cp failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.bytes()));
}

}  // namespace

// Argument: the help file's size in MB (0: the distribution as it is).
int main(int argc, char** argv) {
    std::vector<std::uint64_t> sizes = {0, 200};
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--sizes=", 8) == 0) {
            sizes.clear();
            std::stringstream in(argv[i] + 8);
            for (std::string part; std::getline(in, part, ',');) sizes.push_back(std::stoull(part));
        } else {
            rest.push_back(argv[i]);
        }
    }
    const std::pair<const char*, void (*)(benchmark::State&)> benches[] = {
        {"BM_InstallerCopy", BM_InstallerCopy},
        {"BM_InstallerCopyOnTerminal", BM_InstallerCopyOnTerminal},
        {"BM_Cp", BM_Cp},
    };
    for (const auto& [name, fn] : benches) {
        for (std::uint64_t mb : sizes) {
            benchmark::RegisterBenchmark(name, fn)
                ->Arg(static_cast<std::int64_t>(mb))
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    // Every distribution is made before anything is timed.
    for (std::uint64_t mb : sizes) (void)distribution(mb * kMegabyte);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
