#pragma once
// iCalendar content lines (RFC 5545, section 3.1): "NAME:VALUE" ended by CR LF, folded so that
// no line is longer than 75 octets (a fold is CR LF and one space, never inside a UTF-8
// character). TEXT values are escaped: backslash, semicolon and comma get a backslash before
// them, a line break (LF, CR LF or a lone CR) becomes "\n"; other control characters, which a
// TEXT value can not hold, are left out (a tab stays).

#include <string>
#include <string_view>

namespace merrivan::cli {

// Appends `name` (with its parameters, e.g. "DTSTART;VALUE=DATE"), ':' and `value` as it stands.
void appendContentLine(std::string& out, std::string_view name, std::string_view value);

// Appends `name`, ':' and `text` escaped as a TEXT value.
void appendTextLine(std::string& out, std::string_view name, std::string_view text);

}  // namespace merrivan::cli
