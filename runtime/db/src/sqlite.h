#pragma once
// The one place runtime/db includes SQLite.
#include <sqlite3.h>
