#pragma once
// A plain-text table for the terminal: a header line, then the rows, columns left-aligned and
// padded to their widest value (in terminal columns: a CJK character or an emoji takes two), two
// spaces apart. Line breaks inside a value are shown as spaces. Columns listed in rightAligned are
// padded on the left.

#include <set>
#include <string>
#include <vector>

namespace merrivan::cli {

std::string formatTextTable(const std::vector<std::string>& headers,
                            const std::vector<std::vector<std::string>>& rows,
                            const std::set<std::size_t>& rightAligned = {});

}  // namespace merrivan::cli
