/*
 * Builds a Layout from the text of a layout file in one pass. Each line is cut into tokens by a
 * LineParser, and its first word decides how parseLayout reads the rest. Two pieces of state carry
 * over from line to line, the band opened last and the default font, so the order of lines
 * matters. The first error ends the parse and is returned with its line number; whether the
 * required parts are there is checked after the last line. loadLayout reads a file into memory and
 * hands it to the same parser.
 */
#include "merrivan/report/layout_parser.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "merrivan/ascii_case.h"
#include "merrivan/text_lines.h"

namespace merrivan::report {
namespace {

// A word of a layout line. `quoted` tells "10" (a string) from 10 (a number).
// An option such as font="Times New Roman" is one token: key "font", text the value.
struct Token {
    // Empty unless the token was written NAME=VALUE: size=16 gives key "size" and text "16", while
    // bold gives no key and text "bold".
    std::string key;
    std::string text;
    bool quoted = false;
};

// Made anew for each line, so that its messages carry that line's number. It holds the file name
// by reference, so the string must outlive it; in parseLayout that is the caller's argument.
class LineParser {
  public:
    LineParser(const std::string& fileName, int line) : fileName_(fileName), line_(line) {}

    Status fail(const std::string& what) const {
        return Status::error(ErrorCode::kSyntax,
                             fileName_ + ", line " + std::to_string(line_) + ": " + what);
    }

    // Splits one line into tokens. A quoted string may hold \" and \\.
    Result<std::vector<Token>> tokenize(std::string_view s) const {
        std::vector<Token> out;
        std::size_t i = 0;
        while (i < s.size()) {
            if (s[i] == ' ' || s[i] == '\t' || s[i] == '\r') {
                ++i;
                continue;
            }
            Token tok;
            std::size_t start = i;
            // The word ends at a blank, a quote or "=", and the character that stopped it decides
            // what follows. A token that begins with a quote or "=" leaves the word empty here,
            // and the branches below consume that character, so the outer loop moves on.
            while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r' && s[i] != '"' &&
                   s[i] != '=') {
                ++i;
            }
            std::string word(s.substr(start, i - start));
            if (i < s.size() && s[i] == '=') {
                if (word.empty()) {
                    return fail("an option needs a name before \"=\".");
                }
                tok.key = word;
                ++i;
                word.clear();
                start = i;
                // An unquoted value runs to the next blank and may itself hold "=" or quotes. A
                // quoted value skips this block with the word still empty and is read by the
                // string code below. The value must follow "=" directly: "size= 16" fails here.
                if (i >= s.size() || s[i] != '"') {
                    while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') {
                        ++i;
                    }
                    word = std::string(s.substr(start, i - start));
                    if (word.empty()) {
                        return fail("the option \"" + tok.key + "\" needs a value.");
                    }
                }
            }
            if (i < s.size() && s[i] == '"') {
                // Arial"10" is refused, but nothing needs to separate a closing quote from what
                // follows: "a""b" gives two tokens.
                if (!word.empty()) {
                    return fail("expected a space before the quote after \"" + word + "\".");
                }
                ++i;
                bool closed = false;
                while (i < s.size()) {
                    char c = s[i++];
                    // The backslash is dropped and the next character taken as it is, so \" gives
                    // a quote and \n gives a plain n. A backslash that ends the line is kept as
                    // text, and the string then fails as not closed.
                    if (c == '\\' && i < s.size()) {
                        word += s[i++];
                    } else if (c == '"') {
                        closed = true;
                        break;
                    } else {
                        word += c;
                    }
                }
                if (!closed) {
                    return fail("a quoted text is not closed.");
                }
                tok.quoted = true;
            }
            tok.text = word;
            out.push_back(std::move(tok));
        }
        return out;
    }

    // Takes only a bare whole number: "720" in quotes, size=720, 10.5 and 12x all fail, the last
    // two because from_chars stops before the end of the text. The upper limit also keeps sums
    // small: checkInside adds two of these values, at most 200000, which cannot overflow an int.
    Result<int> twips(const Token& t, const char* what) const {
        int v = 0;
        auto [p, ec] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), v);
        if (t.quoted || !t.key.empty() || ec != std::errc() || p != t.text.data() + t.text.size() ||
            v < 0 || v > 100000) {
            return fail(std::string("expected ") + what + " in twips, found \"" + t.text + "\".");
        }
        return v;
    }

    // Takes the text rather than the token because the size comes either from a size= option or
    // from the second argument of a font line. Quotes around the number therefore make no
    // difference, and fractions such as 10.5 are accepted.
    Result<double> points(const std::string& text) const {
        double v = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc() || p != text.data() + text.size() || v < 1 || v > 200) {
            return fail("expected a font size in points (1 to 200), found \"" + text + "\".");
        }
        return v;
    }

  private:
    const std::string& fileName_;
    int line_;
};

// Reads the options after an item's fixed arguments into `item`.
Status readOptions(const LineParser& lp, const std::vector<Token>& toks, std::size_t from,
                   Item& item) {
    // The item already carries the default font, so an option replaces just the one property it
    // names. When an option is repeated the last one counts. Option words are matched in lower
    // case only.
    for (std::size_t i = from; i < toks.size(); ++i) {
        const Token& t = toks[i];
        if (t.key.empty() && !t.quoted && t.text == "bold") {
            item.font.bold = true;
        } else if (t.key.empty() && !t.quoted && t.text == "italic") {
            item.font.italic = true;
        } else if (t.key == "font") {
            item.font.family = t.text;
        } else if (t.key == "size") {
            Result<double> size = lp.points(t.text);
            if (!size) {
                return size.status();
            }
            item.font.pointSize = size.value();
        } else if (t.key == "align") {
            if (t.text == "left") {
                item.align = Align::kLeft;
            } else if (t.text == "center") {
                item.align = Align::kCenter;
            } else if (t.text == "right") {
                item.align = Align::kRight;
            } else {
                return lp.fail("expected align=left, center or right, found \"" + t.text + "\".");
            }
        } else {
            return lp.fail("unknown option \"" + (t.key.empty() ? t.text : t.key) +
                           "\"; expected font=, size=, bold, italic or align=.");
        }
    }
    return Status::ok();
}

// Checks the vertical extent only; item widths are compared with the printable width in paginate,
// once the paper is known. Touching the lower edge is allowed: in a band of 1100 twips, y 800 with
// height 300 fits, while y 900 with height 300 reaches 1200 and fails.
Status checkInside(const LineParser& lp, const Item& item, const Band& band, const char* bandName) {
    if (item.y + item.height > band.height) {
        return lp.fail(std::string("the item reaches below the ") + bandName + " band (" +
                       std::to_string(item.y + item.height) + " > " + std::to_string(band.height) +
                       " twips).");
    }
    return Status::ok();
}

}  // namespace

Result<Layout> parseLayout(std::string_view text, const std::string& fileName) {
    Layout layout;
    layout.fileName = fileName;
    // Points into the local layout at the band that receives items; null until a header or record
    // line has been read.
    Band* band = nullptr;
    const char* bandName = "";
    bool haveRecord = false;
    bool haveHeader = false;

    TextLines lines(text);
    for (std::string_view line; lines.next(line);) {
        const int lineNo = lines.number();
        LineParser lp(fileName, lineNo);

        // Skipping blank lines here guarantees at least one token, so t[0] below exists. Comments
        // are dropped before tokenizing, so an unclosed quote in one does no harm. A "#" further
        // along a line is ordinary text: "margin 720 # wide" fails for having too many arguments.
        std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || line[first] == '#') {
            continue;
        }
        Result<std::vector<Token>> tokens = lp.tokenize(line);
        if (!tokens) {
            return tokens.status();
        }
        const std::vector<Token>& t = tokens.value();
        const std::string& word = t[0].text;
        if (t[0].quoted || !t[0].key.empty()) {
            return lp.fail("a line starts with a word such as \"text\" or \"record\".");
        }
        // Here n counts the arguments without the leading word, hence the n + 1 tokens. Once it
        // succeeds, t[1] to t[n] may be read.
        auto wantArgs = [&](std::size_t n, const char* usage) -> Status {
            if (t.size() != n + 1) {
                return lp.fail(std::string("expected ") + usage + ".");
            }
            return Status::ok();
        };

        if (word == "report") {
            if (Status s = wantArgs(1, "report NAME"); !s) {
                return s;
            }
            layout.name = t[1].text;
        } else if (word == "title") {
            if (Status s = wantArgs(1, "title \"TEXT\""); !s) {
                return s;
            }
            layout.title = t[1].text;
        } else if (word == "table") {
            if (Status s = wantArgs(1, "table \"NAME\""); !s) {
                return s;
            }
            layout.table = t[1].text;
        } else if (word == "empty") {
            if (Status s = wantArgs(1, "empty \"TEXT\""); !s) {
                return s;
            }
            layout.emptyText = t[1].text;
        } else if (word == "paper") {
            if (t.size() < 2 || t.size() > 3) {
                return lp.fail("expected paper letter|legal|a4 [portrait|landscape].");
            }
            std::string size = asciiLower(t[1].text);
            if (size == "letter") {
                layout.paper = PaperSize::kLetter;
            } else if (size == "legal") {
                layout.paper = PaperSize::kLegal;
            } else if (size == "a4") {
                layout.paper = PaperSize::kA4;
            } else {
                return lp.fail("expected the paper size letter, legal or a4, found \"" + t[1].text +
                               "\".");
            }
            // Without a second argument the orientation stays as it was, portrait unless an
            // earlier paper line changed it.
            if (t.size() == 3) {
                std::string o = asciiLower(t[2].text);
                if (o == "portrait") {
                    layout.orientation = Orientation::kPortrait;
                } else if (o == "landscape") {
                    layout.orientation = Orientation::kLandscape;
                } else {
                    return lp.fail("expected portrait or landscape, found \"" + t[2].text + "\".");
                }
            }
        } else if (word == "margin") {
            if (Status s = wantArgs(1, "margin TWIPS"); !s) {
                return s;
            }
            Result<int> m = lp.twips(t[1], "the margin");
            if (!m) {
                return m.status();
            }
            layout.margin = m.value();
        } else if (word == "font") {
            if (Status s = wantArgs(2, "font \"FAMILY\" POINTS"); !s) {
                return s;
            }
            Result<double> size = lp.points(t[2].text);
            if (!size) {
                return size.status();
            }
            // Assigned only after the size has parsed. Items copy this font when they are read, so
            // a font line affects the items below it and leaves earlier ones alone.
            layout.font.family = t[1].text;
            layout.font.pointSize = size.value();
        } else if (word == "header" || word == "record") {
            if (Status s = wantArgs(1, (word + " HEIGHT").c_str()); !s) {
                return s;
            }
            bool isRecord = word == "record";
            // Either band may come first, but since neither can be opened twice, the items of one
            // band must all be listed before the other is opened.
            if ((isRecord && haveRecord) || (!isRecord && haveHeader)) {
                return lp.fail("the " + word + " band is given twice.");
            }
            Result<int> h = lp.twips(t[1], "the band height");
            if (!h) {
                return h.status();
            }
            // Pages hold as many record bands as fit: a band of no height would never fill one.
            if (isRecord && h.value() == 0) {
                return lp.fail("the record band needs a height above 0 twips.");
            }
            // The height has to be stored before any item line is read, because checkInside
            // measures items against it.
            band = isRecord ? &layout.record : &layout.header;
            bandName = isRecord ? "record" : "header";
            band->height = h.value();
            (isRecord ? haveRecord : haveHeader) = true;
            if (isRecord) {
                layout.recordLine = lineNo;
            }
        } else if (word == "text" || word == "field" || word == "rule") {
            if (band == nullptr) {
                return lp.fail("\"" + word + "\" comes before any \"header\" or \"record\" band.");
            }
            Item item;
            item.line = lineNo;
            item.font = layout.font;
            std::size_t fixed = 0;
            if (word == "rule") {
                item.kind = Item::Kind::kRule;
                if (t.size() != 5) {
                    return lp.fail("expected rule X Y WIDTH THICKNESS (a rule takes no options).");
                }
                fixed = 5;
            } else {
                item.kind = word == "text" ? Item::Kind::kText : Item::Kind::kField;
                // In text 0 100 2000 300 "Page {page}" bold, t[1] to t[4] are the numbers, t[5] is
                // the text and options start at t[6]. The quotes are required, so a forgotten
                // number is noticed instead of the text sliding into its place.
                if (t.size() < 6 || !t[5].quoted) {
                    return lp.fail("expected " + word + " X Y WIDTH HEIGHT \"" +
                                   (word == "text" ? "TEXT" : "FIELD NAME") + "\" [options].");
                }
                item.text = t[5].text;
                if (item.kind == Item::Kind::kField && item.text.empty()) {
                    return lp.fail("a field item needs a field name.");
                }
                fixed = 6;
            }
            // Both arrays follow the order of the arguments, t[1] to t[4], and must stay in step.
            // For a rule the fourth number is the thickness, which is stored as the item's height.
            const char* what[] = {"X", "Y", "the width", "the height"};
            int* dest[] = {&item.x, &item.y, &item.width, &item.height};
            for (int k = 0; k < 4; ++k) {
                Result<int> v = lp.twips(t[static_cast<std::size_t>(k) + 1], what[k]);
                if (!v) {
                    return v.status();
                }
                *dest[k] = v.value();
            }
            if (Status s = readOptions(lp, t, fixed, item); !s) {
                return s;
            }
            if (Status s = checkInside(lp, item, *band, bandName); !s) {
                return s;
            }
            band->items.push_back(std::move(item));
        } else {
            return lp.fail("unknown word \"" + word +
                           "\"; expected report, title, table, paper, margin, font, empty, header, "
                           "record, text, field or rule.");
        }
    }

    // These messages carry no line number because something is absent from the file as a whole. An
    // empty name, as in report "", counts as absent too. Title and header may be left out.
    if (layout.name.empty()) {
        return Status::error(ErrorCode::kSyntax, fileName + ": the layout names no report.");
    }
    if (layout.table.empty()) {
        return Status::error(ErrorCode::kSyntax, fileName + ": the layout names no table.");
    }
    if (!haveRecord || layout.record.height == 0) {
        return Status::error(ErrorCode::kSyntax, fileName + ": the layout has no record band.");
    }
    return layout;
}

Result<Layout> loadLayout(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Without a slash find_last_of returns npos, and adding 1 wraps to 0, so the whole path is the
    // file name.
    std::string fileName = path.substr(path.find_last_of('/') + 1);
    if (!in) {
        return Status::error(ErrorCode::kNotFound, "The report layout " + path + " was not found.");
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        return Status::error(ErrorCode::kIo, "The report layout " + path + " could not be read.");
    }
    // An empty file arrives here as empty text and is refused for naming no report.
    return parseLayout(ss.str(), fileName);
}

}  // namespace merrivan::report
