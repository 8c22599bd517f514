/*
 * Writes the contact table as CSV or JSON to a stream. Each row is turned into text and gathered
 * in one string, which goes out whenever it passes 64 KiB, so memory use does not grow with the
 * table. Both formats take their field text from exportText, but only CSV cells are guarded
 * against spreadsheets. The caller has to check the Status, because part of the output may already
 * be written when an error occurs.
 */
#include "merrivan/cli/contact_export.h"

#include <csv.h>

#include <cstdio>

#include "merrivan/cli/spreadsheet_guard.h"
#include "merrivan/tables/tables.h"

namespace merrivan::cli {

namespace {

void appendCsvField(const std::string& value, std::string& line) {
    // libcsv quotes the field and doubles its quotes: at most 2 * size + 2 bytes.
    std::size_t start = line.size();
    // Makes room for the worst case, then cuts back to what was written: a"b has 3 bytes, gets
    // room for 8 and takes 6 as "a""b".
    line.resize(start + 2 * value.size() + 2);
    std::size_t written =
        csv_write(line.data() + start, line.size() - start, value.data(), value.size());
    line.resize(start + written);
}

void appendJsonString(const std::string& text, std::string& out) {
    out += '"';
    // Unsigned, so that the bytes of a UTF-8 character, 0x80 and up, are not negative and taken
    // for control characters below 0x20.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

void appendJsonValue(const db::Value& value, std::string& out) {
    if (value.isBlank()) {
        out += "null";
    } else if (value.isNumber() || value.isShort()) {
        // Goes in without quotes, so the text of a number has to be a valid JSON number.
        out += exportText(value);
    } else {
        appendJsonString(exportText(value), out);
    }
}

}  // namespace

std::string exportText(const db::Value& value) {
    // Dates are tested first to leave in ISO form, not in the form the field formatter gives them.
    if (value.isDate()) {
        return value.date().iso();
    }
    if (value.isText()) {
        return value.text();
    }
    return db::formatFieldText(value);
}

void appendCsvRecord(const std::vector<std::string>& values, std::string& line) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            line += ',';
        }
        appendCsvField(values[i], line);
    }
    line += "\r\n";
}

Status exportContacts(db::Session& session, ExportFormat format, std::ostream& out) {
    const std::vector<db::FieldDef>& fields = tables::contactFields();
    std::string chunk;
    if (format == ExportFormat::kCsv) {
        std::vector<std::string> names;
        for (const db::FieldDef& f : fields) {
            names.push_back(f.name);
        }
        appendCsvRecord(names, chunk);
    } else {
        chunk += '[';
    }
    bool first = true;
    Status walked = forEachContact(session, [&](const ContactRow& row) {
        if (format == ExportFormat::kCsv) {
            for (std::size_t i = 0; i < row.size(); ++i) {
                if (i > 0) {
                    chunk += ',';
                }
                // Text as stored goes in, guarded against a spreadsheet running it; other kinds
                // through their export text.
                if (row[i].isText()) {
                    const std::string& text = row[i].text();
                    appendCsvField(needsGuard(text) ? guardedCell(text) : text, chunk);
                } else {
                    appendCsvField(exportText(row[i]), chunk);
                }
            }
            chunk += "\r\n";
        } else {
            // The comma goes in front of each later row, since the walk does not tell which row is
            // the last.
            chunk += first ? "\n  {" : ",\n  {";
            for (std::size_t i = 0; i < row.size(); ++i) {
                if (i > 0) {
                    chunk += ", ";
                }
                appendJsonString(fields[i].name, chunk);
                chunk += ": ";
                appendJsonValue(row[i], chunk);
            }
            chunk += '}';
        }
        first = false;
        if (chunk.size() > (1 << 16)) {
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            chunk.clear();
        }
        return Status::ok();
    });
    if (format == ExportFormat::kJson) {
        // Without rows the array closes on its own line as []; otherwise the bracket goes on a new
        // line.
        chunk += first ? "]\n" : "\n]\n";
    }
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    // Checked only after the write, so the rows gathered before a failed walk still reach the
    // stream.
    if (!walked) {
        return walked;
    }
    out.flush();
    // A stream stays failed after a failed write, so this one test also covers the writes made
    // during the walk.
    if (!out) {
        return Status::error(ErrorCode::kIo, "The contacts could not be written.");
    }
    return Status::ok();
}

}  // namespace merrivan::cli
