#include "merrivan/tables/company_names.h"

#include <functional>

#include "merrivan/db/sql_access.h"
#include "merrivan/tables/tables.h"

namespace merrivan::tables {

namespace {

// Calls `visit` with every Company Name of the contact table.
Status forEachCompanyName(db::Session& session,
                          const std::function<void(const std::string&)>& visit) {
    Result<db::SqlScope> scope = db::SqlScope::open(session, {std::string(kContactTableName)});
    if (!scope) {
        return scope.status();
    }
    static const std::string kBlank;
    return scope->forEachRow(
        "SELECT " + db::quoteIdentifier("Company Name") + " FROM " + scope->sqlName(0), {},
        {db::FieldType::alpha(60)}, [&](const std::vector<db::Value>& row) {
            visit(row[0].isText() ? row[0].text() : kBlank);
            return Status::ok();
        });
}

}  // namespace

std::string companyMatchKey(std::string_view companyName) {
    std::string key;
    key.reserve(companyName.size());
    for (char ch : companyName) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 'A' && c <= 'Z') {
            key += static_cast<char>(c - 'A' + 'a');
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0x80) {
            key += ch;
        }
    }
    return key;
}

Result<std::int64_t> countContactsAtCompany(db::Session& session, std::string_view companyName) {
    const std::string key = companyMatchKey(companyName);
    if (key.empty()) {
        return std::int64_t{0};
    }
    std::int64_t count = 0;
    Status read = forEachCompanyName(session, [&](const std::string& name) {
        // A cheap test first: a name shorter than the key can not reduce to it.
        if (name.size() >= key.size() && companyMatchKey(name) == key) {
            ++count;
        }
    });
    if (!read) {
        return read;
    }
    return count;
}

Result<std::set<std::string>> companyMatchKeys(db::Session& session) {
    std::set<std::string> keys;
    Status read = forEachCompanyName(session, [&](const std::string& name) {
        if (std::string key = companyMatchKey(name); !key.empty()) {
            keys.insert(std::move(key));
        }
    });
    if (!read) {
        return read;
    }
    return keys;
}

}  // namespace merrivan::tables
