#pragma once
// The follow-ups as an iCalendar file (RFC 5545), built with libical: one all-day event on the
// day each waiting contact's follow-up falls due (follow_ups.h), summary "Follow up: COMPANY",
// the Contact Date, contact, phone and job in the description. A contact whose Follow Up Date or
// Response has been filled waits for nothing and has no event. The UID comes from the contact's
// key (company, phone, job, fax), so a calendar that imports the file again updates its events
// instead of doubling them.

#include <ctime>
#include <string>
#include <vector>

#include "merrivan/cli/data_directory.h"

namespace merrivan::cli {

// The whole VCALENDAR text (CR LF lines). `now` is the DTSTAMP of every event; a follow-up falls
// due `afterDays` days after the Contact Date.
std::string calendarText(const std::vector<ContactRow>& rows, std::time_t now, int afterDays);

// The UID of a contact's event: "merrivan-" and 16 hex digits of a hash of the key fields.
std::string followUpUid(const ContactRow& row);

}  // namespace merrivan::cli
