#pragma once
// Reading a text file's contents one line at a time, with the number of each line for messages.
// The help file, the report layouts and the form descriptions are read with it.

#include <cstddef>
#include <string_view>

namespace merrivan {

// Splits a text at '\n'. A line comes without its '\n'; a '\r' before it stays, for the caller
// to trim. A text that ends with '\n' has no empty line after it, and an empty text has no lines.
// The lines are views into the text, which must outlive the TextLines.
class TextLines {
  public:
    explicit TextLines(std::string_view text) : text_(text) {}

    // Sets LINE to the next line and returns true; at the end of the text returns false and
    // leaves LINE unchanged.
    bool next(std::string_view& line) {
        if (pos_ >= text_.size())
            return false;
        std::size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos)
            end = text_.size();
        line = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
        ++number_;
        return true;
    }

    // The 1-based number of the line next() gave last; 0 before the first.
    int number() const { return number_; }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int number_ = 0;
};

}  // namespace merrivan
