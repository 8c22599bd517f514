/*
 * Does the numbering, querying, sorting and writing back of a report directly in SQL, as a
 * baseline to time against. floorWalk numbers the contacts in key order, FloorReportQuery fills
 * the report table, and floorWriteBack carries marked report rows back to the contacts with the
 * same number. The write-back therefore needs the numbers to be in place and the report file
 * attached as "r" on the same connection, which the FloorReportQuery constructor does. Row loops
 * use statements cached in RawDb, so they are reset between uses.
 */
#include "report_floor.h"

#include <sstream>
#include <stdexcept>

namespace merrivan::bench {

std::string nullIfBlank(const std::string& columns) {
    std::string out;
    std::stringstream in(columns);
    std::string c;
    // Splits at each comma, so the list may hold plain column names but no name or expression with
    // a comma inside.
    while (std::getline(in, c, ',')) {
        while (!c.empty() && c.front() == ' ') {
            c.erase(0, 1);
        }
        out += (out.empty() ? "" : ", ") + ("NULLIF(" + c + ", '')");
    }
    return out;
}

void floorWalk(RawDb& db, bool skipUnchanged, bool ownTransaction) {
    // IMMEDIATE takes the write lock now instead of at the first update.
    if (ownTransaction) {
        db.exec("BEGIN IMMEDIATE");
    }
    sqlite3_stmt* scan = db.stmt(std::string("SELECT ") + kKeyList +
                                 ", \"ThisRecNum\", \"ModRec\" FROM MERRIVAN ORDER BY " + kKeyList);
    sqlite3_stmt* update =
        db.stmt(std::string("UPDATE MERRIVAN SET \"ThisRecNum\" = ?1, \"ModRec\" = 'N' WHERE ") +
                kKeyTuple + " = (?2, ?3, ?4, ?5)");
    std::int64_t n = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
        // Counted before the skip test, so skipped rows use up a number too. A third row already
        // holding 3 and "N" is left alone; one holding 3 and "Y" is written again.
        ++n;
        if (skipUnchanged && sqlite3_column_type(scan, 4) != SQLITE_NULL &&
            sqlite3_column_int64(scan, 4) == n && columnText(scan, 5) == "N") {
            continue;
        }
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        sqlite3_reset(update);
        sqlite3_bind_double(update, 1, static_cast<double>(n));
        for (int i = 0; i < 4; ++i) {
            // ?1 is the number, so key column 0 goes to ?2. SQLITE_TRANSIENT makes SQLite copy the
            // text, which belongs to the scan and lasts only until its next step.
            sqlite3_bind_text(update, i + 2,
                              reinterpret_cast<const char*>(sqlite3_column_text(scan, i)),
                              sqlite3_column_bytes(scan, i), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(update) != SQLITE_DONE) {
            throw std::runtime_error("update");
        }
    }
    sqlite3_reset(scan);
    if (ownTransaction) {
        db.exec("COMMIT");
    }
}

FloorReportQuery::FloorReportQuery(RawDb& db, const std::filesystem::path& dir,
                                   bool inputDateIn1993)
    : db_(db) {
    db_.exec("ATTACH DATABASE '" + (dir / "MVREPORT.DB").string() + "' AS r");
    // The "r." prefix aims these at the attached file, giving it the settings RawDb gives the main
    // one.
    db_.exec("PRAGMA r.journal_mode=DELETE; PRAGMA r.synchronous=FULL");
    sqlite3_stmt* s = db_.stmt("SELECT sql FROM r.sqlite_schema WHERE name = 'MVREPORT'");
    sqlite3_step(s);
    ddl_ = columnText(s, 0);
    sqlite3_reset(s);
    // 10 is the length of the name with its quotes. Without the "r." the stored CREATE TABLE would
    // make the table in the main database. The text must contain the quoted name, or replace
    // throws.
    ddl_.replace(ddl_.find("\"MVREPORT\""), 10, "r.\"MVREPORT\"");
    if (inputDateIn1993) {
        where_ =
            " WHERE NULLIF(\"Input Date\", '') >= '1993-01-01' AND "
            "NULLIF(\"Input Date\", '') <= '1993-12-31'";
    }
}

void FloorReportQuery::run(bool fused, bool ownTransaction) {
    if (ownTransaction) {
        db_.exec("BEGIN IMMEDIATE");
    }
    // Dropping and recreating the table starts each run from an empty one with the same
    // definition.
    db_.exec("DROP TABLE r.\"MVREPORT\"");
    db_.exec(ddl_);
    if (fused) {
        // Column 9 is Zip and 1 is Company Name; the others break ties as the two-step sort below
        // does.
        db_.exec("INSERT INTO r.\"MVREPORT\" SELECT DISTINCT " + nullIfBlank(kAllColumns) +
                 " FROM MERRIVAN" + where_ +
                 " ORDER BY 9, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16");
    } else {
        db_.exec("INSERT INTO r.\"MVREPORT\" SELECT DISTINCT " + nullIfBlank(kAllColumns) +
                 " FROM MERRIVAN" + where_ +
                 " ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16");
        // Marks where the unsorted rows end. With three rows, 1 to 3 are unsorted, the sorted
        // copies become 4 to 6, and the delete removes up to 3. For an empty table max() is NULL,
        // read as 0, and nothing is deleted.
        sqlite3_stmt* top = db_.stmt("SELECT max(rowid) FROM r.\"MVREPORT\"");
        sqlite3_step(top);
        const std::int64_t last = sqlite3_column_int64(top, 0);
        sqlite3_reset(top);
        db_.exec(std::string("INSERT INTO r.\"MVREPORT\" SELECT ") + kAllColumns +
                 " FROM r.\"MVREPORT\" ORDER BY NULLIF(\"Zip\", ''), NULLIF(\"Company Name\", "
                 "''), rowid");
        db_.exec("DELETE FROM r.\"MVREPORT\" WHERE rowid <= " + std::to_string(last));
    }
    if (ownTransaction) {
        db_.exec("COMMIT");
    }
}

void floorWriteBack(RawDb& db) {
    db.exec("BEGIN IMMEDIATE");
    sqlite3_stmt* scan = db.stmt(std::string("SELECT ") + kAllColumns +
                                 " FROM r.MVREPORT WHERE \"ModRec\" = 'Y' ORDER BY rowid");
    std::string sets;
    std::stringstream in(kAllColumns);
    std::string c;
    int k = 1;
    while (std::getline(in, c, ',')) {
        while (c.front() == ' ') {
            c.erase(0, 1);
        }
        // Parameters are numbered in the order of kAllColumns, which is also the scan's, so column
        // i binds to i + 1 below.
        sets += (sets.empty() ? "" : ", ") + c + " = ?" + std::to_string(k++);
    }
    sqlite3_stmt* update = db.stmt("UPDATE MERRIVAN SET " + sets + " WHERE \"ThisRecNum\" = ?17");
    while (sqlite3_step(scan) == SQLITE_ROW) {
        sqlite3_reset(update);
        for (int i = 0; i < 16; ++i) {
            // Copies the value with its type, NULL included. ModRec goes along as "Y", so a later
            // floorWalk that skips unchanged rows writes these again.
            sqlite3_bind_value(update, i + 1, sqlite3_column_value(scan, i));
        }
        // Column 14, counted from 0, is ThisRecNum.
        sqlite3_bind_value(update, 17, sqlite3_column_value(scan, 14));
        sqlite3_step(update);
    }
    sqlite3_reset(scan);
    db.exec("COMMIT");
}

}  // namespace merrivan::bench
