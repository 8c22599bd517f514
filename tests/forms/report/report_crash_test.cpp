// Crash trials of the report's two batches. A child process runs one batch after another over the
// same tables and is killed (SIGKILL) at a random moment; the tables it leaves must hold what one
// whole batch left, never part of one:
//   - the write-back of the report browser: every contact record carries the response of the
//     same write-back (each round gives every report record a new response first);
//   - the Report command's walk, query and sort: the contact records are all numbered or (after
//     a round's reset of the numbers) none is, and MVREPORT.DB is exactly one view's answer, in
//     that view's order.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "merrivan/db/cursor.h"
#include "merrivan/db/session.h"
#include "merrivan/db/transaction.h"
#include "merrivan/forms/report_browser.h"
#include "merrivan/forms/report_command.h"
#include "merrivan/tables/tables.h"
#include "merrivan/testing/open_cursor.h"
#include "merrivan/testing/temp_dir.h"

namespace merrivan::forms {
namespace {

namespace fs = std::filesystem;
using merrivan::testing::TempDir;

constexpr int kContacts = 600;

// Two views that differ in rows and in order: every contact by Company Name, and the contacts
// with an address by Zip (which runs against the names).
const ReportRequest kAll{21, "", "", 1};
const ReportRequest kAddressesByZip{1, "", "", 4};

db::Session openSession(const fs::path& dir) {
    auto s = db::Session::open({dir, dir});
    EXPECT_TRUE(s.isOk()) << s.status().message();
    return std::move(s.value());
}

void createContacts(const fs::path& dir) {
    db::Session session = openSession(dir);
    ASSERT_TRUE(tables::createContactTableIfMissing(session).isOk());
    auto tx = session.transaction();
    ASSERT_TRUE(tx.isOk());
    db::Cursor c = merrivan::testing::openCursor(session, "MERRIVAN");
    ASSERT_TRUE(c.edit().isOk());
    for (int i = 1; i <= kContacts; ++i) {
        char name[32], zip[8];
        std::snprintf(name, sizeof name, "Company %04d", i);
        std::snprintf(zip, sizeof zip, "%05d", 99999 - i);
        ASSERT_TRUE(c.insertRecord().isOk());
        ASSERT_TRUE(c.setText("Company Name", name).isOk());
        ASSERT_TRUE(c.setText("Zip", zip).isOk());
        if (i % 2 == 0) {
            ASSERT_TRUE(c.setText("Address Line 1", "1 Main St").isOk());
        }
        ASSERT_TRUE(c.post().isOk());
    }
    ASSERT_TRUE(std::move(c).close().isOk());
    ASSERT_TRUE(tx->commit().isOk());
}

std::vector<std::string> column(db::Session& session, const char* table, const char* field) {
    std::vector<std::string> out;
    auto opened = session.open(table);
    if (!opened)
        return out;
    db::Cursor& c = opened.value();
    for (std::int64_t i = 1; i <= c.recordCount(); ++i) {
        if (!c.moveTo(i))
            break;
        auto t = c.text(field);
        out.push_back(t ? t.value() : "<" + t.status().message() + ">");
    }
    return out;  // it only read: the cursor closes with nothing to write
}

// Sets the fields of every record of `table` to the texts given, in one transaction.
Status setAll(db::Session& session, const char* table,
              const std::vector<std::pair<const char*, std::string>>& values) {
    auto tx = session.transaction();
    if (!tx)
        return tx.status();
    auto opened = session.open(table);
    if (!opened)
        return opened.status();
    db::Cursor& c = opened.value();
    if (Status s = c.edit(); !s)
        return s;
    for (std::int64_t i = 1; i <= c.recordCount(); ++i) {
        if (Status s = c.moveTo(i); !s)
            return s;
        for (const auto& [field, text] : values)
            if (Status s = c.setText(field, text); !s)
                return s;
        if (Status s = c.post(); !s)
            return s;
    }
    if (Status s = std::move(c).close(); !s)
        return s;
    return tx->commit();
}

// One byte on the trial's pipe: 'r' as a round begins, 'c' as its batch (the part that must be
// all or nothing) begins.
bool say(int progress, char byte) {
    return ::write(progress, &byte, 1) == 1;
}

// Runs `round(session, n, progress)` for n = 1, 2, ... in a child until killed (exit status 1
// when a round fails). A round prepares its tables, says 'c', then runs its batch.
template <typename Round>
[[noreturn]] void keepRunning(const fs::path& dir, int progress, Round round) {
    auto opened = db::Session::open({dir, dir});
    if (!opened)
        ::_exit(1);
    for (int n = 1;; ++n) {
        if (!say(progress, 'r') || !round(opened.value(), n, progress))
            ::_exit(1);
    }
}

// Forks a child running `round`, lets it finish two to four rounds (which tell how long a batch
// takes), kills it at a random moment of the next round's batch, and waits for it. False (with a
// failure) when the child ended by itself.
template <typename Round>
bool killMidway(const fs::path& dir, std::mt19937& random, Round round) {
    using Clock = std::chrono::steady_clock;
    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    EXPECT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        keepRunning(dir, pipeFds[1], round);
    }
    ::close(pipeFds[1]);
    auto next = [&](char expected) {
        char byte = 0;
        return ::read(pipeFds[0], &byte, 1) == 1 && byte == expected;
    };
    const int rounds = std::uniform_int_distribution<int>(2, 4)(random);
    Clock::duration batch{};
    bool running = next('r');
    for (int i = 0; running && i < rounds; ++i) {
        running = next('c');
        const auto began = Clock::now();
        running = running && next('r');
        batch = std::max(batch, Clock::now() - began);
    }
    running = running && next('c');
    const auto spin = batch * std::uniform_real_distribution<double>(0.0, 1.0)(random);
    for (auto until = Clock::now() + spin; Clock::now() < until;) {
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFds[0]);
    EXPECT_TRUE(running && WIFSIGNALED(status)) << "the child ended by itself, status " << status;
    return WIFSIGNALED(status);
}

TEST(ReportCrashTrial, AKilledWriteBackLeavesTheContactsAsOneWholeWriteBackLeftThem) {
    TempDir root;
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    createContacts(root.path());
    {
        db::Session session = openSession(root.path());
        ReportProduction production;
        auto rows = production.produce(session, kAll);
        ASSERT_TRUE(rows.isOk()) << rows.status().message();
        ASSERT_EQ(rows.value(), kContacts);
        ASSERT_TRUE(setAll(session, "MVREPORT", {{"ModRec", "Y"}}).isOk());
    }
    // Each round: every report record gets the response "Round n", then the write-back.
    auto round = [](db::Session& session, int n, int progress) {
        if (!setAll(session, "MVREPORT", {{"Response", "Round " + std::to_string(n)}}))
            return false;
        return say(progress, 'c') && writeBackReport(session).problems.empty();
    };
    std::set<std::string> seen;
    for (int trial = 0; trial < 12; ++trial) {
        ASSERT_TRUE(killMidway(root.path(), random, round));
        db::Session session = openSession(root.path());
        const auto responses = column(session, "MERRIVAN", "Response");
        ASSERT_EQ(responses.size(), static_cast<size_t>(kContacts));
        const std::set<std::string> distinct(responses.begin(), responses.end());
        EXPECT_EQ(distinct.size(), 1u) << "a write-back was left half done, trial " << trial << ": "
                                       << *distinct.begin() << " … " << *distinct.rbegin();
        seen.insert(*distinct.begin());
        EXPECT_EQ(column(session, "MERRIVAN", "Company Name").front(), "Company 0001");
    }
    EXPECT_FALSE(seen.count(""));  // every trial let at least one write-back finish
}

TEST(ReportCrashTrial, AKilledReportLeavesTheNumbersAndTheAnswerOfOneWholeReport) {
    TempDir root;
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    createContacts(root.path());
    // The two answers as the command makes them when nothing interrupts it.
    std::vector<std::string> answerAll, answerAddresses, numbered;
    {
        db::Session session = openSession(root.path());
        ReportProduction production;
        ASSERT_TRUE(production.produce(session, kAddressesByZip).isOk());
        answerAddresses = column(session, "MVREPORT", "Company Name");
        ASSERT_TRUE(production.produce(session, kAll).isOk());
        answerAll = column(session, "MVREPORT", "Company Name");
        numbered = column(session, "MERRIVAN", "ThisRecNum");
        ASSERT_EQ(answerAddresses.size(), static_cast<size_t>(kContacts / 2));
        ASSERT_EQ(answerAddresses.front(), "Company 0600");  // the lowest Zip
        ASSERT_EQ(numbered.back(), std::to_string(kContacts));
    }
    // Each round: the numbers cleared (so that the walk writes every record) and the round's
    // response given to every contact, then one report, the two views in turn. A report that
    // was not one transaction could leave the walk done over an answer of the round before.
    auto round = [](db::Session& session, int n, int progress) {
        if (!setAll(session, "MERRIVAN",
                    {{"ThisRecNum", ""}, {"Response", "Round " + std::to_string(n)}}))
            return false;
        ReportProduction production;
        return say(progress, 'c') &&
               production.produce(session, n % 2 == 0 ? kAll : kAddressesByZip).isOk();
    };
    for (int trial = 0; trial < 12; ++trial) {
        ASSERT_TRUE(killMidway(root.path(), random, round));
        db::Session session = openSession(root.path());
        const auto numbers = column(session, "MERRIVAN", "ThisRecNum");
        const std::set<std::string> distinct(numbers.begin(), numbers.end());
        const bool cleared = distinct.size() == 1 && numbers.front().empty();
        EXPECT_TRUE(numbers == numbered || cleared)
            << "the walk was left half done, trial " << trial;
        const auto answer = column(session, "MVREPORT", "Company Name");
        EXPECT_TRUE(answer == answerAll || answer == answerAddresses)
            << "MVREPORT.DB holds " << answer.size() << " records that are no whole answer, trial "
            << trial;
        if (!cleared) {  // numbered: by the report whose answer stands
            const std::string round = column(session, "MERRIVAN", "Response").front();
            const auto answered = column(session, "MVREPORT", "Response");
            EXPECT_EQ(std::set<std::string>(answered.begin(), answered.end()),
                      std::set<std::string>{round})
                << "the walk of one report stands beside the answer of another, trial " << trial;
        }
    }
}

}  // namespace
}  // namespace merrivan::forms
