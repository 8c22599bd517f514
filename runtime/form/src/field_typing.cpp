#include "field_typing.h"

#include <cctype>

#include "merrivan/db/value.h"
#include "merrivan/form/object.h"
#include "text_util.h"

namespace merrivan::form {
namespace {

// The table type an unbound object's stated type stands for; nullopt for text without a limit,
// long integers and logicals, which are checked here.
std::optional<db::FieldType> typeOf(const FormObject& object) {
    switch (object.valueType()) {
        case ValueType::kText:
            if (object.textLength() > 0)
                return db::FieldType::alpha(object.textLength());
            return std::nullopt;
        case ValueType::kDate:
            return db::FieldType::date();
        case ValueType::kNumber:
            return db::FieldType::number();
        case ValueType::kSmallInt:
            return db::FieldType::shortInt();
        case ValueType::kLongInt:
        case ValueType::kLogical:
            return std::nullopt;
    }
    return std::nullopt;
}

bool isLongIntPrefix(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && s[i] == '-')
        ++i;
    size_t digits = 0;
    for (; i < s.size(); ++i, ++digits)
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    if (digits > 10)
        return false;
    if (digits == 10) {
        long long v = std::stoll(std::string(s));
        return v >= -2147483648LL && v <= 2147483647LL;
    }
    return true;
}

// A date is typed as the user writes it: digits and the separators / - . ("13/1/1993", "3-1-93",
// "3.1.1993"), kept as typed; whether it is a date is judged once the field is left, so a
// half-typed date is never cut up on the way.
constexpr size_t kLongestDate = 10;  // "12/31/1993", "1993-12-31"

bool isDateTyping(std::string_view s) {
    if (s.size() > kLongestDate)
        return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '/' && c != '-' && c != '.')
            return false;
    return true;
}

bool acceptsTyping(const db::FieldType& type, std::string_view partial) {
    return type.kind == db::FieldKind::kDate ? isDateTyping(partial)
                                             : db::isTypingAcceptable(type, partial);
}

std::string why(const std::string& name, const db::FieldType& type) {
    switch (type.kind) {
        case db::FieldKind::kAlpha:
            return name + " holds at most " + std::to_string(type.size) + " characters.";
        case db::FieldKind::kDate:
            return name + " takes a date, such as 3/1/1993.";
        case db::FieldKind::kNumber:
            return name + " takes a number, such as 12 or 2.5.";
        case db::FieldKind::kShort:
            return name + " takes a whole number from -32768 to 32767.";
    }
    return name + " does not take that character.";
}

// A value the table layer does not judge: stored as its text.
NormalValue asText(std::string text) {
    db::Value stored(text);
    return NormalValue{std::move(text), std::move(stored)};
}

// The one judgement of `text` for `type`, and the display text of the value it gives.
Result<NormalValue> parsed(const db::FieldType& type, std::string_view text,
                           const std::string& name) {
    auto value = db::parseFieldText(type, text, name);
    if (!value)
        return value.status();
    std::string shown = db::formatFieldText(value.value());
    return NormalValue{std::move(shown), std::move(value.value())};
}

}  // namespace

std::string displayName(const FormObject& object) {
    if (object.binding() == Binding::kTableField)
        return object.fieldName();
    std::string label = object.label();
    while (!label.empty() && (label.back() == ' ' || label.back() == ':')) label.pop_back();
    std::string clean;
    for (char c : label)
        if (c != '&')
            clean += c;
    if (!clean.empty())
        return clean;
    return object.name().empty() ? std::string("This field") : object.name();
}

std::optional<std::string> refuseTyping(const FormObject& object, const db::FieldType* fieldType,
                                        std::string_view partial) {
    const std::string name = displayName(object);
    if (fieldType) {
        if (acceptsTyping(*fieldType, partial))
            return std::nullopt;
        return why(name, *fieldType);
    }
    if (object.valueType() == ValueType::kLongInt) {
        if (isLongIntPrefix(partial))
            return std::nullopt;
        return name + " takes a whole number, such as 42.";
    }
    std::optional<db::FieldType> type = typeOf(object);
    if (!type || acceptsTyping(*type, partial))
        return std::nullopt;
    return why(name, *type);
}

Result<NormalValue> normaliseValue(const FormObject& object, const db::FieldType* fieldType,
                                   std::string_view text) {
    const std::string name = displayName(object);
    if (object.valueType() == ValueType::kLogical) {
        std::string logical;
        if (sameNameAnyCase(text, "True"))
            logical = "True";
        else if (sameNameAnyCase(text, "False") || text.empty())
            logical = "False";
        else
            return Status::error(ErrorCode::kInvalidValue, name + " is either True or False.");
        // Bound to a table field, the word goes into the record as that field takes it.
        if (fieldType)
            return parsed(*fieldType, logical, name);
        return asText(std::move(logical));
    }
    std::optional<db::FieldType> own;
    if (!fieldType) {
        if (object.valueType() == ValueType::kLongInt) {
            size_t b = text.find_first_not_of(' ');
            size_t e = text.find_last_not_of(' ');
            std::string_view t =
                b == std::string_view::npos ? std::string_view() : text.substr(b, e - b + 1);
            if (t.empty())
                return asText("");
            if (t != "-" && isLongIntPrefix(t))
                return asText(std::to_string(std::stoll(std::string(t))));
            return Status::error(ErrorCode::kInvalidValue,
                                 name + ": " + std::string(text) + " is not a whole number.");
        }
        own = typeOf(object);
        if (!own)
            return asText(std::string(text));
        fieldType = &*own;
    }
    auto value = parsed(*fieldType, text, name);
    // The box quotes the date as typed, not as the parser read it back.
    if (!value && fieldType->kind == db::FieldKind::kDate)
        return Status::error(ErrorCode::kInvalidValue,
                             name + ": " + std::string(text) +
                                 " is not a valid date. Dates are typed month/day/year, "
                                 "such as 3/1/1993.");
    return value;
}

}  // namespace merrivan::form
