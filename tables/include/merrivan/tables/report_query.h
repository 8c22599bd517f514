#pragma once
// The report command's query by example over the contact table: every field of the contact
// record checked, in the record's own order (so MVREPORT.DB, the answer, has the contact
// record's structure), with the six variables a report view fills: ~PH (Phone Number), ~FAX
// (Fax Number), ~ADDR (Address Line 1), ~CDATE (Contact Date), ~FDATE (Follow Up Date) and ~DATE
// (Input Date). A variable holding "" leaves its cell with "Check" alone.

#include <string>

namespace merrivan::tables {

// The query text, made from the contact record's fields (contact.h).
std::string reportQueryText();

inline const std::string kReportQuery = reportQueryText();

}  // namespace merrivan::tables
