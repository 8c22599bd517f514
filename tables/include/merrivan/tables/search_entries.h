#pragma once
// SEEKBOX.DB, the search dialog's table: one record, the last search's value and the field it
// was looked for in. The main form blanks the value when it arrives and when it closes (and names
// Company Name for the first search); the search dialog shows the record and writes what is
// typed; Search and Search Next read it.

#include <string>

#include "merrivan/db/field_type.h"
#include "merrivan/db/session.h"
#include "merrivan/status.h"

namespace merrivan::tables {

struct SearchEntries {
    std::string value;      // "Value" A30: what is looked for
    std::string fieldName;  // "FieldName" A30: the field of the searched table it is looked in
    friend bool operator==(const SearchEntries&, const SearchEntries&) = default;
};

// SEEKBOX.DB: "Value" A30, "FieldName" A30, no key.
db::TableDef seekBoxTable();

// The record's entries; blank ones when the table holds no record (or a field of that name).
// Errors: the engine's, when the table does not open (none there, a damaged file, held by
// another program).
Result<SearchEntries> readSearchEntries(db::Session& session);

// Writes `entries` into the record, adding it when the table holds none: true when it was added
// now. Writing what the record holds writes nothing. Errors: the engine's (the table does not
// open, a value too long for its field, a file that can not be written); then nothing is
// written.
Result<bool> writeSearchEntries(db::Session& session, const SearchEntries& entries);

}  // namespace merrivan::tables
