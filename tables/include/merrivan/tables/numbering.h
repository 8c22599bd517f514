#pragma once
// The numbering walk over the contact table: every record of MERRIVAN.DB, in key order from the
// first, gets its position in "ThisRecNum" (1, 2, 3, ...) and the mark "N" in "ModRec". Two
// commands walk: the report command before it selects (so the report browser can write each
// changed record back over the contact record it came from), and the print command before it
// prints a range from the main form (so the range is of the positions the counter shows).
//
// A walk that has nothing to renumber costs next to nothing: the object remembers the table's
// mark (db::Session::mark) after its last walk, and when the table has not changed since, no
// record is read. Otherwise every record is read once and only the records whose number or mark
// is not right yet are written. The walk is one transaction (a savepoint inside the caller's):
// after a failure the table is as it was before the walk.
//
// The report command's object lives as long as the main form (forms::ReportProduction holds it),
// so a second report over an unchanged table skips the walk; a range print walks with an object
// of its own each time, and so reads every record.
//
//   tables::ContactNumbering numbering;
//   Status s = numbering.run(session, [&](std::int64_t done, std::int64_t total) { ... });

#include <cstdint>
#include <functional>
#include <optional>

#include "merrivan/db/session.h"
#include "merrivan/status.h"

namespace merrivan::tables {

class ContactNumbering {
  public:
    // Called every few hundred records while a walk reads the table: records done, records in all.
    using Progress = std::function<void(std::int64_t done, std::int64_t total)>;

    // Numbers MERRIVAN.DB. An empty table is not touched. Errors are the engine's (the table
    // missing, held by another program, a record that cannot be written); the walk then leaves
    // the table as it was.
    Status run(db::Session& session, const Progress& progress = {});

    // True when the last run() found the table numbered already and read no record.
    bool lastRunSkipped() const { return skipped_; }

  private:
    std::optional<db::TableMark> numbered_;  // the table's mark right after the last walk
    bool skipped_ = false;
};

}  // namespace merrivan::tables
