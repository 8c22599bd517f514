#pragma once
// The structures of the contact table and the search parameter table, until tables/ offers them.
#include "merrivan/db/field_type.h"

namespace merrivan::forms::main_form {

inline db::TableDef contactTable() {
    return db::makeTableDef({{"Company Name", "A60"}, {"Phone Number", "A15"}, {"Type of Job", "A50"},
                             {"Fax Number", "A15"}, {"Address Line 1", "A60"}, {"Address Line 2", "A60"},
                             {"City", "A20"}, {"State", "A2"}, {"Zip", "A10"}, {"Contact Name", "A30"},
                             {"Contact Date", "D"}, {"Follow Up Date", "D"}, {"ModRec", "A1"},
                             {"Input Date", "D"}, {"ThisRecNum", "N"}, {"Response", "A30"}},
                            4)
        .value();
}

inline db::TableDef seekBoxTable() {
    return db::makeTableDef({{"Value", "A30"}, {"FieldName", "A30"}}).value();
}

}  // namespace merrivan::forms::main_form
