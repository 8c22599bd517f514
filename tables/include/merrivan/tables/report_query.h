#pragma once
// The report command's query by example over the contact table: every one of the sixteen fields
// checked, in the table's own order (so MVREPORT.DB, the answer, has the contact record's
// structure), with the six variables a report view fills: ~PH (Phone Number), ~FAX (Fax Number),
// ~ADDR (Address Line 1), ~CDATE (Contact Date), ~FDATE (Follow Up Date) and ~DATE (Input Date).
// A variable holding "" leaves its cell with "Check" alone.

#include <string_view>

namespace merrivan::tables {

inline constexpr std::string_view kReportQuery =
    "QUERY\n"
    "MERRIVAN.DB | Company Name | Phone Number | Type of Job |\n"
    "            | Check        | Check ~PH    | Check       |\n"
    "\n"
    "MERRIVAN.DB | Fax Number | Address Line 1 | Address Line 2 |\n"
    "            | Check ~FAX | Check ~ADDR    | Check          |\n"
    "\n"
    "MERRIVAN.DB | City  | State | Zip   | Contact Name |\n"
    "            | Check | Check | Check | Check        |\n"
    "\n"
    "MERRIVAN.DB | Contact Date | Follow Up Date | ModRec |\n"
    "            | Check ~CDATE | Check ~FDATE   | Check  |\n"
    "\n"
    "MERRIVAN.DB | Input Date  | ThisRecNum | Response |\n"
    "            | Check ~DATE | Check      | Check    |\n"
    "ENDQUERY\n";

}  // namespace merrivan::tables
