/*
 * Feeds a table's records to the report as text, one per call of next(), in the order the cursor
 * walks them. The field names and the record count are taken once, when the source is made, and
 * next() delivers no more than that count.
 */
#include "merrivan/report/table_records.h"

#include "merrivan/db/cursor.h"

namespace merrivan::report {
namespace {

// Reads front to back; the cursor stops at the last record, so the walk ends when the
// record number no longer grows.
class TableRecords : public RecordSource {
  public:
    explicit TableRecords(db::Cursor cursor) : cursor_(std::move(cursor)) {
        // Reads the member, because the parameter has already been moved from.
        for (const db::FieldDef& f : cursor_.definition().fields) {
            fields_.push_back(f.name);
        }
        count_ = static_cast<std::size_t>(cursor_.recordCount());
    }

    const std::vector<std::string>& fieldNames() const override { return fields_; }
    std::size_t recordCount() const override { return count_; }

    Result<bool> next(std::vector<std::string>& values) override {
        if (delivered_ >= count_) {
            return false;
        }
        // The first call reads the record the cursor already stands on; only later calls move it
        // first.
        if (delivered_ > 0) {
            std::int64_t before = cursor_.recNo();
            if (Status s = cursor_.next(); !s || cursor_.recNo() == before) {
                // A failed move returns its error, while a move that left the record number
                // unchanged ends the walk as if the records had run out.
                return s ? Result<bool>(false) : Result<bool>(s);
            }
        }
        values.clear();
        for (const std::string& f : fields_) {
            Result<std::string> text = cursor_.text(f);
            if (!text) {
                return text.status();
            }
            values.push_back(std::move(text.value()));
        }
        // Counted only after every field was read.
        ++delivered_;
        return true;
    }

  private:
    db::Cursor cursor_;
    std::vector<std::string> fields_;
    std::size_t count_ = 0;
    std::size_t delivered_ = 0;
};

}  // namespace

Result<std::unique_ptr<RecordSource>> openTableRecords(db::Session& session,
                                                       const std::string& tableName) {
    Result<db::Cursor> cursor = session.open(tableName);
    if (!cursor) {
        return cursor.status();
    }
    return std::unique_ptr<RecordSource>(new TableRecords(std::move(cursor.value())));
}

}  // namespace merrivan::report
