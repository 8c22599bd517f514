#pragma once
// PAPERBOX.DB, the print dialog's table: one record, the choices of the last print. The dialog
// resets them at every opening and writes them through its own fields; the print command reads
// them once the dialog has answered OK.

#include <string>

#include "merrivan/db/field_type.h"
#include "merrivan/db/session.h"
#include "merrivan/db/value.h"
#include "merrivan/status.h"

namespace merrivan::tables {

struct PrintChoices {
    std::string type;   // "Type" A1: "1" all records, "2" a range, "3" the record on screen
    db::Value from;     // "From" N: the range's first record number (blank: none typed)
    db::Value to;       // "To" N: its last
    bool list = false;  // "List" A1 "Y": the list format
};

// PAPERBOX.DB: "From" N, "To" N, "Type" A1, "List" A1, no key.
db::TableDef paperBoxTable();

// The record's choices; blank ones when the table holds no record (or a field of that name).
// Errors: the engine's, when the table does not open.
Result<PrintChoices> readPrintChoices(db::Session& session);

}  // namespace merrivan::tables
