/*
 * Turns the text of a date in an import file into a db::Date, under an order of day, month and
 * year that the caller passes in. splitDate cuts the text into three runs of digits,
 * parseImportDate decides which order applies, and readAs fits the runs to that order. The form of
 * the text outranks the order passed in: a four-digit first part means year first, and otherwise
 * dots mean day first. A date that does not fit is refused with a message rather than read in
 * another order.
 */
#include "merrivan/cli/import_dates.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace merrivan::cli {

namespace {

// The digit runs are views into the text given to splitDate, so a Parts must not outlive that
// text.
struct Parts {
    std::array<std::string_view, 3> digits;
    char separator = 0;
};

// Three runs of digits split by one separator ('/', '-' or '.'), the same one twice.
std::optional<Parts> splitDate(std::string_view text) {
    Parts parts;
    std::size_t part = 0;
    std::size_t start = 0;
    // i runs one past the last character, so the end of the text closes the third run just as a
    // separator closes the first two. In "3/1/1993" the runs close at i = 1, 3 and 8.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const char c = end ? 0 : text[i];
        if (!end && std::isdigit(static_cast<unsigned char>(c))) {
            continue;
        }
        if (!end && c != '/' && c != '-' && c != '.') {
            return std::nullopt;
        }
        // i == start means an empty run, as in "3//1993", in empty text, or in text that begins or
        // ends with a separator.
        if (i == start || part == 3 || (end && part != 2)) {
            return std::nullopt;
        }
        if (!end) {
            if (part == 2 || (parts.separator != 0 && c != parts.separator)) {
                return std::nullopt;
            }
            parts.separator = c;
        }
        parts.digits[part++] = text.substr(start, i - start);
        start = i + 1;
    }
    if (part != 3) {
        return std::nullopt;
    }
    return parts;
}

// Has no overflow check: its callers test the length first and pass at most four digits.
int number(std::string_view digits) {
    int n = 0;
    for (char c : digits) {
        n = n * 10 + (c - '0');
    }
    return n;
}

std::optional<int> year(std::string_view digits) {
    if (digits.size() == 4) {
        return number(digits);
    }
    if (digits.size() == 2) {
        int yy = number(digits);
        // Two-digit years fall in 1950 to 2049: 49 gives 2049 and 50 gives 1950.
        return yy < 50 ? 2000 + yy : 1900 + yy;
    }
    return std::nullopt;
}

// nullopt: the parts are not in this order's shape; an error: the shape fits but the day does
// not exist.
std::optional<Result<db::Date>> readAs(const Parts& parts, DateOrder order) {
    std::string_view y;
    std::string_view m;
    std::string_view d;
    switch (order) {
        case DateOrder::kYearMonthDay:
            if (parts.digits[0].size() != 4) {
                return std::nullopt;
            }
            y = parts.digits[0], m = parts.digits[1], d = parts.digits[2];
            break;
        case DateOrder::kMonthDayYear:
            m = parts.digits[0], d = parts.digits[1], y = parts.digits[2];
            break;
        case DateOrder::kDayMonthYear:
            d = parts.digits[0], m = parts.digits[1], y = parts.digits[2];
            break;
    }
    std::optional<int> fullYear = year(y);
    if (!fullYear || m.size() > 2 || d.size() > 2) {
        return std::nullopt;
    }
    const int month = number(m);
    const int day = number(d);
    // This is a coarse test of range: 2/30/2024 read month first passes it and is left to fromYmd,
    // while 13/5/2024 read the same way gives nullopt.
    if (month < 1 || month > 12 || day < 1 || day > 31) {
        return std::nullopt;
    }
    return db::Date::fromYmd(*fullYear, month, day);
}

}  // namespace

std::optional<DateOrder> dateOrderNamed(std::string_view name) {
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (upper == "MDY") {
        return DateOrder::kMonthDayYear;
    }
    if (upper == "DMY") {
        return DateOrder::kDayMonthYear;
    }
    if (upper == "YMD") {
        return DateOrder::kYearMonthDay;
    }
    return std::nullopt;
}

std::string describe(DateOrder order) {
    switch (order) {
        case DateOrder::kMonthDayYear:
            return "month/day/year";
        case DateOrder::kDayMonthYear:
            return "day/month/year";
        case DateOrder::kYearMonthDay:
            return "year/month/day";
    }
    return "";
}

Result<db::Date> parseImportDate(std::string_view text, DateOrder order) {
    const std::string quoted(text);
    auto invalid = [&] {
        return Status::error(ErrorCode::kInvalidValue, quoted + " is not a valid date.");
    };
    std::optional<Parts> parts = splitDate(text);
    if (!parts) {
        return invalid();
    }
    // A year written first is unambiguous; dotted dates are day first.
    DateOrder used = order;
    std::string said = describe(order);
    if (parts->digits[0].size() == 4) {
        used = DateOrder::kYearMonthDay;
        said = "year-month-day";
    } else if (parts->separator == '.') {
        used = DateOrder::kDayMonthYear;
        said = "day.month.year";
    }
    // A date that fits the order but names no real day ends here as invalid; one that does not fit
    // goes on to the messages that name the order.
    if (std::optional<Result<db::Date>> read = readAs(*parts, used)) {
        if (!*read) {
            return invalid();
        }
        return read->value();
    }
    if (used == order) {
        for (DateOrder other : {DateOrder::kMonthDayYear, DateOrder::kDayMonthYear}) {
            if (other == order) {
                continue;
            }
            std::optional<Result<db::Date>> read = readAs(*parts, other);
            // Both tests are needed: read is empty when the shape does not fit, and holds an error
            // when the day does not exist.
            if (read && *read) {
                const char* name = other == DateOrder::kDayMonthYear ? "DMY" : "MDY";
                return Status::error(ErrorCode::kInvalidValue, quoted + " is not a date in " +
                                                                   said + " order; --date-format " +
                                                                   name + " reads it as " +
                                                                   read->value().iso() + ".");
            }
        }
    }
    return Status::error(ErrorCode::kInvalidValue,
                         quoted + " is not a date in " + said + " order.");
}

}  // namespace merrivan::cli
