#pragma once
// Every contact, in key order, as a spreadsheet workbook (.xlsx, written by libxlsxwriter): one
// sheet "Contacts", the header row of the sixteen field names bold and frozen, dates as dates of
// the sheet (shown YYYY-MM-DD; a year before 1900, which a spreadsheet can not hold, as its ISO
// text), ThisRecNum as a number, and every other value as text, so that a telephone number keeps
// its leading zero or +. Blank values are empty cells.

#include <filesystem>
#include <ostream>

#include "merrivan/db/session.h"
#include "merrivan/status.h"

namespace merrivan::cli {

// Writes the workbook to `out` (binary); the library builds it in a temporary file of
// `scratchDir` first, removed before returning. An engine or library failure is returned.
Status exportContactsXlsx(db::Session& session, std::ostream& out,
                          const std::filesystem::path& scratchDir);

}  // namespace merrivan::cli
