// Print All to a PDF file: the print command's all-records selection into the answer table, then
// the report printed from it, on contact tables of realistic records.
//
//   QT_QPA_PLATFORM=offscreen merrivan_print_bench [--sizes=10000] [Google Benchmark flags]
//
// "print_all/<layout>/<n>" times the selection and the printing together; the counters give the
// pages printed and the size of the file.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstring>
#include <sstream>

#include "merrivan/forms/print_command.h"
#include "merrivan/qbe/query.h"
#include "merrivan/report/report_printer.h"
#include "merrivan/report/table_records.h"
#include "merrivan/tables/tables.h"
#include "merrivan/testing/sample_contacts.h"
#include "merrivan/testing/temp_dir.h"

namespace merrivan::bench {
namespace {

namespace fs = std::filesystem;

// Turns a failed status into an exception carrying its message, so a broken step ends the run
// instead of being timed.
void need(const Status& s) {
    if (!s)
        throw std::runtime_error(s.message());
}

// The contact table that printAll selects from, with n sample records. dir is declared before
// session, so the session is destroyed first and the directory after it.
struct Tables {
    merrivan::testing::TempDir dir{"merrivan-print-bench"};
    std::optional<db::Session> session;

    explicit Tables(int n) {
        fs::create_directories(dir.path() / "priv");
        auto s = db::Session::open({dir.path(), dir.path() / "priv"});
        // Must come before value() is moved out, which is meaningful only on success.
        need(s.status());
        session.emplace(std::move(s.value()));
        need(tables::createContactTableIfMissing(*session).status());
        need(merrivan::testing::fillSampleContacts(*session, "MERRIVAN.DB", n));
    }
};

// The table is built once, outside the timed loop; selecting and printing are repeated in each
// pass.
void printAll(benchmark::State& state, const std::string& layout) {
    Tables t(static_cast<int>(state.range(0)));
    const std::string query = forms::selectionQuery("MERRIVAN.DB", "");
    int pages = 0;
    for (auto _ : state) {
        auto rows = qbe::run(*t.session, query, {}, ":PRIV:ANSWER.DB");
        need(rows.status());
        report::PrintJob job;
        job.reportName = layout;
        job.layoutDirs = {MERRIVAN_REPORTS_DIR};
        job.pdfDirectory = t.dir.path();
        job.destination = report::Destination::kPdfFile;
        // Ignores the current page and keeps the total. pages outlives the job, so capturing it by
        // reference holds.
        job.onPage = [&pages](int, int of) { pages = of; };
        auto out = report::printReport(job, [&t](const std::string& table) {
            return report::openTableRecords(*t.session, table);
        });
        need(out.status());
        // Counters and cleanup stay out of the timing. The size has to be read before the file is
        // removed, and MB here means 1e6 bytes.
        state.PauseTiming();
        state.counters["pages"] = pages;
        state.counters["MB"] = static_cast<double>(fs::file_size(out->pdfFile)) / 1e6;
        fs::remove(out->pdfFile);
        state.ResumeTiming();
    }
}

}  // namespace
}  // namespace merrivan::bench

int main(int argc, char** argv) {
    // Built before the flags are read, since Qt takes its own options out of argc and argv.
    // Printing needs the application object to exist.
    QGuiApplication app(argc, argv);
    std::vector<std::int64_t> sizes = {10000};
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--sizes=", 8) == 0) {
            // A given list replaces the default of 10000.
            sizes.clear();
            std::stringstream in(argv[i] + 8);
            std::string part;
            while (std::getline(in, part, ',')) sizes.push_back(std::stoll(part));
        } else {
            rest.push_back(argv[i]);
        }
    }
    for (const char* layout : {"MVMAIN", "MVMNLST"}) {
        for (std::int64_t n : sizes) {
            // Arg(n) adds the size to the name, as in "print_all/MVMAIN/10000". The lambda runs
            // later, but layout points to a string literal, so the copied pointer stays valid. The
            // count is fixed at 3 passes, measured in wall-clock time.
            benchmark::RegisterBenchmark(
                (std::string("print_all/") + layout).c_str(),
                [layout](benchmark::State& s) { merrivan::bench::printAll(s, layout); })
                ->Arg(n)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(3);
        }
    }
    int restCount = static_cast<int>(rest.size());
    // Flags such as a filter take effect when the benchmarks run, so registering them before this
    // call is fine.
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
