#include "merrivan/tables/tables.h"

namespace merrivan::tables {

namespace {

db::TableDef unkeyed(std::vector<db::FieldDef> fields) {
    return db::TableDef{std::move(fields), 0};
}

}  // namespace

const std::vector<db::FieldDef>& contactFields() {
    using db::FieldType;
    static const std::vector<db::FieldDef> kFields = {
        {"Company Name", FieldType::alpha(60)},
        {"Phone Number", FieldType::alpha(15)},
        {"Type of Job", FieldType::alpha(50)},
        {"Fax Number", FieldType::alpha(15)},
        {"Address Line 1", FieldType::alpha(60)},
        {"Address Line 2", FieldType::alpha(60)},
        {"City", FieldType::alpha(20)},
        {"State", FieldType::alpha(2)},
        {"Zip", FieldType::alpha(10)},
        {"Contact Name", FieldType::alpha(30)},
        {"Contact Date", FieldType::date()},
        {"Follow Up Date", FieldType::date()},
        {"ModRec", FieldType::alpha(1)},
        {"Input Date", FieldType::date()},
        {"ThisRecNum", FieldType::number()},
        {"Response", FieldType::alpha(30)},
    };
    return kFields;
}

db::TableDef contactTable() {
    return db::TableDef{contactFields(), 4};
}

std::vector<std::string> contactTableIndexes() {
    return {"ThisRecNum"};
}

db::TableDef reportTable() {
    return unkeyed(contactFields());
}

db::TableDef seekBoxTable() {
    return unkeyed({{"Value", db::FieldType::alpha(30)}, {"FieldName", db::FieldType::alpha(30)}});
}

db::TableDef paperBoxTable() {
    return unkeyed({{"From", db::FieldType::number()},
                    {"To", db::FieldType::number()},
                    {"Type", db::FieldType::alpha(1)},
                    {"List", db::FieldType::alpha(1)}});
}

db::TableDef sumUpBoxTable() {
    return unkeyed({{"Which", db::FieldType::shortInt()},
                    {"StartDate", db::FieldType::date()},
                    {"EndDate", db::FieldType::date()},
                    {"SortHow", db::FieldType::shortInt()}});
}

Result<bool> createIfMissing(db::Session& session, std::string_view name, const db::TableDef& def,
                             const std::vector<std::string>& indexedFields) {
    if (session.exists(name)) {
        return false;
    }
    Status created = session.create(name, def);
    if (!created) {
        return created;
    }
    for (const std::string& field : indexedFields) {
        Status indexed = session.createIndex(name, field);
        if (!indexed) {
            return indexed;
        }
    }
    return true;
}

Result<bool> createContactTableIfMissing(db::Session& session) {
    return createIfMissing(session, kContactTableName, contactTable(), contactTableIndexes());
}

}  // namespace merrivan::tables
