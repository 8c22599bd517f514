/*
 * Validates an XPM picture stage by stage: header, number of lines, colour lines, pixel rows. Each
 * stage relies on the earlier ones, because the header fixes how many lines must follow and the
 * colour lines supply the codes that the rows may use. The first failure fills the caller's fault
 * with a line index and a message and yields no picture. On success the fault is left untouched.
 */
#include "xpm_check.h"

#include <set>
#include <sstream>

namespace merrivan::form::fdl_detail {
namespace {

constexpr int kMaxSide = 1024;
constexpr int kMaxColours = 16;

bool parseHeader(const std::string& header, int& w, int& h, int& n, int& cpp) {
    std::istringstream in(header);
    long long vals[4];
    for (long long& v : vals) {
        if (!(in >> v))
            return false;
    }
    // Hot-spot coordinates (two more numbers) are allowed and ignored.
    w = static_cast<int>(std::min<long long>(vals[0], kMaxSide + 1));
    // Clamping to one past the limit before the cast keeps a huge number such as 4294967297 from
    // shrinking to 1, and still lets checkXpm refuse it as out of range.
    h = static_cast<int>(std::min<long long>(vals[1], kMaxSide + 1));
    n = static_cast<int>(std::min<long long>(vals[2], kMaxColours + 1));
    cpp = static_cast<int>(std::min<long long>(vals[3], 3));
    // Tests the numbers as read, not the cast ones: -4294967295 would come out of a 32-bit cast as
    // 1. Zero passes here and fails the range tests in checkXpm.
    if (vals[0] < 0 || vals[1] < 0 || vals[2] < 0 || vals[3] < 0)
        return false;
    return true;
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Accepts "None" or "none" in just these spellings, or "#" with exactly six hex digits; "#FFF" and
// colour names such as "red" are refused.
bool validColour(const std::string& colour) {
    if (colour == "None" || colour == "none")
        return true;
    if (colour.size() == 7 && colour[0] == '#') {
        for (size_t i = 1; i < 7; ++i)
            if (!isHex(colour[i]))
                return false;
        return true;
    }
    return false;
}

std::optional<Picture> faultAt(XpmFault& fault, size_t index, std::string message) {
    fault.lineIndex = index;
    fault.message = std::move(message);
    return std::nullopt;
}

}  // namespace

std::optional<Picture> checkXpm(const std::vector<std::string>& lines, XpmFault& fault) {
    if (lines.empty())
        return faultAt(
            fault, 0,
            "the picture is empty: expected \"width height colours characters-per-pixel\"");
    int w = 0, h = 0, n = 0, cpp = 0;
    if (!parseHeader(lines[0], w, h, n, cpp))
        return faultAt(
            fault, 0,
            "expected the picture header \"width height colours characters-per-pixel\", found \"" +
                lines[0] + "\"");
    // The ranges are settled before any size is computed from them, so a row never needs more than
    // 1024 * 2 = 2048 characters.
    if (w < 1 || w > kMaxSide || h < 1 || h > kMaxSide)
        return faultAt(fault, 0, "a picture is 1 to 1024 pixels wide and high");
    if (n < 1 || n > kMaxColours)
        return faultAt(fault, 0, "a picture has 1 to 16 colours");
    if (cpp < 1 || cpp > 2)
        return faultAt(fault, 0, "a picture uses 1 or 2 characters per pixel");
    size_t expected = 1 + static_cast<size_t>(n) + static_cast<size_t>(h);
    // With 2 colours and 3 rows, 6 lines are expected: 5 lines put the fault at index 5, past the
    // end, and 8 lines put it at index 6, the first surplus line. Once this passes, every index
    // used below exists.
    if (lines.size() != expected)
        return faultAt(fault, lines.size() < expected ? lines.size() : expected,
                       "the picture has " + std::to_string(lines.size()) + " lines, expected " +
                           std::to_string(expected) + " (header, " + std::to_string(n) +
                           " colours, " + std::to_string(h) + " rows)");
    std::set<std::string> codes;
    for (int i = 0; i < n; ++i) {
        const std::string& line = lines[1 + i];
        if (line.size() < static_cast<size_t>(cpp) + 4)
            return faultAt(fault, 1 + i,
                           "expected a colour line \"CODE c #RRGGBB\", found \"" + line + "\"");
        // The code is cut off by position, not by white space, because a space may itself be a
        // pixel code.
        std::string code = line.substr(0, cpp);
        std::istringstream rest(line.substr(cpp));
        std::string key, value, extra;
        rest >> key >> value;
        // A further word after the colour is refused as well, so a line defines one colour and
        // nothing else.
        if (key != "c" || !validColour(value) || (rest >> extra))
            return faultAt(
                fault, 1 + i,
                "expected a colour line \"CODE c #RRGGBB\" or \"CODE c None\", found \"" + line +
                    "\"");
        if (code.find('"') != std::string::npos || code.find('\\') != std::string::npos)
            return faultAt(fault, 1 + i, "a pixel code may not contain '\"' or '\\'");
        if (!codes.insert(code).second)
            return faultAt(fault, 1 + i, "pixel code '" + code + "' is defined twice");
    }
    for (int r = 0; r < h; ++r) {
        size_t idx = 1 + static_cast<size_t>(n) + static_cast<size_t>(r);
        const std::string& row = lines[idx];
        size_t want = static_cast<size_t>(w) * static_cast<size_t>(cpp);
        // The exact length lets the loop below cut only full codes: width 3 with 2 characters per
        // pixel needs 6 characters, read at 0, 2 and 4.
        if (row.size() != want)
            return faultAt(fault, idx,
                           "picture row " + std::to_string(r + 1) + " has " +
                               std::to_string(row.size()) + " characters, expected " +
                               std::to_string(want));
        for (size_t p = 0; p < want; p += static_cast<size_t>(cpp)) {
            if (!codes.count(row.substr(p, cpp)))
                return faultAt(fault, idx,
                               "picture row " + std::to_string(r + 1) +
                                   " uses the undefined pixel code '" + row.substr(p, cpp) + "'");
        }
    }
    Picture pic;
    pic.width = w;
    pic.height = h;
    pic.colours = n;
    pic.lines = lines;
    return pic;
}

}  // namespace merrivan::form::fdl_detail
