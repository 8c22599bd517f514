// How long the form runtime takes for what a user does most: opening a form description,
// typing into a field, stepping through records with Page Down.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "merrivan/db/cursor.h"
#include "merrivan/db/session.h"
#include "merrivan/db/transaction.h"
#include "merrivan/form/fdl.h"
#include "merrivan/form/keys.h"
#include "merrivan/form/runtime.h"
#include "merrivan/form/scripted_desktop.h"

namespace {

using namespace merrivan;

// A page of n labelled fields bound to "F1" … "Fn", in a form named BENCH.
std::string benchFdl(int fields, bool bound) {
    // The description is assembled as nested text blocks, each closed by its own "end", so the
    // fields have to come before the two closing ones. A bound form names its table ahead of the
    // page.
    std::string s = "fdl 1\nform BENCH\n  window 0 0 8000 6000\n";
    if (bound)
        s += "  table \"BENCH.DB\"\n";
    s += "  page\n    at 0 0 8000 6000\n";
    // Fields stack downwards 300 units apart: F1 sits at y 400, F2 at 700. With 160 fields the
    // last is at 48100, far below the 6000-high page.
    for (int i = 1; i <= fields; ++i) {
        s += "    field F" + std::to_string(i) + "\n      at 100 " + std::to_string(100 + 300 * i) +
             " 3000 300\n      label \"Field " + std::to_string(i) + " : \"\n";
        if (bound)
            s += "      bind \"F" + std::to_string(i) + "\"\n";
        else
            s += "      type text 60\n";
        s += "    end\n";
    }
    s += "  end\nend\n";
    return s;
}

// The text is built once before the loop, so only parsing is timed. Bytes per second let the 16,
// 160 and 1600 field runs be compared despite their different lengths.
void BM_ParseFdl(benchmark::State& state) {
    std::string text = benchFdl(static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        auto r = form::parseFdl(text, "BENCH.FDL");
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseFdl)->Arg(16)->Arg(160)->Arg(1600);

// Holds a form, its session and a runtime on a temporary directory. The directory name depends
// only on the process id and is wiped on construction, so two of these must not be alive at once
// in one process.
struct Bench {
    std::filesystem::path dir;
    std::optional<db::Session> session;
    form::ScriptedDesktop desk;
    form::ModuleRegistry modules;
    std::unique_ptr<form::Runtime> runtime;

    Bench(int fields, bool bound, int records) {
        dir = std::filesystem::temp_directory_path() /
              ("merrivan-form-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "BENCH.FDL") << benchFdl(fields, bound);
        session.emplace(db::Session::open({dir, dir}).value());
        if (bound) {
            std::vector<std::pair<std::string, std::string>> defs;
            for (int i = 1; i <= fields; ++i) defs.emplace_back("F" + std::to_string(i), "A60");
            (void)session->create("BENCH.DB", db::makeTableDef(defs, 1).value());
            auto c = session->open("BENCH.DB");
            // One transaction spans all the inserts, and the cursor is closed before the commit.
            auto tx = session->transaction();
            (void)c->edit();
            for (int r = 0; r < records; ++r) {
                (void)c->insertRecord();
                char key[16];
                // Zero padding makes text order match number order and keeps each key distinct:
                // record 42 becomes K0000042.
                std::snprintf(key, sizeof key, "K%07d", r);
                (void)c->setText("F1", key);
                (void)c->post();
            }
            (void)std::move(c.value()).close();
            (void)tx->commit();
        }
        runtime = std::make_unique<form::Runtime>(desk, *session, modules, dir);
    }
    ~Bench() {
        // The runtime was built on the session, so it goes first; the session follows before its
        // directory is deleted.
        runtime.reset();
        session.reset();
        // With an error code the removal reports failure instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_TypeIntoField(benchmark::State& state) {
    Bench b(16, false, 0);
    auto f = b.runtime->openForm("BENCH").value();
    form::FormObject& field = *f->object("F1");
    for (auto _ : state) {
        b.runtime->input().keyPressed(*f, 'A', 0, "a");
        // Sixty is the length benchFdl gives an unbound field. Escape is pressed with the clock
        // stopped, so it does not count towards the typing time.
        if (field.value().size() >= 60) {
            state.PauseTiming();
            b.runtime->input().keyPressed(*f, form::vk::kEscape, 0, "");
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_TypeIntoField);

// Filling the table happens before the loop and is not timed, though it is repeated each time the
// library calls this function.
void BM_PageDown(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    Bench b(16, true, records);
    auto f = b.runtime->openForm("BENCH").value();
    for (auto _ : state) {
        b.runtime->input().keyPressed(*f, form::vk::kNext, 0, "");
        // The return to the first record is untimed, which lets the loop run for more iterations
        // than there are records.
        if (f->atLast()) {
            state.PauseTiming();
            (void)f->firstRecord();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PageDown)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
