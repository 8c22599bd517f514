#pragma once
// Damage that only SQLite's whole check finds, made in a contact table file: its pages hold
// together, but a record (Globex, ThisRecNum 7) goes in while the table's indexes are hidden
// from the schema, so every index misses it. Reading the table works; the whole check refuses it.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace merrivan::testing {

inline void addARecordTheIndexesMiss(const std::string& contactFile) {
    for (const char* sql :
         {"CREATE TABLE saved AS SELECT * FROM sqlite_schema WHERE type = 'index';"
          "PRAGMA writable_schema = ON; DELETE FROM sqlite_schema WHERE type = 'index';",
          "INSERT INTO MERRIVAN (\"Company Name\", ThisRecNum) VALUES ('Globex', 7);",
          "PRAGMA writable_schema = ON; INSERT INTO sqlite_schema SELECT * FROM saved;"
          "PRAGMA writable_schema = OFF; DROP TABLE saved;"}) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(contactFile.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }
}

}  // namespace merrivan::testing
