#pragma once
// Which contact field each column of an imported file goes to: a column names a field without
// regard to letter case, spaces, '_' and '-' ("company name", "COMPANY_NAME", "Company-Name"), or
// is named by a --map "COLUMN=FIELD" pair (both sides matched the same way).

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "merrivan/status.h"

namespace merrivan::cli {

// The name as matched: ASCII letters in lower case, spaces, Tabs, '_' and '-' left out.
std::string matchedName(std::string_view name);

// "Company Name, Phone Number, ..., Response": the fields a column can name.
std::string knownFieldNames();

struct ColumnFields {
    std::vector<std::optional<int>> field;  // per column: the field's index, or nullopt
    std::vector<std::string> skipped;       // the columns that go to no field, as named
    // Why the file can not be read with these columns, kSyntax prefixed by `where`
    // ("FILE:LINE: "): a field two columns go to; no column for Company Name; a --map whose field
    // is not a contact field or whose column is not in the header. `skipped` is known even then
    // (but for a --map that fits nothing).
    Status refusal;
};

// Maps `header` (each name trimmed of surrounding spaces).
ColumnFields mapColumns(const std::vector<std::string>& header,
                        const std::vector<std::pair<std::string, std::string>>& map,
                        const std::string& where);

}  // namespace merrivan::cli
