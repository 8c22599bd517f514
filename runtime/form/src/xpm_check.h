#pragma once
// Checks the quoted lines of an embedded XPM picture: header, at most 16 colours, rows of
// the stated width using only defined pixel codes.

#include <optional>
#include <string>
#include <vector>

#include "merrivan/form/fdl.h"

namespace merrivan::form::fdl_detail {

struct XpmFault {
    size_t lineIndex = 0;  // index into the lines passed; past the end = the picture as a whole
    std::string message;
};

std::optional<Picture> checkXpm(const std::vector<std::string>& lines, XpmFault& fault);

}  // namespace merrivan::form::fdl_detail
