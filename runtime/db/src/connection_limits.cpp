/*
 * Sets SQLite's per-connection switches on an open handle and leaves a null handle alone.
 */
#include "connection_limits.h"

namespace merrivan::db::detail {

void limitConnection(sqlite3* db, Defensive defensive) {
    if (db == nullptr) {
        return;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    // For kOff the setting is left untouched, not switched off.
    if (defensive == Defensive::kOn) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    }
}

}  // namespace merrivan::db::detail
