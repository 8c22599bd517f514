/*
 * Imports contacts from a CSV or JSON stream into the contact table within one transaction. The
 * whole input is read and decoded first; a reader then maps column or member names to fields and
 * hands each row, as optional texts in field order, to a RowWriter that checks and appends it. A
 * faulty row is counted, named in the report and skipped, while an engine failure or an unusable
 * header ends the import before the commit. A dry run takes the same path and rolls back at the
 * end. The report is filled along the way by all the steps.
 */
#include "merrivan/cli/contact_import.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <streambuf>
#include <vector>

#include "merrivan/cli/contact_export.h"
#include "merrivan/cli/csv_records.h"
#include "merrivan/cli/import_columns.h"
#include "merrivan/cli/json_records.h"
#include "merrivan/cli/spreadsheet_guard.h"
#include "merrivan/cli/text_encoding.h"
#include "merrivan/db/cursor.h"
#include "merrivan/db/transaction.h"
#include "merrivan/tables/company_names.h"
#include "merrivan/tables/tables.h"

namespace merrivan::cli {

namespace {

// The prefix of the messages about a line, such as "a.csv:12: ". readJson also cuts it off again
// by its length, so the text must be the same for the same arguments.
std::string at(const std::string& fileName, std::int64_t line) {
    return fileName + ":" + std::to_string(line) + ": ";
}

// Reads a string in place, for the CSV reader's stream.
class TextBuffer : public std::streambuf {
  public:
    explicit TextBuffer(std::string& text) {
        // The whole string is the read area, and the base class reports the end once it is used
        // up. The string must outlive the buffer and must not be resized meanwhile, or these
        // pointers dangle.
        setg(text.data(), text.data(), text.data() + text.size());
    }
};

// Only the end of the file name is lowered, so the extension has to be passed in lower case:
// "A.CSV" ends in ".csv".
bool endsIn(const std::string& fileName, std::string_view extension) {
    if (fileName.size() < extension.size()) {
        return false;
    }
    std::string end = fileName.substr(fileName.size() - extension.size());
    std::transform(end.begin(), end.end(), end.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return end == extension;
}

// JSON by its name, or by its first character when the name does not say CSV.
bool isJson(const std::string& fileName, const std::string& text) {
    if (endsIn(fileName, ".json")) {
        return true;
    }
    if (endsIn(fileName, ".csv") || endsIn(fileName, ".tsv") || endsIn(fileName, ".txt")) {
        return false;
    }
    // Just an opening bracket counts, since the JSON form is an array of objects; a text that
    // starts with a brace, or an empty one, is read as CSV.
    std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string::npos && text[first] == '[';
}

std::string trimmedSpaces(std::string_view text) {
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return "";
    }
    std::size_t end = text.find_last_not_of(" \t");
    // Both ends are inclusive, hence the + 1: for " a b " begin is 1 and end is 3, which gives the
    // three characters "a b".
    return std::string(text.substr(begin, end - begin + 1));
}

// Line breaks and Tabs of a value as \n, \r and \t, so that a preview row stays one line.
std::string visible(const std::string& text) {
    std::string shown;
    for (char c : text) {
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\t') {
            shown += "\\t";
        } else {
            shown += c;
        }
    }
    return shown;
}

// Puts rows into the contact table through one cursor, each checked as the main form checks a
// record and then appended in one statement.
class RowWriter {
  public:
    // `knownKeys`: the match keys of the employers the table held before the file; a row taken
    // at one of them is named in the report's row notes.
    RowWriter(db::Cursor& cursor, const std::string& fileName, const ImportOptions& options,
              ImportReport& report, const std::set<std::string>& knownKeys)
        : cursor_(cursor),
          fileName_(fileName),
          options_(options),
          report_(report),
          knownKeys_(knownKeys) {}

    // `values[f]`: the text for field f, nullopt or "" for blank. A refused row is counted and
    // named; only a failure of the engine is returned.
    Status write(const std::vector<std::optional<std::string>>& values, std::int64_t line) {
        const std::vector<db::FieldDef>& fields = tables::contactFields();
        std::vector<db::Value> record(fields.size());
        Status row = Status::ok();
        // Stops at the first field that fails, so a refused row has one message even when several
        // of its values are bad.
        for (std::size_t f = 0; f < fields.size() && row; ++f) {
            if (!values[f] || values[f]->empty()) {
                continue;  // blank, as a new record's fields are
            }
            if (fields[f].type.kind == db::FieldKind::kDate) {
                // Spaces around a date are dropped here; the text of the other kinds goes to its
                // parser as it is.
                Result<db::Date> date =
                    parseImportDate(trimmedSpaces(*values[f]), options_.dateOrder);
                if (date) {
                    record[f] = db::Value(date.value());
                } else {
                    // The date parser is not given the field's name, so the name is put in front
                    // of its message here; parseFieldText below receives it as an argument.
                    row = Status::error(ErrorCode::kInvalidValue,
                                        fields[f].name + ": " + date.status().message());
                }
            } else {
                // As the main form takes typed text: the same checks, the same messages.
                Result<db::Value> value =
                    db::parseFieldText(fields[f].type, *values[f], fields[f].name);
                if (value) {
                    record[f] = std::move(value).value();
                } else {
                    row = value.status();
                }
            }
        }
        // The preview text has to be made now, because the record is moved into the cursor below.
        // It is kept only if the append succeeds, so refused rows take no place in the preview. An
        // empty string means that no preview is wanted: storedText starts with the file name and
        // line and is never empty.
        std::string shown;
        if (row && report_.preview.size() < options_.previewRows) {
            shown = storedText(record, line);
        }
        // Company Name is the first field, never blank in a record that goes in.
        const std::string company = record[0].isText() ? record[0].text() : std::string();
        if (row) {
            row = cursor_.appendRecord(std::move(record));
        }
        if (row) {
            ++report_.imported;
            if (!shown.empty()) {
                report_.preview.push_back(std::move(shown));
            }
            noteKnownCompany(company, line);
            return Status::ok();
        }
        // The code of the failure decides what happens. A key violation or an invalid value
        // concerns this row alone: it is counted, and the ok Status at the end lets the reader go
        // on to the next one.
        if (row.code() == ErrorCode::kKeyViolation) {
            ++report_.duplicates;
        } else if (row.code() == ErrorCode::kInvalidValue) {
            ++report_.invalid;
        } else {
            return row;  // the engine failed: nothing of the file goes in
        }
        report_.faults.push_back(at(fileName_, line) + row.message());
        return Status::ok();
    }

    // Refuses a row that never reaches write, as when it has too many values. It counts as
    // invalid, and `why` must come without file name and line.
    void refuse(std::int64_t line, const std::string& why) {
        ++report_.invalid;
        report_.faults.push_back(at(fileName_, line) + why);
    }

  private:
    // `company`: the Company Name the row was stored with.
    void noteKnownCompany(const std::string& company, std::int64_t line) {
        // The set is filled only for a dry run, so a real import adds no such notes. It is also
        // not extended by the file's own rows: a new employer named twice in the file gives no
        // note.
        if (!knownKeys_.empty() && knownKeys_.count(tables::companyMatchKey(company)) > 0) {
            report_.rowNotes.push_back(at(fileName_, line) +
                                       "the table already has contacts at \"" + company + "\".");
        }
    }

    // The record as it would be stored: its filled fields.
    std::string storedText(const std::vector<db::Value>& record, std::int64_t line) const {
        const std::vector<db::FieldDef>& fields = tables::contactFields();
        std::string shown = at(fileName_, line);
        bool first = true;
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (record[f].isBlank()) {
                continue;
            }
            shown += (first ? "" : "; ") + fields[f].name + ": " + visible(exportText(record[f]));
            first = false;
        }
        return first ? shown + "(a blank record)" : shown;
    }

    db::Cursor& cursor_;
    const std::string& fileName_;
    const ImportOptions& options_;
    ImportReport& report_;
    const std::set<std::string>& knownKeys_;
};

// Records the header in the report: the pairs of column and field, and one note for all the
// skipped names together, such as: the columns "A", "B" name no contact field; they are not
// imported. `mapped.field` must have an entry for each header column, also when the mapping was
// refused, because the callers come here before they look at the refusal.
void noteColumns(const std::vector<std::string>& header, const ColumnFields& mapped,
                 const std::string& fileName, std::int64_t line, ImportReport& report) {
    const std::vector<db::FieldDef>& fields = tables::contactFields();
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (mapped.field[i]) {
            report.columns.emplace_back(trimmedSpaces(header[i]),
                                        fields[static_cast<std::size_t>(*mapped.field[i])].name);
        }
    }
    if (mapped.skipped.empty()) {
        return;
    }
    std::string names;
    for (const std::string& name : mapped.skipped) {
        names += (names.empty() ? "\"" : ", \"") + name + "\"";
        report.skippedColumns.push_back(name);
    }
    report.notes.push_back(at(fileName, line) +
                           (mapped.skipped.size() == 1 ? "the column " : "the columns ") + names +
                           (mapped.skipped.size() == 1 ? " names no contact field; it is "
                                                       : " name no contact field; they are ") +
                           "not imported.");
}

// Names the members of a later object that go to no field and were not named before.
void noteNewSkipped(const std::vector<std::string>& skipped, const std::string& fileName,
                    std::int64_t line, ImportReport& report) {
    for (const std::string& name : skipped) {
        // skippedColumns already holds the names noted for the first object, so a member that
        // recurs in a thousand objects is noted once.
        if (std::find(report.skippedColumns.begin(), report.skippedColumns.end(), name) ==
            report.skippedColumns.end()) {
            report.skippedColumns.push_back(name);
            report.notes.push_back(at(fileName, line) + "the column \"" + name +
                                   "\" names no contact field; it is not imported.");
        }
    }
}

Status readCsv(std::string& text, const std::string& fileName, const ImportOptions& options,
               RowWriter& writer, ImportReport& report) {
    // The delimiter given in the options wins; otherwise it is detected. It is stored in the
    // report first and read from there for the parsing, so the report names the one that was used.
    report.delimiter = options.delimiter.value_or(detectDelimiter(text));
    TextBuffer buffer(text);
    std::istream in(&buffer);
    bool haveHeader = false;
    std::vector<std::optional<int>> columnField;
    // One set of values serves all rows, so it has to be cleared for each; otherwise a short row
    // would keep values of the row before.
    std::vector<std::optional<std::string>> values(tables::contactFields().size());
    Status read = readCsvRecords(
        in, fileName,
        [&](std::vector<std::string>& row, std::int64_t line) -> Status {
            if (!haveHeader) {
                ColumnFields mapped = mapColumns(row, options.columnMap, at(fileName, line));
                // Comes before the refusal is returned, so that the report shows how the columns
                // were understood even when the header is turned down.
                noteColumns(row, mapped, fileName, line, report);
                // The refusal is a Status that is false when there is one; an ok Status means that
                // the mapping can be used.
                if (!mapped.refusal) {
                    return mapped.refusal;
                }
                columnField = mapped.field;
                haveHeader = true;
                return Status::ok();
            }
            // With more values than columns it is unclear which value belongs where, so the row is
            // refused: "5 values for 4 columns." A row with fewer values is accepted, and its
            // missing fields stay blank.
            if (row.size() > columnField.size()) {
                writer.refuse(line, std::to_string(row.size()) + " values for " +
                                        std::to_string(columnField.size()) + " columns.");
                return Status::ok();
            }
            std::fill(values.begin(), values.end(), std::nullopt);
            for (std::size_t i = 0; i < row.size(); ++i) {
                if (columnField[i]) {
                    std::string& value = row[i];
                    // Takes back the guard that the CSV export puts in front of text a spreadsheet
                    // might run, so that exported contacts can be read in again. Only a value that
                    // starts with an apostrophe can carry it.
                    if (!value.empty() && value[0] == '\'') {
                        value = unguardedCell(value);
                    }
                    values[static_cast<std::size_t>(*columnField[i])] = std::move(value);
                }
            }
            return writer.write(values, line);
        },
        report.delimiter);
    // Only when the reading itself went well; a read error is returned as it is, not reported as
    // an empty file.
    if (read && !haveHeader) {
        return Status::error(
            ErrorCode::kSyntax,
            at(fileName, 1) + "the file is empty; its first line must name the columns.");
    }
    return read;
}

Status readJson(const std::string& text, const std::string& fileName, const ImportOptions& options,
                RowWriter& writer, ImportReport& report) {
    report.json = true;
    // Objects usually all have the same names in the same order: mapped once per kind.
    std::vector<std::string> names;
    std::vector<std::optional<int>> columnField;
    bool first = true;
    std::vector<std::optional<std::string>> values(tables::contactFields().size());
    return readJsonRecords(
        text, fileName, [&](std::vector<JsonMember>& members, std::int64_t line) -> Status {
            // Without the test of `first`, an empty first object would equal the empty list of
            // names and skip the mapping. The order counts too, as columnField is indexed by
            // position: the same names in another order are mapped anew.
            bool same = members.size() == names.size() && !first;
            for (std::size_t i = 0; same && i < members.size(); ++i) {
                same = members[i].first == names[i];
            }
            if (!same) {
                names.clear();
                for (const JsonMember& m : members) {
                    names.push_back(m.first);
                }
                ColumnFields mapped = mapColumns(names, options.columnMap, at(fileName, line));
                if (first) {
                    noteColumns(names, mapped, fileName, line, report);
                } else {
                    noteNewSkipped(mapped.skipped, fileName, line, report);
                }
                if (!mapped.refusal) {
                    if (first) {
                        // The first object stands for the header: if it can not be mapped, the
                        // whole import ends, as it does for a CSV header.
                        return mapped.refusal;
                    }
                    // A later object that can not go in on its own: that row is refused.
                    writer.refuse(line, mapped.refusal.message().substr(at(fileName, line).size()));
                    // columnField still belongs to an earlier kind of object. If the names stayed,
                    // the next object with the same names would count as known and be stored
                    // through the wrong mapping.
                    names.clear();
                    return Status::ok();
                }
                columnField = mapped.field;
                first = false;
            }
            std::fill(values.begin(), values.end(), std::nullopt);
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (columnField[i]) {
                    // No guard is taken off here, since the JSON export adds none: an apostrophe
                    // at the start belongs to the value.
                    values[static_cast<std::size_t>(*columnField[i])] =
                        std::move(members[i].second);
                }
            }
            return writer.write(values, line);
        });
}

Status importAll(db::Session& session, std::istream& in, const std::string& fileName,
                 const ImportOptions& options, ImportReport& report) {
    std::string bytes;
    // A file's size is known: one allocation of it, not doublings up to twice its size.
    if (in.seekg(0, std::ios::end)) {
        if (const std::streamoff size = in.tellg(); size > 0) {
            bytes.reserve(static_cast<std::size_t>(size));
        }
        in.seekg(0, std::ios::beg);
    }
    // A stream that can not seek, such as a pipe, has failed by now, and every read would fail
    // with it. Clearing the state lets it be read from where it stands.
    in.clear();
    std::vector<char> block(1 << 16);
    // The last block is usually short, which makes read fail although bytes have arrived, so the
    // count decides as well: 100000 bytes come as 65536 and then 34464.
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        bytes.append(block.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        return Status::error(ErrorCode::kIo, fileName + " could not be read.");
    }
    // The text is decoded before the transaction starts, so a file that can not be read or decoded
    // leaves the table untouched.
    Result<DecodedText> decoded = decodeText(std::move(bytes), fileName, options.encoding);
    if (!decoded) {
        return decoded.status();
    }
    report.encoding = decoded->encoding;
    std::string& text = decoded->text;

    // Declared before the cursor, so on an early return the cursor is destroyed first and the
    // transaction after it.
    Result<db::Transaction> tx = session.transaction();
    if (!tx) {
        return tx.status();
    }
    // Tests whether the call failed, not the bool inside it. The table is created within the
    // transaction, together with the rows.
    if (Result<bool> created = tables::createContactTableIfMissing(session); !created) {
        return created.status();
    }
    Result<db::Cursor> opened = session.open(tables::kContactTableName);
    if (!opened) {
        return opened.status();
    }
    db::Cursor& cursor = opened.value();
    if (Status editing = cursor.edit(); !editing) {
        return editing;
    }
    // The employers the table holds before this file: a dry run names the rows at one of them.
    std::set<std::string> knownKeys;
    // Has to run before the first row is appended, or the employers from the file would count as
    // known.
    if (options.dryRun) {
        Result<std::set<std::string>> keys = tables::companyMatchKeys(session);
        if (!keys) {
            return keys.status();
        }
        knownKeys = std::move(keys).value();
    }
    RowWriter writer(cursor, fileName, options, report, knownKeys);
    Status read = isJson(fileName, text) ? readJson(text, fileName, options, writer, report)
                                         : readCsv(text, fileName, options, writer, report);
    if (!read) {
        return read;
    }
    // The cursor is closed before the transaction ends on either path, and a failed close returns
    // before the commit.
    if (Status closed = std::move(cursor).close(); !closed) {
        return closed;
    }
    if (options.dryRun) {
        tx->rollback();
        return Status::ok();
    }
    return tx->commit();
}

}  // namespace

ImportReport importContacts(db::Session& session, std::istream& in, const std::string& fileName,
                            const ImportOptions& options) {
    ImportReport report;
    report.dateOrder = options.dateOrder;
    // The report is returned whatever the status is. Its counts tell what the cursor accepted, not
    // what was committed: after a failure or a dry run `imported` can be above zero with nothing
    // stored, so the status and the option have to be read along with it.
    report.status = importAll(session, in, fileName, options, report);
    return report;
}

}  // namespace merrivan::cli
