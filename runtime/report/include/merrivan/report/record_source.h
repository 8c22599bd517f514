#pragma once
// The records a report prints, one after another. The renderer reads them once,
// front to back; it never holds more than the record being printed.

#include <cstddef>
#include <string>
#include <vector>

#include "merrivan/status.h"

namespace merrivan::report {

class RecordSource {
  public:
    virtual ~RecordSource() = default;

    // The field names of every record, in field order.
    virtual const std::vector<std::string>& fieldNames() const = 0;
    // How many records next() will deliver in all.
    virtual std::size_t recordCount() const = 0;
    // Fills `values` (one text per field, as the user sees it, "" for blank) with the
    // next record and returns true; returns false after the last one; an error if the
    // records cannot be read.
    virtual Result<bool> next(std::vector<std::string>& values) = 0;
};

// Records held in memory: for tests and for small ready-made lists.
class MemoryRecordSource : public RecordSource {
  public:
    MemoryRecordSource(std::vector<std::string> fields, std::vector<std::vector<std::string>> rows)
        : fields_(std::move(fields)), rows_(std::move(rows)) {}

    const std::vector<std::string>& fieldNames() const override { return fields_; }
    std::size_t recordCount() const override { return rows_.size(); }
    Result<bool> next(std::vector<std::string>& values) override {
        if (at_ >= rows_.size()) {
            return false;
        }
        values = rows_[at_++];
        return true;
    }

  private:
    std::vector<std::string> fields_;
    std::vector<std::vector<std::string>> rows_;
    std::size_t at_ = 0;
};

}  // namespace merrivan::report
