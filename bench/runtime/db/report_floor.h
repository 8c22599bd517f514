#pragma once
// The raw-SQLite floor of the report work, shared by the engine's benchmark and the Report
// command's: the numbering walk, the report query with its sort, and the write-back, each as
// plain SQLite calls on the same files with the same settings.
#include <filesystem>
#include <string>

#include "raw_floor.h"

namespace merrivan::bench {

// "a, b" -> "NULLIF(a, ''), NULLIF(b, '')": blank text read as no value, as the answer tables
// store it.
std::string nullIfBlank(const std::string& columns);

// ThisRecNum := 1, 2, ... and ModRec := "N" in key order, in one transaction (its own, or the
// caller's when ownTransaction is false); with skipUnchanged only the rows whose number or mark
// is not right yet are written.
void floorWalk(RawDb& db, bool skipUnchanged, bool ownTransaction = true);

// The report query ("All by Date" for 1993 when `inputDateIn1993`, else every record) into
// MVREPORT.DB beside MERRIVAN.DB, then the sort on Zip and Company Name; `dir` must already hold
// an MVREPORT.DB as the engine makes it. `fused` sorts in the query itself (one statement).
class FloorReportQuery {
  public:
    FloorReportQuery(RawDb& db, const std::filesystem::path& dir, bool inputDateIn1993 = true);
    void run(bool fused = false, bool ownTransaction = true);

  private:
    RawDb& db_;
    std::string ddl_;
    std::string where_;
};

// Every MVREPORT.DB row marked "Y" over the MERRIVAN.DB row with the same ThisRecNum, in one
// transaction; MVREPORT.DB is attached as "r".
void floorWriteBack(RawDb& db);

}  // namespace merrivan::bench
