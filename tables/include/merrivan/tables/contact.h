#pragma once
// The contact record: the sixteen fields of MERRIVAN.DB (and of its report copy MVREPORT.DB),
// each named here once, with its type and its place in the record. Every field list, position
// and field name of the program comes from these constants: the tables' definitions, the
// queries, the print selection, the report views and sorts, the write-back, the command line.
//
//   cursor.setValue(contact::kThisRecNum.name, db::Value(1.0));
//   const db::Value& date = row[contact::kContactDate.position];  // a cli::ContactRow

#include <array>
#include <string_view>

#include "merrivan/db/field_type.h"

namespace merrivan::tables::contact {

struct Field {
    std::string_view name;  // as stored, and as the forms and reports name it
    db::FieldType type;
    int position;  // the field's place in the record, from 0
};

using db::FieldType;

inline constexpr Field kCompanyName{"Company Name", FieldType::alpha(60), 0};
inline constexpr Field kPhoneNumber{"Phone Number", FieldType::alpha(15), 1};
inline constexpr Field kTypeOfJob{"Type of Job", FieldType::alpha(50), 2};
inline constexpr Field kFaxNumber{"Fax Number", FieldType::alpha(15), 3};
inline constexpr Field kAddressLine1{"Address Line 1", FieldType::alpha(60), 4};
inline constexpr Field kAddressLine2{"Address Line 2", FieldType::alpha(60), 5};
inline constexpr Field kCity{"City", FieldType::alpha(20), 6};
inline constexpr Field kState{"State", FieldType::alpha(2), 7};
inline constexpr Field kZip{"Zip", FieldType::alpha(10), 8};
inline constexpr Field kContactName{"Contact Name", FieldType::alpha(30), 9};
inline constexpr Field kContactDate{"Contact Date", FieldType::date(), 10};
inline constexpr Field kFollowUpDate{"Follow Up Date", FieldType::date(), 11};
// "N" once the numbering walk has passed the record, "Y" in MVREPORT.DB once the report browser
// changed it.
inline constexpr Field kModRec{"ModRec", FieldType::alpha(1), 12};
inline constexpr Field kInputDate{"Input Date", FieldType::date(), 13};
// The record's place in key order, given by the numbering walk (numbering.h); the report browser
// writes a changed report record back over the contact record of the same number.
inline constexpr Field kThisRecNum{"ThisRecNum", FieldType::number(), 14};
inline constexpr Field kResponse{"Response", FieldType::alpha(30), 15};

// The whole record, in table order.
inline constexpr std::array<Field, 16> kFields = {
    kCompanyName, kPhoneNumber, kTypeOfJob,  kFaxNumber,   kAddressLine1, kAddressLine2,
    kCity,        kState,       kZip,        kContactName, kContactDate,  kFollowUpDate,
    kModRec,      kInputDate,   kThisRecNum, kResponse};

// MERRIVAN.DB is keyed on the first four: Company Name, Phone Number, Type of Job, Fax Number.
inline constexpr int kKeyFieldCount = 4;

namespace detail {
constexpr bool inTheirPlaces() {
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (kFields[i].position != static_cast<int>(i))
            return false;
    return true;
}
}  // namespace detail
static_assert(detail::inTheirPlaces(), "each field's position is its place in kFields");

}  // namespace merrivan::tables::contact
