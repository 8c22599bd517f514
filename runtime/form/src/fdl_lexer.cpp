/*
 * Turns FDL text into statements in one pass over its lines. splitStatements() tries each position
 * in a line as a blank, a comment, a string, a number or a word, in that order, and hands strings
 * to readString(), which shares its cursor. The first fault ends the run with an error that names
 * file and line, and the statements gathered so far are dropped. Keywords have no special meaning
 * here; words keep their case, and the parser decides what they mean.
 */
#include "fdl_lexer.h"

#include "merrivan/text_lines.h"

namespace merrivan::form::fdl_detail {
namespace {

bool isWordStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isWordChar(char c) {
    // The hyphen counts inside a word but cannot start one, so record-number is a single word
    // while a lone '-' is refused.
    return isWordStart(c) || isDigit(c) || c == '-';
}
bool isBlank(char c) {
    // The carriage return is in the list so that one left at the end of a line is skipped like a
    // space.
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

Status lineError(std::string_view file, int line, const std::string& what) {
    return Status::error(ErrorCode::kSyntax,
                         std::string(file) + ":" + std::to_string(line) + ": " + what);
}

// Reads one string starting at text[i] == '"'; leaves i after the closing quote.
Status readString(std::string_view text, size_t& i, std::string& out, std::string_view file,
                  int line) {
    ++i;
    while (i < text.size()) {
        char c = text[i];
        if (c == '"') {
            ++i;
            return Status::ok();
        }
        if (c == '\\') {
            // A backslash as the last character has nothing to escape; leaving the loop reports
            // the string as not closed.
            if (i + 1 >= text.size())
                break;
            char e = text[i + 1];
            switch (e) {
                case 't':
                    out += '\t';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                default:
                    return lineError(file, line,
                                     std::string("unknown escape '\\") + e +
                                         "' in a string (use \\t, \\n, \\\" or \\\\)");
            }
            // Steps over both the backslash and the character after it, so an escaped quote does
            // not end the string.
            i += 2;
            continue;
        }
        if (c == '\0')
            return lineError(file, line, "a NUL character inside a string");
        out += c;
        ++i;
    }
    return lineError(file, line, "string not closed: '\"' expected before the end of the line");
}

}  // namespace

std::string describe(const Token& token) {
    switch (token.type) {
        case TokenType::kWord:
            return "word '" + token.text + "'";
        case TokenType::kInteger:
            return "number " + token.text;
        case TokenType::kString:
            return "string \"" + token.text + "\"";
    }
    return token.text;
}

Result<std::vector<Statement>> splitStatements(std::string_view text, std::string_view fileName) {
    std::vector<Statement> statements;
    TextLines lines(text);
    for (std::string_view line; lines.next(line);) {
        const int lineNo = lines.number();
        Statement st;
        st.line = lineNo;
        size_t i = 0;
        while (i < line.size()) {
            char c = line[i];
            if (isBlank(c)) {
                ++i;
                continue;
            }
            if (c == '#') {
                // Blanks were skipped without adding a token, so an indented '#' still starts a
                // comment line.
                if (st.tokens.empty())
                    break;  // a comment line
                return lineError(fileName, lineNo,
                                 "'#' starts a comment only at the beginning of a line");
            }
            Token tok;
            if (c == '"') {
                tok.type = TokenType::kString;
                if (Status s = readString(line, i, tok.text, fileName, lineNo); !s)
                    return s;
            } else if (isDigit(c) || (c == '-' && i + 1 < line.size() && isDigit(line[i + 1]))) {
                // A '-' gets here only with a digit right after it, so the token holds at least
                // one digit.
                tok.type = TokenType::kInteger;
                size_t j = i + 1;
                while (j < line.size() && isDigit(line[j])) ++j;
                tok.text = std::string(line.substr(i, j - i));
                size_t digits = tok.text.size() - (tok.text[0] == '-' ? 1 : 0);
                // Nine digits at most keep std::stoll from throwing and the value within a 32-bit
                // int. The sign is not counted but leading zeros are: -999999999 passes,
                // 0000000001 does not.
                if (digits > 9)
                    return lineError(fileName, lineNo, "number " + tok.text + " is too large");
                // Without this test 12ab would split into the number 12 and the word ab. The
                // message shows the number and the first offending character, here '12a'.
                if (j < line.size() && isWordChar(line[j]))
                    return lineError(fileName, lineNo,
                                     "a number runs into other characters: '" +
                                         std::string(line.substr(i, j - i + 1)) + "'");
                tok.number = std::stoll(tok.text);
                i = j;
            } else if (isWordStart(c)) {
                size_t j = i + 1;
                while (j < line.size() && isWordChar(line[j])) ++j;
                tok.text = std::string(line.substr(i, j - i));
                i = j;
            } else {
                // Bytes outside printable ASCII are shown by code, for example 195, so the message
                // itself stays readable. The cast matters because a plain char may be negative.
                std::string shown =
                    (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
                        ? "character code " + std::to_string(static_cast<unsigned char>(c))
                        : std::string("'") + c + "'";
                return lineError(fileName, lineNo, "unexpected " + shown);
            }
            // The cursor already stands behind the closing quote, so "a""b" is refused instead of
            // being read as two strings.
            if (i < line.size() && !isBlank(line[i]) && tok.type == TokenType::kString)
                return lineError(fileName, lineNo, "a blank is expected after a string");
            st.tokens.push_back(std::move(tok));
        }
        // Blank and comment lines leave no statement behind, which is what lets the parser read
        // tokens[0] without a test.
        if (!st.tokens.empty())
            statements.push_back(std::move(st));
    }
    return statements;
}

}  // namespace merrivan::form::fdl_detail
