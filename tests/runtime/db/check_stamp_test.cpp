// A check stamp stands for exactly the bytes that passed the whole check: the same bytes are
// proven by it, any other bytes (one changed byte, another size, a stamp that was altered) by the
// whole check, and a file in WAL mode, a journal beside the file or a folder that can not keep a
// stamp is checked whole every time, without an error.

#include "check_stamp.h"

#include <sqlite3.h>

#include <memory>

#include "db_fixture.h"

namespace merrivan::testing {
namespace {

using db::detail::checkUnlessStamped;
using db::detail::Proof;

class CheckStamp : public ::testing::Test {
  protected:
    CheckStamp() {
        // One record whose City is in the table's pages and again in its index's: the index
        // page comes last in the file.
        run("CREATE TABLE T (K VARCHAR(10) NOT NULL DEFAULT '', City VARCHAR(20), "
            "PRIMARY KEY (K)) WITHOUT ROWID;"
            "CREATE INDEX \"T by City\" ON T (City);"
            "INSERT INTO T VALUES ('a', 'Springfield');");
        good_ = readFile(file_);
    }

    void run(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    // What plain SQLite's check of the file says ("ok" when sound).
    std::string sqliteSays(const std::string& check) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        std::string answer;
        sqlite3_exec(
            db, check.c_str(),
            [](void* to, int, char** values, char**) {
                *static_cast<std::string*>(to) = values[0] ? values[0] : "";
                return 0;
            },
            &answer, nullptr);
        sqlite3_close(db);
        return answer;
    }

    // Proves the file sound on a read-only connection of its own; the whole check is SQLite's
    // integrity check, counted in `wholeChecks`.
    Result<Proof> prove(const std::filesystem::path& folder) {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
        std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close_v2);
        Result<Proof> proof = checkUnlessStamped(raw, file_, folder, [&] {
            ++wholeChecks;
            sqlite3_stmt* check = nullptr;
            sqlite3_prepare_v2(raw, "PRAGMA integrity_check(1)", -1, &check, nullptr);
            const bool ok =
                sqlite3_step(check) == SQLITE_ROW &&
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
            sqlite3_finalize(check);
            return ok ? Status::ok() : Status::error(ErrorCode::kDamaged, "damaged");
        });
        EXPECT_TRUE(sqlite3_get_autocommit(raw)) << "a transaction was left open";
        return proof;
    }

    std::vector<std::filesystem::path> stamps() const {
        std::vector<std::filesystem::path> found;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder_.path(), ec)) {
            found.push_back(e.path());
        }
        return found;
    }

    TempDir dir_{"merrivan-stamp"};
    TempDir folder_{"merrivan-stamp-folder"};
    std::filesystem::path file_ = dir_ / "T.DB";
    std::string good_;
    int wholeChecks = 0;
};

TEST_F(CheckStamp, TheBytesThatPassedAreProvenByTheirStampAndOneChangedByteIsCheckedWhole) {
    Result<Proof> first = prove(folder_.path());
    ASSERT_TRUE(first) << first.status().message();
    EXPECT_EQ(first.value(), Proof::kWholeCheck);
    EXPECT_EQ(wholeChecks, 1);
    ASSERT_EQ(stamps().size(), 1u);

    Result<Proof> again = prove(folder_.path());
    ASSERT_TRUE(again) << again.status().message();
    EXPECT_EQ(again.value(), Proof::kStamp);
    EXPECT_EQ(wholeChecks, 1);

    // One byte of the index's copy of the City: the pages still hold together, so only the
    // whole check sees that the index misses the record.
    std::string damaged = good_;
    const std::size_t at = damaged.rfind("Springfield");
    ASSERT_NE(at, std::string::npos);
    damaged[at + 10] = 'e';
    writeFile(file_, damaged);
    ASSERT_EQ(sqliteSays("PRAGMA quick_check"), "ok");
    ASSERT_NE(sqliteSays("PRAGMA integrity_check"), "ok");
    for (int time = 1; time <= 2; ++time) {
        Result<Proof> refused = prove(folder_.path());
        EXPECT_FALSE(refused) << "check " << time;
        EXPECT_EQ(refused.status().code(), ErrorCode::kDamaged);
        EXPECT_EQ(wholeChecks, 1 + time) << "a failed check left a stamp";
    }

    // The stamp is of the bytes, not of the moment: the sound bytes back are proven by it.
    writeFile(file_, good_);
    Result<Proof> restored = prove(folder_.path());
    ASSERT_TRUE(restored) << restored.status().message();
    EXPECT_EQ(restored.value(), Proof::kStamp);
    EXPECT_EQ(stamps().size(), 1u);
}

TEST_F(CheckStamp, AStampThatDoesNotMatchTheFileIsIgnoredAndMadeAfresh) {
    ASSERT_TRUE(prove(folder_.path()));
    ASSERT_EQ(stamps().size(), 1u);
    const std::filesystem::path stamp = stamps()[0];
    const std::string made = readFile(stamp);
    auto changedLine = [&](const std::string& key, const std::string& value) {
        const std::size_t start = made.find("\n" + key + " ") + key.size() + 2;
        return made.substr(0, start) + value + made.substr(made.find('\n', start));
    };
    const std::string hash = made.substr(made.find("xxh3-128 ") + 9, 32);
    std::string otherHash = hash;
    otherHash[31] = otherHash[31] == '0' ? '1' : '0';
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"another hash", changedLine("xxh3-128", otherHash)},
        {"another size", changedLine("size", "4096")},
        {"another SQLite", changedLine("sqlite", "2000-01-01 00:00:00 0000")},
        {"another file", changedLine("file", "/elsewhere/T.DB")},
        {"cut short", made.substr(0, made.size() - 5)},
        {"with more after it", made + "x"},
        {"empty", ""},
        {"another kind of stamp", "Merrivan check stamp 0" + made.substr(made.find('\n'))},
    };
    for (const Case& c : cases) {
        writeFile(stamp, c.text);
        const int before = wholeChecks;
        Result<Proof> proof = prove(folder_.path());
        ASSERT_TRUE(proof) << c.what << ": " << proof.status().message();
        EXPECT_EQ(proof.value(), Proof::kWholeCheck) << c.what;
        EXPECT_EQ(wholeChecks, before + 1) << c.what;
        EXPECT_EQ(readFile(stamp), made) << c.what;
    }
}

TEST_F(CheckStamp, NoShortcutForAFileInWalModeOrWithAJournalBesideOrWithoutAStampFolder) {
    auto checkedWholeTwice = [&](const std::filesystem::path& folder, const char* what) {
        const int before = wholeChecks;
        for (int time = 0; time < 2; ++time) {
            Result<Proof> proof = prove(folder);
            ASSERT_TRUE(proof) << what << ": " << proof.status().message();
            EXPECT_EQ(proof.value(), Proof::kWholeCheck) << what;
        }
        EXPECT_EQ(wholeChecks, before + 2) << what;
    };
    // No folder, or one that can not be made (its parent is a file): no stamp, and no error.
    checkedWholeTwice({}, "no stamp folder");
    writeFile(folder_ / "file", "x");
    checkedWholeTwice(folder_ / "file" / "stamps", "a folder that can not be made");
    EXPECT_EQ(stamps().size(), 1u);  // the file only

    // A journal beside the file (a writer's, or one a killed program left).
    writeFile(dir_ / "T.DB-journal", "");
    checkedWholeTwice(folder_.path(), "a journal beside");
    std::filesystem::remove(dir_ / "T.DB-journal");

    // WAL mode: the file's bytes are not the whole database.
    run("PRAGMA journal_mode = WAL;");
    checkedWholeTwice(folder_.path(), "WAL mode");
    EXPECT_EQ(stamps().size(), 1u);
}

}  // namespace
}  // namespace merrivan::testing
