#include "merrivan/cli/contact_import.h"

#include <optional>
#include <set>

#include "merrivan/cli/csv_records.h"
#include "merrivan/db/cursor.h"
#include "merrivan/db/transaction.h"
#include "merrivan/tables/company_names.h"
#include "merrivan/tables/tables.h"

namespace merrivan::cli {

namespace {

std::string trimmed(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return "";
    }
    std::size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

std::string at(const std::string& fileName, std::int64_t line) {
    return fileName + ":" + std::to_string(line) + ": ";
}

// Column i of the file goes into field columnField[i] (nullopt: ignored).
Result<std::vector<std::optional<int>>> mapHeader(const std::vector<std::string>& header,
                                                  const std::string& fileName, std::int64_t line,
                                                  ImportReport& report) {
    const db::TableDef def = tables::contactTable();
    std::vector<std::optional<int>> columnField;
    std::vector<bool> seen(def.fields.size(), false);
    for (const std::string& raw : header) {
        std::string name = trimmed(raw);
        std::optional<int> index = def.indexOf(name);
        if (index && seen[static_cast<std::size_t>(*index)]) {
            return Status::error(
                ErrorCode::kSyntax,
                at(fileName, line) + "the column " + def.fields[*index].name + " is named twice.");
        }
        if (index) {
            seen[static_cast<std::size_t>(*index)] = true;
        } else {
            report.notes.push_back(at(fileName, line) + "column \"" + name +
                                   "\" is not a contact field; it is ignored.");
        }
        columnField.push_back(index);
    }
    for (int k = 0; k < def.keyFieldCount; ++k) {
        if (!seen[static_cast<std::size_t>(k)]) {
            return Status::error(ErrorCode::kSyntax,
                                 at(fileName, line) + "there is no " + def.fields[k].name +
                                     " column; the key fields Company Name, Phone Number, Type "
                                     "of Job and Fax Number each need one.");
        }
    }
    return columnField;
}

}  // namespace

Result<ImportReport> importContacts(db::Session& session, std::istream& in,
                                    const std::string& fileName, bool dryRun) {
    ImportReport report;
    Result<db::Transaction> tx = session.transaction();
    if (!tx) {
        return tx.status();
    }
    if (Result<bool> created = tables::createContactTableIfMissing(session); !created) {
        return created.status();
    }
    Result<db::Cursor> opened = session.openCursor(tables::kContactTableName);
    if (!opened) {
        return opened.status();
    }
    db::Cursor& cursor = opened.value();
    if (Status editing = cursor.edit(); !editing) {
        return editing;
    }
    const std::vector<db::FieldDef>& fields = tables::contactFields();
    // The employers the table holds before this file: a dry run names the rows at one of them.
    std::set<std::string> knownKeys;
    if (dryRun) {
        Result<std::set<std::string>> keys = tables::companyMatchKeys(session);
        if (!keys) {
            return keys.status();
        }
        knownKeys = std::move(keys).value();
    }

    bool haveHeader = false;
    std::vector<std::optional<int>> columnField;
    Status read = readCsvRecords(
        in, fileName, [&](std::vector<std::string>& values, std::int64_t line) -> Status {
            if (!haveHeader) {
                Result<std::vector<std::optional<int>>> mapped =
                    mapHeader(values, fileName, line, report);
                if (!mapped) {
                    return mapped.status();
                }
                columnField = std::move(mapped).value();
                haveHeader = true;
                return Status::ok();
            }
            if (values.size() > columnField.size()) {
                report.faults.push_back(at(fileName, line) + std::to_string(values.size()) +
                                        " values for " + std::to_string(columnField.size()) +
                                        " columns.");
                ++report.invalid;
                return Status::ok();
            }
            if (Status inserted = cursor.insertRecord(); !inserted) {
                return inserted;
            }
            Status row = Status::ok();
            for (std::size_t i = 0; i < values.size() && row; ++i) {
                // A new record is blank: only filled values need setting.
                if (columnField[i] && !values[i].empty()) {
                    row = cursor.setText(fields[static_cast<std::size_t>(*columnField[i])].name,
                                         values[i]);
                }
            }
            if (row) {
                row = cursor.post();
            }
            if (row) {
                ++report.imported;
                if (Result<std::string> company = cursor.text("Company Name");
                    company && knownKeys.count(tables::companyMatchKey(company.value())) > 0) {
                    report.knownCompanies.push_back(at(fileName, line) +
                                                    "the table already has contacts at \"" +
                                                    company.value() + "\".");
                }
                return Status::ok();
            }
            cursor.cancelEdits();
            if (row.code() == ErrorCode::kKeyViolation) {
                ++report.duplicates;
            } else if (row.code() == ErrorCode::kInvalidValue) {
                ++report.invalid;
            } else {
                return row;  // the engine failed: nothing of the file goes in
            }
            report.faults.push_back(at(fileName, line) + row.message());
            return Status::ok();
        });
    if (!read) {
        return read;
    }
    if (!haveHeader) {
        return Status::error(
            ErrorCode::kSyntax,
            at(fileName, 1) + "the file is empty; its first line must name the columns.");
    }
    if (Status closed = cursor.close(); !closed) {
        return closed;
    }
    if (dryRun) {
        tx->rollback();
        return report;
    }
    if (Status committed = tx->commit(); !committed) {
        return committed;
    }
    return report;
}

}  // namespace merrivan::cli
