/*
 * Builds the table image as two lines side by side, field names above and check cells below,
 * padding both so that the column bars line up.
 */
#include "merrivan/tables/checked_query.h"

#include <algorithm>

namespace merrivan::tables {

std::string checkedQuery(std::string_view table, std::span<const CheckedField> fields) {
    std::string header(table);
    std::string row(table.size(), ' ');
    for (const CheckedField& f : fields) {
        const std::string_view name = f.field.name;
        std::string cell = "Check";
        if (!f.condition.empty())
            cell += " " + std::string(f.condition);
        // Taking the larger length also keeps both subtractions below from wrapping around.
        const std::size_t width = std::max(name.size(), cell.size());
        header += " | " + std::string(name) + std::string(width - name.size(), ' ');
        row += " | " + cell + std::string(width - cell.size(), ' ');
    }
    return "QUERY\n" + header + " |\n" + row + " |\nENDQUERY\n";
}

}  // namespace merrivan::tables
