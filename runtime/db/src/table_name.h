#pragma once
// From a table name as the program writes it (":PRIV:ANSWER.DB", "merrivan") to a file.

#include <filesystem>
#include <string>
#include <string_view>

#include "merrivan/db/session.h"
#include "merrivan/status.h"

namespace merrivan::db::detail {

struct TableFile {
    std::filesystem::path path;  // the file; an existing one as spelled on disk
    std::string fileName;        // "MERRIVAN.DB" as on disk (or as it will be created)
    std::string stem;            // "MERRIVAN": the SQL table's name
    bool exists = false;         // a directory entry of that name is present, not zero-length
    // A zero-length file of that name: what an interrupted creation by an older build left. It
    // counts as missing, and creating the table replaces it.
    bool emptyLeftover = false;
};

// Resolves the alias, the optional ".DB" and the case of the name. kInvalidValue for a name that
// can not name a table (empty, a path, "..", an unknown alias).
Result<TableFile> resolveTableName(const SessionPaths& paths, std::string_view name);

}  // namespace merrivan::db::detail
