#include "merrivan/cli/follow_ups.h"

#include <algorithm>

#include "merrivan/cli/day_count.h"
#include "merrivan/cli/text_table.h"

namespace merrivan::cli {

std::vector<DueContact> dueContacts(const std::vector<ContactRow>& rows, const db::Date& today,
                                    int days) {
    std::vector<DueContact> due;
    std::int64_t todayNumber = dayNumber(today);
    for (const ContactRow& row : rows) {
        const db::Value& followUp = row[field::kFollowUpDate];
        if (!followUp.isDate()) {
            continue;
        }
        std::int64_t toGo = dayNumber(followUp.date()) - todayNumber;
        if (toGo <= days) {
            due.push_back({followUp.date(), toGo, row});
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const DueContact& a, const DueContact& b) {
        return a.followUp < b.followUp;
    });
    return due;
}

std::string dueText(std::int64_t daysToGo) {
    if (daysToGo == 0) {
        return "today";
    }
    std::int64_t n = daysToGo < 0 ? -daysToGo : daysToGo;
    std::string amount = std::to_string(n) + (n == 1 ? " day" : " days");
    return daysToGo < 0 ? amount + " late" : "in " + amount;
}

std::string formatDueTable(const std::vector<DueContact>& due) {
    std::vector<std::vector<std::string>> rows;
    for (const DueContact& d : due) {
        rows.push_back({d.followUp.display(), dueText(d.daysToGo), textOf(d.row, field::kCompany),
                        textOf(d.row, field::kContactName), textOf(d.row, field::kPhone),
                        textOf(d.row, field::kResponse)});
    }
    return formatTextTable({"Follow Up", "Due", "Company", "Contact", "Phone", "Response"}, rows);
}

RecordTable dueRecords(const std::vector<DueContact>& due) {
    RecordTable table{{"Follow Up", "Days", "Company", "Contact", "Phone", "Response"}, {}, {1}};
    for (const DueContact& d : due) {
        table.rows.push_back({d.followUp.iso(), std::to_string(d.daysToGo),
                              textOf(d.row, field::kCompany), textOf(d.row, field::kContactName),
                              textOf(d.row, field::kPhone), textOf(d.row, field::kResponse)});
    }
    return table;
}

}  // namespace merrivan::cli
