#pragma once
// The date type of "D" fields.
//
// Shown as M/D/YYYY without leading zeros in month and day, the year always in four digits
// (3/1/1993, 5/5/0099). Typed input accepts
//   M/D/YYYY   3/1/1993, 03/01/1993, 0002 is the year 2 — four digits are the year as typed
//   M/D/YY     3/1/93 — two-digit years pivot at 50: 00..49 are 2000..2049, 50..99 are 1950..1999
//   the same with "-" or "." between the parts (3-1-93, 3.1.1993); both separators alike
//   YYYY-MM-DD 1993-03-01 (also how dates are stored in the table files)
// Years run from 1 to 9999. A date is taken whole or refused whole: a day that does not exist
// (1/32/2020, 2/30/1993), a year of five digits (1/1/10000), one or three digits, or anything
// after the date is refused; nothing is ever read as another date.

#include <compare>
#include <string>
#include <string_view>

#include "merrivan/status.h"

namespace merrivan::db {

class Date {
  public:
    // Precondition: a real calendar day (use parse / fromYmd to check).
    constexpr Date(int year, int month, int day) : year_(year), month_(month), day_(day) {}

    // Checked construction: kInvalidValue for a day that does not exist.
    static Result<Date> fromYmd(int year, int month, int day);
    // Parses typed text in one of the three input forms above (surrounding spaces ignored).
    // kInvalidValue, with the text quoted in the message, for anything else.
    static Result<Date> parse(std::string_view text);
    // Parses only the stored form YYYY-MM-DD.
    static Result<Date> parseIso(std::string_view text);

    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month);

    int year() const { return year_; }
    int month() const { return month_; }
    int day() const { return day_; }

    std::string display() const;  // "3/1/1993"
    std::string iso() const;      // "1993-03-01"

    friend auto operator<=>(const Date&, const Date&) = default;

  private:
    int year_;
    int month_;
    int day_;
};

}  // namespace merrivan::db
