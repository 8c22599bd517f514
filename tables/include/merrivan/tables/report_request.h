#pragma once
// SUMUPBOX.DB, the report dialog's table: every opening of the dialog puts a fresh first record
// in front of the older ones (which are never read again), OK writes the request into it, and
// the report command, and the report browser's print, read it.

#include <string>

#include "merrivan/db/field_type.h"
#include "merrivan/db/session.h"
#include "merrivan/status.h"

namespace merrivan::tables {

// What the report dialog asked for (the first record of SUMUPBOX.DB).
struct ReportRequest {
    int which = 0;      // "Which" S: the report code 1..30
    std::string start;  // "StartDate" D, as text ("3/1/1993"); "" blank
    std::string end;    // "EndDate" D, as text
    int sortHow = 1;    // "SortHow" S: the sort code 1..6
    friend bool operator==(const ReportRequest&, const ReportRequest&) = default;
};

// SUMUPBOX.DB: "Which" S, "StartDate" D, "EndDate" D, "SortHow" S, no key.
db::TableDef sumUpBoxTable();

// Puts a fresh blank first record in front of the older ones. Errors: the engine's.
Status addReportRequest(db::Session& session);

// The first record's request; a code that is blank (or not there) reads 0, a date "". Errors:
// the engine's, when the table does not open.
Result<ReportRequest> readReportRequest(db::Session& session);

// Writes `request` into the first record: the codes as short integers, the dates as typed text
// (a date the field refuses is the engine's kInvalidValue naming it, and then nothing is
// written). Errors: the engine's, also when the table holds no record.
Status writeReportRequest(db::Session& session, const ReportRequest& request);

}  // namespace merrivan::tables
