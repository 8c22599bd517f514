#pragma once
// A plain-text table for the terminal: a header line, then the rows, columns left-aligned and
// padded to their widest value (counted in characters), two spaces apart. Line breaks inside a
// value are shown as spaces. Columns listed in rightAligned are padded on the left.

#include <cstdio>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "merrivan/status.h"

namespace merrivan::cli {

std::string formatTextTable(const std::vector<std::string>& headers,
                            const std::vector<std::vector<std::string>>& rows,
                            const std::set<std::size_t>& rightAligned = {});

// The same table built a row at a time without holding the rows: each row goes to an unnamed
// temporary file as it comes and only the widths are kept; write() then prints what
// formatTextTable would.
class SpooledTextTable {
  public:
    SpooledTextTable(std::vector<std::string> headers, std::set<std::size_t> rightAligned = {});

    // kIo when the temporary file can not be made or written.
    Status add(const std::vector<std::string>& cells);
    std::size_t rowCount() const { return rows_; }
    Status write(std::ostream& out);

  private:
    struct CloseFile {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::vector<std::string> headers_;
    std::set<std::size_t> rightAligned_;
    std::vector<std::size_t> widths_;
    std::unique_ptr<std::FILE, CloseFile> spool_;
    std::size_t rows_ = 0;
    bool failed_ = false;
};

}  // namespace merrivan::cli
