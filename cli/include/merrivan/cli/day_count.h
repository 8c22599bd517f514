#pragma once
// Calendar arithmetic on dates: a day number (days since 1970-01-01) and back.

#include <cstdint>

#include "merrivan/db/date.h"

namespace merrivan::cli {

std::int64_t dayNumber(const db::Date& date);
// Precondition: the day lies within years 1..9999.
db::Date dateOfDayNumber(std::int64_t days);

}  // namespace merrivan::cli
