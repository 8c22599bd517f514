#pragma once
// Imports contacts from CSV into MERRIVAN.DB (created when missing), in one transaction.
//
// The first record names the columns: matched to the contact fields by name without regard to
// case or surrounding spaces, in any order. A column naming no field is reported and ignored; the
// four key fields (Company Name, Phone Number, Type of Job, Fax Number) must all have a column.
// Values are taken as the main form takes typed text: dates as M/D/YYYY, M/D/YY or YYYY-MM-DD,
// text at most as long as its field. A row with fewer values than columns has the rest blank.
//
// A row that cannot go in (a duplicate key, a value its field refuses, more values than columns) is
// reported as "FILE:LINE: what is wrong" and skipped; the rest goes in. A file that cannot be read
// as a whole (empty, not CSV, a key column missing, a column named twice) imports nothing.
// With dryRun everything is checked exactly as for real (duplicates included) and then rolled
// back, and every row that would go in naming an employer the table holds already (letter case,
// spaces and punctuation set aside: tables/company_names.h) is named.

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "merrivan/db/session.h"
#include "merrivan/status.h"

namespace merrivan::cli {

struct ImportReport {
    std::int64_t imported = 0;        // rows that went in (or would, in a dry run)
    std::int64_t duplicates = 0;      // rows skipped for a duplicate key
    std::int64_t invalid = 0;         // rows skipped for a value that does not fit
    std::vector<std::string> notes;   // "FILE:1: column Notes is not a contact field; ignored."
    std::vector<std::string> faults;  // "FILE:LINE: ...", one per skipped row, in file order
    // Dry run: "FILE:LINE: the table already has contacts at "Gamma Co".", in file order.
    std::vector<std::string> knownCompanies;
};

// Whole-file failures are errors whose message is one "FILE:LINE: ..." line; nothing is written.
Result<ImportReport> importContacts(db::Session& session, std::istream& in,
                                    const std::string& fileName, bool dryRun);

}  // namespace merrivan::cli
