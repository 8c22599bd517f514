// Reads the table image: the QUERY / ENDQUERY frame, the segments' headers and their rows.
#include <vector>

#include "merrivan/qbe/query.h"
#include "text_scan.h"

namespace merrivan::qbe {

namespace {

using detail::errorAt;
using detail::trim;

struct Line {
    // A view into the query text, so the lines are usable only while the caller's text exists.
    std::string_view text;
    int number;
};

struct Piece {
    std::string_view text;  // trimmed
    int column;             // 1-based column of the trimmed text (or of the piece when empty)
};

// Splits a line at "|" characters outside closed double quotes.
std::vector<Piece> splitAtBars(std::string_view line, bool quotesMatter) {
    std::vector<Piece> pieces;
    std::size_t start = 0;
    auto add = [&](std::size_t end) {
        std::string_view raw = line.substr(start, end - start);
        std::size_t lead = 0;
        while (lead < raw.size() && detail::isSpace(raw[lead])) {
            ++lead;
        }
        // The column counts from the start of the line: a piece starting at index 13 with one
        // leading space is at column 15. A line with n bars gives n + 1 pieces, so a closing bar
        // leaves an empty last piece for parseImage to drop.
        pieces.push_back({trim(raw), static_cast<int>(start + lead) + 1});
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (quotesMatter && line[i] == '"') {
            const std::size_t close = detail::closingQuote(line, i);
            if (close != std::string_view::npos) {
                // Jumping to the closing quote hides the bars between the quotes; without a
                // closing quote the scan goes on as usual.
                i = close;
                continue;
            }
        }
        if (line[i] == '|') {
            add(i);
            start = i + 1;
        }
    }
    add(line.size());
    return pieces;
}

}  // namespace

// Cuts the text into lines, checks for QUERY, then reads pairs of header and row until ENDQUERY,
// with i as the cursor over the lines. All segments add their cells to one image. Only the layout
// is checked here; whether the fields exist and the cells can be read is left to compile().
Result<QueryImage> parseImage(std::string_view text) {
    std::vector<Line> lines;
    int number = 1;
    // The "<=" lets an empty text, or the part after a final newline, count as a line, so there is
    // at least one line. For the last line, end is the text size and start moves one past it,
    // which ends the loop.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        lines.push_back({text.substr(start, end - start), number++});
        start = end + 1;
    }
    std::size_t i = 0;
    // Leaves i at the end or on a line with visible text; the later call of front() on a trimmed
    // line relies on this.
    auto skipBlank = [&] {
        while (i < lines.size() && trim(lines[i].text).empty()) {
            ++i;
        }
    };
    auto placeOf = [&](const Line& line) {
        std::size_t lead = 0;
        while (lead < line.text.size() && detail::isSpace(line.text[lead])) {
            ++lead;
        }
        return Place{line.number, static_cast<int>(lead) + 1};
    };
    // Errors about something absent at the end of the text point to the start of the last line.
    const Place end{static_cast<int>(lines.size()), 1};

    skipBlank();
    if (i == lines.size() || !detail::equalsWord(trim(lines[i].text), "QUERY")) {
        return errorAt(i == lines.size() ? end : placeOf(lines[i]), ErrorCode::kSyntax,
                       "a query begins with QUERY.");
    }
    ++i;

    QueryImage image;
    bool ended = false;
    while (true) {
        skipBlank();
        if (i == lines.size()) {
            break;
        }
        const Line& header = lines[i];
        if (detail::equalsWord(trim(header.text), "ENDQUERY")) {
            ended = true;
            ++i;
            break;
        }
        // The header: the table name, then the field names between bars.
        std::vector<Piece> names = splitAtBars(header.text, false);
        // Quotes have no meaning in a header, hence the false above. Fewer than two pieces means
        // that the line holds no bar.
        if (names.size() < 2) {
            return errorAt(placeOf(header), ErrorCode::kSyntax,
                           "expected a table name followed by \"|\" and field names.");
        }
        if (names.back().text.empty()) {
            names.pop_back();  // the closing bar
        }
        const Piece& table = names.front();
        if (table.text.empty()) {
            return errorAt({header.number, table.column}, ErrorCode::kSyntax,
                           "expected a table name before the first \"|\".");
        }
        // The first header fixes the table and its spelling; later ones must repeat the name, in
        // any case.
        if (image.table.empty()) {
            image.table = std::string(table.text);
            image.tablePlace = {header.number, table.column};
        } else if (!db::sameName(image.table, table.text)) {
            return errorAt({header.number, table.column}, ErrorCode::kSyntax,
                           "a query reads one table; " + std::string(table.text) + " is not " +
                               image.table + ".");
        }
        // Counted again because dropping the closing bar can leave the table name alone, as in
        // `MERRIVAN.DB |`.
        if (names.size() < 2) {
            return errorAt(placeOf(header), ErrorCode::kSyntax, "expected a field name.");
        }
        for (std::size_t k = 1; k < names.size(); ++k) {
            if (names[k].text.empty()) {
                return errorAt({header.number, names[k].column}, ErrorCode::kSyntax,
                               "expected a field name.");
            }
        }

        // The row beneath it.
        ++i;
        skipBlank();
        if (i == lines.size() || detail::equalsWord(trim(lines[i].text), "ENDQUERY")) {
            return errorAt(i == lines.size() ? end : placeOf(lines[i]), ErrorCode::kSyntax,
                           "expected the row of cells under the field names.");
        }
        const Line& row = lines[i];
        std::vector<Piece> cells = splitAtBars(row.text, true);
        if (cells.size() < 2 || !cells.front().text.empty()) {
            return errorAt(placeOf(row), ErrorCode::kSyntax,
                           "a row of cells begins with \"|\" under the table name.");
        }
        // Drops the blank piece before the first bar, so that cells[k - 1] belongs to names[k].
        cells.erase(cells.begin());
        // names also counts the table, so equal sizes mean one piece too many. With two fields, `|
        // Check | |` splits into three pieces and loses the last, while `| Check |` keeps its
        // empty piece as the second cell.
        if (cells.size() == names.size() && cells.back().text.empty()) {
            cells.pop_back();  // the closing bar
        }
        if (cells.size() > names.size() - 1) {
            return errorAt({row.number, cells[names.size() - 1].column}, ErrorCode::kSyntax,
                           "there are more cells than field names.");
        }
        for (std::size_t k = 1; k < names.size(); ++k) {
            Cell cell;
            cell.field = std::string(names[k].text);
            cell.fieldPlace = {header.number, names[k].column};
            if (k - 1 < cells.size()) {
                cell.text = std::string(cells[k - 1].text);
                cell.textPlace = {row.number, cells[k - 1].column};
            } else {
                // A row may be shorter than its header. The fields left over get an empty cell,
                // placed just past the end of the row.
                cell.textPlace = {row.number, static_cast<int>(row.text.size()) + 1};
            }
            image.cells.push_back(std::move(cell));
        }
        ++i;
        skipBlank();
        // A header starts with a table name, so a bar in front here can only be a second row.
        if (i < lines.size() && trim(lines[i].text).front() == '|') {
            return errorAt(placeOf(lines[i]), ErrorCode::kSyntax, "a query has one row of cells.");
        }
    }
    // The loop also ends when the lines run out, and only `ended` tells the two cases apart.
    if (!ended) {
        return errorAt(end, ErrorCode::kSyntax, "the query does not end with ENDQUERY.");
    }
    skipBlank();
    if (i < lines.size()) {
        return errorAt(placeOf(lines[i]), ErrorCode::kSyntax, "there is text after ENDQUERY.");
    }
    // Reached when ENDQUERY follows QUERY with no segment between them.
    if (image.cells.empty()) {
        return errorAt(end, ErrorCode::kSyntax, "the query names no table.");
    }
    return image;
}

}  // namespace merrivan::qbe
