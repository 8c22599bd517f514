#pragma once
// The records of a table, through a cursor of the table engine, for a report.

#include <memory>
#include <string>

#include "merrivan/db/session.h"
#include "merrivan/report/record_source.h"

namespace merrivan::report {

// Opens a cursor on `tableName` (":PRIV:ANSWER.DB") in `session`. Errors as the engine's
// (kNotFound "ANSWER.DB does not exist.", kNotATable ...).
Result<std::unique_ptr<RecordSource>> openTableRecords(db::Session& session,
                                                       const std::string& tableName);

}  // namespace merrivan::report
