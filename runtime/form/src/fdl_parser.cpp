// The FDL parser: statements (fdl_lexer) → FormDescription. One pass, recursive over the
// object blocks. Every refusal names the line; nothing of a faulty file is returned.

#include <algorithm>
#include <cctype>
#include <set>

#include "fdl_lexer.h"
#include "merrivan/ascii_case.h"
#include "merrivan/form/fdl.h"
#include "xpm_check.h"

namespace merrivan::form {

using fdl_detail::Statement;
using fdl_detail::Token;
using fdl_detail::TokenType;

namespace {

// The page is parsed at depth 1, so 32 levels of blocks are accepted and the 33rd is refused.
// parseObject calls itself once per level, so this limit also bounds the stack a file can use up.
constexpr int kMaxDepth = 32;

// A row ties a statement word to its object kind and says whether a block of that kind may contain
// further object blocks.
struct KindInfo {
    std::string_view keyword;
    ObjectKind kind;
    bool hasChildren;
};

// Searched both ways: from word to kind while parsing, and from kind to word for messages and
// kindKeyword. Keywords here must be in lower case, because findKind lowers only the word it is
// given.
constexpr KindInfo kKinds[] = {
    {"page", ObjectKind::kPage, true},      {"box", ObjectKind::kBox, true},
    {"text", ObjectKind::kText, false},     {"field", ObjectKind::kField, false},
    {"list", ObjectKind::kList, false},     {"hidden", ObjectKind::kHidden, false},
    {"radio", ObjectKind::kRadio, false},   {"checkbox", ObjectKind::kCheckBox, false},
    {"button", ObjectKind::kButton, false}, {"picturebutton", ObjectKind::kPictureButton, true},
    {"bitmap", ObjectKind::kBitmap, false}, {"records", ObjectKind::kRecords, true},
};

// Null means that the word opens no object. parseObject and parseForm rely on this to tell object
// blocks from other statements, so a property must not share its word with a kind.
const KindInfo* findKind(std::string_view word) {
    std::string w = asciiLower(word);
    for (const KindInfo& k : kKinds)
        if (k.keyword == w)
            return &k;
    return nullptr;
}

const KindInfo& infoOf(ObjectKind kind) {
    for (const KindInfo& k : kKinds)
        if (k.kind == kind)
            return k;
    // Reached only for a kind without a row in kKinds. It keeps the returned reference valid, but
    // such a kind would be called "page" in messages, so a new kind needs a row.
    return kKinds[0];
}

// The kinds that take 'type' and a quoted 'value'. With the logical kinds they are also the ones
// that take 'bind'.
bool isFieldLike(ObjectKind k) {
    return k == ObjectKind::kField || k == ObjectKind::kList || k == ObjectKind::kHidden;
}
// The kinds whose 'value' is written yes or no and kept as "True" or "False".
bool isLogical(ObjectKind k) {
    return k == ObjectKind::kRadio || k == ObjectKind::kCheckBox;
}
// A bitmap's label is what the picture shows, for screen readers; it is not drawn.
bool hasLabel(ObjectKind k) {
    return k == ObjectKind::kField || k == ObjectKind::kList || isLogical(k) ||
           k == ObjectKind::kButton || k == ObjectKind::kPictureButton || k == ObjectKind::kBitmap;
}

// Walks the statements with one shared position, pos_. The block parsers are entered with pos_ on
// the opening statement and leave it just after the matching 'end'; parseProperty leaves it alone
// and its caller moves on. A method that returns false has recorded the reason through fail, so
// callers only pass the false upwards until parseFile returns error_.
class Parser {
  public:
    // Takes over the statements and copies the file name, so the view passed in need not outlive
    // the constructor.
    Parser(std::vector<Statement> statements, std::string_view fileName)
        : st_(std::move(statements)), file_(fileName) {}

    Result<FormDescription> parseFile();

  private:
    std::vector<Statement> st_;
    std::string file_;
    size_t pos_ = 0;
    Status error_;
    // The lines of the 'taborder' and 'focus' statements. checkForm runs once the whole form is
    // read, when the statements are no longer at hand, and needs these for its messages.
    int tabOrderLine_ = 1;
    int focusLine_ = 1;

    // Only the first failure is kept; a later call leaves error_ as it is. The result is false in
    // either case, so that a caller can report and give up in one return statement.
    bool fail(int line, const std::string& what) {
        if (error_.isOk())
            error_ =
                Status::error(ErrorCode::kSyntax, file_ + ":" + std::to_string(line) + ": " + what);
        return false;
    }
    // Where a missing 'end' is reported: the last statement's line, since there is no further
    // statement to point at.
    int lastLine() const { return st_.empty() ? 1 : st_.back().line; }

    bool atEnd() const { return pos_ >= st_.size(); }
    // Needs atEnd() to be false; the loops test that before each call.
    const Statement& cur() const { return st_[pos_]; }
    // Relies on a statement having at least one token. The token's type is not looked at, so
    // callers test isWord first; otherwise a quoted "end" would close a block.
    static std::string keyword(const Statement& s) { return asciiLower(s.tokens[0].text); }
    static bool isWord(const Token& t) { return t.type == TokenType::kWord; }

    // Argument helpers: each checks token i of statement s and fails with a clear message.
    bool argCount(const Statement& s, size_t min, size_t max, const std::string& usage);
    bool intArg(const Statement& s, size_t i, long long lo, long long hi, const std::string& what,
                int& out);
    bool stringArg(const Statement& s, size_t i, std::string& out);
    bool wordArg(const Statement& s, size_t i, const std::string& what, std::string& out);
    bool boolArg(const Statement& s, size_t i, bool& out);
    bool rgbArgs(const Statement& s, size_t i, Rgb& out);
    bool fontArgs(const Statement& s, Font& font, bool allowUnderline);

    bool parseForm(FormDescription& form);
    bool parseObject(ObjectDescription& obj, const KindInfo& kind, int depth);
    bool parseProperty(ObjectDescription& obj, const Statement& s, std::optional<bool>& tabStop);
    bool parsePicture(const Statement& opener, Picture& out);
    bool checkForm(const FormDescription& form);
};

// The count leaves out the keyword itself, and both limits are inclusive. The message for a
// surplus names the first argument too many: 'at 0 0 100 200 5' has five arguments against a
// maximum of four, so tokens[5], the number 5, is named.
bool Parser::argCount(const Statement& s, size_t min, size_t max, const std::string& usage) {
    size_t n = s.tokens.size() - 1;
    if (n < min || n > max) {
        std::string kw = s.tokens[0].text;
        if (n < min)
            return fail(s.line, "'" + kw + "' expects " + usage);
        return fail(s.line, "too many arguments for '" + kw + "': expected " + usage + ", found " +
                                fdl_detail::describe(s.tokens[max + 1]));
    }
    return true;
}

// Token i must exist, so callers check the argument count first. The range is tested on the long
// long before the cast; the limits passed in must themselves fit an int for the cast to keep the
// value. On failure, out is left untouched.
bool Parser::intArg(const Statement& s, size_t i, long long lo, long long hi,
                    const std::string& what, int& out) {
    const Token& t = s.tokens[i];
    if (t.type != TokenType::kInteger)
        return fail(s.line, "expected a number (" + what + ") after '" + s.tokens[0].text +
                                "', found " + fdl_detail::describe(t));
    if (t.number < lo || t.number > hi)
        return fail(s.line, what + " " + t.text + " is out of range (" + std::to_string(lo) +
                                " to " + std::to_string(hi) + ")");
    out = static_cast<int>(t.number);
    return true;
}

bool Parser::stringArg(const Statement& s, size_t i, std::string& out) {
    const Token& t = s.tokens[i];
    if (t.type != TokenType::kString)
        return fail(s.line, "expected a quoted string after '" + s.tokens[0].text + "', found " +
                                fdl_detail::describe(t));
    out = t.text;
    return true;
}

bool Parser::wordArg(const Statement& s, size_t i, const std::string& what, std::string& out) {
    const Token& t = s.tokens[i];
    if (t.type != TokenType::kWord)
        return fail(s.line, "expected " + what + " after '" + s.tokens[0].text + "', found " +
                                fdl_detail::describe(t));
    out = t.text;
    return true;
}

// The type is tested along with the text, so a quoted "yes" is refused although it reads the same.
bool Parser::boolArg(const Statement& s, size_t i, bool& out) {
    const Token& t = s.tokens[i];
    std::string w = asciiLower(t.text);
    // The comma expression stores the answer in out and then yields true as the return value,
    // meaning that the argument was understood. A 'no' therefore also returns true, with out set
    // to false.
    if (t.type == TokenType::kWord && (w == "yes" || w == "true"))
        return out = true, true;
    if (t.type == TokenType::kWord && (w == "no" || w == "false"))
        return out = false, true;
    return fail(s.line, "expected yes or no after '" + s.tokens[0].text + "', found " +
                            fdl_detail::describe(t));
}

// Stops at the first bad component, so out may be partly written on failure. 'colour' and 'frame'
// read into a local value first; 'textcolour' and 'editcolour' write straight into the object,
// which is dropped with the rest of the form when parsing fails.
bool Parser::rgbArgs(const Statement& s, size_t i, Rgb& out) {
    return intArg(s, i, 0, 255, "red", out.red) && intArg(s, i + 1, 0, 255, "green", out.green) &&
           intArg(s, i + 2, 0, 255, "blue", out.blue);
}

// Checks its own minimum count instead of calling argCount, because the number of style words
// varies. The parts are gathered in a local Font and assigned at the end, so a failure leaves the
// target alone and styles not mentioned take Font's defaults.
bool Parser::fontArgs(const Statement& s, Font& font, bool allowUnderline) {
    if (s.tokens.size() < 3)
        return fail(s.line, "'" + s.tokens[0].text + "' expects \"Family\" SIZE [bold] [italic]" +
                                (allowUnderline ? " [underline N]" : ""));
    Font f;
    if (!stringArg(s, 1, f.family))
        return false;
    if (f.family.empty())
        return fail(s.line, "the font family must not be empty");
    if (!intArg(s, 2, 1, 200, "font size", f.points))
        return false;
    // Style words may come in any order and may be repeated; with two underlines the later number
    // wins.
    for (size_t i = 3; i < s.tokens.size(); ++i) {
        std::string w = asciiLower(s.tokens[i].text);
        if (s.tokens[i].type == TokenType::kWord && w == "bold") {
            f.bold = true;
        } else if (s.tokens[i].type == TokenType::kWord && w == "italic") {
            f.italic = true;
        } else if (allowUnderline && s.tokens[i].type == TokenType::kWord && w == "underline") {
            if (i + 1 >= s.tokens.size())
                return fail(s.line, "'underline' expects the letter's position (from 1)");
            if (!intArg(s, i + 1, 1, 1000, "underlined letter", f.underlinedLetter))
                return false;
            // Steps over the number just read, which would otherwise be taken for a style word. In
            // 'font "Sans" 10 underline 2 bold' the word underline is token 3 and its number token
            // 4, so the loop goes on with bold at token 5.
            ++i;
        } else {
            return fail(s.line, std::string("expected bold, italic") +
                                    (allowUnderline ? " or underline N" : "") +
                                    " in the font, found " + fdl_detail::describe(s.tokens[i]));
        }
    }
    font = f;
    return true;
}

// Reads a picture block up to and including its own 'end'. That 'end' must be consumed here, or
// parseObject would take it for the end of the surrounding bitmap or button.
bool Parser::parsePicture(const Statement& opener, Picture& out) {
    if (!argCount(opener, 0, 0, "no arguments (the picture's lines follow, then 'end')"))
        return false;
    ++pos_;
    std::vector<std::string> lines;
    // Runs parallel to lines: entry i is the file line of picture line i. The numbers may have
    // gaps, because blank and comment lines yield no statement.
    std::vector<int> lineNos;
    while (true) {
        if (atEnd())
            return fail(lastLine(),
                        "'end' missing for picture opened at line " + std::to_string(opener.line));
        const Statement& s = cur();
        if (isWord(s.tokens[0]) && keyword(s) == "end") {
            if (!argCount(s, 0, 0, "no arguments"))
                return false;
            ++pos_;
            break;
        }
        if (s.tokens.size() != 1 || s.tokens[0].type != TokenType::kString)
            return fail(s.line, "expected one quoted picture line or 'end', found " +
                                    fdl_detail::describe(s.tokens[0]));
        lines.push_back(s.tokens[0].text);
        lineNos.push_back(s.line);
        ++pos_;
    }
    fdl_detail::XpmFault fault;
    auto pic = fdl_detail::checkXpm(lines, fault);
    if (!pic) {
        // Turns the checker's index into a file line. With picture lines at 12, 13 and 15, index 2
        // gives 15; an index past the end, or any index for an empty block, gives the line of the
        // 'picture' statement.
        int line = fault.lineIndex < lineNos.size() ? lineNos[fault.lineIndex] : opener.line;
        return fail(line, fault.message);
    }
    out = std::move(*pic);
    return true;
}

// Applies one single-line statement to the object and leaves pos_ where it is. The tab stop goes
// to a separate optional instead of obj, because its default can be worked out only when the whole
// block has been read.
bool Parser::parseProperty(ObjectDescription& obj, const Statement& s,
                           std::optional<bool>& tabStop) {
    std::string kw = keyword(s);
    ObjectKind k = obj.kind;
    auto notFor = [&]() {
        return fail(s.line, "'" + s.tokens[0].text + "' does not apply to a " +
                                std::string(infoOf(k).keyword));
    };
    if (kw == "at") {
        if (!argCount(s, 4, 4, "x y width height (twips)"))
            return false;
        // Positions may be negative, sizes may not; a size of 0 is accepted here, unlike in the
        // form's 'window'.
        return intArg(s, 1, -100000, 100000, "x", obj.at.x) &&
               intArg(s, 2, -100000, 100000, "y", obj.at.y) &&
               intArg(s, 3, 0, 100000, "width", obj.at.width) &&
               intArg(s, 4, 0, 100000, "height", obj.at.height);
    }
    if (kw == "visible")
        return argCount(s, 1, 1, "yes or no") && boolArg(s, 1, obj.visible);
    if (kw == "colour" || kw == "color") {
        // Tested before the count, since this form has one argument where argCount would insist on
        // three.
        if (s.tokens.size() == 2 && isWord(s.tokens[1]) &&
            asciiLower(s.tokens[1].text) == "transparent") {
            // Clears the colour altogether, including the grey that fields and lists start with.
            obj.colour.reset();
            return true;
        }
        if (!argCount(s, 3, 3, "red green blue (0-255) or transparent"))
            return false;
        Rgb c;
        if (!rgbArgs(s, 1, c))
            return false;
        obj.colour = c;
        return true;
    }
    if (kw == "textcolour" || kw == "textcolor")
        return argCount(s, 3, 3, "red green blue (0-255)") && rgbArgs(s, 1, obj.textColour);
    if (kw == "frame") {
        if (!argCount(s, 1, 4,
                      "none, line, inset or raised, optionally followed by red green blue"))
            return false;
        std::string style;
        if (!wordArg(s, 1, "none, line, inset or raised", style))
            return false;
        // Lowered for the comparisons only; the message below quotes the token, so it shows the
        // word as written.
        style = asciiLower(style);
        if (style == "none")
            obj.frame = FrameStyle::kNone;
        else if (style == "line")
            obj.frame = FrameStyle::kLine;
        else if (style == "inset")
            obj.frame = FrameStyle::kInset;
        else if (style == "raised")
            obj.frame = FrameStyle::kRaised;
        else
            return fail(s.line, "expected none, line, inset or raised after 'frame', found word '" +
                                    s.tokens[1].text + "'");
        if (s.tokens.size() == 2)
            return true;
        if (s.tokens.size() != 5)
            return fail(s.line, "a frame colour needs red green blue");
        Rgb c;
        if (!rgbArgs(s, 2, c))
            return false;
        obj.frameColour = c;
        return true;
    }
    if (kw == "font")
        return fontArgs(s, obj.font, true);
    if (kw == "align") {
        if (!argCount(s, 1, 1, "left, centre or right"))
            return false;
        std::string a;
        if (!wordArg(s, 1, "left, centre or right", a))
            return false;
        a = asciiLower(a);
        if (a == "left")
            obj.align = Align::kLeft;
        else if (a == "centre" || a == "center")
            obj.align = Align::kCentre;
        else if (a == "right")
            obj.align = Align::kRight;
        else
            return fail(s.line, "expected left, centre or right after 'align', found word '" +
                                    s.tokens[1].text + "'");
        return true;
    }
    if (kw == "tabstop") {
        bool b = false;
        if (!argCount(s, 1, 1, "yes or no") || !boolArg(s, 1, b))
            return false;
        // Storing even a 'no' gives the optional a value, which lets parseObject tell 'tabstop no'
        // from no statement at all.
        tabStop = b;
        return true;
    }
    if (kw == "label") {
        if (!hasLabel(k))
            return notFor();
        return argCount(s, 1, 1, "a quoted string") && stringArg(s, 1, obj.label);
    }
    if (kw == "line") {
        if (k != ObjectKind::kText)
            return notFor();
        std::string text;
        if (!argCount(s, 1, 1, "a quoted string") || !stringArg(s, 1, text))
            return false;
        // Each 'line' adds to the text in file order; parseObject exempts the word from its test
        // for repeats.
        obj.lines.push_back(std::move(text));
        return true;
    }
    if (kw == "labelwidth") {
        if (k != ObjectKind::kField && k != ObjectKind::kList)
            return notFor();
        return argCount(s, 1, 1, "a width in twips") &&
               intArg(s, 1, 0, 100000, "label width", obj.labelWidth);
    }
    if (kw == "bind") {
        if (!isFieldLike(k) && !isLogical(k))
            return notFor();
        if (!argCount(s, 1, 1, "a quoted field name, record-number or record-count"))
            return false;
        const Token& t = s.tokens[1];
        // Quoting decides the meaning: bind "record-count" names a table field of that name, while
        // the bare word record-count binds to the number of records.
        if (t.type == TokenType::kString) {
            if (t.text.empty())
                return fail(s.line, "the bound field name must not be empty");
            obj.binding = Binding::kTableField;
            obj.field = t.text;
            return true;
        }
        std::string w = asciiLower(t.text);
        if (t.type == TokenType::kWord && (w == "record-number" || w == "record-count")) {
            if (k != ObjectKind::kField)
                return fail(s.line, "only a field can show record-number or record-count");
            obj.binding = w == "record-number" ? Binding::kRecordNumber : Binding::kRecordCount;
            return true;
        }
        return fail(
            s.line,
            "expected a quoted field name, record-number or record-count after 'bind', found " +
                fdl_detail::describe(t));
    }
    if (kw == "type") {
        if (!isFieldLike(k))
            return notFor();
        if (!argCount(s, 1, 2, "text [length], date, number, longint or smallint"))
            return false;
        std::string w;
        if (!wordArg(s, 1, "text, date, number, longint or smallint", w))
            return false;
        w = asciiLower(w);
        // Tells parseObject to leave the type alone. Without it, a field bound to record-number or
        // record-count would be given a long integer type over the one stated here.
        obj.typeStated = true;
        if (w == "text") {
            obj.type = ValueType::kText;
            // A third token is the optional length, as in 'type text 40'. Without it, textLength
            // keeps the value it had.
            if (s.tokens.size() == 3)
                return intArg(s, 2, 1, 255, "text length", obj.textLength);
            return true;
        }
        if (s.tokens.size() == 3)
            return fail(s.line, "only a text type takes a length");
        if (w == "date")
            obj.type = ValueType::kDate;
        else if (w == "number")
            obj.type = ValueType::kNumber;
        else if (w == "longint")
            obj.type = ValueType::kLongInt;
        else if (w == "smallint")
            obj.type = ValueType::kSmallInt;
        else
            return fail(
                s.line,
                "expected text, date, number, longint or smallint after 'type', found word '" +
                    s.tokens[1].text + "'");
        return true;
    }
    if (kw == "readonly") {
        if (k != ObjectKind::kField && k != ObjectKind::kList)
            return notFor();
        if (!argCount(s, 0, 1, "nothing, or yes or no"))
            return false;
        // A bare 'readonly' means yes. With an argument, boolArg then overwrites this, so
        // 'readonly no' ends as false.
        obj.readOnly = true;
        return s.tokens.size() == 1 || boolArg(s, 1, obj.readOnly);
    }
    if (kw == "editcolour" || kw == "editcolor") {
        if (k != ObjectKind::kField && k != ObjectKind::kList)
            return notFor();
        return argCount(s, 3, 3, "red green blue (0-255)") && rgbArgs(s, 1, obj.editColour);
    }
    if (kw == "datafont") {
        if (k != ObjectKind::kField && k != ObjectKind::kList)
            return notFor();
        // Passing false makes 'underline' an error here; only the object's own 'font' accepts it.
        return fontArgs(s, obj.dataFont, false);
    }
    if (kw == "item") {
        if (k != ObjectKind::kList)
            return notFor();
        std::string text;
        if (!argCount(s, 1, 1, "a quoted string") || !stringArg(s, 1, text))
            return false;
        obj.items.push_back(std::move(text));
        return true;
    }
    if (kw == "value") {
        if (!argCount(s, 1, 1, isLogical(k) ? "yes or no" : "a quoted string"))
            return false;
        if (isLogical(k)) {
            bool b = false;
            if (!boolArg(s, 1, b))
                return false;
            // The same spelling as the "False" that parseObject sets as default, so a logical
            // object's value is one of these two texts.
            obj.value = b ? "True" : "False";
            return true;
        }
        if (!isFieldLike(k))
            return notFor();
        return stringArg(s, 1, obj.value);
    }
    // Neither 'end', 'picture' nor an object keyword gets this far: parseObject deals with them
    // before it calls this method.
    return fail(s.line, "unknown statement '" + s.tokens[0].text + "' in " +
                            std::string(infoOf(k).keyword));
}

// Parses one object block and, by recursion, the blocks inside it. On failure obj may be half
// filled; the callers then give up the whole form, so nothing is undone here.
bool Parser::parseObject(ObjectDescription& obj, const KindInfo& kind, int depth) {
    // Refers into st_, which is not changed while parsing, so it remains valid through the
    // recursion and serves the messages after the loop.
    const Statement& opener = cur();
    if (depth > kMaxDepth)
        return fail(opener.line, "objects are nested too deeply (at most 32 levels)");
    if (!argCount(opener, 0, 1, "an optional object name"))
        return false;
    obj.kind = kind.kind;
    obj.line = opener.line;
    if (opener.tokens.size() == 2 && !wordArg(opener, 1, "an object name", obj.name))
        return false;
    // Defaults that depend on the kind.
    switch (kind.kind) {
        // The defaults are set before the block is read so that its statements can override them;
        // 'frame none' takes away a box's line, for example.
        case ObjectKind::kBox:
            obj.frame = FrameStyle::kLine;
            break;
        case ObjectKind::kField:
        case ObjectKind::kList:
            obj.frame = FrameStyle::kLine;
            obj.colour = Rgb{192, 192, 192};
            break;
        case ObjectKind::kHidden:
            obj.visible = false;
            break;
        case ObjectKind::kRadio:
        case ObjectKind::kCheckBox:
            // Radio buttons and check boxes do not take a 'type' statement, so their type is fixed
            // here and marked as stated.
            obj.type = ValueType::kLogical;
            obj.typeStated = true;
            obj.value = "False";
            break;
        default:
            break;
    }
    std::set<std::string> seen;
    std::set<std::string> childNames;
    std::optional<bool> tabStop;
    bool sawAt = false;
    ++pos_;
    while (true) {
        if (atEnd())
            return fail(lastLine(), "'end' missing for " + std::string(kind.keyword) +
                                        " opened at line " + std::to_string(opener.line));
        const Statement& s = cur();
        if (!isWord(s.tokens[0]))
            return fail(s.line, "expected a statement, found " + fdl_detail::describe(s.tokens[0]));
        std::string kw = keyword(s);
        if (kw == "end") {
            if (!argCount(s, 0, 0, "no arguments"))
                return false;
            ++pos_;
            break;
        }
        // Object words are recognised before the test for repeats, so a block may hold several
        // children of the same kind.
        if (const KindInfo* child = findKind(kw)) {
            // When an 'end' has been forgotten, the next object seems to stand inside the one
            // still open. For a kind without children it shows up here, hence the hint in the
            // message.
            if (!kind.hasChildren)
                return fail(s.line, "a " + std::string(kind.keyword) +
                                        " cannot hold other objects ('end' missing?)");
            if (child->kind == ObjectKind::kPage)
                return fail(s.line, "a page can only stand directly in the form");
            // The table says that a picture button has children; this narrows them to bitmaps.
            if (kind.kind == ObjectKind::kPictureButton && child->kind != ObjectKind::kBitmap)
                return fail(s.line, "a picture button holds only bitmaps");
            ObjectDescription c;
            if (!parseObject(c, *child, depth + 1))
                return false;
            // Names must differ only among the children of one parent, without regard to case, and
            // unnamed children are skipped. Two boxes may each hold an object called Total;
            // findNamed then returns the first in depth-first order.
            if (!c.name.empty() && !childNames.insert(asciiLower(c.name)).second)
                return fail(c.line, "a second object named '" + c.name + "' in the same " +
                                        std::string(kind.keyword));
            obj.children.push_back(std::move(c));
            // The recursive call has already moved pos_ past the child's 'end'. Advancing again
            // would skip a statement.
            continue;
        }
        // 'line' and 'item' build up lists, so they may be repeated. 'color' is recorded as
        // 'colour', so giving one after the other counts as a repeat.
        if (kw != "line" && kw != "item" && !seen.insert(kw == "color" ? "colour" : kw).second)
            return fail(s.line, "'" + s.tokens[0].text + "' is given twice in this " +
                                    std::string(kind.keyword));
        // Handled here and not in parseProperty because the block spans several statements and
        // parsePicture moves pos_ itself; the continue below avoids a second step.
        if (kw == "picture") {
            if (kind.kind != ObjectKind::kBitmap && kind.kind != ObjectKind::kButton)
                return fail(s.line, "'picture' does not apply to a " + std::string(kind.keyword));
            Picture p;
            if (!parsePicture(s, p))
                return false;
            obj.picture = std::move(p);
            continue;
        }
        if (kw == "at")
            sawAt = true;
        if (!parseProperty(obj, s, tabStop))
            return false;
        ++pos_;
    }
    // Required of every kind, even a hidden object.
    if (!sawAt)
        return fail(opener.line,
                    "the " + std::string(kind.keyword) + " needs 'at x y width height'");
    if (kind.kind == ObjectKind::kBitmap && !obj.picture)
        return fail(opener.line, "the bitmap needs a 'picture' block");
    // Must wait for the end of the block, since 'type' and 'readonly' may come after 'bind'. Such
    // a field is read-only even if the file says 'readonly no', and becomes a long integer unless
    // a type was stated.
    if (obj.binding == Binding::kRecordNumber || obj.binding == Binding::kRecordCount) {
        obj.readOnly = true;
        if (!obj.typeStated)
            obj.type = ValueType::kLongInt;
        obj.typeStated = true;
    }
    // Computed after the step above because it depends on the final readOnly: a field bound to
    // record-number gets no tab stop by default. Lists count even when read-only.
    bool focusable = (kind.kind == ObjectKind::kField && !obj.readOnly) ||
                     kind.kind == ObjectKind::kList || isLogical(kind.kind);
    // An explicit 'tabstop' wins over the default in both directions.
    obj.tabStop = tabStop.value_or(focusable);
    return true;
}

// Reads the form block, whose statements may come in any order. Names in 'taborder' and 'focus'
// are only collected here, as the page that defines them may follow later; checkForm looks them
// up.
bool Parser::parseForm(FormDescription& form) {
    const Statement& opener = cur();
    if (!isWord(opener.tokens[0]) || keyword(opener) != "form")
        return fail(opener.line, "expected 'form MODULE' after the version, found " +
                                     fdl_detail::describe(opener.tokens[0]));
    if (!argCount(opener, 1, 1, "the module name") ||
        !wordArg(opener, 1, "the module name", form.module))
        return false;
    std::set<std::string> seen;
    bool sawPage = false;
    bool sawWindow = false;
    ++pos_;
    while (true) {
        if (atEnd())
            return fail(lastLine(),
                        "'end' missing for form opened at line " + std::to_string(opener.line));
        const Statement& s = cur();
        if (!isWord(s.tokens[0]))
            return fail(s.line, "expected a statement, found " + fdl_detail::describe(s.tokens[0]));
        std::string kw = keyword(s);
        if (kw == "end") {
            if (!argCount(s, 0, 0, "no arguments"))
                return false;
            ++pos_;
            break;
        }
        if (kw == "page") {
            if (sawPage)
                return fail(s.line, "a form holds exactly one page");
            sawPage = true;
            // The dereference relies on kKinds having a row for "page". The page counts as depth
            // 1, and parseObject leaves pos_ after its 'end', so the loop goes on without a step.
            if (!parseObject(form.page, *findKind("page"), 1))
                return false;
            continue;
        }
        // Comes after the test for 'page', so it catches the other object words and explains where
        // they belong instead of calling them unknown.
        if (findKind(kw))
            return fail(s.line, "objects stand inside the page, not directly in the form");
        if (!seen.insert(kw).second)
            return fail(s.line, "'" + s.tokens[0].text + "' is given twice in the form");
        if (kw == "name") {
            if (!argCount(s, 1, 1, "the form object's name") ||
                !wordArg(s, 1, "the form object's name", form.name))
                return false;
        } else if (kw == "title") {
            std::string t;
            if (!argCount(s, 1, 1, "a quoted string") || !stringArg(s, 1, t))
                return false;
            form.title = t;
        } else if (kw == "window") {
            if (!argCount(s, 4, 4, "x y width height (twips)"))
                return false;
            // A window must be at least 1 twip in each direction, whereas an object inside it may
            // have size 0.
            if (!intArg(s, 1, -100000, 100000, "x", form.window.x) ||
                !intArg(s, 2, -100000, 100000, "y", form.window.y) ||
                !intArg(s, 3, 1, 100000, "width", form.window.width) ||
                !intArg(s, 4, 1, 100000, "height", form.window.height))
                return false;
            sawWindow = true;
        } else if (kw == "table") {
            if (!argCount(s, 1, 1, "a quoted table name") || !stringArg(s, 1, form.table))
                return false;
            if (form.table.empty())
                return fail(s.line, "the table name must not be empty");
        } else if (kw == "taborder") {
            tabOrderLine_ = s.line;
            // Only a minimum is tested, as the list may be of any length.
            if (s.tokens.size() < 2)
                return fail(s.line, "'taborder' expects object names");
            for (size_t i = 1; i < s.tokens.size(); ++i) {
                std::string n;
                if (!wordArg(s, i, "an object name", n))
                    return false;
                form.tabOrder.push_back(n);
            }
        } else if (kw == "dialog") {
            if (!argCount(s, 1, 1, "yes or no") || !boolArg(s, 1, form.dialog))
                return false;
        } else if (kw == "focus") {
            focusLine_ = s.line;
            if (!argCount(s, 1, 1, "an object name") ||
                !wordArg(s, 1, "an object name", form.focus))
                return false;
        } else {
            return fail(s.line, "unknown statement '" + s.tokens[0].text + "' in form");
        }
        ++pos_;
    }
    if (!sawWindow)
        return fail(opener.line, "the form needs 'window x y width height'");
    if (!sawPage)
        return fail(opener.line, "the form needs a page");
    // Without a 'name' statement the form goes by its module name.
    if (form.name.empty())
        form.name = form.module;
    return true;
}

// Finds a named object depth first; names compare without regard to case.
const ObjectDescription* findNamed(const ObjectDescription& root, const std::string& lowerName) {
    // The caller must pass the name already lowered, since only the object's side is lowered here.
    // The root itself can match, so the page's own name is found too.
    if (asciiLower(root.name) == lowerName)
        return &root;
    for (const ObjectDescription& c : root.children)
        if (const ObjectDescription* f = findNamed(c, lowerName))
            return f;
    return nullptr;
}

// Checks the names that could not be resolved while reading. It needs the complete page, so
// parseFile calls it last.
bool Parser::checkForm(const FormDescription& form) {
    std::set<std::string> listed;
    for (const std::string& n : form.tabOrder) {
        const ObjectDescription* o = findNamed(form.page, asciiLower(n));
        if (!o)
            return fail(tabOrderLine_,
                        "'taborder' names '" + n + "', which is not an object of the form");
        // Compared in lower case, so listing both Total and TOTAL counts as naming the object
        // twice.
        if (!listed.insert(asciiLower(n)).second)
            return fail(tabOrderLine_, "'taborder' names '" + n + "' twice");
    }
    // An empty name means that no 'focus' statement was given.
    if (!form.focus.empty() && !findNamed(form.page, asciiLower(form.focus)))
        return fail(focusLine_,
                    "'focus' names '" + form.focus + "', which is not an object of the form");
    return true;
}

// Checks the version statement, then reads the form and cross-checks its names. Errors found
// before parseForm are returned directly; from there on they come from error_.
Result<FormDescription> Parser::parseFile() {
    if (st_.empty())
        return Status::error(ErrorCode::kSyntax, file_ + ":1: the file is empty; expected 'fdl 1'");
    const Statement& v = st_[0];
    if (!isWord(v.tokens[0]) || keyword(v) != "fdl" || v.tokens.size() != 2 ||
        v.tokens[1].type != TokenType::kInteger)
        return Status::error(ErrorCode::kSyntax, file_ + ":" + std::to_string(v.line) +
                                                     ": expected 'fdl 1' as the first statement");
    // Kept apart from the test above so that 'fdl 2' is told its version is not supported, while
    // 'fdl one' is told what the first statement must look like.
    if (v.tokens[1].number != 1)
        return Status::error(ErrorCode::kSyntax, file_ + ":" + std::to_string(v.line) +
                                                     ": FDL version " + v.tokens[1].text +
                                                     " is not supported (this program reads 1)");
    pos_ = 1;
    if (atEnd())
        return Status::error(ErrorCode::kSyntax,
                             file_ + ":" + std::to_string(v.line) + ": expected 'form MODULE'");
    FormDescription form;
    form.fileName = file_;
    if (!parseForm(form))
        return error_;
    // parseForm stops after the form's own 'end', so a statement left over here lies outside the
    // form, perhaps because of one 'end' too many.
    if (!atEnd()) {
        fail(cur().line,
             "nothing may follow the form's 'end', found " + fdl_detail::describe(cur().tokens[0]));
        return error_;
    }
    if (!checkForm(form))
        return error_;
    return form;
}

}  // namespace

std::string_view kindKeyword(ObjectKind kind) {
    return infoOf(kind).keyword;
}

// The whole text is split before any parsing starts, so a malformed token near the end of the file
// is reported ahead of a wrong statement near its beginning.
Result<FormDescription> parseFdl(std::string_view text, std::string_view fileName) {
    auto statements = fdl_detail::splitStatements(text, fileName);
    if (!statements)
        return statements.status();
    Parser parser(std::move(statements.value()), fileName);
    return parser.parseFile();
}

}  // namespace merrivan::form
