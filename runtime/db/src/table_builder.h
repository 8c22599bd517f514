#pragma once
// Creating a table file all or nothing.
//
// The new file is built under a temporary name in the table's own directory by a connection of
// its own (the table, its secondary indexes, committed with a full sync), synced once more, then
// moved to its name without replacing anything that appeared there meanwhile, and the directory
// is synced. A program killed at any moment leaves either no table file or the whole table, never
// an empty or half-made one; at worst a hidden temporary file (".MERRIVAN.DB.new-<pid>-<n>") that
// the next creation of the table removes once its process is gone.

#include <string>
#include <vector>

#include "merrivan/db/field_type.h"
#include "merrivan/status.h"
#include "table_name.h"

namespace merrivan::db::detail {

enum class Published {
    kCreated,      // the file is ours, just put in place
    kAlreadyThere  // another program put a file of that name there first; nothing was changed
};

// Builds `file` with `def` and indexes on `indexedFields`. A zero-length leftover at the name
// (file.emptyLeftover) is replaced. Errors name the file and give the system's reason.
Result<Published> buildTableFile(const TableFile& file, const TableDef& def,
                                 const std::vector<std::string>& indexedFields);

}  // namespace merrivan::db::detail
