#pragma once
// The application's tables: the contact table, its report copy and the dialogs' parameter tables.
//
// Rule for all of them: create when missing, never change an existing one. createIfMissing() tests
// for a table of the name and creates it with the definition only when there is none (all or
// nothing, indexes included); a table that is there is used as it is, never changed, once it has
// been found to be ours: the same fields, of the same types, in the same order, and the same key
// (a table made before text was ordered without regard to case is ours too). Anything else is
// refused by name and left alone.

#include <string>
#include <string_view>
#include <vector>

#include "merrivan/db/field_type.h"
#include "merrivan/db/session.h"
#include "merrivan/status.h"

namespace merrivan::tables {

// Table names as the forms use them.
inline constexpr std::string_view kContactTableName = "MERRIVAN.DB";
inline constexpr std::string_view kReportTableName = "MVREPORT.DB";
inline constexpr std::string_view kSeekBoxName = "SEEKBOX.DB";
inline constexpr std::string_view kPaperBoxName = "PAPERBOX.DB";
inline constexpr std::string_view kSumUpBoxName = "SUMUPBOX.DB";
inline constexpr std::string_view kAnswerTableName = ":PRIV:ANSWER.DB";

// The sixteen fields of the contact record, in table order.
const std::vector<db::FieldDef>& contactFields();

// MERRIVAN.DB: the contact record, keyed on Company Name, Phone Number, Type of Job, Fax Number.
db::TableDef contactTable();
// Fields of MERRIVAN.DB with a secondary index: ThisRecNum, by which the report browser writes its
// changed records back.
std::vector<std::string> contactTableIndexes();
// MVREPORT.DB: the same fields, no key (records stay in the order written).
db::TableDef reportTable();
// The dialogs' tables are defined beside their typed reads and writes: seekBoxTable() in
// search_entries.h, paperBoxTable() in print_choices.h, sumUpBoxTable() in report_request.h.

// Creates `name` with `def` (and secondary indexes on `indexedFields`) when no table of that name
// exists. true: created now; false: it was there, is ours and is left unchanged. kNotATable
// "MERRIVAN.DB is not a table of Merrivan's: it has no field "Response"." (and the like) for a
// table of another structure; the engine's errors otherwise (a name that can not be a table, a
// damaged file, a disk that can not be written).
Result<bool> createIfMissing(db::Session& session, std::string_view name, const db::TableDef& def,
                             const std::vector<std::string>& indexedFields = {});

// The contact table with its index, when missing.
Result<bool> createContactTableIfMissing(db::Session& session);

}  // namespace merrivan::tables
