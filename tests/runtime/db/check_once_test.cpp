// The whole check of a table file runs once per state of the file in the program: a second
// asker takes the first one's answer, a write makes the file another state, and the day's
// backup's sound copy answers for its unchanged source.
#include "check_once.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <future>
#include <string>

#include "merrivan/db/database_file.h"
#include "merrivan/testing/temp_dir.h"

namespace merrivan::db::detail {
namespace {

class CheckOnce : public ::testing::Test {
  protected:
    void SetUp() override {
        file_ = dir_.path() / "MERRIVAN.DB";
        run("CREATE TABLE MERRIVAN (a); INSERT INTO MERRIVAN VALUES (1);");
    }
    void run(const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }
    // A check that counts its runs and answers `answer`.
    std::function<Status()> counted(Status answer = Status::ok()) {
        return [this, answer] {
            ++runs_;
            return answer;
        };
    }

    merrivan::testing::TempDir dir_;
    std::filesystem::path file_;
    std::atomic<int> runs_ = 0;
};

TEST_F(CheckOnce, TheSameStateIsCheckedOnceAndAWrittenFileAgain) {
    EXPECT_TRUE(checkOnce(file_, counted()));
    EXPECT_TRUE(checkOnce(file_, counted()));
    EXPECT_EQ(runs_, 1);
    run("INSERT INTO MERRIVAN VALUES (2);");
    const Status damaged = Status::error(ErrorCode::kDamaged, "damaged");
    EXPECT_EQ(checkOnce(file_, counted(damaged)).code(), ErrorCode::kDamaged);
    // The damage found is every asker's answer for that state.
    EXPECT_EQ(checkOnce(file_, counted()).code(), ErrorCode::kDamaged);
    EXPECT_EQ(runs_, 2);
    // A busy file gave no answer: the next asker checks.
    run("INSERT INTO MERRIVAN VALUES (3);");
    EXPECT_EQ(checkOnce(file_, counted(Status::error(ErrorCode::kBusy, "held"))).code(),
              ErrorCode::kBusy);
    EXPECT_TRUE(checkOnce(file_, counted()));
    EXPECT_EQ(runs_, 4);
}

TEST_F(CheckOnce, AnAskerWaitsForTheCheckRunningAndTakesItsAnswer) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> started;
    auto first = std::async(std::launch::async, [&] {
        return checkOnce(file_, [&] {
            ++runs_;
            started.set_value();
            released.wait();
            return Status::error(ErrorCode::kDamaged, "damaged");
        });
    });
    started.get_future().wait();
    auto second = std::async(std::launch::async, [&] { return checkOnce(file_, counted()); });
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    release.set_value();
    EXPECT_EQ(second.get().code(), ErrorCode::kDamaged);
    EXPECT_EQ(first.get().code(), ErrorCode::kDamaged);
    EXPECT_EQ(runs_, 1);
}

TEST_F(CheckOnce, TheBackupsSoundCopyAnswersForItsUnchangedSourceOnly) {
    ASSERT_TRUE(copyDatabaseFile(file_, dir_.path() / "copy.DB", 5000, CopyCheck::kMustBeSound));
    EXPECT_TRUE(checkOnce(file_, counted()));
    EXPECT_EQ(runs_, 0);
    // A copy without its check proves nothing; nor does a proof never given.
    run("INSERT INTO MERRIVAN VALUES (2);");
    ASSERT_TRUE(copyDatabaseFile(file_, dir_.path() / "plain.DB"));
    { SourceProof abandoned(file_); }
    EXPECT_TRUE(checkOnce(file_, counted()));
    EXPECT_EQ(runs_, 1);
    // A source written after the proof began is not proved by it.
    run("INSERT INTO MERRIVAN VALUES (3);");
    {
        SourceProof proof(file_);
        run("INSERT INTO MERRIVAN VALUES (4);");
        proof.prove();
    }
    EXPECT_TRUE(checkOnce(file_, counted()));
    EXPECT_EQ(runs_, 2);
}

}  // namespace
}  // namespace merrivan::db::detail
