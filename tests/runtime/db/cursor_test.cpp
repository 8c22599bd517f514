// Cursors on real table files: key order and positions, the record buffer, refusals, locate,
// unkeyed insert-before, several cursors on one table.
#include <gtest/gtest.h>

#include "db_fixture.h"
#include "merrivan/db/cursor.h"
#include "merrivan/db/session.h"
#include "merrivan/db/transaction.h"

namespace merrivan::db {
namespace {

using merrivan::testing::DbTest;

class KeyedTest : public DbTest {
  protected:
    void SetUp() override {
        create("PEOPLE.DB",
               {{"Name", "A20"}, {"City", "A20"}, {"Born", "D"}, {"Score", "N"}, {"Rank", "S"}}, 2);
    }
};

TEST_F(KeyedTest, RecordsKeepAscendingKeyOrderAndPositions) {
    insertRows("PEOPLE",
               {{"Carol", "Rome"}, {"Alice", "Oslo"}, {"Bob", "Paris"}, {"Alice", "Bern"}});
    EXPECT_EQ(column("PEOPLE", "Name"), "Alice|Alice|Bob|Carol");
    EXPECT_EQ(column("PEOPLE", "City"), "Bern|Oslo|Paris|Rome");

    Cursor c = open("people");
    EXPECT_EQ(c.recordCount(), 4);
    EXPECT_EQ(c.recNo(), 1);
    EXPECT_TRUE(c.atFirst());
    EXPECT_FALSE(c.prior());  // stays on the first
    EXPECT_EQ(c.recNo(), 1);
    ASSERT_TRUE(c.moveTo(3));
    EXPECT_EQ(c.text("name").value(), "Bob");
    ASSERT_TRUE(c.last());
    EXPECT_TRUE(c.atLast());
    EXPECT_EQ(c.recNo(), 4);
    Status past = c.next();
    EXPECT_EQ(past.code(), ErrorCode::kNotFound);
    EXPECT_EQ(c.recNo(), 4);
    EXPECT_EQ(c.text("City").value(), "Rome");
    ASSERT_TRUE(c.prior());
    EXPECT_EQ(c.recNo(), 3);
    EXPECT_EQ(c.moveTo(5).code(), ErrorCode::kNotFound);
    EXPECT_EQ(c.moveTo(0).code(), ErrorCode::kNotFound);
    EXPECT_EQ(c.recNo(), 3);
}

TEST_F(KeyedTest, TextKeysOrderAndLocateWithoutRegardToCase) {
    insertRows("PEOPLE", {{"Xylo", "Rome"},
                          {"globex", "Oslo"},
                          {"Acme", "Bern"},
                          {"beta", "Paris"},
                          {"Globex", "Rome"},  // another City: another key
                          {"acme", "Zurich"}});
    EXPECT_EQ(column("PEOPLE", "Name"), "Acme|acme|beta|globex|Globex|Xylo");
    EXPECT_EQ(column("PEOPLE", "City"), "Bern|Zurich|Paris|Oslo|Rome|Rome");

    // Keys that differ only in case are the same key.
    Cursor c = open("PEOPLE");
    ASSERT_TRUE(c.edit());
    ASSERT_TRUE(c.insertRecord());
    ASSERT_TRUE(c.setText("Name", "XYLO"));
    ASSERT_TRUE(c.setText("City", "ROME"));
    EXPECT_EQ(c.post().code(), ErrorCode::kKeyViolation);
    c.cancelEdits();

    // Positions counted, stepped and jumped agree with the index's order.
    ASSERT_TRUE(c.locateFirst("Name", "globex").value());
    EXPECT_EQ(c.recNo(), 4);
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.text("Name").value(), "Globex");
    EXPECT_EQ(c.recNo(), 5);
    ASSERT_TRUE(c.prior());
    ASSERT_TRUE(c.prior());
    EXPECT_EQ(c.text("Name").value(), "beta");
    EXPECT_EQ(c.recNo(), 3);
    ASSERT_TRUE(c.moveTo(6));
    EXPECT_EQ(c.text("Name").value(), "Xylo");
    for (std::int64_t n = 6; n >= 1; --n) {
        EXPECT_EQ(c.recNo(), n);
        (void)c.prior();
    }
    // Locate compares as the key does: "GLOBEX" finds the first globex in key order, the next
    // one the other spelling (the key refused XYLO beside Xylo, so locate finds Xylo for xylo).
    ASSERT_TRUE(c.locateFirst("Name", "GLOBEX").value());
    EXPECT_EQ(c.text("Name").value(), "globex");
    EXPECT_EQ(c.recNo(), 4);
    ASSERT_TRUE(c.locateNext("Name", "GLOBEX").value());
    EXPECT_EQ(c.text("City").value(), "Rome");
    EXPECT_EQ(c.recNo(), 5);
    ASSERT_TRUE(c.locateFirst("Name", "xylo").value());
    EXPECT_EQ(c.recNo(), 6);

    // A key changed only in case is the same record, written in its new spelling.
    ASSERT_TRUE(c.locateFirst("Name", "beta").value());
    ASSERT_TRUE(c.setText("Name", "Beta"));
    ASSERT_TRUE(c.post());
    EXPECT_EQ(c.recNo(), 3);
    EXPECT_EQ(column("PEOPLE", "Name"), "Acme|acme|Beta|globex|Globex|Xylo");
}

TEST_F(KeyedTest, MovesByTenLandWhereTheFormExpects) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 1; i <= 25; ++i) {
        rows.push_back({"N" + std::string(i < 10 ? "0" : "") + std::to_string(i), "x"});
    }
    insertRows("PEOPLE", rows);
    Cursor c = open("PEOPLE");
    struct Step {
        std::int64_t to;
        const char* name;
    };
    // Jumps, short hops forward and back, and steps that cross the read-ahead windows.
    const Step steps[] = {{3, "N03"}, {13, "N13"}, {23, "N23"}, {25, "N25"}, {15, "N15"},
                          {5, "N05"}, {1, "N01"},  {14, "N14"}, {12, "N12"}, {24, "N24"}};
    for (const Step& s : steps) {
        ASSERT_TRUE(c.moveTo(s.to)) << s.to;
        EXPECT_EQ(c.recNo(), s.to);
        EXPECT_EQ(c.text("Name").value(), s.name) << s.to;
    }
    // A walk forward and back keeps the position exact at every step.
    ASSERT_TRUE(c.first());
    for (int i = 2; i <= 25; ++i) {
        ASSERT_TRUE(c.next());
        ASSERT_EQ(c.recNo(), i);
        ASSERT_EQ(c.text("Name").value(), rows[static_cast<std::size_t>(i - 1)][0]);
    }
    for (int i = 24; i >= 1; --i) {
        ASSERT_TRUE(c.prior());
        ASSERT_EQ(c.recNo(), i);
        ASSERT_EQ(c.text("Name").value(), rows[static_cast<std::size_t>(i - 1)][0]);
    }
}

TEST_F(KeyedTest, DuplicateKeysAreRefusedBlankCountingAsAValue) {
    Cursor c = open("PEOPLE");
    ASSERT_TRUE(c.edit());
    ASSERT_TRUE(c.insertRecord());
    ASSERT_TRUE(c.post());  // an all-blank key is a key like any other
    EXPECT_EQ(c.recordCount(), 1);

    ASSERT_TRUE(c.insertRecord());
    ASSERT_TRUE(c.setText("Score", "7"));
    Status dup = c.post();
    EXPECT_EQ(dup.code(), ErrorCode::kKeyViolation);
    EXPECT_EQ(dup.message(),
              "Key violation: a record with the same Name and City already exists in PEOPLE.DB.");
    // The refused record is kept for the caller to correct.
    EXPECT_TRUE(c.isLocked());
    EXPECT_EQ(c.text("Score").value(), "7");
    EXPECT_EQ(c.next().code(), ErrorCode::kKeyViolation);  // leaving posts, and is refused too
    ASSERT_TRUE(c.setText("City", "Oslo"));
    ASSERT_TRUE(c.post());
    EXPECT_EQ(c.recordCount(), 2);
    EXPECT_EQ(c.recNo(), 2);  // ("", "") < ("", "Oslo")

    // Differing in one key field is enough; changing a key to an existing one is refused.
    ASSERT_TRUE(c.insertRecord());
    ASSERT_TRUE(c.setText("Name", "Ann"));
    ASSERT_TRUE(c.post());
    ASSERT_TRUE(c.setText("Name", ""));
    EXPECT_EQ(c.post().code(), ErrorCode::kKeyViolation);
    c.cancelEdits();
    EXPECT_EQ(c.text("Name").value(), "Ann");
    EXPECT_EQ(column("PEOPLE", "Name"), "||Ann");
}

TEST_F(KeyedTest, ARefusedValueWritesNothing) {
    insertRows("PEOPLE", {{"Alice", "Oslo", "3/1/1993", "2.5", "4"}});
    Cursor c = open("PEOPLE");
    ASSERT_TRUE(c.edit());
    struct Case {
        const char* field;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"Name", "A name much longer than twenty", "Name: the text is longer than 20 characters."},
        {"Born", "2/30/1993", "Born: 2/30/1993 is not a valid date."},
        {"Score", "ten", "Score: ten is not a number."},
        {"Rank", "40000", "Rank: 40000 is out of range for a short number (-32768 to 32767)."},
    };
    for (const Case& k : cases) {
        Status s = c.setText(k.field, k.text);
        EXPECT_EQ(s.code(), ErrorCode::kInvalidValue) << k.field;
        EXPECT_EQ(s.message(), k.message);
    }
    EXPECT_FALSE(c.isLocked());
    EXPECT_EQ(c.setText("Nope", "1").code(), ErrorCode::kNotFound);
    ASSERT_TRUE(std::move(c).close());
    Cursor again = open("PEOPLE");
    EXPECT_EQ(again.text("Born").value(), "3/1/1993");
    EXPECT_EQ(again.text("Score").value(), "2.5");
    EXPECT_EQ(again.text("Rank").value(), "4");
}

TEST_F(KeyedTest, WritesNeedEditModeAndARecord) {
    Cursor c = open("PEOPLE");
    EXPECT_EQ(c.insertRecord().code(), ErrorCode::kState);
    ASSERT_TRUE(c.edit());
    EXPECT_EQ(c.setText("Name", "x").code(), ErrorCode::kState);  // empty table, no record
    EXPECT_TRUE(c.isEmpty());
    EXPECT_EQ(c.recNo(), 0);
    EXPECT_EQ(c.first().code(), ErrorCode::kNotFound);
    EXPECT_TRUE(c.value("Name").value().isBlank());
}

TEST_F(KeyedTest, InsertStandsOnTheNewRecordUntilPostedThenAtItsKeyPlace) {
    insertRows("PEOPLE", {{"Bob", "x"}, {"Dan", "x"}});
    Cursor c = open("PEOPLE");
    ASSERT_TRUE(c.edit());
    ASSERT_TRUE(c.last());
    ASSERT_TRUE(c.insertRecord());
    EXPECT_EQ(c.recordCount(), 3);
    EXPECT_EQ(c.recNo(), 2);
    EXPECT_TRUE(c.isLocked());
    ASSERT_TRUE(c.setText("Name", "Abe"));
    ASSERT_TRUE(c.post());
    EXPECT_EQ(c.recNo(), 1);
    EXPECT_FALSE(c.isLocked());
    // Changing the key moves the record and the cursor with it.
    ASSERT_TRUE(c.setText("Name", "Eve"));
    ASSERT_TRUE(c.post());
    EXPECT_EQ(c.recNo(), 3);
    EXPECT_EQ(column("PEOPLE", "Name"), "Bob|Dan|Eve");
    // Cancelling a new record returns to the record it was inserted before.
    ASSERT_TRUE(c.moveTo(2));
    ASSERT_TRUE(c.insertRecord());
    c.cancelEdits();
    EXPECT_EQ(c.recNo(), 2);
    EXPECT_EQ(c.text("Name").value(), "Dan");
    EXPECT_EQ(c.recordCount(), 3);
}

TEST_F(KeyedTest, DeleteStandsOnTheFollowingRecord) {
    insertRows("PEOPLE", {{"A", "x"}, {"B", "x"}, {"C", "x"}});
    Cursor c = open("PEOPLE");
    ASSERT_TRUE(c.edit());
    ASSERT_TRUE(c.moveTo(2));
    ASSERT_TRUE(c.deleteRecord());
    EXPECT_EQ(c.recNo(), 2);
    EXPECT_EQ(c.text("Name").value(), "C");
    ASSERT_TRUE(c.deleteRecord());
    EXPECT_EQ(c.recNo(), 1);
    EXPECT_EQ(c.text("Name").value(), "A");
    ASSERT_TRUE(c.deleteRecord());
    EXPECT_TRUE(c.isEmpty());
    EXPECT_EQ(c.recNo(), 0);
    EXPECT_EQ(c.deleteRecord().code(), ErrorCode::kState);
}

TEST_F(KeyedTest, LocateComparesByTheFieldsType) {
    insertRows("PEOPLE", {{"Alice", "Oslo", "3/1/1993", "5", "1"},
                          {"Bob", "oslo", "", "2.5", "2"},
                          {"Carol", "Oslo", "1993-03-01", "", "3"},
                          {"Dan", "Oslo ", "3/2/1993", "5", "1"}});
    Cursor c = open("PEOPLE");
    struct Case {
        const char* field;
        const char* text;
        std::int64_t first;  // 0: no match
        std::int64_t next;   // the match after the first one, 0: none
    };
    const Case cases[] = {
        {"City", "Oslo", 1, 2},  // letter case ignored, no trimming
        {"city", "OSLO", 1, 2},       {"City", "Oslo ", 4, 0},
        {"Born", "3/1/93", 1, 3},  // typed date forms convert
        {"Born", "1993-03-01", 1, 3}, {"Born", "3/31/1993", 0, 0},
        {"Born", "2/30/1993", 0, 0},  // does not convert: matches nothing
        {"Score", "5", 1, 4},         {"Score", "5.0", 1, 4},
        {"Score", "2.50", 2, 0},      {"Score", "five", 0, 0},
        {"Rank", "1", 1, 4},          {"Rank", "1.5", 0, 0},
        {"Born", "", 2, 0},  // empty text finds a blank field
        {"Score", "", 3, 0},
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(c.moveTo(2));
        auto found = c.locateFirst(k.field, k.text);
        ASSERT_TRUE(found) << found.status().message();
        EXPECT_EQ(found.value(), k.first != 0) << k.field << " " << k.text;
        EXPECT_EQ(c.recNo(), k.first != 0 ? k.first : 2) << k.field << " " << k.text;
        if (k.first != 0) {
            auto again = c.locateNext(k.field, k.text);
            ASSERT_TRUE(again);
            EXPECT_EQ(again.value(), k.next != 0) << k.field << " " << k.text;
            EXPECT_EQ(c.recNo(), k.next != 0 ? k.next : k.first);
        }
    }
    // After a locate the position is counted only when asked; the ends are known without it.
    ASSERT_TRUE(c.locateFirst("Name", "Dan").value());
    EXPECT_TRUE(c.atLast());
    EXPECT_FALSE(c.atFirst());
    ASSERT_TRUE(c.locateFirst("Name", "Alice").value());
    EXPECT_TRUE(c.atFirst());
    ASSERT_TRUE(c.next());
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.recNo(), 3);
    EXPECT_EQ(c.text("Name").value(), "Carol");

    auto unknown = c.locateFirst("Town", "Oslo");
    EXPECT_FALSE(unknown);
    EXPECT_EQ(unknown.status().code(), ErrorCode::kNotFound);
    EXPECT_EQ(unknown.status().message(), "PEOPLE.DB has no field \"Town\".");
}

TEST_F(KeyedTest, SeveralCursorsShareTheCountAndFollowEachOthersChanges) {
    insertRows("PEOPLE", {{"B", "x"}, {"D", "x"}, {"F", "x"}});
    Cursor viewer = open("PEOPLE");
    ASSERT_TRUE(viewer.moveTo(2));  // on D
    Cursor writer = open("PEOPLE");
    ASSERT_TRUE(writer.edit());
    ASSERT_TRUE(writer.insertRecord());
    ASSERT_TRUE(writer.setText("Name", "A"));
    ASSERT_TRUE(writer.post());
    EXPECT_EQ(viewer.recordCount(), 4);
    EXPECT_EQ(viewer.recNo(), 3);  // D moved down one
    EXPECT_EQ(viewer.text("Name").value(), "D");

    // A change of a non-key field shows in the other cursor.
    ASSERT_TRUE(writer.moveTo(3));
    ASSERT_TRUE(writer.setText("Score", "9"));
    ASSERT_TRUE(writer.post());
    EXPECT_EQ(viewer.text("Score").value(), "9");

    // The record under the viewer goes: it stands on the one that followed.
    ASSERT_TRUE(writer.deleteRecord());
    EXPECT_EQ(viewer.recNo(), 3);
    EXPECT_EQ(viewer.text("Name").value(), "F");
    EXPECT_EQ(viewer.recordCount(), 3);

    // attach: the same record and position; copyRecordFrom: field by field by name.
    Cursor tc = Cursor::attachedTo(viewer);
    EXPECT_EQ(tc.recNo(), 3);
    EXPECT_EQ(tc.text("Name").value(), "F");
    EXPECT_TRUE(tc.next().code() == ErrorCode::kNotFound);
}

TEST_F(KeyedTest, AnUnpostedEditSurvivesAnotherCursorsWalkOverItsRecord) {
    // The report command numbers every record while the main form may still hold typing.
    insertRows("PEOPLE", {{"A", "x"}, {"B", "x"}, {"C", "x"}});
    Cursor form = open("PEOPLE");
    ASSERT_TRUE(form.edit());
    ASSERT_TRUE(form.moveTo(2));
    ASSERT_TRUE(form.setText("Born", "3/1/1993"));
    {
        Cursor walk = open("PEOPLE");
        ASSERT_TRUE(walk.edit());
        for (double n = 1; n <= static_cast<double>(walk.recNo()); n += 1) {
            ASSERT_TRUE(walk.setValue("Score", Value(n)));
            (void)walk.next();
        }
        ASSERT_TRUE(std::move(walk).close());
    }
    EXPECT_TRUE(form.isLocked());
    EXPECT_EQ(form.text("Born").value(), "3/1/1993");  // the typing is kept
    EXPECT_EQ(form.text("Score").value(), "2");        // the walk's number shows
    ASSERT_TRUE(form.post());
    EXPECT_EQ(column("PEOPLE", "Born"), "|3/1/1993|");
    EXPECT_EQ(column("PEOPLE", "Score"), "1|2|3");
}

TEST_F(DbTest, CopyRecordGoesFieldByFieldByName) {
    create("A.DB", {{"Name", "A10"}, {"Born", "D"}, {"Extra", "N"}, {"Mark", "A1"}});
    create("B.DB", {{"MARK", "A1"}, {"name", "A5"}, {"Born", "D"}, {"Other", "S"}});
    insertRows("A", {{"Acme", "3/1/1993", "4", "Y"}});
    Cursor a = open("A");
    Cursor b = open("B");
    ASSERT_TRUE(b.edit());
    ASSERT_TRUE(b.insertRecord());
    ASSERT_TRUE(b.setText("Other", "7"));
    ASSERT_TRUE(b.copyRecordFrom(a));
    EXPECT_EQ(b.text("name").value(), "Acme");
    EXPECT_EQ(b.text("Born").value(), "3/1/1993");
    EXPECT_EQ(b.text("Mark").value(), "Y");
    EXPECT_EQ(b.text("Other").value(), "7");  // no counterpart: kept
    ASSERT_TRUE(b.post());

    // A value that does not fit here refuses the whole copy.
    ASSERT_TRUE(a.edit());
    ASSERT_TRUE(a.setText("Name", "Longer one"));
    Status s = b.copyRecordFrom(a);
    EXPECT_EQ(s.code(), ErrorCode::kInvalidValue);
    EXPECT_EQ(s.message(), "name: the text is longer than 5 characters.");
    EXPECT_EQ(b.text("name").value(), "Acme");
}

// Many records at once (an import): each checked as a post checks it, refused alone, written in
// the caller's transaction, and the cursor finds its record again afterwards.
TEST_F(KeyedTest, AppendedRecordsAreCheckedAloneAndGoInWithTheTransaction) {
    insertRows("PEOPLE", {{"Bob", "Paris"}});
    Cursor c = open("PEOPLE");
    auto row = [](const char* name, const char* city, Value born = Value()) {
        return std::vector<Value>{Value(name), Value(city), std::move(born), Value(), Value()};
    };
    // Outside edit mode or a transaction it is refused, and nothing is written.
    EXPECT_EQ(c.appendRecord(row("Ann", "Oslo")).code(), ErrorCode::kState);
    ASSERT_TRUE(c.edit());
    EXPECT_EQ(c.appendRecord(row("Ann", "Oslo")).code(), ErrorCode::kState);
    {
        auto tx = session().transaction();
        ASSERT_TRUE(tx);
        ASSERT_TRUE(c.appendRecord(row("Carol", "Rome", Value(Date(1990, 2, 28)))));
        ASSERT_TRUE(c.appendRecord(row("Ann", "Oslo")));
        Status dup = c.appendRecord(row("BOB", "PARIS"));  // the key, without regard to case
        EXPECT_EQ(dup.code(), ErrorCode::kKeyViolation) << dup.message();
        Status tooLong = c.appendRecord(row("Dan", "A city name longer than twenty"));
        EXPECT_EQ(tooLong.code(), ErrorCode::kInvalidValue) << tooLong.message();
        EXPECT_EQ(c.appendRecord({Value("Eve")}).code(), ErrorCode::kInvalidValue);
        ASSERT_TRUE(c.appendRecord(row("Dan", "Bern")));
        EXPECT_EQ(column("PEOPLE", "Name"), "Ann|Bob|Carol|Dan");
        // The cursor stood on Bob: it still does, at his new place, and counts every record.
        EXPECT_EQ(c.text("Name").value(), "Bob");
        EXPECT_EQ(c.recNo(), 2);
        EXPECT_EQ(c.recordCount(), 4);
        // With unposted changes in the buffer it is refused.
        ASSERT_TRUE(c.setText("City", "Lyon"));
        EXPECT_EQ(c.appendRecord(row("Fay", "Kiel")).code(), ErrorCode::kState);
        c.cancelEdits();
        ASSERT_TRUE(tx->commit());
    }
    EXPECT_EQ(column("PEOPLE", "Born"), "||2/28/1990|");
    {
        auto tx = session().transaction();
        ASSERT_TRUE(tx);
        ASSERT_TRUE(c.appendRecord(row("Gus", "Oslo")));
        tx->rollback();
    }
    EXPECT_EQ(column("PEOPLE", "Name"), "Ann|Bob|Carol|Dan");
    EXPECT_EQ(c.recordCount(), 4);
}

class UnkeyedTest : public DbTest {
  protected:
    void SetUp() override { create("SUMUPBOX.DB", {{"Which", "S"}, {"StartDate", "D"}}); }
};

TEST_F(UnkeyedTest, InsertGoesBeforeTheCurrentRecord) {
    // The report dialog's habit: a new first record at every opening.
    for (int i = 1; i <= 3; ++i) {
        Cursor c = open("sumupbox");
        ASSERT_TRUE(c.edit());
        ASSERT_TRUE(c.insertRecord());
        ASSERT_TRUE(std::move(c).close());
        Cursor w = open("SUMUPBOX");
        ASSERT_TRUE(w.edit());
        ASSERT_TRUE(w.setValue("which", Value(std::int16_t(i))));
        ASSERT_TRUE(std::move(w).close());
    }
    EXPECT_EQ(column("SUMUPBOX", "Which"), "3|2|1");

    // Inserting in the middle, where no gap is left between the row numbers, and at the end.
    Cursor c = open("SUMUPBOX");
    ASSERT_TRUE(c.edit());
    ASSERT_TRUE(c.moveTo(2));
    for (const char* v : {"20", "21", "22"}) {
        ASSERT_TRUE(c.insertRecord());
        EXPECT_EQ(c.recNo(), 2);
        ASSERT_TRUE(c.setText("Which", v));
        ASSERT_TRUE(c.post());
        EXPECT_EQ(c.recNo(), 2);
    }
    ASSERT_TRUE(c.moveTo(1));
    ASSERT_TRUE(c.insertAfterRecord());
    EXPECT_EQ(c.recNo(), 2);
    EXPECT_EQ(c.recordCount(), 7);
    ASSERT_TRUE(c.setText("Which", "30"));
    ASSERT_TRUE(c.post());
    ASSERT_TRUE(c.last());
    ASSERT_TRUE(c.insertAfterRecord());
    ASSERT_TRUE(c.setText("Which", "40"));
    ASSERT_TRUE(c.post());
    EXPECT_EQ(c.recNo(), 8);
    ASSERT_TRUE(std::move(c).close());
    EXPECT_EQ(column("SUMUPBOX", "Which"), "3|30|22|21|20|2|1|40");
}

TEST_F(UnkeyedTest, AppendingIsOnlyForKeyedTables) {
    Cursor c = open("SUMUPBOX");
    ASSERT_TRUE(c.edit());
    auto tx = session().transaction();
    ASSERT_TRUE(tx);
    EXPECT_EQ(c.appendRecord({Value(std::int16_t{1}), Value()}).code(), ErrorCode::kState);
    EXPECT_TRUE(c.isEmpty());
}

TEST_F(UnkeyedTest, SortIsStableAndBlankFirst) {
    create("R.DB", {{"Zip", "A10"}, {"Company Name", "A20"}, {"N", "N"}});
    insertRows("R", {{"200", "Bolt", "1"},
                     {"100", "Zeta", "2"},
                     {"", "Acme", "3"},
                     {"200", "Acme", "4"},
                     {"100", "Zeta", "5"},
                     {"100", "Acme", "6"}});
    ASSERT_TRUE(session().sort("R", {"Zip", "Company Name"}));
    EXPECT_EQ(column("R", "N"), "3|6|2|5|4|1");  // the two equal Zeta records keep their order
    ASSERT_TRUE(session().sort("R.db", {"company name", "Company Name"}));
    EXPECT_EQ(column("R", "N"), "3|6|4|1|2|5");
    Status unknown = session().sort("R", {"Town"});
    EXPECT_EQ(unknown.code(), ErrorCode::kInvalidValue);
    EXPECT_EQ(unknown.message(), "R.DB has no field \"Town\".");
    create("K.DB", {{"K", "A5"}}, 1);
    EXPECT_EQ(session().sort("K", {"K"}).code(), ErrorCode::kState);
    // Text sorts without regard to case; records equal but for case keep their order.
    create("C.DB", {{"Company Name", "A20"}, {"N", "N"}});
    insertRows("C", {{"Xylo", "1"}, {"globex", "2"}, {"", "3"}, {"Acme", "4"}, {"GLOBEX", "5"}});
    ASSERT_TRUE(session().sort("C", {"Company Name"}));
    EXPECT_EQ(column("C", "N"), "3|4|2|5|1");
}

TEST_F(UnkeyedTest, EmptyRemovesEveryRecordAndOpenCursorsFollow) {
    insertRows("SUMUPBOX", {{"1"}, {"2"}});
    Cursor c = open("SUMUPBOX");
    ASSERT_TRUE(c.moveTo(2));
    ASSERT_TRUE(session().empty("SUMUPBOX"));
    EXPECT_TRUE(c.isEmpty());
    EXPECT_EQ(c.recNo(), 0);
    EXPECT_TRUE(session().exists("SUMUPBOX"));
}

}  // namespace
}  // namespace merrivan::db
