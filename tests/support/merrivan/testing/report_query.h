#pragma once
// A report-shaped query by example over the contact table: every field checked, with the
// variables a report view fills (~PH, ~FAX, ~ADDR, ~CDATE, ~FDATE, ~DATE). The table tests run it
// through the report round trip and the engine's benchmark times it; one text serves both.

namespace merrivan::testing {

inline const char* const kReportQuery =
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

}  // namespace merrivan::testing
