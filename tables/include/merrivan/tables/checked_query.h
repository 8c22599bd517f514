#pragma once
// The query-by-example text that reads fields of a table with the contact record's structure
// (MERRIVAN.DB, MVREPORT.DB), each field checked, in the order given: the report command's query
// and the print command's selections are made with it.
//
//   checkedQuery("MERRIVAN.DB", {{contact::kCompanyName, ""}, {contact::kZip, "~ZIP"}})
//   // QUERY
//   // MERRIVAN.DB | Company Name | Zip       |
//   //             | Check        | Check ~ZIP |
//   // ENDQUERY

#include <span>
#include <string>
#include <string_view>

#include "merrivan/tables/contact.h"

namespace merrivan::tables {

struct CheckedField {
    contact::Field field;
    std::string_view condition;  // after "Check" in the field's cell; "" for none
};

// One table image, every field checked; each column as wide as its longest part.
std::string checkedQuery(std::string_view table, std::span<const CheckedField> fields);

}  // namespace merrivan::tables
