/*
 * Keeps the search dialog's two entries, a value and a field name, in a table of their own.
 * Reading skips a field that cannot be read and leaves its member at the default. Writing sets
 * both fields or neither, by way of writeAllOrNothing.
 */
#include "merrivan/tables/search_entries.h"

#include <string_view>

#include "merrivan/db/cursor.h"
#include "merrivan/tables/tables.h"
#include "record_write.h"

namespace merrivan::tables {

namespace {

constexpr std::string_view kValue = "Value";
constexpr std::string_view kFieldName = "FieldName";

}  // namespace

db::TableDef seekBoxTable() {
    return db::TableDef{{{std::string(kValue), db::FieldType::alpha(30)},
                         {std::string(kFieldName), db::FieldType::alpha(30)}},
                        0};
}

Result<SearchEntries> readSearchEntries(db::Session& session) {
    Result<db::Cursor> opened = session.open(kSeekBoxName);
    if (!opened)
        return opened.status();
    const db::Cursor& TC = opened.value();
    SearchEntries entries;
    if (auto v = TC.text(kValue))
        entries.value = v.value();
    if (auto v = TC.text(kFieldName))
        entries.fieldName = v.value();
    return entries;  // it only read: the cursor closes with nothing to write
}

// Gives true when the table was empty and a record was added, false when an existing record was
// overwritten.
Result<bool> writeSearchEntries(db::Session& session, const SearchEntries& entries) {
    // Captured by reference because the record count is known only once the cursor is open, inside
    // the change.
    bool adding = false;
    Status written = writeAllOrNothing(session, kSeekBoxName, [&](db::Cursor& TC) {
        // An empty table has no record to take the values, so one is inserted first.
        adding = TC.recordCount() == 0;
        Status s = adding ? TC.insertRecord() : Status::ok();
        if (s)
            s = TC.setValue(kValue, db::Value(entries.value));
        if (s)
            s = TC.setValue(kFieldName, db::Value(entries.fieldName));
        return s;
    });
    if (!written)
        return written;
    return adding;
}

}  // namespace merrivan::tables
