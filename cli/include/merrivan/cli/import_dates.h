#pragma once
// How `import` reads a date, one way for the whole file and said aloud (`--date-format`).
//
//   YYYY-MM-DD      always (the program's own export); so is YYYY/MM/DD and YYYY.MM.DD
//   D.M.YYYY, D.M.YY  dotted dates are day.month.year, as they are written wherever they are used
//   slashes and dashes in the order in use: month/day/year by default (the program's own way,
//                   3/1/1993), day/month/year or year/month/day when named
// Years of two digits pivot as the form's do (00..49 are 2000..2049, 50..99 are 1950..1999); a
// year written first needs all four digits. A date that does not fit the order in use (25/03/2026
// read month first) or is no day of the calendar is refused, never turned round.

#include <optional>
#include <string>
#include <string_view>

#include "merrivan/db/date.h"
#include "merrivan/status.h"

namespace merrivan::cli {

enum class DateOrder { kMonthDayYear, kDayMonthYear, kYearMonthDay };

// "MDY", "DMY", "YMD" in any case; nullopt for anything else.
std::optional<DateOrder> dateOrderNamed(std::string_view name);
// "month/day/year", "day/month/year", "year/month/day".
std::string describe(DateOrder order);

// kInvalidValue "VALUE is not a date in ORDER" (with the order that would read it, when one
// would) or "VALUE is not a valid date" for a day that is none.
Result<db::Date> parseImportDate(std::string_view text, DateOrder order);

}  // namespace merrivan::cli
