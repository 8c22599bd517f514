/*
 * Converts between typed field values and the text a user sees or types. parseFieldText turns
 * finished text into a checked value, formatFieldText goes the other way, and coerceValue fits an
 * existing value to a field's type, using parseFieldText when that value is text.
 * isTypingAcceptable is a looser test for text still being typed: it lets "-" or "1e" stand in a
 * number field, which parseFieldText would refuse. Refused values come back as kInvalidValue with
 * the field's name in front of the reason.
 */
#include "merrivan/db/value.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace merrivan::db {

namespace {

std::string_view trimSpaces(std::string_view s) {
    while (!s.empty() && s.front() == ' ') {
        s.remove_prefix(1);
    }
    while (!s.empty() && s.back() == ' ') {
        s.remove_suffix(1);
    }
    return s;
}

Status invalid(std::string_view field, const std::string& what) {
    return Status::error(ErrorCode::kInvalidValue, std::string(field) + ": " + what);
}

// True for empty text. typingShort relies on that to accept a lone sign, while parseFieldText
// tests for empty digits itself.
bool allDigits(std::string_view s) {
    for (char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Parses a whole decimal number: optional sign, digits with an optional fraction, optional
// exponent. No thousands separators.
std::optional<double> parseNumber(std::string_view s) {
    // from_chars takes a leading '-' but not '+', so the plus is dropped here. "+-5" is refused
    // explicitly, since dropping its plus would let it through as -5.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') {
            return std::nullopt;
        }
    }
    if (s.empty()) {
        return std::nullopt;
    }
    for (char c : s) {
        const bool ok =
            (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        if (!ok) {  // from_chars would also take "inf", "nan" and hex forms
            return std::nullopt;
        }
    }
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // from_chars stops at the first character it can not use, so "1-2" would yield 1; comparing
    // `end` refuses it. "1e999" fails through `ec` as out of range.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

Result<Value> checkText(const FieldType& type, std::string text, std::string_view field) {
    auto count = characterCount(text);
    if (!count) {
        return invalid(field, "the text is not valid UTF-8.");
    }
    // The limit is compared with the character count, not the byte length, so a letter that takes
    // two bytes in UTF-8 does not use up two places.
    if (*count > static_cast<std::size_t>(type.size)) {
        return invalid(field,
                       "the text is longer than " + std::to_string(type.size) + " characters.");
    }
    return Value(std::move(text));
}

Status shortOutOfRange(std::string_view field, std::string_view shown) {
    return invalid(field,
                   std::string(shown) + " is out of range for a short number (-32768 to 32767).");
}

}  // namespace

Value::Value(std::string text) {
    // Empty text is not stored, so data_ keeps its default state and there is no separate "empty
    // text" value beside blank.
    if (!text.empty()) {
        data_ = std::move(text);
    }
}

std::string formatFieldText(const Value& value) {
    if (value.isBlank()) {
        return "";
    }
    if (value.isText()) {
        return value.text();
    }
    if (value.isDate()) {
        return value.date().display();
    }
    if (value.isShort()) {
        return std::to_string(value.shortInt());
    }
    char buf[64];
    double v = value.number();
    if (v == 0) {
        v = 0;  // no "-0"
    }
    // Without a precision, to_chars writes the shortest text that reads back as the same double:
    // 0.1 gives "0.1". Large values may come out as "1e+22", whose exponent form parseNumber
    // accepts.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

Result<Value> parseFieldText(const FieldType& type, std::string_view text, std::string_view field) {
    if (type.kind == FieldKind::kAlpha) {
        // Text fields keep their leading and trailing spaces. For the other kinds they are trimmed
        // below, and text of spaces alone becomes blank.
        return checkText(type, std::string(text), field);
    }
    const std::string_view t = trimSpaces(text);
    if (t.empty()) {
        return Value();
    }
    switch (type.kind) {
        case FieldKind::kDate: {
            auto date = Date::parse(t);
            if (!date) {
                return invalid(field, date.status().message());
            }
            return Value(date.value());
        }
        case FieldKind::kNumber: {
            auto v = parseNumber(t);
            if (!v) {
                return invalid(field, std::string(t) + " is not a number.");
            }
            return Value(*v);
        }
        case FieldKind::kShort: {
            std::string_view digits = t;
            // The sign is taken off by hand because from_chars refuses '+'. Only one is removed,
            // so "+-5" leaves "-5", which fails the digit test.
            const bool negative = !digits.empty() && digits.front() == '-';
            if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
                digits.remove_prefix(1);
            }
            if (digits.empty() || !allDigits(digits)) {
                return invalid(field, std::string(t) + " is not a whole number.");
            }
            long long v = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
            // Only digits are left here, so a failure means more than a long long can hold; it is
            // reported as out of range, not as a malformed number.
            if (ec != std::errc() || end != digits.data() + digits.size()) {
                return shortOutOfRange(field, t);
            }
            // Negated before the range test, so that "-32768" passes while "32768" is refused. `v`
            // is not negative here, so the negation can not overflow.
            if (negative) {
                v = -v;
            }
            if (v < std::numeric_limits<std::int16_t>::min() ||
                v > std::numeric_limits<std::int16_t>::max()) {
                return shortOutOfRange(field, t);
            }
            return Value(static_cast<std::int16_t>(v));
        }
        case FieldKind::kAlpha:
            break;
    }
    return invalid(field, "unknown field type.");
}

Result<Value> coerceValue(const FieldType& type, const Value& value, std::string_view field) {
    // Blank fits each field type, so it skips the checks below.
    if (value.isBlank()) {
        return value;
    }
    if (value.isText()) {
        return parseFieldText(type, value.text(), field);
    }
    switch (type.kind) {
        case FieldKind::kAlpha:
            // Other kinds are written out as text and then held to the field's size: 12.5 becomes
            // "12.5" and needs four characters.
            return checkText(type, formatFieldText(value), field);
        case FieldKind::kDate:
            if (value.isDate()) {
                return value;
            }
            return invalid(field, formatFieldText(value) + " is not a valid date.");
        case FieldKind::kNumber:
            if (value.isNumber()) {
                // Infinities and NaN are refused here, as parseNumber does for typed text;
                // Statement::readColumn would read them back as blank.
                if (!std::isfinite(value.number())) {
                    return invalid(field, "the number is not finite.");
                }
                return value;
            }
            if (value.isShort()) {
                return Value(static_cast<double>(value.shortInt()));
            }
            return invalid(field, formatFieldText(value) + " is not a number.");
        case FieldKind::kShort:
            if (value.isShort()) {
                return value;
            }
            if (value.isNumber()) {
                const double v = value.number();
                // Wholeness is tested before range, so 40000.5 is reported as not whole and 40000
                // as out of range. Both tests must precede the cast, because converting a double
                // that does not fit an int16_t is undefined.
                if (!std::isfinite(v) || v != std::floor(v)) {
                    return invalid(field, formatFieldText(value) + " is not a whole number.");
                }
                if (v < -32768.0 || v > 32767.0) {
                    return shortOutOfRange(field, formatFieldText(value));
                }
                return Value(static_cast<std::int16_t>(v));
            }
            return invalid(field, formatFieldText(value) + " is not a whole number.");
    }
    return invalid(field, "unknown field type.");
}

namespace {

// Walks sign, digits, fraction and exponent in order, each of them optional, and accepts if
// nothing is left over. So "", "-", "1." and "1e-" pass, while "1.2.3" stops at the second point
// and is refused.
bool typingNumber(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        ++i;
    }
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        ++i;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
        }
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            ++i;
        }
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
        }
    }
    return i == s.size();
}

bool typingShort(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (!allDigits(s)) {
        return false;
    }
    // The cap keeps the sum below within a long. Leading zeros count towards it: "000123" passes
    // and "0000123" does not.
    if (s.size() > 6) {
        return false;
    }
    long v = 0;
    for (char c : s) {
        v = v * 10 + (c - '0');
    }
    // The negative side reaches one further, so "-32768" can be typed but "32768" can not.
    return v <= (negative ? 32768 : 32767);
}

// A date is judged whole when it is left (Date::parse): while it is typed, only its characters
// count, so that no keystroke is refused for a value that is not finished yet and what is judged
// is exactly what was typed.
bool typingDate(std::string_view s) {
    int separators = 0;
    for (char c : s) {
        if (c == '/' || c == '-' || c == '.') {
            ++separators;
        } else if ((c < '0' || c > '9') && c != ' ') {
            return false;
        }
    }
    // Two separators part the three pieces of a date: "1/2/2024" passes and "1/2/3/" is refused.
    // Empty text passes too, so a date can be deleted while editing.
    return separators <= 2;
}

}  // namespace

bool isTypingAcceptable(const FieldType& type, std::string_view partial) {
    if (type.kind == FieldKind::kAlpha) {
        auto count = characterCount(partial);
        // The same limit as checkText, applied at each keystroke; invalid UTF-8 is refused as
        // well.
        return count && *count <= static_cast<std::size_t>(type.size);
    }
    std::string_view s = partial;
    // Only leading spaces are skipped. A trailing one stays, so "12 " is refused in a number field
    // while typing, whereas a date accepts spaces anywhere.
    while (!s.empty() && s.front() == ' ') {
        s.remove_prefix(1);
    }
    switch (type.kind) {
        case FieldKind::kNumber:
            return typingNumber(s);
        case FieldKind::kShort:
            return typingShort(s);
        case FieldKind::kDate:
            return typingDate(s);
        case FieldKind::kAlpha:
            break;
    }
    return false;
}

}  // namespace merrivan::db
