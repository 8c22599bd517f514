#pragma once
// The follow-ups as an iCalendar file (RFC 5545), its content lines
// written by icalendar_lines.h: one all-day event on the
// day each waiting contact's follow-up falls due (follow_ups.h), summary "Follow up: COMPANY",
// the Contact Date, contact, phone and job in the description. A contact whose Follow Up Date or
// Response has been filled waits for nothing and has no event. The UID comes from the contact's
// key (company, phone, job, fax), so a calendar that imports the file again updates its events
// instead of doubling them.

#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "merrivan/cli/data_directory.h"
#include "merrivan/db/session.h"
#include "merrivan/status.h"

namespace merrivan::cli {

// Writes the whole VCALENDAR text (CR LF lines) of the contact table to `out`, an event at a time
// as the follow-ups are read (forEachFollowUp, in key order), so the file is never held whole.
// `now` is the DTSTAMP of every event; a follow-up falls due `afterDays` days after the Contact
// Date. The reading's error comes back (the text written so far is then incomplete).
Status writeCalendar(db::Session& session, std::time_t now, int afterDays, std::ostream& out);

// The UID of a contact's event: "merrivan-" and 16 hex digits of a hash of the key fields.
std::string followUpUid(const ContactRow& row);

}  // namespace merrivan::cli
