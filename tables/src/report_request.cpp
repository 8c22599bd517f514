/*
 * Keeps the report dialog's request in a table: its layout, a blank record to start from, and the
 * reading and writing of the two codes and two dates. Both writers go through writeAllOrNothing,
 * so a refused value leaves the record as it was. Reading is lenient instead: once the table
 * opens, a field that cannot be read becomes 0 or an empty string.
 */
#include "merrivan/tables/report_request.h"

#include <cstdint>
#include <string_view>

#include "merrivan/db/cursor.h"
#include "merrivan/tables/tables.h"
#include "record_write.h"

namespace merrivan::tables {

namespace {

constexpr std::string_view kWhich = "Which";
constexpr std::string_view kStartDate = "StartDate";
constexpr std::string_view kEndDate = "EndDate";
constexpr std::string_view kSortHow = "SortHow";

// Takes a short integer as it is and cuts a number's fraction off, so 2.9 gives 2. A failed read
// and a value of another type both give 0, which the caller cannot tell from a stored 0.
int codeOf(const db::Cursor& TC, std::string_view field) {
    auto v = TC.value(field);
    if (!v)
        return 0;
    if (v->isShort())
        return v->shortInt();
    if (v->isNumber())
        return static_cast<int>(v->number());
    return 0;
}

std::string textOf(const db::Cursor& TC, std::string_view field) {
    auto t = TC.text(field);
    return t ? t.value() : std::string();
}

}  // namespace

db::TableDef sumUpBoxTable() {
    return db::TableDef{{{std::string(kWhich), db::FieldType::shortInt()},
                         {std::string(kStartDate), db::FieldType::date()},
                         {std::string(kEndDate), db::FieldType::date()},
                         {std::string(kSortHow), db::FieldType::shortInt()}},
                        0};
}

// The change is the insert alone with no values set; the close in writeAllOrNothing posts the
// record.
Status addReportRequest(db::Session& session) {
    return writeAllOrNothing(session, kSumUpBoxName,
                             [](db::Cursor& TC) { return TC.insertRecord(); });
}

Result<ReportRequest> readReportRequest(db::Session& session) {
    Result<db::Cursor> opened = session.open(kSumUpBoxName);
    if (!opened)
        return opened.status();
    const db::Cursor& TC = opened.value();
    ReportRequest r;
    r.which = codeOf(TC, kWhich);
    r.start = textOf(TC, kStartDate);
    r.end = textOf(TC, kEndDate);
    r.sortHow = codeOf(TC, kSortHow);
    return r;  // it only read: the cursor closes with nothing to write
}

// Sets the values in the record the cursor opens on and inserts none itself.
Status writeReportRequest(db::Session& session, const ReportRequest& request) {
    return writeAllOrNothing(session, kSumUpBoxName, [&request](db::Cursor& TC) {
        // The field holds 16 bits, so a code must lie within -32768 to 32767 to read back
        // unchanged.
        Status written = TC.setValue(kWhich, db::Value(static_cast<std::int16_t>(request.which)));
        if (written)
            written = TC.setValue(kSortHow, db::Value(static_cast<std::int16_t>(request.sortHow)));
        // The dates travel as text both ways: setText here, text() in textOf. Each step runs only
        // if those before it took, so the first refusal is the one returned.
        if (written)
            written = TC.setText(kStartDate, request.start);
        if (written)
            written = TC.setText(kEndDate, request.end);
        return written;
    });
}

}  // namespace merrivan::tables
