/*
 * Builds the query text for the contact table by pairing each contact field with its ~ variable,
 * or with none, and handing the list to checkedQuery.
 */
#include "merrivan/tables/report_query.h"

#include <vector>

#include "merrivan/tables/checked_query.h"
#include "merrivan/tables/tables.h"

namespace merrivan::tables {

std::string reportQueryText() {
    struct Variable {
        const contact::Field& field;
        std::string_view name;
    };
    static constexpr Variable kVariables[] = {
        {contact::kPhoneNumber, "~PH"},     {contact::kFaxNumber, "~FAX"},
        {contact::kAddressLine1, "~ADDR"},  {contact::kContactDate, "~CDATE"},
        {contact::kFollowUpDate, "~FDATE"}, {contact::kInputDate, "~DATE"}};
    std::vector<CheckedField> fields;
    for (const contact::Field& field : contact::kFields) {
        std::string_view variable;
        // Fields are matched by position, not by name. One without an entry in kVariables keeps an
        // empty variable and still goes into the list.
        for (const Variable& v : kVariables)
            if (v.field.position == field.position)
                variable = v.name;
        fields.push_back({field, variable});
    }
    return checkedQuery(kContactTableName, fields);
}

}  // namespace merrivan::tables
