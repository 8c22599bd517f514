#pragma once
// Field values and their text forms.
//
// A Value is blank or holds the value of one field kind: text for "A", Date for "D", double for
// "N", int16 for "S". Blank is a state of every type; an empty text is blank.
//
// The text functions are the ones the form runtime calls:
//   formatFieldText  the display text of a value ("" for blank, dates as M/D/YYYY, numbers in
//                    their shortest exact form: 3, 2.5, -0.125)
//   parseFieldText   typed text → value for a field type, or a kInvalidValue error naming the
//                    field ("Contact Date: 2/30/1993 is not a valid date.")
//   isTypingAcceptable  while the user types: false when no continuation of the text can become a
//                    valid value (letters in a number, a 61st character in an "A60" field, 13/ as
//                    a month), so the editor can refuse the keystroke.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "merrivan/db/date.h"
#include "merrivan/db/field_type.h"
#include "merrivan/status.h"
#include "merrivan/utf8.h"

namespace merrivan::db {

struct Blank {
    friend bool operator==(const Blank&, const Blank&) = default;
};

class Value {
  public:
    Value() = default;  // blank
    Value(Blank) {}
    Value(std::string text);  // an empty text is blank
    Value(const char* text) : Value(std::string(text)) {}
    Value(Date date) : data_(date) {}
    Value(double number) : data_(number) {}
    Value(std::int16_t shortInt) : data_(shortInt) {}

    // The same as `*this = Value(std::string(text))`, but keeps the text's storage when the
    // value already holds a text: a reader that fills one row after another allocates nothing.
    void assignText(std::string_view text) {
        if (text.empty()) {
            data_ = Blank{};
        } else if (auto* held = std::get_if<std::string>(&data_)) {
            held->assign(text);
        } else {
            data_.emplace<std::string>(text);
        }
    }
    // The same for the other kinds, without a Value in between.
    void assignBlank() { data_.emplace<Blank>(); }
    void assignDate(Date date) { data_.emplace<Date>(date); }
    void assignNumber(double number) { data_.emplace<double>(number); }
    void assignShort(std::int16_t shortInt) { data_.emplace<std::int16_t>(shortInt); }

    bool isBlank() const { return std::holds_alternative<Blank>(data_); }
    bool isText() const { return std::holds_alternative<std::string>(data_); }
    bool isDate() const { return std::holds_alternative<Date>(data_); }
    bool isNumber() const { return std::holds_alternative<double>(data_); }
    bool isShort() const { return std::holds_alternative<std::int16_t>(data_); }

    // Preconditions: the matching is...() holds.
    const std::string& text() const { return std::get<std::string>(data_); }
    const Date& date() const { return std::get<Date>(data_); }
    double number() const { return std::get<double>(data_); }
    std::int16_t shortInt() const { return std::get<std::int16_t>(data_); }

    friend bool operator==(const Value&, const Value&) = default;

  private:
    std::variant<Blank, std::string, Date, double, std::int16_t> data_;
};

// Display text of a value ("" for blank). The field type is not needed: a value knows its kind.
std::string formatFieldText(const Value& value);

// Converts typed text to a value of `type`. Surrounding spaces are ignored for "D", "N" and "S";
// "A" text is kept exactly as typed. Empty (or, for non-text kinds, all-space) text is blank.
// Errors are kInvalidValue with a message that starts with `fieldName`.
Result<Value> parseFieldText(const FieldType& type, std::string_view text,
                             std::string_view fieldName);

// Checks a value against a field type (the kind matches or the value is blank; text not longer than
// the size; a number finite). A number given for an "S" field is accepted when it is a whole number
// in range, and a short integer for an "N" field; the converted value is returned. A text given for
// a non-text field is parsed as typed text. Errors as parseFieldText.
Result<Value> coerceValue(const FieldType& type, const Value& value, std::string_view fieldName);

// True while `partial` can still grow into a valid value of `type` (see above). Empty is
// acceptable.
bool isTypingAcceptable(const FieldType& type, std::string_view partial);

// The table layer counts characters as merrivan/utf8.h does.
using merrivan::characterCount;

}  // namespace merrivan::db
