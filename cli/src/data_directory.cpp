/*
 * Opens a data folder as a database session with a private temporary folder, and reads the contact
 * table through it. DataSession owns both the session and the temporary folder and gives them up
 * together. The two forEach functions build one SELECT each and pass the rows to a visitor:
 * forEachContact reads all the contact fields, forEachContactOf just the ones a query names.
 * readContacts collects the rows of the former, and textOf picks a text out of such a row.
 */
#include "merrivan/cli/data_directory.h"

#include <stdlib.h>

#include <system_error>

#include "merrivan/db/sql_access.h"
#include "merrivan/tables/tables.h"

namespace merrivan::cli {

Result<DataSession> DataSession::open(const std::filesystem::path& dataDir, Access access,
                                      const std::filesystem::path& checkStamps) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dataDir, ec)) {
        return Status::error(ErrorCode::kNotFound,
                             "The folder " + dataDir.string() + " does not exist.");
    }
    // mkdtemp replaces the Xs in place and creates the folder for this user alone, so pattern
    // holds the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "merrivan-XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
        return Status::error(ErrorCode::kIo, "No private folder could be made in " +
                                                 std::filesystem::temp_directory_path(ec).string() +
                                                 ".");
    }
    DataSession data;
    data.dataDir_ = dataDir;
    // Set before the session is opened, so that a failed open still removes the folder through the
    // destructor of data.
    data.privateDir_ = pattern;
    db::SessionPaths paths{dataDir, data.privateDir_};
    paths.readOnly = access == Access::kReadOnly;
    paths.checkStamps = checkStamps;
    Result<db::Session> session = db::Session::open(std::move(paths));
    if (!session) {
        return session.status();
    }
    data.session_.emplace(std::move(session).value());
    return data;
}

DataSession::DataSession(DataSession&& other) noexcept
    : dataDir_(std::move(other.dataDir_)),
      privateDir_(std::move(other.privateDir_)),
      session_(std::move(other.session_)) {
    // A moved-from optional still holds a value, and a moved-from path has no promised content.
    // Without these lines the destructor of other could delete the folder that the new object now
    // uses.
    other.privateDir_.clear();
    other.session_.reset();
}

DataSession::~DataSession() {
    // The session was given the private folder, so it has to end before the folder is removed.
    // Left to member destruction it would end only after this body.
    session_.reset();
    if (!privateDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(privateDir_, ec);
    }
}

// Needs an open session, so it must not be called on an object that has been moved from.
Status DataSession::requireContactTable() {
    if (!session_->exists(tables::kContactTableName)) {
        return Status::error(ErrorCode::kNotFound,
                             "There is no contact table MERRIVAN.DB in " + dataDir_.string() + ".");
    }
    return Status::ok();
}

Status forEachContact(db::Session& session, const std::function<Status(const ContactRow&)>& visit) {
    Result<db::SqlScope> scope =
        db::SqlScope::open(session, {std::string(tables::kContactTableName)});
    if (!scope) {
        return scope.status();
    }
    // One statement in key order, the fields named (a table another program made may order its
    // columns otherwise): one consistent read of the whole table.
    const db::TableDef& stored = scope->definition(0);
    std::string columns;
    std::vector<db::FieldType> types;
    // The columns follow contactFields(), whatever order the stored table has, so a value's place
    // in the row is its field's place in that list. The types come from the same list.
    for (const db::FieldDef& f : tables::contactFields()) {
        if (!stored.indexOf(f.name)) {
            return Status::error(ErrorCode::kNotFound, std::string(tables::kContactTableName) +
                                                           " has no field " + f.name + ".");
        }
        columns += (columns.empty() ? "" : ", ") + db::quoteIdentifier(f.name);
        types.push_back(f.type);
    }
    std::string order;
    // The key fields are the first keyFieldCount fields of the table. With two of them, A and B,
    // the clause orders by A, then B; with none there is no ORDER BY.
    for (int k = 0; k < stored.keyFieldCount; ++k) {
        order += (order.empty() ? " ORDER BY " : ", ") +
                 db::quoteIdentifier(stored.fields[static_cast<std::size_t>(k)].name);
    }
    return scope->forEachRow("SELECT " + columns + " FROM " + scope->sqlName(0) + order, {}, types,
                             visit);
}

// Each row holds its values in the order of query.fields, which callers such as monthlyFigures
// index by position. The query must name at least one field, or the SELECT has no columns.
Status forEachContactOf(db::Session& session, const ContactQuery& query,
                        const std::function<Status(const std::vector<db::Value>&)>& visit) {
    Result<db::SqlScope> scope =
        db::SqlScope::open(session, {std::string(tables::kContactTableName)});
    if (!scope) {
        return scope.status();
    }
    const db::TableDef& stored = scope->definition(0);
    // Looks a name up in the stored table and returns it quoted in the table's own spelling. An
    // unknown field thus gives a clear error before any SQL is run.
    auto column = [&](const std::string& name) -> Result<std::string> {
        auto index = stored.indexOf(name);
        if (!index) {
            return Status::error(ErrorCode::kNotFound, std::string(tables::kContactTableName) +
                                                           " has no field " + name + ".");
        }
        return db::quoteIdentifier(stored.fields[static_cast<std::size_t>(*index)].name);
    };
    std::string columns;
    std::vector<db::FieldType> types;
    for (const std::string& name : query.fields) {
        Result<std::string> c = column(name);
        if (!c) {
            return c.status();
        }
        columns += (columns.empty() ? "" : ", ") + c.value();
        // The index can be used unchecked because column() has just found the same name. Unlike in
        // forEachContact, the type is the one the stored table declares.
        types.push_back(stored.fields[static_cast<std::size_t>(*stored.indexOf(name))].type);
    }
    std::string order;
    for (const std::string& name : query.orderBy) {
        Result<std::string> c = column(name);
        if (!c) {
            return c.status();
        }
        order += (order.empty() ? " ORDER BY " : ", ") + c.value();
    }
    // The key comes after the caller's own order, so contacts that are equal there still arrive in
    // a fixed order.
    for (int k = 0; k < stored.keyFieldCount; ++k) {
        order += (order.empty() ? " ORDER BY " : ", ") +
                 db::quoteIdentifier(stored.fields[static_cast<std::size_t>(k)].name);
    }
    const std::string where = query.where.empty() ? "" : " WHERE " + query.where;
    return scope->forEachRow("SELECT " + columns + " FROM " + scope->sqlName(0) + where + order,
                             query.params, types, visit);
}

// Holds the whole table in memory; forEachContact suits work that needs one row at a time. If the
// read fails, the rows gathered so far are dropped.
Result<std::vector<ContactRow>> readContacts(db::Session& session) {
    std::vector<ContactRow> rows;
    Status read = forEachContact(session, [&](const ContactRow& row) {
        rows.push_back(row);
        return Status::ok();
    });
    if (!read) {
        return read;
    }
    return rows;
}

const std::string& textOf(const ContactRow& row, const contact::Field& field) {
    // Static, because the function returns a reference that must outlive the call. For a text
    // value the reference points into row and lasts only as long as that does.
    static const std::string kBlank;
    const db::Value& value = row[static_cast<std::size_t>(field.position)];
    return value.isText() ? value.text() : kBlank;
}

}  // namespace merrivan::cli
