#pragma once
// The rows a command lists (due, stats) for another program to read: CSV (RFC 4180: a header
// line of the column names, every value quoted, CR LF) or JSON (an array of objects keyed by the
// column names, in column order; the columns listed in `numbers` are JSON numbers, null when
// empty; the others strings).

#include <set>
#include <string>
#include <vector>

namespace merrivan::cli {

struct RecordTable {
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
    std::set<std::size_t> numbers;
};

enum class RecordFormat { kCsv, kJson };

std::string formatRecords(const RecordTable& table, RecordFormat format);

}  // namespace merrivan::cli
