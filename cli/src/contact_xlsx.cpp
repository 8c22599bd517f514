/*
 * Writes the contact table to a stream as an Excel workbook. The library is given a file name to
 * write to, so the workbook is built in a scratch file, one row per contact as forEachContact
 * delivers them, then closed and copied to the stream. Nothing reaches the stream unless both the
 * walk and the close succeed.
 */
#include "merrivan/cli/contact_xlsx.h"

#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <fstream>

#include "merrivan/cli/contact_export.h"
#include "merrivan/cli/data_directory.h"
#include "merrivan/tables/tables.h"

namespace merrivan::cli {

namespace {

// Removes the scratch file however the export ends.
class ScratchFile {
  public:
    // mkstemp creates the file and writes its real name over the Xs in pattern. Only the name is
    // needed later, so the descriptor is closed at once. On failure path_ stays empty, which is
    // what the caller and the destructor test.
    explicit ScratchFile(const std::filesystem::path& dir) {
        std::string pattern = (dir / ".merrivan-xlsx-XXXXXX").string();
        int fd = mkstemp(pattern.data());
        if (fd >= 0) {
            close(fd);
            path_ = pattern;
        }
    }
    ~ScratchFile() {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

Status libraryError(lxw_error error) {
    return Status::error(ErrorCode::kIo, std::string("The workbook could not be written: ") +
                                             lxw_strerror(error) + ".");
}

}  // namespace

Status exportContactsXlsx(db::Session& session, std::ostream& out,
                          const std::filesystem::path& scratchDir) {
    ScratchFile scratch(scratchDir);
    if (scratch.path().empty()) {
        return Status::error(ErrorCode::kIo,
                             "The workbook could not be written: no scratch file "
                             "could be made in " +
                                 scratchDir.string() + ".");
    }
    // options.tmpdir only points at this text, so it needs a named string that outlives the call
    // to workbook_new_opt.
    const std::string scratchDirText = scratchDir.string();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;  // row by row: memory stays flat in the table's size
    options.tmpdir = const_cast<char*>(scratchDirText.c_str());
    lxw_workbook* workbook = workbook_new_opt(scratch.path().c_str(), &options);
    if (workbook == nullptr) {
        return Status::error(ErrorCode::kIo, "The workbook could not be made.");
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Contacts");
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format* dateFormat = workbook_add_format(workbook);
    format_set_num_format(dateFormat, "yyyy-mm-dd");

    const std::vector<db::FieldDef>& fields = tables::contactFields();
    worksheet_freeze_panes(sheet, 1, 0);
    for (std::size_t c = 0; c < fields.size(); ++c) {
        const auto col = static_cast<lxw_col_t>(c);
        // A text column follows its field size, held between 6 and 30, but is at least one wider
        // than its name: size 4 under a 9-letter name gives 10, size 80 under the same name gives
        // 30.
        double width = fields[c].type.kind == db::FieldKind::kAlpha
                           ? std::clamp(static_cast<double>(fields[c].type.size), 6.0, 30.0)
                           : 12.0;
        worksheet_set_column(sheet, col, col, std::max(width, 1.0 + fields[c].name.size()),
                             nullptr);
        worksheet_write_string(sheet, 0, col, fields[c].name.c_str(), bold);
    }
    lxw_row_t row = 0;
    lxw_error failed = LXW_NO_ERROR;
    // In constant memory mode a finished row cannot be revisited, so the headings go in first and
    // the contacts follow in rising rows from 1.
    Status walked = forEachContact(session, [&](const ContactRow& contact) {
        ++row;
        for (std::size_t c = 0; c < contact.size() && failed == LXW_NO_ERROR; ++c) {
            const db::Value& value = contact[c];
            const auto col = static_cast<lxw_col_t>(c);
            if (value.isBlank()) {
                continue;
            }
            // Excel's date numbers start in 1900, so an earlier date is left to the branches
            // below.
            if (value.isDate() && value.date().year() >= 1900) {
                lxw_datetime when{
                    value.date().year(), value.date().month(), value.date().day(), 0, 0, 0.0};
                failed = worksheet_write_datetime(sheet, row, col, &when, dateFormat);
            } else if (value.isNumber()) {
                failed = worksheet_write_number(sheet, row, col, value.number(), nullptr);
            } else {
                failed =
                    worksheet_write_string(sheet, row, col, exportText(value).c_str(), nullptr);
            }
        }
        return failed == LXW_NO_ERROR ? Status::ok() : libraryError(failed);
    });
    // Closing also frees the workbook, so it must happen even after a failed walk, whose error is
    // then the one reported.
    lxw_error closed = workbook_close(workbook);
    if (!walked) {
        return walked;
    }
    if (closed != LXW_NO_ERROR) {
        return libraryError(closed);
    }
    std::ifstream in(scratch.path(), std::ios::binary);
    out << in.rdbuf();
    // in fails here if the scratch file could not be opened, out if nothing was copied or a write
    // failed.
    if (!in || !out) {
        return Status::error(ErrorCode::kIo, "The contacts could not be written.");
    }
    return Status::ok();
}

}  // namespace merrivan::cli
