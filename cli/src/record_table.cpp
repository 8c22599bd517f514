/*
 * Writes a table of text cells as CSV, headers first, or as a JSON array with one object per row.
 */
#include "merrivan/cli/record_table.h"

#include "merrivan/cli/contact_export.h"

namespace merrivan::cli {

std::string formatRecords(const RecordTable& table, RecordFormat format) {
    std::string out;
    if (format == RecordFormat::kCsv) {
        appendCsvRecord(table.headers, out);
        for (const std::vector<std::string>& row : table.rows) {
            appendCsvRecord(row, out);
        }
        return out;
    }
    out += '[';
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        out += r == 0 ? "\n  {" : ",\n  {";
        // Stops at the shorter of the two: a short row leaves out its last keys, and cells beyond
        // the headers are dropped.
        for (std::size_t i = 0; i < table.headers.size() && i < table.rows[r].size(); ++i) {
            const std::string& value = table.rows[r][i];
            if (i > 0) {
                out += ", ";
            }
            appendJsonString(table.headers[i], out);
            out += ": ";
            if (!table.numbers.count(i)) {
                appendJsonString(value, out);
            } else {
                // A number goes out unquoted as it stands, so the cell must already be valid JSON.
                out += value.empty() ? "null" : value;
            }
        }
        out += '}';
    }
    out += table.rows.empty() ? "]\n" : "\n]\n";
    return out;
}

}  // namespace merrivan::cli
