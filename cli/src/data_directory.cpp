#include "merrivan/cli/data_directory.h"

#include <stdlib.h>

#include <system_error>

#include "merrivan/db/cursor.h"
#include "merrivan/tables/tables.h"

namespace merrivan::cli {

Result<DataSession> DataSession::open(const std::filesystem::path& dataDir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dataDir, ec)) {
        return Status::error(ErrorCode::kNotFound,
                             "The folder " + dataDir.string() + " does not exist.");
    }
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "merrivan-XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
        return Status::error(ErrorCode::kIo, "No private folder could be made in " +
                                                 std::filesystem::temp_directory_path(ec).string() +
                                                 ".");
    }
    DataSession data;
    data.dataDir_ = dataDir;
    data.privateDir_ = pattern;
    Result<db::Session> session = db::Session::open({dataDir, data.privateDir_});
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
    other.privateDir_.clear();
    other.session_.reset();
}

DataSession::~DataSession() {
    session_.reset();
    if (!privateDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(privateDir_, ec);
    }
}

Status DataSession::requireContactTable() {
    if (!session_->exists(tables::kContactTableName)) {
        return Status::error(ErrorCode::kNotFound,
                             "There is no contact table MERRIVAN.DB in " + dataDir_.string() + ".");
    }
    return Status::ok();
}

Status forEachContact(db::Session& session, const std::function<Status(const ContactRow&)>& visit) {
    Result<db::Cursor> cursor = session.openCursor(tables::kContactTableName);
    if (!cursor) {
        return cursor.status();
    }
    const std::vector<db::FieldDef>& fields = tables::contactFields();
    ContactRow row(fields.size());
    if (cursor->isEmpty()) {
        return Status::ok();
    }
    while (true) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            Result<db::Value> value = cursor->value(fields[i].name);
            if (!value) {
                return value.status();
            }
            row[i] = std::move(value).value();
        }
        if (Status visited = visit(row); !visited) {
            return visited;
        }
        if (cursor->atLast()) {
            return Status::ok();
        }
        if (Status moved = cursor->next(); !moved) {
            return moved;
        }
    }
}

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

const std::string& textOf(const ContactRow& row, int index) {
    static const std::string kBlank;
    const db::Value& value = row[static_cast<std::size_t>(index)];
    return value.isText() ? value.text() : kBlank;
}

}  // namespace merrivan::cli
