#pragma once
// Reads CSV (RFC 4180) record by record with libcsv, in strict mode, knowing the line each record
// starts on. Quoted values may hold commas, quotes (doubled) and line breaks; empty lines are
// skipped; a UTF-8 byte order mark at the very start is dropped; CR LF, LF and a CR alone (old Mac
// files) each end a line, and lines are counted so.

#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "merrivan/status.h"

namespace merrivan::cli {

// Called once per record with its values and the 1-based line it starts on. Returning an error
// stops the reading and gives that error back.
using CsvRecordHandler = std::function<Status(std::vector<std::string>& values, std::int64_t line)>;

// Reads `in` to its end. Text that is not CSV is kSyntax "FILE:LINE: not CSV: WHY" with the line
// where the reader gave up: a quote inside an unquoted value, text after a closing quote, a quoted
// value never closed, a NUL byte. `fileName` names the file in messages.
// `delimiter` separates the values: ',' (RFC 4180), ';' or '\t'.
Status readCsvRecords(std::istream& in, const std::string& fileName,
                      const CsvRecordHandler& handler, char delimiter = ',');

// The separator the first line of `text` uses: the most frequent of ',', ';' and Tab outside
// quotes; ',' when it holds none (a single column) or on a tie with the comma.
char detectDelimiter(std::string_view text);

}  // namespace merrivan::cli
