#pragma once
// Imports contacts into MERRIVAN.DB (created when missing), in one transaction, from the files a
// job seeker has: CSV from a spreadsheet or another program, or the JSON `export` writes.
//
// Reading. The bytes are turned into UTF-8 first (text_encoding.h: UTF-8, UTF-16 with a byte
// order mark, Windows-1252, or ImportOptions::encoding). A file named *.json (any case), or text
// that begins with '[', is JSON (json_records.h); anything else CSV, its separator (comma,
// semicolon or Tab) found from the header line unless given.
//
// Columns. The header names the columns: matched to the contact fields without regard to letter
// case, spaces, '_' and '-' ("company name", "COMPANY_NAME"); `columnMap` names the field of any
// other column (matched the same way). Columns that go to no field are named once in a note and
// not imported. Only Company Name needs a column; a field without one is blank. In JSON the
// members' names are the columns.
//
// Values. Dates as import_dates.h reads them in the order of ImportOptions::dateOrder; other
// values as the main form takes typed text (text at most as long as its field). A row with fewer
// values than columns has the rest blank.
//
// A row that cannot go in (a duplicate key, a value its field refuses, more values than columns)
// is reported as "FILE:LINE: what is wrong" and skipped; the rest goes in together. A file that
// cannot be read as a whole (not text of its encoding, empty, not CSV or JSON, no Company Name
// column, a field named twice, a --map that fits nothing) imports nothing. With dryRun everything
// is checked exactly as for real (duplicates included) and then rolled back, and every row that
// would go in naming an employer the table holds already (letter case, spaces and punctuation set
// aside: tables/company_names.h) is named in `rowNotes`.

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "merrivan/cli/import_dates.h"
#include "merrivan/db/session.h"
#include "merrivan/status.h"

namespace merrivan::cli {

struct ImportOptions {
    // (column, field) pairs from `--map "COLUMN=FIELD"`.
    std::vector<std::pair<std::string, std::string>> columnMap;
    std::optional<char> delimiter;        // found from the header when not given
    std::optional<std::string> encoding;  // found from the bytes when not given
    DateOrder dateOrder = DateOrder::kMonthDayYear;
    bool dryRun = false;
    std::size_t previewRows = 5;  // rows kept in ImportReport::preview
};

struct ImportReport {
    Status status;  // the failure of the whole file ("FILE:LINE: ..."), then nothing is written

    // How the file was read (as far as it got).
    std::string encoding;  // "UTF-8", "Windows-1252", ...
    bool json = false;
    char delimiter = ',';
    DateOrder dateOrder = DateOrder::kMonthDayYear;
    std::vector<std::pair<std::string, std::string>> columns;  // (column, field) in file order
    std::vector<std::string> skippedColumns;                   // in file order

    std::int64_t imported = 0;          // rows that went in (or would, in a dry run)
    std::int64_t duplicates = 0;        // rows skipped for a duplicate key
    std::int64_t invalid = 0;           // rows skipped for a value that does not fit
    std::vector<std::string> notes;     // "FILE:1: ... not imported: ...", about the file
    std::vector<std::string> preview;   // "FILE:LINE: Company Name: Acme; ..." of the first rows
    std::vector<std::string> rowNotes;  // "FILE:LINE: ..." remarks on rows taken, in file order
    std::vector<std::string> faults;    // "FILE:LINE: ...", one per skipped row, in file order
};

// `fileName` names the file in messages; a name ending in .json (any case) means JSON.
ImportReport importContacts(db::Session& session, std::istream& in, const std::string& fileName,
                            const ImportOptions& options);

}  // namespace merrivan::cli
