// Fuzzes the command line's import, the file as a whole:
// - decodeText turns the bytes into UTF-8 or refuses them with one "fuzz.csv:LINE: ..." error
//   whose line is in the file; what it gives is UTF-8 that decodes again as itself;
// - readJsonRecords gives objects on lines that never go back, or one "fuzz.csv:LINE: not JSON:
//   ..." error whose line is in the file;
// - readCsvRecords gives records or one "fuzz.csv:LINE: not CSV: ..." error whose line is in the
//   file; records start on lines that only ever grow; a file holding a NUL byte is refused; and
//   records read back exactly when written out again as the export writes them;
// - importContacts (a dry run into an empty contact table) either fails with one
//   "fuzz.csv:LINE: ..." syntax error, and does so whenever the records could not be read, or
//   accounts for every record after the header (imported, duplicate or invalid, one fault line
//   naming the row's own line for each row skipped, in file order); the table stays empty.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "merrivan/cli/contact_export.h"
#include "merrivan/cli/contact_import.h"
#include "merrivan/cli/csv_records.h"
#include "merrivan/cli/json_records.h"
#include "merrivan/cli/text_encoding.h"
#include "merrivan/db/cursor.h"
#include "merrivan/db/session.h"
#include "merrivan/tables/tables.h"

namespace {

namespace cli = merrivan::cli;
namespace db = merrivan::db;
namespace fs = std::filesystem;
using merrivan::ErrorCode;
using merrivan::Status;

const std::string kFileName = "fuzz.csv";

struct Record {
    std::vector<std::string> values;
    std::int64_t line = 0;
};

struct Read {
    Status status;
    std::vector<Record> records;
};

Read readAll(const std::string& text) {
    Read read;
    std::istringstream in(text);
    read.status = cli::readCsvRecords(in, kFileName,
                                      [&](std::vector<std::string>& values, std::int64_t line) {
                                          read.records.push_back({values, line});
                                          return Status::ok();
                                      });
    return read;
}

std::int64_t lineCount(const std::string& text) {
    std::int64_t lines = 1;  // each ended by LF, CR LF or a CR alone
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool crAlone = text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n');
        lines += text[i] == '\n' || crAlone;
    }
    return lines;
}

// The LINE of "fuzz.csv:LINE: ...", or nullopt when the text does not start so.
std::optional<std::int64_t> lineOf(const std::string& message) {
    const std::string prefix = kFileName + ":";
    if (message.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    std::size_t i = prefix.size();
    std::int64_t line = 0;
    const std::size_t digits = i;
    while (i < message.size() && message[i] >= '0' && message[i] <= '9' && i - digits < 12)
        line = line * 10 + (message[i++] - '0');
    if (i == digits || message.compare(i, 2, ": ") != 0)
        return std::nullopt;
    return line;
}

// A data directory holding an empty contact table, made once and removed at exit.
db::Session& session() {
    static fs::path dir;
    static std::optional<db::Session> opened = [] {
        std::string pattern = (fs::temp_directory_path() / "merrivan-csv-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        dir = pattern;
        fs::create_directory(dir / "priv");
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        });
        auto s = db::Session::open({dir, dir / "priv"});
        if (!s || !merrivan::tables::createContactTableIfMissing(s.value()))
            std::abort();
        return std::optional<db::Session>(std::move(s).value());
    }();
    return *opened;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::int64_t lines = lineCount(text);

    // Decoding. (UTF-16 counts its lines in code units, never more than the bytes' count.)
    const auto decoded = cli::decodeText(text, kFileName, std::nullopt);
    if (!decoded) {
        const std::optional<std::int64_t> line = lineOf(decoded.status().message());
        if (decoded.status().code() != ErrorCode::kSyntax || !line || *line < 1 || *line > lines)
            std::abort();
    } else if (decoded->text.rfind("\xEF\xBB\xBF", 0) != 0) {
        const auto again = cli::decodeText(decoded->text, kFileName, std::nullopt);
        if (!again || again->encoding != "UTF-8" || again->text != decoded->text)
            std::abort();
        if (decoded->encoding == "UTF-8" && text.rfind("\xEF\xBB\xBF", 0) != 0 &&
            decoded->text != text)
            std::abort();
    }

    // JSON.
    std::int64_t lastObject = 0;
    const Status json = cli::readJsonRecords(text, kFileName,
                                             [&](std::vector<cli::JsonMember>&, std::int64_t line) {
                                                 if (line < lastObject || line < 1 || line > lines)
                                                     std::abort();
                                                 lastObject = line;
                                                 return Status::ok();
                                             });
    if (!json) {
        const std::optional<std::int64_t> line = lineOf(json.message());
        if (json.code() != ErrorCode::kSyntax || !line || *line < 1 || *line > lines ||
            json.message().find(": not JSON: ") == std::string::npos)
            std::abort();
    }

    // Reading.
    const Read read = readAll(text);
    if (!read.status) {
        const std::optional<std::int64_t> line = lineOf(read.status.message());
        if (read.status.code() != ErrorCode::kSyntax || !line || *line < 1 || *line > lines ||
            read.status.message().find(": not CSV: ") == std::string::npos)
            std::abort();
    } else if (text.find('\0') != std::string::npos) {
        std::abort();
    }
    std::int64_t previous = 0;
    for (const Record& r : read.records) {
        if (r.line <= previous || r.line > lines || r.values.empty())
            std::abort();
        previous = r.line;
    }
    if (read.status) {
        std::string written;
        for (const Record& r : read.records) cli::appendCsvRecord(r.values, written);
        const Read again = readAll(written);
        if (!again.status || again.records.size() != read.records.size())
            std::abort();
        for (std::size_t i = 0; i < read.records.size(); ++i) {
            if (again.records[i].values != read.records[i].values)
                std::abort();
        }
    }

    // Importing, as a dry run.
    std::istringstream in(text);
    cli::ImportOptions options;
    options.dryRun = true;
    options.delimiter = ',';
    const cli::ImportReport imported = cli::importContacts(session(), in, kFileName, options);
    // The import reads the decoded text: its rows and lines are that text's.
    if (!decoded) {
        if (imported.status || imported.status.message() != decoded.status().message())
            std::abort();
        return 0;
    }
    const Read decodedRead = readAll(decoded->text);
    if (!imported.status) {
        const std::optional<std::int64_t> line = lineOf(imported.status.message());
        if (imported.status.code() != ErrorCode::kSyntax || !line || *line < 1 ||
            *line > lineCount(decoded->text))
            std::abort();
    } else {
        if (!decodedRead.status || decodedRead.records.empty())
            std::abort();
        const cli::ImportReport& report = imported;
        const auto rows = static_cast<std::int64_t>(decodedRead.records.size()) - 1;
        if (report.imported + report.duplicates + report.invalid != rows ||
            static_cast<std::int64_t>(report.faults.size()) != report.duplicates + report.invalid)
            std::abort();
        std::set<std::int64_t> rowLines;
        for (std::size_t i = 1; i < decodedRead.records.size(); ++i)
            rowLines.insert(decodedRead.records[i].line);
        std::int64_t last = 0;
        for (const std::string& fault : report.faults) {
            const std::optional<std::int64_t> line = lineOf(fault);
            if (!line || !rowLines.count(*line) || *line <= last)
                std::abort();
            last = *line;
        }
        for (const std::string& note : report.notes) {
            if (lineOf(note) != decodedRead.records.front().line)
                std::abort();
        }
    }
    // Rows went in before the dry run ended, or before a fault later in the file stopped it: the
    // table must be empty again.
    if (imported.status ? imported.imported > 0 : decodedRead.records.size() > 1) {
        auto cursor = session().open(merrivan::tables::kContactTableName);
        if (!cursor || !cursor->isEmpty())
            std::abort();
    }
    return 0;
}
