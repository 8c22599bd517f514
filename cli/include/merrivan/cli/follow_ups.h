#pragma once
// Follow-ups due: contacts whose Follow Up Date is past, today, or within the next `days` days.

#include <cstdint>
#include <string>
#include <vector>

#include "merrivan/cli/data_directory.h"
#include "merrivan/cli/record_table.h"
#include "merrivan/db/date.h"

namespace merrivan::cli {

struct DueContact {
    db::Date followUp;
    std::int64_t daysToGo;  // negative: days late
    ContactRow row;
};

// Oldest Follow Up Date first; contacts due the same day stay in key order.
std::vector<DueContact> dueContacts(const std::vector<ContactRow>& rows, const db::Date& today,
                                    int days);

// "3 days late", "1 day late", "today", "in 1 day", "in 4 days".
std::string dueText(std::int64_t daysToGo);

// The aligned table: Follow Up, Due, Company, Contact, Phone, Response.
std::string formatDueTable(const std::vector<DueContact>& due);

// The same rows for another program: Follow Up (YYYY-MM-DD), Days (negative: late), Company,
// Contact, Phone, Response.
RecordTable dueRecords(const std::vector<DueContact>& due);

}  // namespace merrivan::cli
