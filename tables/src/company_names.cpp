#include "merrivan/tables/company_names.h"

#include <functional>
#include <utility>
#include <vector>

#include "merrivan/db/sql_access.h"
#include "merrivan/tables/contact.h"
#include "merrivan/tables/tables.h"

namespace merrivan::tables {

namespace {

// Calls `visit` with the Company Names of the contact table in `ranges` (from, to: at least
// `from` and below `to`, as the key column compares them, without regard to ASCII case; "" for no
// bound on that side), or with every one when `ranges` is empty.
Status forEachCompanyName(db::Session& session,
                          const std::vector<std::pair<std::string, std::string>>& ranges,
                          const std::function<void(const std::string&)>& visit) {
    Result<db::SqlScope> scope = db::SqlScope::open(session, {std::string(kContactTableName)});
    if (!scope) {
        return scope.status();
    }
    static const std::string kBlank;
    const std::string column = db::quoteIdentifier(contact::kCompanyName.name);
    const std::string select = "SELECT " + column + " FROM " + scope->sqlName(0);
    auto each = [&](const std::vector<db::Value>& row) {
        visit(row[0].isText() ? row[0].text() : kBlank);
        return Status::ok();
    };
    if (ranges.empty()) {
        return scope->forEachRow(select, {}, {contact::kCompanyName.type}, each);
    }
    for (const auto& [from, to] : ranges) {
        // A bound is bound as a value; "" (which would bind as NULL, a blank) is no bound.
        std::string where;
        std::vector<db::Value> bounds;
        for (const auto& [bound, op] : {std::pair{&from, " >= ?"}, std::pair{&to, " < ?"}}) {
            if (!bound->empty()) {
                bounds.emplace_back(*bound);
                where += std::string(where.empty() ? " WHERE " : " AND ") + column + op +
                         std::to_string(bounds.size());
            }
        }
        std::string sql = select + where;
        if (Status read = scope->forEachRow(sql, bounds, {contact::kCompanyName.type}, each);
            !read) {
            return read;
        }
    }
    return Status::ok();
}

// Where the names whose key is `key` (not empty) lie in the key column's order: a name reduces to
// `key` only when it starts with the key's first character (in either case) or with a character
// the key drops. Under the column's order (ASCII letters folded to lower case) the dropped ones lie
// below '0', from ':' to below 'a', and from '{' to below the first non-ASCII byte.
std::vector<std::pair<std::string, std::string>> candidateRanges(const std::string& key) {
    const unsigned char first = static_cast<unsigned char>(key[0]);
    std::vector<std::pair<std::string, std::string>> ranges = {
        {"", "0"}, {":", "a"}, {"{", "\x80"}};
    std::string upper = first == 0xFF ? "" : std::string(1, static_cast<char>(first + 1));
    ranges.emplace_back(std::string(1, static_cast<char>(first)), upper);
    return ranges;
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
    Status read = forEachCompanyName(session, candidateRanges(key), [&](const std::string& name) {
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
    Status read = forEachCompanyName(session, {}, [&](const std::string& name) {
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
