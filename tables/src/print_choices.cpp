/*
 * Defines the layout of the print choices table and reads one into a PrintChoices. Each field is
 * read on its own, so a value that cannot be read leaves its member at the default while the
 * others still load. A table that does not open is the one failure passed to the caller.
 */
#include "merrivan/tables/print_choices.h"

#include <string_view>

#include "merrivan/db/cursor.h"
#include "merrivan/tables/tables.h"

namespace merrivan::tables {

namespace {

constexpr std::string_view kFrom = "From";
constexpr std::string_view kTo = "To";
constexpr std::string_view kType = "Type";
constexpr std::string_view kList = "List";

}  // namespace

db::TableDef paperBoxTable() {
    return db::TableDef{{{std::string(kFrom), db::FieldType::number()},
                         {std::string(kTo), db::FieldType::number()},
                         {std::string(kType), db::FieldType::alpha(1)},
                         {std::string(kList), db::FieldType::alpha(1)}},
                        0};
}

Result<PrintChoices> readPrintChoices(db::Session& session) {
    Result<db::Cursor> opened = session.open(kPaperBoxName);
    if (!opened)
        return opened.status();
    const db::Cursor& TC = opened.value();
    PrintChoices choices;
    if (auto t = TC.text(kType))
        choices.type = t.value();
    // Exactly a capital Y turns the list on; a blank or a lower case y gives false.
    if (auto t = TC.text(kList))
        choices.list = t.value() == "Y";
    if (auto v = TC.value(kFrom))
        choices.from = v.value();
    if (auto v = TC.value(kTo))
        choices.to = v.value();
    return choices;  // it only read: the cursor closes with nothing to write
}

}  // namespace merrivan::tables
