#pragma once
// What every connection of the engine runs with: the schema of a file is not trusted (no
// function with side effects and no virtual table may be reached from a view, a trigger or an
// index another program put into a file), no extension can be loaded, and (`defensive`) no SQL
// may write the schema or the pages directly.

#include "sqlite.h"

namespace merrivan::db::detail {

enum class Defensive { kOn, kOff };

// kOff only for a connection that must turn the journal off (a fresh copy under a temporary name).
void limitConnection(sqlite3* db, Defensive defensive = Defensive::kOn);

}  // namespace merrivan::db::detail
