// The table engine against the raw-SQLite floor on generated contact tables.
//
//   merrivan_db_bench [--sizes=1000,10000,100000,1000000] [Google Benchmark flags]
//
// Every operation runs twice at each size: "ours/<op>/<n>" through the engine (cursors, locate,
// query by example, sort) and "floor/<op>/<n>" as plain SQLite calls doing the same work on a
// copy of the same file with the same settings. The table at the end gives the ratios.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "contact_data.h"
#include "merrivan/db/cursor.h"
#include "merrivan/db/session.h"
#include "merrivan/db/transaction.h"
#include "merrivan/forms/print_command.h"
#include "merrivan/qbe/query.h"
#include "merrivan/tables/numbering.h"
#include "merrivan/tables/report_query.h"
#include "paired_table.h"
#include "raw_floor.h"
#include "report_floor.h"

namespace merrivan::bench {
namespace {

using db::Cursor;
using db::Session;
using db::Value;

double peakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

Session openSession(const std::filesystem::path& dir) {
    auto s = Session::open({dir, dir});
    if (!s) {
        throw std::runtime_error(s.status().message());
    }
    return std::move(s.value());
}

Cursor openCursor(Session& s, const char* table = "MERRIVAN") {
    auto c = s.open(table);
    if (!c) {
        throw std::runtime_error(c.status().message());
    }
    return std::move(c.value());
}

void need(const Status& s) {
    if (!s) {
        throw std::runtime_error(s.message());
    }
}

std::string select(const std::string& rest) {
    return std::string("SELECT ") + kAllColumns + " FROM MERRIVAN " + rest;
}

// Floor helpers: the key of a row, and "the row after / before this key".
struct RawCursor {
    RawDb& db;
    RawRow row;
    // Reads one row and resets, as the engine does: a statement left open would hold the file's
    // read lock between calls and keep other programs from writing.
    bool stepOne(sqlite3_stmt* s) {
        if (sqlite3_step(s) != SQLITE_ROW) {
            sqlite3_reset(s);
            return false;
        }
        readRow(s, row);
        sqlite3_reset(s);
        return true;
    }
    void bindKey(sqlite3_stmt* s) {
        for (int i = 0; i < 4; ++i) {
            bindText(s, i + 1, row[static_cast<std::size_t>(i)]);
        }
    }
    bool first() {
        return stepOne(db.stmt(select(std::string("ORDER BY ") + kKeyList + " LIMIT 1")));
    }
    bool last() {
        return stepOne(db.stmt(
            select("ORDER BY \"Company Name\" DESC, \"Phone Number\" DESC, \"Type of Job\" DESC, "
                   "\"Fax Number\" DESC LIMIT 1")));
    }
    bool next(int offset = 0) {
        sqlite3_stmt* s =
            db.stmt(select(std::string("WHERE ") + kKeyTuple + " > (?1, ?2, ?3, ?4) ORDER BY " +
                           kKeyList + " LIMIT 1 OFFSET ?5"));
        bindKey(s);
        sqlite3_bind_int64(s, 5, offset);
        return stepOne(s);
    }
    bool prior() {
        sqlite3_stmt* s = db.stmt(select(std::string("WHERE ") + kKeyTuple +
                                         " < (?1, ?2, ?3, ?4) ORDER BY \"Company Name\" DESC, "
                                         "\"Phone Number\" DESC, \"Type of Job\" DESC, \"Fax "
                                         "Number\" DESC LIMIT 1"));
        bindKey(s);
        return stepOne(s);
    }
    bool at(std::int64_t n) {  // record n, from the nearer end
        sqlite3_stmt* s =
            db.stmt(select(std::string("ORDER BY ") + kKeyList + " LIMIT 1 OFFSET ?1"));
        sqlite3_bind_int64(s, 1, n - 1);
        return stepOne(s);
    }
};

// The engine's read-ahead, for the step floors: one step takes the next row of a window read by
// one query; a window that runs dry is refilled by a query twice as long as the last (1, 2, 4 ...
// 256 rows), from the row the cursor stands on.
struct ReadAhead {
    RawCursor& c;
    bool forward;
    std::deque<RawRow> rows;
    std::int64_t chunk = 1;

    bool step() {
        if (rows.empty()) {
            sqlite3_stmt* s = c.db.stmt(
                forward ? select(std::string("WHERE ") + kKeyTuple +
                                 " > (?1, ?2, ?3, ?4) ORDER BY " + kKeyList + " LIMIT ?5")
                        : select(std::string("WHERE ") + kKeyTuple +
                                 " < (?1, ?2, ?3, ?4) ORDER BY \"Company Name\" DESC, \"Phone "
                                 "Number\" DESC, \"Type of Job\" DESC, \"Fax Number\" DESC "
                                 "LIMIT ?5"));
            c.bindKey(s);
            sqlite3_bind_int64(s, 5, chunk);
            while (sqlite3_step(s) == SQLITE_ROW) {
                readRow(s, rows.emplace_back());
            }
            sqlite3_reset(s);
            if (rows.empty()) {
                return false;
            }
            chunk = std::min<std::int64_t>(256, chunk * 2);
        }
        c.row = std::move(rows.front());
        rows.pop_front();
        return true;
    }
    // Back at an end: the windows start again, as the engine's do.
    void restart() {
        rows.clear();
        chunk = 1;
    }
};

// --- steps -------------------------------------------------------------------------------------

void oursStepNext(benchmark::State& state) {
    Session s = openSession(freshCopy(state.range(0), "read"));
    Cursor c = openCursor(s);
    for (auto _ : state) {
        if (!c.next()) {
            need(c.first());
        }
    }
}

void floorStepNext(benchmark::State& state) {
    RawDb db(freshCopy(state.range(0), "read") / "MERRIVAN.DB");
    RawCursor c{db, {}};
    ReadAhead ahead{c, true, {}};
    c.first();
    for (auto _ : state) {
        if (!ahead.step()) {
            c.first();
            ahead.restart();
        }
    }
}

void oursStepPrior(benchmark::State& state) {
    Session s = openSession(freshCopy(state.range(0), "read"));
    Cursor c = openCursor(s);
    need(c.last());
    for (auto _ : state) {
        if (!c.prior()) {
            need(c.last());
        }
    }
}

void floorStepPrior(benchmark::State& state) {
    RawDb db(freshCopy(state.range(0), "read") / "MERRIVAN.DB");
    RawCursor c{db, {}};
    ReadAhead behind{c, false, {}};
    c.last();
    for (auto _ : state) {
        if (!behind.step()) {
            c.last();
            behind.restart();
        }
    }
}

void oursStepPlus10(benchmark::State& state) {
    Session s = openSession(freshCopy(state.range(0), "read"));
    Cursor c = openCursor(s);
    const std::int64_t n = c.recordCount();
    for (auto _ : state) {
        // The form's ten-forward: min(p + 10, n); at the end, start again.
        const std::int64_t p = c.recNo();
        if (p == n) {
            need(c.first());
        } else {
            need(c.moveTo(std::min(p + 10, n)));
        }
    }
}

void floorStepPlus10(benchmark::State& state) {
    RawDb db(freshCopy(state.range(0), "read") / "MERRIVAN.DB");
    RawCursor c{db, {}};
    const std::int64_t n = state.range(0);
    std::int64_t p = 1;
    c.first();
    for (auto _ : state) {
        // As the engine's: min(p + 10, n) by one query from here; at the end, start again.
        if (p == n) {
            c.first();
            p = 1;
        } else if (p + 10 <= n) {
            c.next(9);
            p += 10;
        } else {
            c.last();
            p = n;
        }
    }
}

// --- jumps -------------------------------------------------------------------------------------

void oursMoveTo(benchmark::State& state, bool toEnd) {
    Session s = openSession(freshCopy(state.range(0), "read"));
    Cursor c = openCursor(s);
    const std::int64_t n = c.recordCount();
    const std::int64_t target = toEnd ? n : n / 2;
    bool there = false;
    for (auto _ : state) {
        need(c.moveTo(there ? 1 : target));
        there = !there;
    }
}

void floorMoveTo(benchmark::State& state, bool toEnd) {
    RawDb db(freshCopy(state.range(0), "read") / "MERRIVAN.DB");
    RawCursor c{db, {}};
    const std::int64_t n = state.range(0);
    bool there = false;
    for (auto _ : state) {
        if (there) {
            c.first();
        } else if (toEnd) {
            c.last();
        } else {
            c.at(n / 2);
        }
        there = !there;
    }
}

void oursPositionAfterJump(benchmark::State& state) {
    Session s = openSession(freshCopy(state.range(0), "read"));
    Cursor c = openCursor(s);
    const std::string name = companyAt(state.range(0) / 2);
    for (auto _ : state) {
        if (!c.locateFirst("Company Name", name).value()) {
            state.SkipWithError("not found");
        }
        benchmark::DoNotOptimize(c.recNo());
    }
}

void floorPositionAfterJump(benchmark::State& state) {
    RawDb db(freshCopy(state.range(0), "read") / "MERRIVAN.DB");
    RawCursor c{db, {}};
    const std::string name = companyAt(state.range(0) / 2);
    for (auto _ : state) {
        sqlite3_stmt* find = db.stmt(
            select(std::string("WHERE \"Company Name\" = ?1 ORDER BY ") + kKeyList + " LIMIT 1"));
        bindText(find, 1, name);
        c.stepOne(find);
        sqlite3_stmt* count = db.stmt(std::string("SELECT count(*) FROM MERRIVAN WHERE ") +
                                      kKeyTuple + " < (?1, ?2, ?3, ?4)");
        c.bindKey(count);
        sqlite3_step(count);
        benchmark::DoNotOptimize(sqlite3_column_int64(count, 0) + 1);
        sqlite3_reset(count);
    }
}

void oursLocateNoMatch(benchmark::State& state) {
    Session s = openSession(freshCopy(state.range(0), "read"));
    Cursor c = openCursor(s);
    for (auto _ : state) {
        if (c.locateFirst("City", "Nowhere").value()) {
            state.SkipWithError("found");
        }
    }
}

void floorLocateNoMatch(benchmark::State& state) {
    RawDb db(freshCopy(state.range(0), "read") / "MERRIVAN.DB");
    RawCursor c{db, {}};
    for (auto _ : state) {
        sqlite3_stmt* find =
            db.stmt(select(std::string("WHERE \"City\" = ?1 ORDER BY ") + kKeyList + " LIMIT 1"));
        bindText(find, 1, "Nowhere");
        if (c.stepOne(find)) {
            state.SkipWithError("found");
        }
    }
}

// --- the numbering walk ------------------------------------------------------------------------

void resetNumbers(const std::filesystem::path& dir) {
    RawDb db(dir / "MERRIVAN.DB");
    db.exec("UPDATE MERRIVAN SET \"ThisRecNum\" = NULL, \"ModRec\" = NULL");
}

// The report command's walk through the engine, ThisRecNum := 1, 2, ... and ModRec := "N" in key
// order, in one transaction: tables::ContactNumbering, fresh (so it does not know the table is
// numbered already and walks it).
void engineWalk(Session& s) {
    tables::ContactNumbering numbering;
    need(numbering.run(s, [](std::int64_t, std::int64_t) {}));
}

// The first walk over a table whose records are not numbered yet: every record is written. Ours
// and the floor take turns within each iteration (runInterleaved), each on its own copy.
void pairWalkFirst(benchmark::State& state) {
    const auto oursDir = freshCopy(state.range(0), "walk");
    const auto floorDir = freshCopy(state.range(0), "walk-floor");
    std::optional<Session> session;
    std::optional<Cursor> form;
    std::optional<RawDb> raw;
    const PairSide ours{[&] {
                            form.reset();
                            session.reset();
                            resetNumbers(oursDir);
                            session.emplace(openSession(oursDir));
                            // The walk runs in the desktop's session, on the table the main form
                            // has open: opened and checked (the check of the whole file at its
                            // opening is not the walk's), its records counted for the record
                            // counter; and the session has written before (the report dialog's
                            // answers), so its first commit's start-up of the session file is
                            // not the walk's either.
                            form.emplace(openCursor(*session));
                            benchmark::DoNotOptimize(form->recordCount());
                            auto before = session->transaction();
                            need(before.status());
                            need(before->commit());
                        },
                        [&] { engineWalk(*session); }};
    const PairSide floor{[&] {
                             raw.reset();
                             resetNumbers(floorDir);
                             raw.emplace(floorDir / "MERRIVAN.DB");
                         },
                         [&] { floorWalk(*raw, false); }};
    runInterleaved(state, ours, floor);
    state.counters["peak_MB"] = peakMb();
}

void oursWalkRepeat(benchmark::State& state) {
    const auto dir = freshCopy(state.range(0), "walk");
    Session s = openSession(dir);
    engineWalk(s);
    for (auto _ : state) {
        engineWalk(s);
    }
    state.counters["peak_MB"] = peakMb();
}

void floorWalkRepeat(benchmark::State& state) {
    const auto dir = freshCopy(state.range(0), "walk");
    RawDb db(dir / "MERRIVAN.DB");
    floorWalk(db, false);
    for (auto _ : state) {
        floorWalk(db, true);
    }
}

// --- the report query and its sort --------------------------------------------------------------

// "All by Date" for 1993, sorted on Zip and then Company Name.
using merrivan::tables::kReportQuery;

void oursQueryAndSort(benchmark::State& state) {
    const auto dir = freshCopy(state.range(0), "report");
    Session s = openSession(dir);
    const qbe::Variables vars = {{"PH", ""},    {"FAX", ""},   {"ADDR", ""},
                                 {"CDATE", ""}, {"FDATE", ""}, {"DATE", ">=1/1/93,<=12/31/93"}};
    for (auto _ : state) {
        // The report command's steps 8 and 9 as one batch.
        auto tx = s.transaction();
        need(tx.status());
        auto rows = qbe::run(s, kReportQuery, vars, "MVREPORT.DB");
        need(rows.status());
        need(s.sort("MVREPORT", {"Zip", "Company Name"}));
        need(tx->commit());
        state.counters["rows"] = static_cast<double>(rows.value());
    }
}

void floorQueryAndSort(benchmark::State& state, bool fused) {
    const auto dir = freshCopy(state.range(0), "report");
    RawDb db(dir / "MERRIVAN.DB");
    {
        // The answer file as the engine makes it.
        Session s = openSession(dir);
        need(
            qbe::run(
                s, kReportQuery,
                {{"PH", ""}, {"FAX", ""}, {"ADDR", ""}, {"CDATE", ""}, {"FDATE", ""}, {"DATE", ""}},
                "MVREPORT.DB")
                .status());
    }
    FloorReportQuery query(db, dir);
    for (auto _ : state) {
        query.run(fused);
    }
}

// --- the print command's selection ------------------------------------------------------------

// The range print of the middle half of a numbered table (ThisRecNum from n/4 to 3n/4) into the
// answer table, as the print command runs it: the fifteen printed fields, From and To bound.
std::filesystem::path printSetup(std::int64_t n) {
    const auto dir = freshCopy(n, "print");
    Session s = openSession(dir);
    engineWalk(s);
    return dir;
}

qbe::Variables printRange(std::int64_t n) {
    return {{"FR", std::to_string(n / 4)}, {"T", std::to_string(3 * n / 4)}};
}

void oursPrintSelection(benchmark::State& state) {
    const auto dir = printSetup(state.range(0));
    Session s = openSession(dir);
    const std::string query = forms::selectionQuery("MERRIVAN.DB", ">=~FR,<=~T");
    for (auto _ : state) {
        auto rows = qbe::run(s, query, printRange(state.range(0)), ":PRIV:ANSWER.DB");
        need(rows.status());
        state.counters["rows"] = static_cast<double>(rows.value());
    }
}

void floorPrintSelection(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    const auto dir = printSetup(n);
    const std::string query = forms::selectionQuery("MERRIVAN.DB", ">=~FR,<=~T");
    {
        // The answer file as the engine makes it.
        Session s = openSession(dir);
        need(qbe::run(s, query, printRange(n), ":PRIV:ANSWER.DB").status());
    }
    RawDb db(dir / "MERRIVAN.DB");
    db.exec("ATTACH DATABASE '" + (dir / "ANSWER.DB").string() + "' AS a");
    db.exec("PRAGMA a.journal_mode=DELETE; PRAGMA a.synchronous=FULL");
    std::string ddl;
    {
        sqlite3_stmt* st = db.stmt("SELECT sql FROM a.sqlite_schema WHERE name = 'ANSWER'");
        sqlite3_step(st);
        ddl = columnText(st, 0);
        sqlite3_reset(st);
        ddl.replace(ddl.find("\"ANSWER\""), 8, "a.\"ANSWER\"");
    }
    const std::string columns =
        "\"Company Name\", \"Phone Number\", \"Fax Number\", \"Type of Job\", \"Address Line 1\", "
        "\"Address Line 2\", \"City\", \"State\", \"Zip\", \"Contact Name\", \"Contact Date\", "
        "\"Follow Up Date\", \"Response\", \"Input Date\", \"ThisRecNum\"";
    sqlite3_stmt* insert =
        db.stmt("INSERT INTO a.\"ANSWER\" SELECT DISTINCT " + nullIfBlank(columns) +
                " FROM MERRIVAN WHERE NULLIF(\"ThisRecNum\", '') >= ?1 AND "
                "NULLIF(\"ThisRecNum\", '') <= ?2 ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, "
                "10, 11, 12, 13, 14, 15");
    for (auto _ : state) {
        db.exec("BEGIN IMMEDIATE");
        db.exec("DROP TABLE a.\"ANSWER\"");
        db.exec(ddl);
        sqlite3_bind_double(insert, 1, static_cast<double>(n / 4));
        sqlite3_bind_double(insert, 2, static_cast<double>(3 * n / 4));
        sqlite3_step(insert);
        sqlite3_reset(insert);
        db.exec("COMMIT");
    }
}

// --- the report browser's write-back ------------------------------------------------------------

// A numbered contact table and a report table holding every hundredth record, marked changed.
std::filesystem::path writeBackSetup(std::int64_t n) {
    const auto dir = freshCopy(n, "writeback");
    Session s = openSession(dir);
    engineWalk(s);
    need(qbe::run(
             s,
             "QUERY\nMERRIVAN.DB | " + std::string(kAllColumns).substr(0, 0) +
                 "Company Name | Phone Number | Type of Job | Fax Number | Address Line 1 | "
                 "Address Line 2 | City | State | Zip | Contact Name | Contact Date | Follow Up "
                 "Date | ModRec | Input Date | ThisRecNum | Response |\n | Check | Check | Check "
                 "| Check | Check | Check | Check | Check | Check | Check | Check | Check | "
                 "Check | Check | Check | Check |\nENDQUERY",
             {}, "MVREPORT.DB")
             .status());
    RawDb db(dir / "MVREPORT.DB");
    db.exec("DELETE FROM MVREPORT WHERE CAST(\"ThisRecNum\" AS INTEGER) % 100 != 0");
    db.exec("UPDATE MVREPORT SET \"ModRec\" = 'Y'");
    return dir;
}

void changeReport(const std::filesystem::path& dir, std::int64_t round) {
    RawDb db(dir / "MVREPORT.DB");
    db.exec("UPDATE MVREPORT SET \"Response\" = 'Second interview " + std::to_string(round) + "'");
}

void oursWriteBack(benchmark::State& state) {
    const auto dir = writeBackSetup(state.range(0));
    std::int64_t round = 0;
    Session s = openSession(dir);
    for (auto _ : state) {
        state.PauseTiming();
        changeReport(dir, ++round);
        state.ResumeTiming();
        // The report browser's Return, as its handler does it.
        auto tx = s.transaction();
        need(tx.status());
        Cursor report = openCursor(s, "MVREPORT");
        Cursor contact = openCursor(s, "MERRIVAN");
        need(contact.edit());
        for (std::int64_t i = 1; i <= report.recordCount(); ++i) {
            if (report.text("ModRec").value() == "Y") {
                auto found =
                    contact.locateFirstValue("ThisRecNum", report.value("ThisRecNum").value());
                if (found.value()) {
                    need(contact.copyRecordFrom(report));
                }
            }
            (void)report.next();
        }
        need(std::move(contact).close());
        need(std::move(report).close());
        need(tx->commit());
    }
}

void floorWriteBackRun(benchmark::State& state) {
    const auto dir = writeBackSetup(state.range(0));
    std::int64_t round = 0;
    RawDb db(dir / "MERRIVAN.DB");
    db.exec("ATTACH DATABASE '" + (dir / "MVREPORT.DB").string() + "' AS r");
    for (auto _ : state) {
        state.PauseTiming();
        changeReport(dir, ++round);
        state.ResumeTiming();
        floorWriteBack(db);
    }
}

// --- opening a table ---------------------------------------------------------------------------
// The engine checks a table file (SQLite's whole check) before it is first written, on a thread
// of its own beside the first reading, once per state of the file in the program; "ours" is a
// fresh session opening a cursor on MERRIVAN.DB, reading its first record and taking the check's
// answer. Each iteration first changes the file's header (its user_version, untimed), so that the
// check runs again. The floor is SQLite's own PRAGMA integrity_check on the same file and the
// same first record; the floor-only "open_quick_check" and "open_unchecked" show what opening
// costs with SQLite's quick check and without any check.

void oursOpenChecked(benchmark::State& state) {
    const auto dir = freshCopy(state.range(0), "open");
    std::int64_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            RawDb db(dir / "MERRIVAN.DB");
            db.exec("PRAGMA user_version = " + std::to_string(++round));
        }
        state.ResumeTiming();
        Session s = openSession(dir);
        Cursor c = openCursor(s);
        benchmark::DoNotOptimize(c.text("Company Name").value());
        std::optional<Status> answer;
        while (!(answer = s.wholeCheckAnswer("MERRIVAN"))) {
            std::this_thread::yield();
        }
        if (!*answer) {
            state.SkipWithError("the file is damaged");
        }
    }
}

// The same opening when the file's bytes are those of a whole check that passed before: the check
// stamp (made by one untimed opening first) stands in for the check, and the engine hashes the
// file instead. Against the floor-only "open_unchecked" this is the hash's cost.
void oursOpenStamped(benchmark::State& state) {
    const auto dir = freshCopy(state.range(0), "open-stamped");
    const auto stamps = dir / "stamps";
    auto open = [&] {
        db::SessionPaths paths{dir, dir};
        paths.checkStamps = stamps;
        auto s = Session::open(paths);
        if (!s) {
            throw std::runtime_error(s.status().message());
        }
        Cursor c = openCursor(s.value());
        benchmark::DoNotOptimize(c.text("Company Name").value());
        // The check (here: the stamp) runs beside the reading; its answer is part of the open.
        std::optional<Status> answer;
        while (!(answer = s->wholeCheckAnswer("MERRIVAN"))) {
            std::this_thread::yield();
        }
        if (!*answer) {
            throw std::runtime_error(answer->message());
        }
    };
    open();
    if (std::filesystem::is_empty(stamps)) {
        state.SkipWithError("the first opening left no check stamp");
        return;
    }
    for (auto _ : state) {
        // The program remembers the answer for a state of the file it checked (check_once.h): a
        // new time of change, untimed, makes the file another state with the same bytes, so that
        // the stamp is what answers.
        state.PauseTiming();
        std::filesystem::last_write_time(dir / "MERRIVAN.DB",
                                         std::filesystem::file_time_type::clock::now());
        state.ResumeTiming();
        open();
    }
}

// check: nullptr (no check), "quick_check" or "integrity_check".
void floorOpen(benchmark::State& state, const char* check) {
    const auto file = freshCopy(state.range(0), "open") / "MERRIVAN.DB";
    for (auto _ : state) {
        RawDb db(file);
        if (check) {
            sqlite3_stmt* quick = db.stmt(std::string("PRAGMA ") + check + "(1)");
            if (sqlite3_step(quick) != SQLITE_ROW ||
                std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(quick, 0)), "ok") !=
                    0) {
                state.SkipWithError("the file is damaged");
            }
            sqlite3_reset(quick);
        }
        sqlite3_stmt* first = db.stmt(select(std::string("ORDER BY ") + kKeyList + " LIMIT 1"));
        if (sqlite3_step(first) != SQLITE_ROW) {
            state.SkipWithError("no first record");
        }
        sqlite3_reset(first);
    }
}

// --- registration --------------------------------------------------------------------------------

struct Entry {
    const char* op;
    std::function<void(benchmark::State&)> ours;
    std::function<void(benchmark::State&)> floor;
    bool batch;  // one long run per iteration: few iterations
    // Instead of ours and floor: both in turn in one benchmark ("pair/<op>", runInterleaved).
    std::function<void(benchmark::State&)> pair = nullptr;
};

void registerAll(const std::vector<std::int64_t>& sizes) {
    const std::vector<Entry> entries = {
        {"step_next", oursStepNext, floorStepNext, false},
        {"step_prior", oursStepPrior, floorStepPrior, false},
        {"step_plus10", oursStepPlus10, floorStepPlus10, false},
        {"move_to_middle", [](auto& s) { oursMoveTo(s, false); },
         [](auto& s) { floorMoveTo(s, false); }, false},
        {"move_to_end", [](auto& s) { oursMoveTo(s, true); }, [](auto& s) { floorMoveTo(s, true); },
         false},
        {"position_after_jump", oursPositionAfterJump, floorPositionAfterJump, false},
        {"locate_no_match", oursLocateNoMatch, floorLocateNoMatch, false},
        {"walk_first", nullptr, nullptr, true, pairWalkFirst},
        {"walk_repeat", oursWalkRepeat, floorWalkRepeat, true},
        {"query_and_sort", oursQueryAndSort, [](auto& s) { floorQueryAndSort(s, false); }, true},
        {"query_sorted_at_once", nullptr, [](auto& s) { floorQueryAndSort(s, true); }, true},
        {"write_back_1pct", oursWriteBack, floorWriteBackRun, true},
        {"open_checked", oursOpenChecked, [](auto& s) { floorOpen(s, "integrity_check"); }, true},
        {"open_quick_check", nullptr, [](auto& s) { floorOpen(s, "quick_check"); }, true},
        {"open_stamped", oursOpenStamped, [](auto& s) { floorOpen(s, nullptr); }, true},
        {"open_unchecked", nullptr, [](auto& s) { floorOpen(s, nullptr); }, true},
        {"print_selection", oursPrintSelection, floorPrintSelection, true},
    };
    for (const Entry& e : entries) {
        for (std::int64_t n : sizes) {
            const int iterations = !e.batch       ? 0
                                   : n >= 1000000 ? 1
                                   : n >= 100000  ? 2
                                   : n >= 10000   ? 5
                                                  : 20;
            if (e.pair) {
                auto* b =
                    benchmark::RegisterBenchmark((std::string("pair/") + e.op).c_str(), e.pair);
                b->Arg(n)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(iterations);
                continue;
            }
            for (int side = 0; side < 2; ++side) {
                const auto& fn = side == 0 ? e.ours : e.floor;
                if (!fn) {
                    continue;
                }
                auto* b = benchmark::RegisterBenchmark(
                    (std::string(side == 0 ? "ours/" : "floor/") + e.op).c_str(), fn);
                b->Arg(n)->Unit(benchmark::kMicrosecond)->UseRealTime();
                if (iterations > 0) {
                    b->Iterations(iterations);
                } else if (n >= 100000) {
                    b->MinTime(0.3);
                }
            }
        }
    }
}

}  // namespace
}  // namespace merrivan::bench

int main(int argc, char** argv) {
    return merrivan::bench::runPairedBenchmarks(argc, argv, {1000, 10000, 100000, 1000000},
                                                merrivan::bench::registerAll);
}
