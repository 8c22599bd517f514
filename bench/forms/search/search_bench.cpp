// Search and Search Next through the running main form and search dialog, against the raw-SQLite
// floor of the same search on a copy of the same generated table.
//
//   merrivan_search_bench [--sizes=100000,1000000] [Google Benchmark flags]
//
// "ours/<op>/<n>": the main form open on MERRIVAN.DB on the scripted desktop; Search is a press of
// SearchBtn with Enter queued for the dialog (SEEKBOX.DB holds the value and the field), so it
// runs everything the user's F3 runs: the record on screen written, the dialog opened from its
// form file, the locate from the first record, its record number, the dialog closed, the form
// moved there. Search Next is a press of SrchDotBtn from the first match.
// "floor/<op>/<n>": the same answer in plain SQLite calls: the first matching row in key order
// (after the current key, for Search Next) and its position, which is the number the record
// counter shows and the dialog answers.
//
// The one match lies near the end of the table, Search Next starts at record 10: Company Name is
// the first key field (the locate is an index seek and the position count is the work); Contact
// Name is no key field (the locate reads the table up to the match).
#include <benchmark/benchmark.h>

#include <functional>

#include "contact_data.h"
#include "merrivan/db/cursor.h"
#include "merrivan/db/session.h"
#include "merrivan/form/keys.h"
#include "merrivan/form/runtime.h"
#include "merrivan/form/scripted_desktop.h"
#include "merrivan/forms/application_forms.h"
#include "paired_table.h"
#include "raw_floor.h"

namespace merrivan::bench {
namespace {

namespace fs = std::filesystem;

const char* const kContact = "Robin Hale";

void need(const Status& s) {
    if (!s)
        throw std::runtime_error(s.message());
}

// The match: 5 records before the end. Search Next starts at record 10.
std::int64_t nearEnd(std::int64_t n) {
    return n - 5;
}
constexpr std::int64_t kEarly = 10;

// A copy of the n-record table with kContact as the Contact Name of record n - 5 alone.
fs::path searchCopy(std::int64_t n) {
    const fs::path dir = freshCopy(n, "search");
    RawDb db(dir / "MERRIVAN.DB");
    sqlite3_stmt* s =
        db.stmt("UPDATE MERRIVAN SET \"Contact Name\" = ?1 WHERE \"Company Name\" = ?2");
    bindText(s, 1, kContact);
    bindText(s, 2, companyAt(nearEnd(n)));
    if (sqlite3_step(s) != SQLITE_DONE || sqlite3_changes(db.get()) != 1)
        throw std::runtime_error("update");
    sqlite3_reset(s);
    return dir;
}

// The program as the user runs it: every form module, the form files in an application directory,
// the main form open on the table.
struct App {
    fs::path dir;
    std::optional<db::Session> session;
    form::ScriptedDesktop desk;
    form::ModuleRegistry modules;
    std::unique_ptr<form::Runtime> runtime;
    form::FormHandle main;

    explicit App(std::int64_t n) : dir(searchCopy(n)) {
        const fs::path app = dir / "app";
        fs::create_directories(app);
        for (const char* file :
             {"forms/main/MVMAIN.FDL", "forms/search/SEEKBOX.FDL", "forms/about/MVABOUT.FDL"})
            fs::copy_file(fs::path(MERRIVAN_SOURCE_DIR) / file, app / fs::path(file).filename());
        auto s = db::Session::open({dir, dir});
        need(s.status());
        session.emplace(std::move(s.value()));
        forms::registerApplicationForms(modules);
        runtime = std::make_unique<form::Runtime>(desk, *session, modules, app);
        auto opened = runtime->openForm("mvmain");
        need(opened.status());
        main = opened.value();
    }

    // What the dialog will show: the value and the field to search.
    void seek(const std::string& value, const std::string& field) {
        auto opened = session->open("SEEKBOX");
        need(opened.status());
        db::Cursor& c = opened.value();
        need(c.edit());
        need(c.setText("Value", value));
        need(c.setText("FieldName", field));
        need(std::move(c).close());
    }
};

void oursSearch(benchmark::State& state, const std::string& field) {
    const std::int64_t n = state.range(0);
    App app(n);
    const std::string value = field == "Company Name" ? companyAt(nearEnd(n)) : kContact;
    const std::int64_t expected = nearEnd(n);
    app.seek(value, field);
    auto search = [&] {
        app.desk.key(form::vk::kReturn);  // OK, in the dialog
        need(app.main->pressButton("SearchBtn"));
        if (app.main->recordNumber() != expected)
            state.SkipWithError("not on the match");
    };
    search();  // once untimed, as the floor does: the file's pages in the system's cache
    for (auto _ : state) {
        state.PauseTiming();
        need(app.main->firstRecord());
        state.ResumeTiming();
        search();
    }
}

void oursSearchNext(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    App app(n);
    app.seek(kContact, "Contact Name");
    app.main->vars().set("SRCHSTART", true);  // a Search has run
    need(app.main->moveToRecord(kEarly));
    need(app.main->pressButton("SrchDotBtn"));  // once untimed
    for (auto _ : state) {
        state.PauseTiming();
        need(app.main->moveToRecord(kEarly));
        state.ResumeTiming();
        need(app.main->pressButton("SrchDotBtn"));
        if (app.main->recordNumber() != nearEnd(n))
            state.SkipWithError("not on the match");
    }
}

std::string select(const std::string& rest) {
    return std::string("SELECT ") + kAllColumns + " FROM MERRIVAN " + rest;
}

// The first row from `find` (bound already), and its position in key order.
std::int64_t rowAndPosition(RawDb& db, sqlite3_stmt* find) {
    if (sqlite3_step(find) != SQLITE_ROW) {
        sqlite3_reset(find);
        return 0;
    }
    RawRow row;
    readRow(find, row);
    sqlite3_reset(find);
    sqlite3_stmt* count = db.stmt(std::string("SELECT count(*) FROM MERRIVAN WHERE ") + kKeyTuple +
                                  " < (?1, ?2, ?3, ?4)");
    for (int i = 0; i < 4; ++i) bindText(count, i + 1, row[static_cast<std::size_t>(i)]);
    sqlite3_step(count);
    const std::int64_t pos = sqlite3_column_int64(count, 0) + 1;
    sqlite3_reset(count);
    return pos;
}

void floorSearch(benchmark::State& state, const std::string& field) {
    const std::int64_t n = state.range(0);
    RawDb db(searchCopy(n) / "MERRIVAN.DB");
    const std::string value = field == "Company Name" ? companyAt(nearEnd(n)) : kContact;
    const std::int64_t expected = nearEnd(n);
    const std::string sql =
        select("WHERE \"" + field + "\" = ?1 ORDER BY " + kKeyList + " LIMIT 1");
    auto search = [&] {
        sqlite3_stmt* find = db.stmt(sql);
        bindText(find, 1, value);
        if (rowAndPosition(db, find) != expected)
            state.SkipWithError("not on the match");
    };
    search();  // once untimed
    for (auto _ : state) search();
}

void floorSearchNext(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    RawDb db(searchCopy(n) / "MERRIVAN.DB");
    // The key of the record the form stands on (record 10).
    RawRow current;
    {
        sqlite3_stmt* at =
            db.stmt(select(std::string("ORDER BY ") + kKeyList + " LIMIT 1 OFFSET ?1"));
        sqlite3_bind_int64(at, 1, kEarly - 1);
        sqlite3_step(at);
        readRow(at, current);
        sqlite3_reset(at);
    }
    const std::string sql = select(std::string("WHERE \"Contact Name\" = ?1 AND ") + kKeyTuple +
                                   " > (?2, ?3, ?4, ?5) ORDER BY " + kKeyList + " LIMIT 1");
    auto searchNext = [&] {
        sqlite3_stmt* find = db.stmt(sql);
        bindText(find, 1, kContact);
        for (int i = 0; i < 4; ++i) bindText(find, i + 2, current[static_cast<std::size_t>(i)]);
        if (rowAndPosition(db, find) != nearEnd(n))
            state.SkipWithError("not on the match");
    };
    searchNext();  // once untimed
    for (auto _ : state) searchNext();
}

void registerAll(const std::vector<std::int64_t>& sizes) {
    struct Entry {
        const char* op;
        std::function<void(benchmark::State&)> ours;
        std::function<void(benchmark::State&)> floor;
    };
    const std::vector<Entry> entries = {
        {"search_company", [](auto& s) { oursSearch(s, "Company Name"); },
         [](auto& s) { floorSearch(s, "Company Name"); }},
        {"search_contact", [](auto& s) { oursSearch(s, "Contact Name"); },
         [](auto& s) { floorSearch(s, "Contact Name"); }},
        {"search_next_contact", oursSearchNext, floorSearchNext},
    };
    for (const Entry& e : entries) {
        for (std::int64_t n : sizes) {
            for (int side = 0; side < 2; ++side) {
                auto* b = benchmark::RegisterBenchmark(
                    (std::string(side == 0 ? "ours/" : "floor/") + e.op).c_str(),
                    side == 0 ? e.ours : e.floor);
                b->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
            }
        }
    }
}

}  // namespace
}  // namespace merrivan::bench

int main(int argc, char** argv) {
    return merrivan::bench::runPairedBenchmarks(argc, argv, {100000, 1000000},
                                                merrivan::bench::registerAll);
}
