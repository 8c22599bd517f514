#include "merrivan/cli/icalendar_lines.h"

#include <cstddef>

namespace merrivan::cli {

namespace {

constexpr std::size_t kLineOctets = 75;  // CR LF not counted

// Puts a run of octets that must stay together (one character, or an escape pair) on the line,
// folding first when they would pass the line's last octet.
class FoldedLine {
  public:
    explicit FoldedLine(std::string& out) : out_(out) {}

    void put(const char* octets, std::size_t n) {
        if (length_ + n > kLineOctets) {
            out_ += "\r\n ";
            length_ = 1;
        }
        out_.append(octets, n);
        length_ += n;
    }

    void end() { out_ += "\r\n"; }

    // The octets of the UTF-8 character that starts at text[i]: its lead byte and the
    // continuation bytes after it (at most three); a stray byte alone.
    static std::size_t characterLength(std::string_view text, std::size_t i) {
        std::size_t n = 1;
        if (static_cast<unsigned char>(text[i]) >= 0xC0) {
            while (n < 4 && i + n < text.size() &&
                   (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) {
                ++n;
            }
        }
        return n;
    }

  private:
    std::string& out_;
    std::size_t length_ = 0;
};

void putName(FoldedLine& line, std::string_view name) {
    for (char c : name) {
        line.put(&c, 1);
    }
    line.put(":", 1);
}

}  // namespace

void appendContentLine(std::string& out, std::string_view name, std::string_view value) {
    FoldedLine line(out);
    putName(line, name);
    for (std::size_t i = 0; i < value.size();) {
        std::size_t n = FoldedLine::characterLength(value, i);
        line.put(value.data() + i, n);
        i += n;
    }
    line.end();
}

void appendTextLine(std::string& out, std::string_view name, std::string_view text) {
    FoldedLine line(out);
    putName(line, name);
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        switch (c) {
            case '\\':
                line.put("\\\\", 2);
                break;
            case ';':
                line.put("\\;", 2);
                break;
            case ',':
                line.put("\\,", 2);
                break;
            case '\r':
                if (i + 1 < text.size() && text[i + 1] == '\n') {
                    ++i;  // CR LF: one line break
                }
                line.put("\\n", 2);
                break;
            case '\n':
                line.put("\\n", 2);
                break;
            default:
                if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) {
                    break;  // no control character in a TEXT value
                }
                std::size_t n = FoldedLine::characterLength(text, i);
                line.put(text.data() + i, n);
                i += n;
                continue;
        }
        ++i;
    }
    line.end();
}

}  // namespace merrivan::cli
