/*
 * Builds contact records by plain arithmetic on an index and writes them to a table through a
 * cursor. Each value is a fixed text, a list entry chosen by i or a number worked out from i, so
 * nothing random is involved. The filling routine makes one record at a time and hands its name
 * and text pairs to setText. Its order is transaction, open, edit, the inserts, close, commit, and
 * the first failing Status returns before the commit.
 */
#pragma once
// Realistic contact records for print tests and benchmarks: long company names and addresses,
// fields left blank the way a job seeker leaves them, dates across two years. The same n always
// gives the same records; company names are unique, so key order is the order of the names.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "merrivan/db/cursor.h"
#include "merrivan/db/session.h"
#include "merrivan/db/transaction.h"
#include "merrivan/status.h"

namespace merrivan::testing {

struct SampleContact {
    std::vector<std::pair<std::string, std::string>> fields;  // field name, typed text ("" blank)
    // Takes the first pair without looking at its name, so "Company Name" must stay at the front
    // and the list must not be empty.
    const std::string& company() const { return fields.front().second; }
};

// i must not be negative, or the lists would be indexed before their start.
inline SampleContact sampleContact(int i) {
    static const char* const kFirst[] = {
        "Northern Lights", "Acme",   "Blue Ridge", "International Widget", "Harborview",
        "Consolidated",    "Summit", "Evergreen",  "Pacific Rim"};
    static const char* const kLast[] = {" Environmental Engineering and Consulting Services, Inc.",
                                        " Tools",
                                        " Software Ltd.",
                                        " Manufacturing Company of America",
                                        " Logistics",
                                        " Medical Associates & Partners"};
    static const char* const kJobs[] = {"Senior Software Engineer (C++, embedded, Linux)", "Clerk",
                                        "", "Marketing Coordinator",
                                        "Technical Writer for Consumer Electronics Manuals"};
    static const char* const kCities[] = {"Albuquerque", "Rancho Cucamonga", "Oslo", "",
                                          "Springfield"};
    static const char* const kResponses[] = {"", "Interview on Tuesday at 10", "Not hiring",
                                             "Thank-you note sent; waiting", "No reply yet"};
    // The list comes by reference to keep its array type, which sizeof needs to count the entries.
    // Step 5 shares no factor with the six endings, so all get used: i = 1, 2, 3 picks entries 5,
    // 4, 3.
    auto pick = [i](auto& list, int step) {
        return std::string(list[(i * step) % (sizeof list / sizeof list[0])]);
    };
    char number[16];
    std::snprintf(number, sizeof number, " %04d", i);
    char phone[16];
    std::snprintf(phone, sizeof phone, "(505) 555-%04d", i % 10000);
    // The day of the month stays within 1 to 28 and so exists in every month: 13 gives 2/14/1994.
    auto date = [](int day) {
        const int month = day % 12 + 1;
        return std::to_string(month) + "/" + std::to_string(day % 28 + 1) + "/" +
               std::to_string(1993 + day % 2);
    };
    SampleContact c;
    // The name is cut before the number goes on, so the digits that make it unique survive. For i
    // = 12 the 76 characters become 55, then 60 with " 0012".
    c.fields = {
        {"Company Name", (pick(kFirst, 1) + pick(kLast, 5)).substr(0, 55) + number},
        {"Phone Number", phone},
        {"Type of Job", pick(kJobs, 3)},
        {"Fax Number", i % 3 == 0 ? "" : std::string(phone)},
        {"Address Line 1", i % 4 == 0 ? ""
                                      : std::to_string(100 + i) +
                                            " Industrial Parkway North, Building C, Suite 1200"},
        {"Address Line 2", i % 2 == 0 ? "" : "Attention: Human Resources Department, Mail Stop 42"},
        {"City", pick(kCities, 7)},
        {"State", i % 5 == 3 ? "" : "NM"},
        {"Zip", i % 6 == 0 ? "" : "87" + std::to_string(100 + i % 900) + "-1234"},
        {"Contact Name", i % 7 == 0 ? "" : "Maximiliana Worthington-Smythe"},
        {"Contact Date", i % 3 == 1 ? "" : date(i)},
        {"Follow Up Date", i % 2 == 0 ? "" : date(i + 5)},
        {"Input Date", date(i + 1)},
        {"Response", pick(kResponses, 2)},
    };
    return c;
}

// Appends records 1..n of sampleContact to `table` (which has the contact fields), in that order,
// in one transaction.
inline Status fillSampleContacts(db::Session& session, std::string_view table, int n) {
    auto tx = session.transaction();
    if (!tx)
        return tx.status();
    auto opened = session.open(table);
    if (!opened)
        return opened.status();
    db::Cursor& c = opened.value();
    if (Status s = c.edit(); !s)
        return s;
    for (int i = 1; i <= n; ++i) {
        if (Status s = c.insertAfterRecord(); !s)
            return s;
        // The temporary record lives through the loop because the range is its member itself; a
        // reference returned by a function would not keep it alive.
        for (const auto& [field, text] : sampleContact(i).fields)
            if (Status s = c.setText(field, text); !s)
                return s;
        if (Status s = c.post(); !s)
            return s;
    }
    if (Status s = std::move(c).close(); !s)
        return s;
    return tx->commit();
}

}  // namespace merrivan::testing
