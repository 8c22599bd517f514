// The Report command and the report browser's Return against the raw-SQLite floor.
//
//   merrivan_report_bench [--sizes=1000,100000,1000000] [Google Benchmark flags]
//
//   report_first   the command's work on a table never numbered: the walk writes every record,
//                  then "All by Date" for 1993 into MVREPORT.DB, sorted on Zip and Company Name
//                  (ReportProduction::produce); the floor does the same in plain SQLite, also
//                  in one transaction over both files. MERRIVAN.DB is open already, as the
//                  main form has it when the command runs; MVREPORT.DB is opened by the command.
//   report_repeat  the same report again on the unchanged table, by the same main form (the
//                  ratio is to report_first); the floor walks again (writing nothing) and runs
//                  the query and the sort again, as plain SQLite has no way to know.
//   report_restart the same report on the unchanged, numbered table by a fresh program: the walk
//                  reads every record and writes none, then query and sort.
//   write_back_1k  Return with 1000 marked report records (writeBackReport) against the floor,
//                  MERRIVAN.DB open already.
//   write_back_1pct_of_all
//                  Return from the full report ("All Information", every contact record) with
//                  1% of its records changed, as the browser leaves it (each changed record
//                  remembered as it was made), against an UPDATE of the changed contact records
//                  by ThisRecNum in one transaction; the two take turns in each iteration.
//   write_back_none
//                  Return from the same full report with nothing changed (no floor: the goal is
//                  an absolute time).
#include <benchmark/benchmark.h>

#include <optional>

#include "contact_data.h"
#include "merrivan/db/cursor.h"
#include "merrivan/db/session.h"
#include "merrivan/db/transaction.h"
#include "merrivan/forms/report_browser.h"
#include "merrivan/forms/report_command.h"
#include "merrivan/qbe/query.h"
#include "merrivan/tables/report_query.h"
#include "paired_table.h"
#include "raw_floor.h"
#include "report_floor.h"

namespace merrivan::bench {
namespace {

const forms::ReportRequest kAllByDate1993{26, "1/1/1993", "12/31/1993", 4};

void need(const Status& s) {
    if (!s)
        throw std::runtime_error(s.message());
}

db::Session openSession(const std::filesystem::path& dir) {
    auto s = db::Session::open({dir, dir});
    need(s.status());
    return std::move(s.value());
}

void resetNumbers(const std::filesystem::path& dir) {
    RawDb db(dir / "MERRIVAN.DB");
    db.exec("UPDATE MERRIVAN SET \"ThisRecNum\" = NULL, \"ModRec\" = NULL");
}

// The contact table as the Report command finds it: in use by the main form, so opened and checked
// (its open-time page check reads the whole file) before the command runs.
void holdContacts(db::Session& s) {
    need(s.mark("MERRIVAN").status());
}

void produce(forms::ReportProduction& production, db::Session& s, benchmark::State& state) {
    auto rows = production.produce(s, kAllByDate1993);
    need(rows.status());
    state.counters["rows"] = static_cast<double>(rows.value());
}

void oursFirst(benchmark::State& state) {
    const auto dir = freshCopy(state.range(0), "report");
    for (auto _ : state) {
        state.PauseTiming();
        resetNumbers(dir);
        db::Session s = openSession(dir);
        holdContacts(s);
        forms::ReportProduction production;
        state.ResumeTiming();
        produce(production, s, state);
    }
}

// The answer file as the engine makes it, for the floor to replace.
void engineAnswer(const std::filesystem::path& dir) {
    db::Session s = openSession(dir);
    need(qbe::run(
             s, tables::kReportQuery,
             {{"PH", ""}, {"FAX", ""}, {"ADDR", ""}, {"CDATE", ""}, {"FDATE", ""}, {"DATE", ""}},
             "MVREPORT.DB")
             .status());
}

void floorFirst(benchmark::State& state) {
    const auto dir = freshCopy(state.range(0), "report");
    engineAnswer(dir);
    for (auto _ : state) {
        state.PauseTiming();
        resetNumbers(dir);
        RawDb db(dir / "MERRIVAN.DB");
        FloorReportQuery query(db, dir);
        state.ResumeTiming();
        // One transaction over both files, as the command has it.
        db.exec("BEGIN IMMEDIATE");
        floorWalk(db, false, false);
        query.run(false, false);
        db.exec("COMMIT");
    }
}

void oursRepeat(benchmark::State& state) {
    const auto dir = freshCopy(state.range(0), "report");
    db::Session s = openSession(dir);
    forms::ReportProduction production;
    produce(production, s, state);
    for (auto _ : state) {
        produce(production, s, state);
    }
    if (!production.lastAnswerReused())
        state.SkipWithError("the repeated report read the table again");
}

void floorRepeat(benchmark::State& state) {
    const auto dir = freshCopy(state.range(0), "report");
    engineAnswer(dir);
    RawDb db(dir / "MERRIVAN.DB");
    FloorReportQuery query(db, dir);
    floorWalk(db, false);
    query.run();
    for (auto _ : state) {
        db.exec("BEGIN IMMEDIATE");
        floorWalk(db, true, false);
        query.run(false, false);
        db.exec("COMMIT");
    }
}

void oursRestart(benchmark::State& state) {
    const auto dir = freshCopy(state.range(0), "report");
    {
        db::Session s = openSession(dir);
        forms::ReportProduction production;
        produce(production, s, state);
    }
    for (auto _ : state) {
        state.PauseTiming();
        db::Session s = openSession(dir);
        forms::ReportProduction production;
        state.ResumeTiming();
        produce(production, s, state);
    }
}

// A numbered contact table and a report table of 1000 of its records, every one marked changed.
std::filesystem::path writeBackSetup(std::int64_t n) {
    const auto dir = freshCopy(n, "writeback");
    {
        db::Session s = openSession(dir);
        forms::ReportProduction production;
        need(production.produce(s, {21, "", "", 1}).status());
    }
    RawDb db(dir / "MVREPORT.DB");
    const std::int64_t every = std::max<std::int64_t>(1, n / 1000);
    db.exec("DELETE FROM MVREPORT WHERE CAST(\"ThisRecNum\" AS INTEGER) % " +
            std::to_string(every) + " != 0");
    db.exec("UPDATE MVREPORT SET \"ModRec\" = 'Y'");
    return dir;
}

void changeReport(const std::filesystem::path& dir, std::int64_t round) {
    RawDb db(dir / "MVREPORT.DB");
    db.exec("UPDATE MVREPORT SET \"Response\" = 'Second interview " + std::to_string(round) + "'");
}

void oursWriteBack(benchmark::State& state) {
    const auto dir = writeBackSetup(state.range(0));
    db::Session s = openSession(dir);
    holdContacts(s);
    std::int64_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        changeReport(dir, ++round);
        state.ResumeTiming();
        if (!forms::writeBackReport(s).problems.empty())
            state.SkipWithError("a record was not written back");
    }
}

void floorWriteBackRun(benchmark::State& state) {
    const auto dir = writeBackSetup(state.range(0));
    RawDb db(dir / "MERRIVAN.DB");
    db.exec("ATTACH DATABASE '" + (dir / "MVREPORT.DB").string() + "' AS r");
    std::int64_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        changeReport(dir, ++round);
        state.ResumeTiming();
        floorWriteBack(db);
    }
}

// The full report of an n-record table, as the browser holds it: every record, numbered.
std::filesystem::path fullReportSetup(std::int64_t n, const std::string& purpose) {
    const auto dir = freshCopy(n, purpose);
    db::Session s = openSession(dir);
    forms::ReportProduction production;
    need(production.produce(s, {21, "", "", 1}).status());
    return dir;
}

// One in a hundred report records: those whose ThisRecNum is a multiple of 100 (at least one).
std::int64_t changedEvery(std::int64_t n) {
    return std::min<std::int64_t>(100, n);
}

// A round of edits in the browser: every changed record gets a new Response and the mark.
void editOnePercent(const std::filesystem::path& dir, std::int64_t n, std::int64_t round) {
    RawDb db(dir / "MVREPORT.DB");
    db.exec("UPDATE MVREPORT SET \"Response\" = 'Second interview " + std::to_string(round) +
            "', \"ModRec\" = 'Y' WHERE CAST(\"ThisRecNum\" AS INTEGER) % " +
            std::to_string(changedEvery(n)) + " = 0");
}

// What the browser remembers of each changed record: the record as it was when the round's
// change began (the last round's written values are what the report was made with now).
forms::ReportRecordsAsMade asMadeBefore(const std::filesystem::path& dir, std::int64_t n) {
    forms::ReportRecordsAsMade asMade;
    db::Session s = openSession(dir);
    auto c = s.open("MVREPORT");
    need(c.status());
    const auto& fields = c->definition().fields;
    const std::int64_t every = changedEvery(n);
    for (std::int64_t k = every; k <= n; k += every) {
        need(c->moveTo(k));  // the full report is in key order: record k has ThisRecNum k
        std::vector<db::Value> values;
        for (const auto& f : fields) values.push_back(c->value(f.name).value());
        asMade.emplace(c->text("ThisRecNum").value(), std::move(values));
    }
    return asMade;
}

// Ours and the floor in turn within each iteration (runInterleaved), each on its own full report.
void pairWriteBackOnePercent(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    const auto oursDir = fullReportSetup(n, "writeback-all");
    const auto floorDir = fullReportSetup(n, "writeback-all-floor");
    std::int64_t oursRound = 0;
    std::int64_t floorRound = 0;
    forms::ReportRecordsAsMade asMade;
    std::optional<db::Session> session;
    std::optional<RawDb> raw;
    std::string response;
    const PairSide ours{[&] {
                            session.reset();
                            asMade = asMadeBefore(oursDir, n);
                            editOnePercent(oursDir, n, ++oursRound);
                            session.emplace(openSession(oursDir));
                            holdContacts(*session);
                            need(session->mark("MVREPORT").status());  // the browser has it open
                            // The session has written before (it made the report), so its first
                            // commit's start-up of the session file is not the write-back's.
                            auto before = session->transaction();
                            need(before.status());
                            need(before->commit());
                        },
                        [&] {
                            forms::WriteBackOutcome out = forms::writeBackReport(*session, asMade);
                            if (!out.problems.empty() || !out.conflicts.empty())
                                state.SkipWithError("a record was not written back");
                        }};
    const PairSide floor{[&] {
                             raw.reset();
                             editOnePercent(floorDir, n, ++floorRound);
                             raw.emplace(floorDir / "MERRIVAN.DB");
                             response = "Second interview " + std::to_string(floorRound);
                         },
                         [&] {
                             RawDb& db = *raw;
                             db.exec("BEGIN IMMEDIATE");
                             sqlite3_stmt* update = db.stmt(
                                 "UPDATE MERRIVAN SET \"Response\" = ?1, \"ModRec\" = 'Y' "
                                 "WHERE \"ThisRecNum\" = ?2");
                             for (std::int64_t k = changedEvery(n); k <= n; k += changedEvery(n)) {
                                 sqlite3_reset(update);
                                 bindText(update, 1, response);
                                 sqlite3_bind_double(update, 2, static_cast<double>(k));
                                 if (sqlite3_step(update) != SQLITE_DONE)
                                     state.SkipWithError("update");
                             }
                             db.exec("COMMIT");
                         }};
    runInterleaved(state, ours, floor);
    state.counters["written"] = static_cast<double>(n / changedEvery(n));
}

void oursWriteBackNone(benchmark::State& state) {
    const auto dir = fullReportSetup(state.range(0), "writeback-all");
    for (auto _ : state) {
        state.PauseTiming();
        db::Session s = openSession(dir);
        holdContacts(s);
        need(s.mark("MVREPORT").status());
        state.ResumeTiming();
        if (!forms::writeBackReport(s).problems.empty())
            state.SkipWithError("the write-back failed");
    }
}

struct Entry {
    const char* op;
    void (*ours)(benchmark::State&);
    void (*floor)(benchmark::State&);
    // Instead of ours and floor: both in turn in one benchmark ("pair/<op>", runInterleaved).
    void (*pair)(benchmark::State&) = nullptr;
};

void registerAll(const std::vector<std::int64_t>& sizes) {
    const Entry entries[] = {
        {"report_first", oursFirst, floorFirst},
        {"report_repeat", oursRepeat, floorRepeat},
        {"report_restart", oursRestart, nullptr},
        {"write_back_1k", oursWriteBack, floorWriteBackRun},
        {"write_back_1pct_of_all", nullptr, nullptr, pairWriteBackOnePercent},
        {"write_back_none", oursWriteBackNone, nullptr},
    };
    for (const Entry& e : entries) {
        for (std::int64_t n : sizes) {
            const int iterations = n >= 1000000 ? 1 : n >= 100000 ? 3 : 20;
            if (e.pair != nullptr) {
                benchmark::RegisterBenchmark((std::string("pair/") + e.op).c_str(), e.pair)
                    ->Arg(n)
                    ->Unit(benchmark::kMicrosecond)
                    ->UseManualTime()
                    ->Iterations(iterations);
                continue;
            }
            for (int side = 0; side < 2; ++side) {
                auto fn = side == 0 ? e.ours : e.floor;
                if (fn == nullptr)
                    continue;
                benchmark::RegisterBenchmark(
                    (std::string(side == 0 ? "ours/" : "floor/") + e.op).c_str(), fn)
                    ->Arg(n)
                    ->Unit(benchmark::kMicrosecond)
                    ->UseRealTime()
                    ->Iterations(iterations);
            }
        }
    }
}

}  // namespace
}  // namespace merrivan::bench

int main(int argc, char** argv) {
    return merrivan::bench::runPairedBenchmarks(argc, argv, {1000, 100000, 1000000},
                                                merrivan::bench::registerAll);
}
