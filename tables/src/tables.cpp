/*
 * Holds the layouts of the contact and report tables and checks tables on disk against such
 * layouts. Both layouts come from the one field list in contact::kFields, so a change there
 * reaches them together. createIfMissing joins the two halves: a missing table is created from its
 * layout, and an existing one is accepted only if checkStructure finds it identical.
 */
#include "merrivan/tables/tables.h"

#include "merrivan/tables/contact.h"

namespace merrivan::tables {

namespace {

db::TableDef unkeyed(std::vector<db::FieldDef> fields) {
    return db::TableDef{std::move(fields), 0};
}

}  // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<db::FieldDef>& contactFields() {
    static const std::vector<db::FieldDef> kFields = [] {
        std::vector<db::FieldDef> fields;
        for (const contact::Field& f : contact::kFields)
            fields.push_back({std::string(f.name), f.type});
        return fields;
    }();
    return kFields;
}

db::TableDef contactTable() {
    return db::TableDef{contactFields(), contact::kKeyFieldCount};
}

std::vector<std::string> contactTableIndexes() {
    return {std::string(contact::kThisRecNum.name)};
}

// The same fields in the same order as the contact table, but without its key.
db::TableDef reportTable() {
    return unkeyed(contactFields());
}

// Reports the first difference only, looking at the fields in the order of def, then for extra
// fields, then at the key. Errors from describe() go back unchanged.
Status checkStructure(db::Session& session, std::string_view name, const db::TableDef& def) {
    auto found = session.describe(name);
    if (!found) {
        return found.status();
    }
    const db::TableDef& have = found.value();
    std::string fileName(name);
    auto notOurs = [&](const std::string& why) {
        return Status::error(ErrorCode::kNotATable,
                             fileName + " is not a table of Merrivan's: " + why + ".");
    };
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
        const db::FieldDef& want = def.fields[i];
        auto at = have.indexOf(want.name);
        if (!at) {
            return notOurs("it has no field \"" + want.name + "\"");
        }
        const db::FieldDef& field = have.fields[static_cast<std::size_t>(*at)];
        if (!(field.type == want.type)) {
            return notOurs("its field \"" + field.name + "\" is of type " + field.type.code() +
                           ", not " + want.type.code());
        }
        // Order counts too: with A, B wanted and B, A found, the first pass finds A at 1 instead
        // of 0 and stops here.
        if (static_cast<std::size_t>(*at) != i) {
            return notOurs("its field \"" + field.name + "\" is not in its place");
        }
    }
    // The loop has found every wanted field in its place, so the table can only have more. The
    // first extra one sits at def.fields.size(): with 3 wanted and 4 found, that is fields[3].
    if (have.fields.size() != def.fields.size()) {
        return notOurs("it has the field \"" + have.fields[def.fields.size()].name +
                       "\", which Merrivan does not know");
    }
    if (have.keyFieldCount != def.keyFieldCount) {
        std::string key;
        // Joins the key's names as in a sentence: "A", "A and B", "A, B and C".
        for (int i = 0; i < def.keyFieldCount; ++i) {
            key += (i == 0                       ? ""
                    : i + 1 == def.keyFieldCount ? " and "
                                                 : ", ") +
                   def.fields[static_cast<std::size_t>(i)].name;
        }
        return notOurs(def.keyFieldCount == 0 ? std::string("it has a key")
                                              : "it is not keyed on " + key);
    }
    return Status::ok();
}

// Gives true when the table was created and false when a matching one was there. An existing table
// is never altered, and indexedFields matters only on creation.
Result<bool> createIfMissing(db::Session& session, std::string_view name, const db::TableDef& def,
                             const std::vector<std::string>& indexedFields) {
    if (session.exists(name)) {
        Status ours = checkStructure(session, name, def);
        if (!ours) {
            return ours;
        }
        return false;
    }
    Status created = session.create(name, def, indexedFields);
    if (!created) {
        return created;
    }
    return true;
}

Result<bool> createContactTableIfMissing(db::Session& session) {
    return createIfMissing(session, kContactTableName, contactTable(), contactTableIndexes());
}

}  // namespace merrivan::tables
