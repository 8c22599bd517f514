/*
 * Parses a JSON array of flat objects held in memory and passes each object, with the line it
 * starts on, to a handler. Reader keeps one position and one line count that move only forward,
 * and readJsonRecords drives it through brackets, names, colons and values. Objects are handed
 * over one at a time as they are read, so a syntax error further on comes after earlier objects
 * have already been handled; a caller that wants all or nothing has to undo their effect. Objects
 * and arrays as values are refused.
 */
#include "merrivan/cli/json_records.h"

#include <cctype>

namespace merrivan::cli {

namespace {

// Holds a view of the text and a reference to the file name, both of which must outlive it.
// Nothing moves the position back, so once a method has returned an error the reading cannot be
// resumed.
class Reader {
  public:
    Reader(std::string_view text, const std::string& fileName) : text_(text), file_(fileName) {}

    Status fail(const std::string& why) const {
        return Status::error(ErrorCode::kSyntax,
                             file_ + ":" + std::to_string(line_) + ": not JSON: " + why + ".");
    }

    // The only place that counts lines, which is enough because string refuses raw line breaks. A
    // CR followed by LF is left for the LF to count, so CR LF is one line and a lone CR is one as
    // well.
    void skipSpace() {
        while (at_ < text_.size()) {
            char c = text_[at_];
            if (c == '\n') {
                ++line_;
            } else if (c == '\r') {
                if (at_ + 1 >= text_.size() || text_[at_ + 1] != '\n') {
                    ++line_;
                }
            } else if (c != ' ' && c != '\t') {
                return;
            }
            ++at_;
        }
    }

    // Moves past c only if it comes next after any blanks; otherwise just the blanks are consumed,
    // so callers can try one character and then another.
    bool take(char c) {
        skipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    bool atEnd() {
        skipSpace();
        return at_ == text_.size();
    }
    std::int64_t line() const { return line_; }

    // Appends to out without clearing it, so the caller passes an empty string. Bytes from 0x80 up
    // are copied as they stand, which keeps UTF-8 text intact.
    Status string(std::string& out) {
        if (!take('"')) {
            return fail("a name or value in quotes was expected");
        }
        while (at_ < text_.size()) {
            auto c = static_cast<unsigned char>(text_[at_++]);
            if (c == '"') {
                return Status::ok();
            }
            if (c < 0x20) {
                return fail("a control character inside a string");
            }
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (at_ >= text_.size()) {
                break;
            }
            char e = text_[at_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    std::optional<char32_t> cp = hex4();
                    if (!cp) {
                        return fail("a \\u escape without four hex digits");
                    }
                    if (*cp >= 0xD800 && *cp <= 0xDBFF) {
                        std::optional<char32_t> low;
                        if (at_ + 1 < text_.size() && text_[at_] == '\\' && text_[at_ + 1] == 'u') {
                            at_ += 2;
                            low = hex4();
                        }
                        if (!low || *low < 0xDC00 || *low > 0xDFFF) {
                            return fail("half of a surrogate pair");
                        }
                        *cp = 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
                    } else if (*cp >= 0xDC00 && *cp <= 0xDFFF) {
                        return fail("half of a surrogate pair");
                    }
                    appendUtf8(*cp, out);
                    break;
                }
                default:
                    return fail("an unknown escape in a string");
            }
        }
        return fail("a string is never closed");
    }

    // A scalar value: string, number, true, false or null.
    Status value(std::optional<std::string>& out) {
        skipSpace();
        if (at_ >= text_.size()) {
            return fail("the text ends where a value was expected");
        }
        char c = text_[at_];
        if (c == '"') {
            out.emplace();
            return string(*out);
        }
        // null returns with out untouched, so out must be empty on entry for the caller to tell
        // null from empty text; true and false become their own words. Only the prefix is
        // compared: "nullx" passes here and fails when the next comma or brace is looked for.
        for (const char* word : {"null", "true", "false"}) {
            std::string_view w(word);
            if (text_.substr(at_, w.size()) == w) {
                at_ += w.size();
                if (w != "null") {
                    out = std::string(w);
                }
                return Status::ok();
            }
        }
        // A number is kept as the characters written, so 0.10 stays "0.10" and no digits are lost
        // to a conversion.
        if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            std::size_t start = at_;
            ++at_;
            while (at_ < text_.size() &&
                   (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '.' ||
                    text_[at_] == 'e' || text_[at_] == 'E' || text_[at_] == '+' ||
                    text_[at_] == '-')) {
                ++at_;
            }
            out = std::string(text_.substr(start, at_ - start));
            return Status::ok();
        }
        if (c == '{' || c == '[') {
            return fail("a value holds an object or array; only text, numbers and null are read");
        }
        return fail("a value was expected");
    }

  private:
    std::optional<char32_t> hex4() {
        if (at_ + 4 > text_.size()) {
            return std::nullopt;
        }
        char32_t cp = 0;
        for (int i = 0; i < 4; ++i) {
            char h = text_[at_++];
            cp <<= 4;
            if (h >= '0' && h <= '9') {
                cp |= static_cast<char32_t>(h - '0');
            } else if (h >= 'a' && h <= 'f') {
                cp |= static_cast<char32_t>(h - 'a' + 10);
            } else if (h >= 'A' && h <= 'F') {
                cp |= static_cast<char32_t>(h - 'A' + 10);
            } else {
                return std::nullopt;
            }
        }
        return cp;
    }

    // Needs a code point up to 0x10FFFF that is not a surrogate, which string has made sure of.
    // Each byte after the first carries six bits: 0xE9 becomes C3 A9.
    static void appendUtf8(char32_t cp, std::string& out) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    std::string_view text_;
    const std::string& file_;
    std::size_t at_ = 0;
    std::int64_t line_ = 1;
};

}  // namespace

Status readJsonRecords(std::string_view text, const std::string& fileName,
                       const JsonRecordHandler& handler) {
    Reader reader(text, fileName);
    if (!reader.take('[')) {
        return reader.fail("the file must be an array of objects, beginning with [");
    }
    if (reader.take(']')) {
        return reader.atEnd() ? Status::ok() : reader.fail("text after the closing ]");
    }
    std::vector<JsonMember> members;
    do {
        if (!reader.take('{')) {
            return reader.fail("an object { ... } was expected");
        }
        // Taken right after the opening brace, so it is the line of that brace even when the
        // members spread over several lines.
        const std::int64_t line = reader.line();
        // The vector is reused for the next object, so a handler must copy what it wants to keep.
        members.clear();
        if (!reader.take('}')) {
            // After a comma another member is required, so {"a":1,} fails in string; the outer
            // loop refuses a comma before ] in the same way.
            do {
                JsonMember member;
                if (Status name = reader.string(member.first); !name) {
                    return name;
                }
                if (!reader.take(':')) {
                    return reader.fail("a : was expected after a name");
                }
                if (Status value = reader.value(member.second); !value) {
                    return value;
                }
                members.push_back(std::move(member));
            } while (reader.take(','));
            if (!reader.take('}')) {
                return reader.fail("a , or } was expected");
            }
        }
        if (Status handled = handler(members, line); !handled) {
            return handled;
        }
    } while (reader.take(','));
    if (!reader.take(']')) {
        return reader.fail("a , or ] was expected");
    }
    if (!reader.atEnd()) {
        return reader.fail("text after the closing ]");
    }
    return Status::ok();
}

}  // namespace merrivan::cli
