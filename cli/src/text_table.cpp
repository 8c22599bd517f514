/*
 * Lays out rows of text cells as aligned terminal columns, with the headers as the first line. A
 * column's width is known only after its last cell has been measured, so nothing can be printed
 * while rows still come in. formatTextTable holds the lines in memory and goes over them twice;
 * SpooledTextTable keeps just the widths and a row count, puts the cells in a temporary file and
 * reads them back in write(). Both measure with widthOf and print through tableLine.
 */
#include "merrivan/cli/text_table.h"

#include <locale.h>
#include <wchar.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>

#include "merrivan/db/value.h"

namespace merrivan::cli {

namespace {

// A line break inside a cell would split its table row. "a\r\nb" becomes "a b": the newline turns
// into the space and the carriage return goes.
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// The columns `text` takes on a terminal (wcwidth): two for a CJK character or an emoji, none for
// a combining mark, one for anything else, including bytes that are no UTF-8. The text is read as
// UTF-8 whatever the program's locale is (the commands never set one).
std::size_t widthOf(const std::string& text) {
    // Every byte below 0x80 is one character of one column (a control character counts one, as
    // below): most cells are ASCII and need no decoding at all.
    std::size_t ascii = 0;
    while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) {
        ++ascii;
    }
    if (ascii == text.size()) {
        return ascii;
    }
    // Made once, at the first text that is not all ASCII, and kept for the rest of the run.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    // Without that locale, characters are counted instead of columns, or bytes when there is no
    // character count.
    if (utf8 == locale_t(0)) {
        return db::characterCount(text).value_or(text.size());
    }
    // uselocale changes the calling thread alone; the loop below must not return early, or the
    // thread would keep this locale.
    locale_t previous = uselocale(utf8);
    std::size_t width = ascii;
    std::mbstate_t state{};
    for (std::size_t i = ascii; i < text.size();) {
        wchar_t c = 0;
        std::size_t used = std::mbrtowc(&c, text.data() + i, text.size() - i, &state);
        // An invalid sequence, one cut off at the end of the text, and a NUL character (used == 0)
        // each count one column and advance one byte. Without that step the loop would not end,
        // and after an error the decoding state must be reset before it is used again.
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2) ||
            used == 0) {
            state = std::mbstate_t{};
            width += 1;
            i += 1;
            continue;
        }
        int columns = ::wcwidth(c);
        // wcwidth gives -1 for a character that can't be printed, which counts as one column.
        width += columns < 0 ? 1 : static_cast<std::size_t>(columns);
        i += used;
    }
    uselocale(previous);
    return width;
}

// One line of the table, each cell padded to its column's width, trailing spaces dropped.
std::string tableLine(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths,
                      const std::set<std::size_t>& rightAligned) {
    std::string text;
    for (std::size_t i = 0; i < cells.size() && i < widths.size(); ++i) {
        // The subtraction is unsigned, so the width must already cover this cell: callers measure
        // every cell before printing. In a column of 8, a cell of two CJK characters takes 4
        // columns and gets 4 spaces.
        std::string pad(widths[i] - widthOf(cells[i]), ' ');
        if (i > 0) {
            text += "  ";
        }
        text += rightAligned.count(i) ? pad + cells[i] : cells[i] + pad;
    }
    // For a line of nothing but spaces the search gives npos, and npos + 1 is 0, so the whole line
    // is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text + "\n";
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
    // The headers fix the number of columns; cells beyond them are neither measured nor printed.
    std::vector<std::size_t> widths(headers.size(), 0);
    for (const std::vector<std::string>& line : lines) {
        for (std::size_t i = 0; i < line.size() && i < widths.size(); ++i) {
            widths[i] = std::max(widths[i], widthOf(line[i]));
        }
    }
    std::string out;
    for (const std::vector<std::string>& line : lines) {
        out += tableLine(line, widths, rightAligned);
    }
    return out;
}

SpooledTextTable::SpooledTextTable(std::vector<std::string> headers,
                                   std::set<std::size_t> rightAligned)
    : headers_(std::move(headers)), rightAligned_(std::move(rightAligned)) {
    // Reads the member, since the parameter has been moved from.
    for (const std::string& h : headers_) {
        widths_.push_back(widthOf(h));
    }
}

Status SpooledTextTable::add(const std::vector<std::string>& cells) {
    // The file is made at the first row; after a failure no further attempt is made.
    if (!spool_ && !failed_) {
        spool_.reset(std::tmpfile());
        failed_ = !spool_;
    }
    if (failed_) {
        return Status::error(ErrorCode::kIo, "No temporary file could be made for the table.");
    }
    // Each cell as its length and its bytes: a cell may hold any character.
    for (std::size_t i = 0; i < headers_.size(); ++i) {
        // A short row is filled up with empty cells. The file has no row marks, so write() relies
        // on one entry per header.
        const std::string cell = i < cells.size() ? oneLine(cells[i]) : std::string();
        widths_[i] = std::max(widths_[i], widthOf(cell));
        const std::uint32_t size = static_cast<std::uint32_t>(cell.size());
        if (std::fwrite(&size, sizeof size, 1, spool_.get()) != 1 ||
            std::fwrite(cell.data(), 1, cell.size(), spool_.get()) != cell.size()) {
            failed_ = true;
            return Status::error(ErrorCode::kIo,
                                 "The temporary file of the table could not be "
                                 "written.");
        }
    }
    // Counted once all its cells are written, so a half-written row is never read back.
    ++rows_;
    return Status::ok();
}

Status SpooledTextTable::write(std::ostream& out) {
    out << tableLine(headers_, widths_, rightAligned_);
    // With no row added there may be no file, so this comes before the calls that use it.
    if (rows_ == 0) {
        return Status::ok();
    }
    // C requires a flush or a seek between writing a stream and reading it.
    if (failed_ || std::fflush(spool_.get()) != 0 || std::fseek(spool_.get(), 0, SEEK_SET) != 0) {
        return Status::error(ErrorCode::kIo, "The temporary file of the table could not be read.");
    }
    std::vector<std::string> cells(headers_.size());
    for (std::size_t r = 0; r < rows_; ++r) {
        for (std::string& cell : cells) {
            std::uint32_t size = 0;
            if (std::fread(&size, sizeof size, 1, spool_.get()) != 1) {
                return Status::error(ErrorCode::kIo,
                                     "The temporary file of the table could not be read.");
            }
            cell.resize(size);
            if (std::fread(cell.data(), 1, size, spool_.get()) != size) {
                return Status::error(ErrorCode::kIo,
                                     "The temporary file of the table could not be read.");
            }
        }
        out << tableLine(cells, widths_, rightAligned_);
    }
    return Status::ok();
}

}  // namespace merrivan::cli
