#pragma once
// A small dynamic value for the places where handlers keep or pass untyped data: form and object
// variables (`MOUSEOK`, `BTNISDOWN`), the value a form returns to its waiting caller.
// Field values of tables are merrivan::db::Value; object values are display text (object.h).

#include <string>
#include <variant>

namespace merrivan::form {

class Value {
  public:
    Value() = default;  // blank
    Value(bool logical) : data_(logical) {}
    Value(int number) : data_(static_cast<double>(number)) {}
    Value(long number) : data_(static_cast<double>(number)) {}
    Value(long long number) : data_(static_cast<double>(number)) {}
    Value(double number) : data_(number) {}
    Value(std::string text) : data_(std::move(text)) {}
    Value(const char* text) : data_(std::string(text)) {}

    bool isBlank() const { return std::holds_alternative<std::monostate>(data_); }
    bool isLogical() const { return std::holds_alternative<bool>(data_); }
    bool isNumber() const { return std::holds_alternative<double>(data_); }
    bool isText() const { return std::holds_alternative<std::string>(data_); }

    // Conversions never fail:
    //   asLogical: the logical; a number other than 0; the text "True" (any case). Otherwise false.
    //   asNumber:  the number; 1/0 for a logical; a text that is a whole decimal number. Otherwise
    //   0. asText:    "" for blank, "True"/"False", numbers in shortest form (3, 2.5), the text.
    bool asLogical() const;
    double asNumber() const;
    long long asInteger() const;  // asNumber() truncated towards zero; 0 when out of range or NaN
    std::string asText() const;

    friend bool operator==(const Value&, const Value&) = default;

  private:
    std::variant<std::monostate, bool, double, std::string> data_;
};

}  // namespace merrivan::form
