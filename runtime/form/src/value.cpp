/*
 * Converts a form value to logical, number, integer or text by asking which alternative it holds;
 * what does not convert becomes false, 0 or an empty text, not an error.
 */
#include "merrivan/form/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "text_util.h"

namespace merrivan::form {

bool Value::asLogical() const {
    if (const bool* b = std::get_if<bool>(&data_))
        return *b;
    if (const double* d = std::get_if<double>(&data_))
        return *d != 0;
    if (const std::string* s = std::get_if<std::string>(&data_))
        return sameNameAnyCase(*s, "True");
    return false;
}

double Value::asNumber() const {
    if (const double* d = std::get_if<double>(&data_))
        return *d;
    if (const bool* b = std::get_if<bool>(&data_))
        return *b ? 1 : 0;
    if (const std::string* s = std::get_if<std::string>(&data_)) {
        long long v = 0;
        const char* begin = s->data();
        const char* end = begin + s->size();
        // The whole text must be an integer: "12" gives 12, but "12.5" and " 12" give 0, since
        // from_chars skips no spaces and ptr must reach the end.
        auto [ptr, ec] = std::from_chars(begin, end, v);
        if (ec == std::errc() && ptr == end)
            return static_cast<double>(v);
    }
    return 0;
}

long long Value::asInteger() const {
    double d = asNumber();
    // Casting NaN or a double beyond the long long range is undefined, so those give 0; 9.2e18
    // lies just under 2^63.
    if (!std::isfinite(d) || d > 9.2e18 || d < -9.2e18)
        return 0;
    // The cast drops the fraction towards zero: -2.7 gives -2.
    return static_cast<long long>(d);
}

std::string Value::asText() const {
    if (const bool* b = std::get_if<bool>(&data_))
        return *b ? "True" : "False";
    if (const std::string* s = std::get_if<std::string>(&data_))
        return *s;
    if (const double* d = std::get_if<double>(&data_)) {
        char buf[64];
        for (int precision = 1; precision <= 17; ++precision) {
            std::snprintf(buf, sizeof buf, "%.*g", precision, *d);
            if (std::strtod(buf, nullptr) == *d)
                break;
        }
        return buf;
    }
    return "";
}

}  // namespace merrivan::form
