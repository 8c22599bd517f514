// Writes on a disk that fills (the fault seam under SQLite fails every write to MERRIVAN.DB or to
// its journal with SQLITE_FULL): each refused write says so naming the one file it wrote, while
// other tables are open beside it, and the table stays as it was.

#include <sqlite3.h>

#include "db_fixture.h"
#include "merrivan/testing/sqlite_fault_vfs.h"

namespace merrivan::testing {
namespace {

class FullDisk : public DbTest {
  protected:
    void TearDown() override { SqliteFaultVfs::uninstall(); }
};

TEST_F(FullDisk, ARefusedWriteNamesTheOneFileItWrote) {
    create("MERRIVAN.DB", {{"Company Name", "A60"}, {"City", "A20"}}, 1);
    create("SEEKBOX.DB", {{"Value", "A30"}, {"FieldName", "A30"}});
    insertRows("MERRIVAN.DB", {{"Alpha", "Aa"}, {"Beta", "Bb"}});
    insertRows("SEEKBOX.DB", {{"x", "y"}});
    static std::string full;  // the end of the path whose writes fail; "" while there is room
    SqliteFaultVfs::install("MERRIVAN.DB", [](const std::string& path, sqlite3_int64) {
        const bool hit = !full.empty() && path.size() >= full.size() &&
                         path.compare(path.size() - full.size(), full.size(), full) == 0;
        return hit ? SQLITE_FULL : SQLITE_OK;
    });
    reopenSession();  // its connection opens through the seam
    db::Cursor seek = open("SEEKBOX.DB");
    db::Cursor c = open("MERRIVAN.DB");
    ASSERT_TRUE(c.edit());
    const std::string noRoom = "There is no room left on the disk for MERRIVAN.DB.";
    // One try after another while the disk stays full, as a user retries.
    for (const char* where : {"MERRIVAN.DB-journal", "MERRIVAN.DB"}) {
        full = where;
        for (const char* what : {"change", "add", "delete", "add"}) {
            SCOPED_TRACE(std::string(what) + " with " + where + " full");
            Status written;
            if (std::string(what) == "change") {
                ASSERT_TRUE(c.setText("City", "Zz"));
                written = c.post();
            } else if (std::string(what) == "add") {
                ASSERT_TRUE(c.insertRecord());
                ASSERT_TRUE(c.setText("Company Name", "Gamma"));
                written = c.post();
            } else {
                written = c.deleteRecord();
            }
            EXPECT_EQ(written.code(), ErrorCode::kIo);
            EXPECT_EQ(written.message(), noRoom);
            c.cancelEdits();
        }
        full.clear();
        EXPECT_EQ(column("MERRIVAN.DB", "Company Name"), "Alpha|Beta");
        EXPECT_EQ(column("MERRIVAN.DB", "City"), "Aa|Bb");
    }
    // With room again, the same change goes in.
    ASSERT_TRUE(c.first());
    ASSERT_TRUE(c.setText("City", "Zz"));
    EXPECT_TRUE(c.post());
    EXPECT_EQ(column("MERRIVAN.DB", "City"), "Zz|Bb");
}

}  // namespace
}  // namespace merrivan::testing
