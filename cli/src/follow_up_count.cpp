// The follow-ups due, counted in SQL: the rule of followUpDueDay over the contact table's columns.
// Dates are stored as ISO text, so julianday() reads them; one that is not a date reads NULL and,
// as a cursor reads it blank, counts as not contacted.

#include "merrivan/cli/follow_ups.h"
#include "merrivan/db/sql_access.h"
#include "merrivan/tables/tables.h"

namespace merrivan::cli {

Result<FollowUpCount> countFollowUpsDue(db::Session& session, const db::Date& today,
                                        const FollowUpWindow& window) {
    Result<db::SqlScope> scope =
        db::SqlScope::open(session, {std::string(tables::kContactTableName)});
    if (!scope) {
        return scope.status();
    }
    const std::string contacted = db::quoteIdentifier(contact::kContactDate.name);
    const std::string dueDay = "(julianday(" + contacted + ") + ?1)";
    const std::string sql = "SELECT count(*), coalesce(sum(" + dueDay +
                            " < julianday(?2)), 0) FROM " + scope->sqlName(0) + " WHERE " +
                            db::blankTest(db::quoteIdentifier(contact::kFollowUpDate.name)) +
                            " AND " + db::blankTest(db::quoteIdentifier(contact::kResponse.name)) +
                            " AND " + dueDay + " <= julianday(?2) + ?3";
    FollowUpCount count;
    Status read = scope->forEachRow(
        sql,
        {db::Value(static_cast<double>(window.afterDays)), db::Value(today),
         db::Value(static_cast<double>(window.withinDays))},
        {db::FieldType::number(), db::FieldType::number()}, [&](const std::vector<db::Value>& row) {
            count.due = row[0].isNumber() ? static_cast<std::int64_t>(row[0].number()) : 0;
            count.late = row[1].isNumber() ? static_cast<std::int64_t>(row[1].number()) : 0;
            return Status::ok();
        });
    if (!read) {
        return read;
    }
    return count;
}

}  // namespace merrivan::cli
