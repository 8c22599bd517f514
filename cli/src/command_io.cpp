/*
 * Reads the system clock, as a local calendar date or as a plain time value.
 */
#include "merrivan/cli/command_io.h"

namespace merrivan::cli {

db::Date systemToday() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // tm counts years from 1900 and months from 0.
    return db::Date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::time_t systemNow() {
    return std::time(nullptr);
}

}  // namespace merrivan::cli
