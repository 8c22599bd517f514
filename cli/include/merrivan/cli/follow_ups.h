#pragma once
// Follow-ups due. Follow Up Date is the day the user followed up (blank: not followed up), as the
// forms, the report views and `stats` read it. A contact waits for a follow-up when it was
// contacted (Contact Date filled), has not been followed up (Follow Up Date blank) and has no
// Response; its follow-up falls due `afterDays` days after its Contact Date and is late once that
// day has passed. Filling Follow Up Date or Response ends the wait.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "merrivan/cli/data_directory.h"
#include "merrivan/cli/record_table.h"
#include "merrivan/cli/text_table.h"
#include "merrivan/db/date.h"
#include "merrivan/db/session.h"
#include "merrivan/status.h"

namespace merrivan::cli {

inline constexpr int kDefaultFollowUpAfterDays = 7;   // --after
inline constexpr int kDefaultFollowUpWithinDays = 7;  // --days

struct FollowUpWindow {
    int afterDays = kDefaultFollowUpAfterDays;    // due this many days after the Contact Date
    int withinDays = kDefaultFollowUpWithinDays;  // listed when due today or up to this many ahead
};

// The day the contact's follow-up falls due; nullopt when it waits for none (not contacted,
// followed up, or answered). Precondition: afterDays from 0 to 36500.
std::optional<db::Date> followUpDueDay(const ContactRow& row, int afterDays);

struct DueContact {
    db::Date dueDay;
    std::int64_t daysToGo;          // negative: days late
    std::int64_t daysSinceContact;  // negative: a Contact Date still to come
    ContactRow row;
};

// The contacts whose follow-up is late or due within the window: oldest due day first; contacts
// due the same day stay in key order.
std::vector<DueContact> dueContacts(const std::vector<ContactRow>& rows, const db::Date& today,
                                    const FollowUpWindow& window);

// Calls `visit` with each contact that waits for a follow-up due on or before `lastDueDay`
// (nullopt: every one), with its due day: in the order of the due days (the same day in key
// order) when `byDueDay`, else in key order. SQLite decides followUpDueDay's rule on the stored
// values, filters and orders; only Contact Date and the `shown` fields are read: the row holds
// them in their places, the other fields blank. Stops at the first error `visit` returns.
Status forEachFollowUp(db::Session& session, int afterDays, std::optional<db::Date> lastDueDay,
                       bool byDueDay, const std::vector<contact::Field>& shown,
                       const std::function<Status(const ContactRow&, const db::Date&)>& visit);

// What the due list tells the desktop notification: how many, how many late, the first few.
struct FollowUpSummary {
    std::int64_t due = 0;
    std::int64_t late = 0;
    std::vector<DueContact> first;  // the first kNamedInSummary, in the list's order
    static constexpr std::size_t kNamedInSummary = 3;
};

// The due list of the window, a line at a time into `table` (formatDueTable's columns), as
// dueContacts orders it; returns its summary.
Result<FollowUpSummary> tabulateDueContacts(db::Session& session, const db::Date& today,
                                            const FollowUpWindow& window, SpooledTextTable& table);

// The due table's columns, and one line of it.
const std::vector<std::string>& dueTableColumns();
std::vector<std::string> dueTableLine(const DueContact& d);

struct FollowUpCount {
    std::int64_t due = 0;   // every follow-up dueContacts would list, the late ones too
    std::int64_t late = 0;  // of those, the ones whose day has passed
};

// The same rule and window as dueContacts, counted by the table engine in one statement without
// reading the rows out (for the main form's first status text). The engine's errors (the table
// missing, damaged, held) come back.
Result<FollowUpCount> countFollowUpsDue(db::Session& session, const db::Date& today,
                                        const FollowUpWindow& window);

// "3 days late", "1 day late", "today", "in 1 day", "in 4 days".
std::string dueText(std::int64_t daysToGo);

// The aligned table: Contacted, Since, Due, Company, Contact, Phone, Job.
std::string formatDueTable(const std::vector<DueContact>& due);

// The same rows for another program: Contacted and Due (YYYY-MM-DD), Since (days since the
// contact) and Days (to the due day; negative: late), Company, Contact, Phone, Job.
RecordTable dueRecords(const std::vector<DueContact>& due);

}  // namespace merrivan::cli
