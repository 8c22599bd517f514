#pragma once
// A session on a data directory for one command: the directory must exist; the session's private
// folder is a fresh temporary directory, removed when the DataSession goes.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "merrivan/db/session.h"
#include "merrivan/db/value.h"
#include "merrivan/status.h"
#include "merrivan/tables/contact.h"

namespace merrivan::cli {

class DataSession {
  public:
    // What the command does with the tables: a command that only reads opens a read-only
    // session (db::SessionPaths::readOnly), which writes nothing and checks a table while it
    // reads it.
    enum class Access { kReadWrite, kReadOnly };

    // kNotFound "The folder DIR does not exist." / kIo when no private folder can be made.
    // `checkStamps`: see db::SessionPaths::checkStamps (CommandIo::checkStamps).
    static Result<DataSession> open(const std::filesystem::path& dataDir,
                                    Access access = Access::kReadWrite,
                                    const std::filesystem::path& checkStamps = {});

    DataSession(DataSession&&) noexcept;
    DataSession& operator=(DataSession&&) = delete;
    ~DataSession();

    db::Session& session() { return *session_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    // kNotFound "There is no contact table MERRIVAN.DB in DIR." when the table is missing.
    Status requireContactTable();

  private:
    DataSession() = default;
    std::filesystem::path dataDir_;
    std::filesystem::path privateDir_;
    std::optional<db::Session> session_;
};

namespace contact = tables::contact;

// One contact record: the sixteen values in the contact table's field order (a field's value is
// row[contact::kCompanyName.position]).
using ContactRow = std::vector<db::Value>;

// Calls `visit` with every contact in key order; stops at the first error `visit` returns.
Status forEachContact(db::Session& session, const std::function<Status(const ContactRow&)>& visit);

// Every contact in key order.
Result<std::vector<ContactRow>> readContacts(db::Session& session);

// A reading of some fields of the contacts that SQLite selects, filters and orders, so that a
// command holds one row at a time whatever the table's size.
struct ContactQuery {
    std::vector<std::string> fields;  // the fields read, by name, in the order of the row
    // An SQL condition over the fields (named with db::quoteIdentifier), values bound as ?1, ?2,
    // ... from `params`; "" for every record.
    std::string where;
    std::vector<db::Value> params;
    std::vector<std::string> orderBy;  // fields ordered by first; the key order then decides
};

// Calls `visit` with each row of the query (the values of `query.fields`, decoded as the cursors
// decode fields); stops at the first error `visit` returns. In a read-only session the table's
// whole check answers after the last row (see db::SqlScope::forEachRow).
Status forEachContactOf(db::Session& session, const ContactQuery& query,
                        const std::function<Status(const std::vector<db::Value>&)>& visit);

// The text of a text field of a row ("" when blank).
const std::string& textOf(const ContactRow& row, const contact::Field& field);

}  // namespace merrivan::cli
