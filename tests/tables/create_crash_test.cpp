// Crash trial of the first start: a process that creates the program's tables is killed (SIGKILL)
// at random moments, then every directory it touched must open as a fresh start opens it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>

#include "merrivan/db/cursor.h"
#include "merrivan/db/session.h"
#include "merrivan/tables/search_entries.h"
#include "merrivan/tables/tables.h"
#include "merrivan/testing/temp_dir.h"

namespace merrivan::tables {
namespace {

using merrivan::testing::TempDir;

// What the main form's first opening creates, in its order.
Status firstStart(const std::filesystem::path& dir) {
    auto session = db::Session::open({dir, dir});
    if (!session) {
        return session.status();
    }
    auto contacts = createContactTableIfMissing(session.value());
    if (!contacts) {
        return contacts.status();
    }
    auto seek = createIfMissing(session.value(), kSeekBoxName, seekBoxTable());
    return seek ? Status::ok() : seek.status();
}

// In a child: first starts in fresh directories one after another, one byte on `progress` as
// each begins, until killed.
[[noreturn]] void keepStarting(const std::filesystem::path& root, int progress) {
    for (int i = 0; i < 100000; ++i) {
        const auto dir = root / std::to_string(i);
        std::filesystem::create_directory(dir);
        const char byte = 1;
        if (::write(progress, &byte, 1) != 1 || !firstStart(dir)) {
            ::_exit(1);
        }
    }
    ::_exit(0);
}

TEST(CreateCrashTrial, AKillAtAnyMomentOfTheFirstStartLeavesADirectoryTheNextStartOpens) {
    TempDir root;
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    int cutShort = 0;  // directories where the kill came before the tables were all there
    int directories = 0;
    for (int trial = 0; trial < 30; ++trial) {
        const auto trialDir = root.path() / ("trial" + std::to_string(trial));
        std::filesystem::create_directory(trialDir);
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            keepStarting(trialDir, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        // Let it begin a few starts, then kill it somewhere in the one under way.
        const int starts = std::uniform_int_distribution<int>(1, 3)(random);
        char byte = 0;
        for (int i = 0; i < starts && ::read(pipeFds[0], &byte, 1) == 1; ++i) {
        }
        const auto spin =
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(random));
        for (auto until = std::chrono::steady_clock::now() + spin;
             std::chrono::steady_clock::now() < until;) {
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipeFds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;

        for (const auto& entry : std::filesystem::directory_iterator(trialDir)) {
            const auto& dir = entry.path();
            ++directories;
            if (!std::filesystem::exists(dir / "SEEKBOX.DB")) {
                ++cutShort;
            }
            // The next start: it creates what is missing and works on what is there.
            Status again = firstStart(dir);
            ASSERT_TRUE(again) << dir << ": " << again.message();
            auto session = db::Session::open({dir, dir});
            ASSERT_TRUE(session);
            auto c = session->open(kContactTableName);
            ASSERT_TRUE(c) << dir << ": " << c.status().message();
            ASSERT_TRUE(c->edit());
            ASSERT_TRUE(c->insertRecord());
            ASSERT_TRUE(c->setText("Company Name", "Acme"));
            Status posted = c->post();
            ASSERT_TRUE(posted) << dir << ": " << posted.message();
            EXPECT_EQ(session->describe(kContactTableName).value(), contactTable());
            EXPECT_EQ(session->describe(kSeekBoxName).value(), seekBoxTable());
        }
    }
    // How often the kill landed inside a creation (timing decides; not asserted).
    std::printf("crash trial: %d of %d directories were cut short during creation\n", cutShort,
                directories);
}

}  // namespace
}  // namespace merrivan::tables
