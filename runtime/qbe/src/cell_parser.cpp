// Reads one cell: the Check mark and the conditions; and the ~variable substitution before it.
#include <cctype>

#include "merrivan/db/field_type.h"
#include "merrivan/qbe/query.h"
#include "text_scan.h"

namespace merrivan::qbe {

namespace {

using detail::isSpace;

// Reads one cell from left to right, with pos_ as the cursor shared by all methods. `Check >5,<9
// OR BLANK` sets check and gives two alternatives, the first holding two tests. The cell text is
// only viewed, so it must outlive the reader, and a reader serves for one cell because pos_ is
// never reset.
class CellReader {
  public:
    explicit CellReader(std::string_view s) : s_(s) {}

    Result<CellMeaning> read(int* offset) {
        CellMeaning meaning;
        skipSpaces();
        // Since wordAt wants a boundary after the word, a cell holding `Checkers` is not a mark
        // but a literal to compare with.
        if (wordAt("CHECK")) {
            meaning.check = true;
            pos_ += 5;
        }
        skipSpaces();
        // An empty cell or a lone Check leaves the alternatives empty, which compile() takes as no
        // condition.
        if (atEnd()) {
            return meaning;
        }
        std::vector<Test> alternative;
        while (true) {
            auto test = readTest();
            // failAt_ is the start of the failed test, whereas pos_ may already have moved past
            // its operator.
            if (!test) {
                *offset = static_cast<int>(failAt_);
                return test.status();
            }
            alternative.push_back(std::move(test.value()));
            skipSpaces();
            if (atEnd()) {
                meaning.alternatives.push_back(std::move(alternative));
                return meaning;
            }
            // The next test joins the same alternative. After a trailing comma readTest finds the
            // end and reports a missing condition.
            if (s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (wordAt("OR")) {
                pos_ += 2;
                meaning.alternatives.push_back(std::move(alternative));
                // A moved-from vector has no specified content, so it is cleared before the next
                // alternative fills it.
                alternative.clear();
                continue;
            }
            *offset = static_cast<int>(pos_);
            // Only text after BLANK, NOT BLANK or a closed quote gets here, as in `BLANK x`; a
            // plain literal runs on to a comma, OR or the end.
            return Status::error(ErrorCode::kSyntax, "expected \",\" or OR before \"" +
                                                         std::string(s_.substr(pos_)) + "\".");
        }
    }

  private:
    bool atEnd() const { return pos_ >= s_.size(); }

    void skipSpaces() {
        while (!atEnd() && isSpace(s_[pos_])) {
            ++pos_;
        }
    }

    // A keyword at pos_: the letters in any case, then the end, a space or a comma.
    bool wordAt(std::string_view word) const {
        if (pos_ + word.size() > s_.size()) {
            return false;
        }
        for (std::size_t i = 0; i < word.size(); ++i) {
            // Only the cell's letters are folded, so `word` has to be passed in capitals.
            if (asciiUpper(s_[pos_ + i]) != word[i]) {
                return false;
            }
        }
        const std::size_t after = pos_ + word.size();
        return after == s_.size() || isSpace(s_[after]) || s_[after] == ',';
    }

    // Where a plain literal starting at pos_ ends: a comma, or OR standing as a word.
    std::size_t literalEnd() const {
        for (std::size_t i = pos_; i < s_.size(); ++i) {
            if (s_[i] == ',') {
                return i;
            }
            // OR must have a space before it and a space or the end after it. `ORANGE OR PLUM`
            // therefore ends at 7, not at the first two letters, and the space before OR is
            // trimmed by readTest.
            if (i > pos_ && isSpace(s_[i - 1]) && asciiUpper(s_[i]) == 'O' && i + 1 < s_.size() &&
                asciiUpper(s_[i + 1]) == 'R' && (i + 2 == s_.size() || isSpace(s_[i + 2]))) {
                return i;
            }
        }
        return s_.size();
    }

    Result<Test> readTest() {
        skipSpaces();
        Test test;
        test.offset = static_cast<int>(pos_);
        failAt_ = pos_;
        // Catches the gaps in `5,,6` or `5 OR` before anything is read as a literal.
        if (atEnd() || s_[pos_] == ',' || wordAt("OR")) {
            return Status::error(ErrorCode::kSyntax, "expected a condition.");
        }
        if (wordAt("NOT")) {
            const std::size_t save = pos_;
            pos_ += 3;
            skipSpaces();
            if (wordAt("BLANK")) {
                pos_ += 5;
                test.kind = Test::Kind::kNotBlank;
                return test;
            }
            // `Not available` thus becomes a literal with its first word intact.
            pos_ = save;  // "not" as the start of a literal
        }
        // Keywords are looked for only before an operator, so `=BLANK` compares with the text
        // BLANK.
        if (wordAt("BLANK")) {
            pos_ += 5;
            test.kind = Test::Kind::kBlank;
            return test;
        }
        std::string opText;
        // The two-character operators come first; otherwise `>=5` would be read as ">" with the
        // literal "=5".
        if (s_.compare(pos_, 2, ">=") == 0 || s_.compare(pos_, 2, "<=") == 0) {
            opText = std::string(s_.substr(pos_, 2));
            test.op = s_[pos_] == '>' ? Op::kGe : Op::kLe;
            pos_ += 2;
        } else if (s_[pos_] == '>' || s_[pos_] == '<' || s_[pos_] == '=') {
            opText = std::string(1, s_[pos_]);
            test.op = s_[pos_] == '>' ? Op::kGt : s_[pos_] == '<' ? Op::kLt : Op::kEq;
            ++pos_;
        }
        skipSpaces();
        if (!atEnd() && s_[pos_] == '"') {
            const std::size_t close = detail::closingQuote(s_, pos_);
            // A quote that is not closed falls through to the plain literal below and stays part
            // of it.
            if (close != std::string_view::npos) {
                for (std::size_t i = pos_ + 1; i < close; ++i) {
                    // The backslash is dropped and the character after it is kept whatever it is,
                    // so `"a\"b"` gives a"b.
                    if (s_[i] == '\\' && i + 1 < close) {
                        ++i;
                    }
                    test.literal += s_[i];
                }
                pos_ = close + 1;
                return test;
            }
        }
        const std::size_t end = literalEnd();
        test.literal = std::string(detail::trim(s_.substr(pos_, end - pos_)));
        pos_ = end;
        // Only an unquoted gap, as in `>` or `>,5`, fails here; a quoted "" has already returned
        // with an empty literal.
        if (test.literal.empty()) {
            return Status::error(ErrorCode::kSyntax,
                                 opText.empty() ? std::string("expected a condition.")
                                                : "expected a value after \"" + opText + "\".");
        }
        return test;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    std::size_t failAt_ = 0;  // where the test that could not be read begins
};

bool isNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

}  // namespace

// `offset` is written only when reading fails; on success the caller's value stays as it was.
Result<CellMeaning> parseCell(std::string_view cell, int* offset) {
    int ignored = 0;
    return CellReader(cell).read(offset != nullptr ? offset : &ignored);
}

Result<std::string> substitute(std::string_view text, const Variables& variables) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "~" at the end or before anything but a letter or underscore, as in `~5`, is copied as
        // ordinary text.
        if (text[i] != '~' || i + 1 >= text.size() || !isNameStart(text[i + 1])) {
            out += text[i];
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && isNameChar(text[end])) {
            ++end;
        }
        const std::string_view name = text.substr(i + 1, end - i - 1);
        const std::string* value = nullptr;
        // The map orders its keys by case, so find() would miss other spellings and the whole map
        // is scanned. If two keys differ only in case, the later one in map order wins.
        for (const auto& [key, v] : variables) {
            if (db::sameName(key, name)) {
                value = &v;
            }
        }
        if (value == nullptr) {
            return Status::error(ErrorCode::kNotFound,
                                 "The query variable ~" + std::string(name) + " has no value.");
        }
        out += *value;
        // The loop's own step moves on to the first character after the name. The inserted value
        // is not scanned again, so a "~" inside it stays as it is.
        i = end - 1;
    }
    return out;
}

}  // namespace merrivan::qbe
