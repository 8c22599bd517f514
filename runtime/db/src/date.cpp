/*
 * Turns typed or ISO text into calendar dates and dates back into text. Both parsers split the
 * text, read the pieces with readNumber and hand the numbers to fromYmd, which holds the range
 * rules; a refusal there is reported again with the text itself. The years 1 to 9999 that fromYmd
 * admits are what let display and iso write a year in four digits.
 */
#include "merrivan/db/date.h"

#include <algorithm>

namespace merrivan::db {

namespace {

constexpr int kPivot = 50;  // two-digit years 00..49 → 20xx, 50..99 → 19xx

std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') {
        s.remove_prefix(1);
    }
    while (!s.empty() && s.back() == ' ') {
        s.remove_suffix(1);
    }
    return s;
}

// All digits, 1..maxDigits of them.
bool readNumber(std::string_view s, std::size_t maxDigits, int& out) {
    // The length limit also keeps the sum below within an int, as callers ask for at most four
    // digits. A sign or a space inside is refused, and out is written only on success.
    if (s.empty() || s.size() > maxDigits) {
        return false;
    }
    int value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

Status notADate(std::string_view text) {
    return Status::error(ErrorCode::kInvalidValue, std::string(text) + " is not a valid date.");
}

}  // namespace

bool Date::isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int Date::daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        // No day fits a month of 0 days, and the table is never indexed out of bounds.
        return 0;
    }
    return (month == 2 && isLeapYear(year)) ? 29 : kDays[month - 1];
}

Result<Date> Date::fromYmd(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(year, month)) {
        return Status::error(ErrorCode::kInvalidValue,
                             std::to_string(month) + "/" + std::to_string(day) + "/" +
                                 std::to_string(year) + " is not a valid date.");
    }
    return Date(year, month, day);
}

Result<Date> Date::parseIso(std::string_view text) {
    int y = 0, m = 0, d = 0;
    // The length is tested first, so the fixed positions after it exist.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
        !readNumber(text.substr(0, 4), 4, y) || !readNumber(text.substr(5, 2), 2, m) ||
        !readNumber(text.substr(8, 2), 2, d)) {
        return notADate(text);
    }
    auto date = fromYmd(y, m, d);
    if (!date) {
        return notADate(text);
    }
    return date;
}

Result<Date> Date::parse(std::string_view typed) {
    const std::string_view text = trim(typed);
    // The separator is the first character that is not a digit; both separators must be it.
    const auto first = text.find_first_of("/-.");
    if (first == std::string_view::npos) {
        return notADate(text);
    }
    const char sep = text[first];
    const auto second = text.find(sep, first + 1);
    // Mixed separators fail here: 3/4-2024 has no second slash. So does a third separator, as in
    // 3/4/20/24.
    if (second == std::string_view::npos || text.find(sep, second + 1) != std::string_view::npos) {
        return notADate(text);
    }
    const std::string_view a = text.substr(0, first);
    const std::string_view b = text.substr(first + 1, second - first - 1);
    const std::string_view c = text.substr(second + 1);
    int y = 0, m = 0, d = 0;
    // 2024/03/05 does not come this way; below, its four-digit first part is too long for a month.
    if (sep == '-' && a.size() == 4) {  // YYYY-MM-DD: the year as typed, always four digits
        if (!readNumber(a, 4, y) || b.size() != 2 || !readNumber(b, 2, m) || c.size() != 2 ||
            !readNumber(c, 2, d)) {
            return notADate(text);
        }
    } else {  // M/D/Y with / - or . between: a year of four digits as typed, or two that pivot
        if (!readNumber(a, 2, m) || !readNumber(b, 2, d) || (c.size() != 2 && c.size() != 4) ||
            !readNumber(c, 4, y)) {
            return notADate(text);
        }
        // The typed length decides, not the value: 49 becomes 2049 and 50 becomes 1950, but 0049
        // stays year 49.
        if (c.size() == 2) {
            y += (y < kPivot) ? 2000 : 1900;
        }
    }
    auto date = fromYmd(y, m, d);
    if (!date) {
        return notADate(text);
    }
    return date;
}

std::string Date::display() const {
    // The year always has four digits, so that what is shown reads back as the same date (year 99
    // is 0099, never the two-digit 99 that means 1999).
    std::string year = std::to_string(year_);
    // The min keeps the unsigned subtraction from wrapping if the year had more than four digits.
    year.insert(0, 4 - std::min<std::size_t>(4, year.size()), '0');
    return std::to_string(month_) + "/" + std::to_string(day_) + "/" + year;
}

std::string Date::iso() const {
    char buf[16];
    // Fills from the right, so leading zeros come by themselves: 7 in width 2 writes 7, then 0.
    auto put = [&](char* at, int v, int width) {
        for (int i = width - 1; i >= 0; --i) {
            at[i] = static_cast<char>('0' + v % 10);
            v /= 10;
        }
    };
    put(buf, year_, 4);
    buf[4] = '-';
    put(buf + 5, month_, 2);
    buf[7] = '-';
    put(buf + 8, day_, 2);
    // The buffer has no terminating zero, so the length must be given.
    return std::string(buf, 10);
}

}  // namespace merrivan::db
