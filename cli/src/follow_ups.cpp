#include "merrivan/cli/follow_ups.h"

#include <algorithm>

#include "merrivan/cli/day_count.h"
#include "merrivan/cli/text_table.h"

namespace merrivan::cli {

namespace {

std::string daysText(std::int64_t n) {
    return std::to_string(n) + (n == 1 ? " day" : " days");
}

// "16 days", "1 day", "0 days"; a Contact Date still to come: "in 2 days".
std::string sinceText(std::int64_t daysSinceContact) {
    return daysSinceContact < 0 ? "in " + daysText(-daysSinceContact) : daysText(daysSinceContact);
}

}  // namespace

std::optional<db::Date> followUpDueDay(const ContactRow& row, int afterDays) {
    const db::Value& contacted = row[field::kContactDate];
    if (!contacted.isDate() || !row[field::kFollowUpDate].isBlank() ||
        !row[field::kResponse].isBlank()) {
        return std::nullopt;
    }
    std::int64_t due = dayNumber(contacted.date()) + afterDays;
    if (due > dayNumber(db::Date(9999, 12, 31))) {
        return std::nullopt;  // past the last day a date can hold: never due
    }
    return dateOfDayNumber(due);
}

std::vector<DueContact> dueContacts(const std::vector<ContactRow>& rows, const db::Date& today,
                                    const FollowUpWindow& window) {
    std::vector<DueContact> due;
    std::int64_t todayNumber = dayNumber(today);
    for (const ContactRow& row : rows) {
        std::optional<db::Date> day = followUpDueDay(row, window.afterDays);
        if (!day) {
            continue;
        }
        std::int64_t toGo = dayNumber(*day) - todayNumber;
        if (toGo <= window.withinDays) {
            due.push_back(
                {*day, toGo, todayNumber - dayNumber(row[field::kContactDate].date()), row});
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const DueContact& a, const DueContact& b) { return a.dueDay < b.dueDay; });
    return due;
}

std::string dueText(std::int64_t daysToGo) {
    if (daysToGo == 0) {
        return "today";
    }
    return daysToGo < 0 ? daysText(-daysToGo) + " late" : "in " + daysText(daysToGo);
}

std::string formatDueTable(const std::vector<DueContact>& due) {
    std::vector<std::vector<std::string>> rows;
    for (const DueContact& d : due) {
        rows.push_back({d.row[field::kContactDate].date().display(), sinceText(d.daysSinceContact),
                        dueText(d.daysToGo), textOf(d.row, field::kCompany),
                        textOf(d.row, field::kContactName), textOf(d.row, field::kPhone),
                        textOf(d.row, field::kJob)});
    }
    return formatTextTable({"Contacted", "Since", "Due", "Company", "Contact", "Phone", "Job"},
                           rows);
}

}  // namespace merrivan::cli
