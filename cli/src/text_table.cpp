/*
 * Lays out headers and rows as plain text, with two spaces between columns. The header line and
 * the cleaned cells are gathered first, so that widths are known before any line is padded. The
 * headers set the number of columns: extra cells are dropped, and a short row just ends early.
 */
#include "merrivan/cli/text_table.h"

#include <algorithm>

#include "merrivan/db/value.h"

namespace merrivan::cli {

namespace {

// Keeps a cell on one line: "a\r\nb" becomes "a b", with one space for the pair.
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// Counts characters, not bytes, so an accented UTF-8 letter does not shift its column; without a
// character count the byte count serves.
std::size_t widthOf(const std::string& text) {
    return db::characterCount(text).value_or(text.size());
}

}  // namespace

std::string formatTextTable(const std::vector<std::string>& headers,
                            const std::vector<std::vector<std::string>>& rows,
                            const std::set<std::size_t>& rightAligned) {
    std::vector<std::vector<std::string>> lines;
    lines.push_back(headers);
    for (const std::vector<std::string>& row : rows) {
        std::vector<std::string> cells;
        for (const std::string& cell : row) {
            cells.push_back(oneLine(cell));
        }
        lines.push_back(std::move(cells));
    }
    std::vector<std::size_t> widths(headers.size(), 0);
    for (const std::vector<std::string>& line : lines) {
        for (std::size_t i = 0; i < line.size() && i < widths.size(); ++i) {
            widths[i] = std::max(widths[i], widthOf(line[i]));
        }
    }
    std::string out;
    for (const std::vector<std::string>& line : lines) {
        std::string text;
        for (std::size_t i = 0; i < line.size() && i < widths.size(); ++i) {
            std::string pad(widths[i] - widthOf(line[i]), ' ');
            if (i > 0) {
                text += "  ";
            }
            text += rightAligned.count(i) ? pad + line[i] : line[i] + pad;
        }
        // For a line of blanks find_last_not_of gives npos, and npos + 1 is 0, so the whole line
        // is erased.
        text.erase(text.find_last_not_of(' ') + 1);
        out += text + "\n";
    }
    return out;
}

}  // namespace merrivan::cli
