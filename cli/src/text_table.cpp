#include "merrivan/cli/text_table.h"

#include <locale.h>
#include <wchar.h>

#include <algorithm>
#include <cwchar>

#include "merrivan/db/value.h"

namespace merrivan::cli {

namespace {

std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// The columns `text` takes on a terminal (wcwidth): two for a CJK character or an emoji, none for
// a combining mark, one for anything else, including bytes that are no UTF-8. The text is read as
// UTF-8 whatever the program's locale is (the commands never set one).
std::size_t widthOf(const std::string& text) {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    if (utf8 == locale_t(0)) {
        return db::characterCount(text).value_or(text.size());
    }
    locale_t previous = uselocale(utf8);
    std::size_t width = 0;
    std::mbstate_t state{};
    for (std::size_t i = 0; i < text.size();) {
        wchar_t c = 0;
        std::size_t used = std::mbrtowc(&c, text.data() + i, text.size() - i, &state);
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2) ||
            used == 0) {
            state = std::mbstate_t{};
            width += 1;
            i += 1;
            continue;
        }
        int columns = ::wcwidth(c);
        width += columns < 0 ? 1 : static_cast<std::size_t>(columns);
        i += used;
    }
    uselocale(previous);
    return width;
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
        text.erase(text.find_last_not_of(' ') + 1);
        out += text + "\n";
    }
    return out;
}

}  // namespace merrivan::cli
