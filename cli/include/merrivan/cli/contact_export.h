#pragma once
// Every contact, in key order, as CSV (RFC 4180) or JSON: the sixteen fields under their names,
// dates ISO 8601 (YYYY-MM-DD), numbers in their shortest exact form, text as stored (UTF-8).
//
// CSV: a header line of the field names, then one line per contact, every value quoted, quotes
// doubled, lines ended by CR LF; a line break inside a value stays inside its quotes.
// JSON: an array of objects whose keys are the field names in field order; blank is null,
// ThisRecNum a number.

#include <ostream>
#include <string>

#include "merrivan/cli/data_directory.h"
#include "merrivan/db/session.h"
#include "merrivan/status.h"

namespace merrivan::cli {

enum class ExportFormat { kCsv, kJson };

// Writes the contact table to `out`; an engine failure is returned (what was written stays).
Status exportContacts(db::Session& session, ExportFormat format, std::ostream& out);

// The text a value is exported as: "" for blank, ISO dates, shortest numbers, text as stored.
std::string exportText(const db::Value& value);

// Appends one CSV record (RFC 4180, every field quoted, CR LF) to `line`.
void appendCsvRecord(const std::vector<std::string>& values, std::string& line);

// Appends `text` as a JSON string, quotes, backslashes and control characters escaped.
void appendJsonString(const std::string& text, std::string& out);

}  // namespace merrivan::cli
