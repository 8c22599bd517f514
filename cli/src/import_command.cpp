// merrivan import FILE [--dry-run] [--map COLUMN=FIELD]... [--delimiter C] [--encoding NAME]
//                      [--date-format DMY|MDY|YMD]

#include <fstream>
#include <iostream>

#include "command.h"
#include "merrivan/cli/contact_import.h"
#include "merrivan/cli/directory_lock.h"

namespace merrivan::cli {

namespace {

std::string count(std::int64_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string separatorName(char delimiter) {
    switch (delimiter) {
        case ';':
            return "semicolons";
        case '\t':
            return "Tabs";
        case ',':
            return "commas";
        default:
            return std::string("\"") + delimiter + "\"";
    }
}

// How the file was read, the columns, the first rows as they would be stored, the remarks on
// rows taken and every refusal: what a dry run shows before the count.
void writeDryRunReport(const ImportReport& report, const std::string& fileName, std::ostream& out) {
    out << "Reading " << fileName << " as " << report.encoding << ", "
        << (report.json ? std::string("JSON")
                        : "CSV separated by " + separatorName(report.delimiter))
        << "; dates " << describe(report.dateOrder)
        << " (dotted dates day.month.year, YYYY-MM-DD always).\n";
    out << "Columns:\n";
    for (const auto& [column, field] : report.columns) {
        // The arrow appears only when the column's name differs from the field's: a "Firm" column
        // mapped to Company Name prints as "Firm -> Company Name".
        out << "  " << column << (column == field ? "" : " -> " + field) << "\n";
    }
    for (const std::string& column : report.skippedColumns) {
        out << "  " << column << " (not imported)\n";
    }
    if (!report.preview.empty()) {
        out << "The first rows as they would be stored:\n";
        for (const std::string& row : report.preview) {
            out << "  " << row << "\n";
        }
    }
    if (!report.rowNotes.empty()) {
        out << "Notes on rows that would be imported:\n";
        for (const std::string& note : report.rowNotes) {
            out << "  " << note << "\n";
        }
    }
    if (!report.faults.empty()) {
        out << "Rows that would be refused:\n";
        for (const std::string& fault : report.faults) {
            out << "  " << fault << "\n";
        }
    }
}

// Turns the arguments into ImportOptions and stops at the first bad value, which runImport reports
// as a usage error before it touches the file or the data directory. An option that is not given
// leaves the default of ImportOptions in place.
Result<ImportOptions> importOptions(const Arguments& args) {
    ImportOptions options;
    options.dryRun = args.has("--dry-run");
    for (const std::string& pair : args.all("--map")) {
        // The first = is the divider, so "Firm=Company Name" splits into "Firm" and "Company
        // Name", while a column whose own name contains = cannot be given this way. Both "=Phone"
        // and "Firm=" are refused, since neither side may be empty. Whether the names exist is not
        // checked here, because the header has not been read yet.
        std::size_t eq = pair.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == pair.size()) {
            return Status::error(ErrorCode::kInvalidValue,
                                 "--map takes \"COLUMN=FIELD\", not \"" + pair + "\"");
        }
        options.columnMap.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
    }
    // A Tab is hard to type in a shell, so the two characters \t and the words tab and Tab stand
    // for it as well.
    if (std::optional<std::string> d = args.value("--delimiter")) {
        if (*d == "," || *d == "comma") {
            options.delimiter = ',';
        } else if (*d == ";" || *d == "semicolon") {
            options.delimiter = ';';
        } else if (*d == "\t" || *d == "\\t" || *d == "tab" || *d == "Tab") {
            options.delimiter = '\t';
        } else {
            return Status::error(ErrorCode::kInvalidValue,
                                 "--delimiter must be \",\", \";\" or tab, not \"" + *d + "\"");
        }
    }
    if (std::optional<std::string> e = args.value("--encoding")) {
        options.encoding = *e;
    }
    if (std::optional<std::string> f = args.value("--date-format")) {
        std::optional<DateOrder> order = dateOrderNamed(*f);
        if (!order) {
            return Status::error(ErrorCode::kInvalidValue,
                                 "--date-format must be MDY, DMY or YMD, not " + *f);
        }
        options.dateOrder = *order;
    }
    return options;
}

// Goes through options, directory lock, input file and data session in that order, and a failure
// that ends the command at one of these steps comes before importContacts is called. Notes and
// refused rows go to io.err in a real import; in a dry run the report is the command's output and
// goes to io.out.
int runImport(const Arguments& args, CommandIo& io) {
    if (args.positionals.empty()) {
        return usageError(io, "import", "name the file to import");
    }
    Result<ImportOptions> options = importOptions(args);
    if (!options) {
        return usageError(io, "import", options.status().message());
    }
    // A restore must not replace the table while the import writes it.
    Result<DirectoryLock> lock = DirectoryLock::holdShared(dataDirectory(args, io));
    // Only kBusy ends the command here. After any other lock failure it goes on, and opening the
    // session below decides whether the directory can be used.
    if (!lock && lock.status().code() == ErrorCode::kBusy) {
        return fail(io, lock.status().message());
    }
    const std::string& name = args.positionals[0];
    std::filesystem::path path = userPath(name, io);
    std::ifstream in;
    // For "-" the stream in stays closed and std::cin is handed to importContacts instead.
    if (name != "-") {
        // Binary mode keeps the bytes just as the file has them, which matters because the
        // encoding can be found from them.
        in.open(path, std::ios::binary);
        if (!in) {
            return fail(io, name + " could not be opened.");
        }
    }
    Result<DataSession> data = DataSession::open(dataDirectory(args, io));
    if (!data) {
        return fail(io, data.status().message());
    }
    const std::string fileName = name == "-" ? std::string("standard input") : name;
    const ImportReport report =
        importContacts(data->session(), name == "-" ? std::cin : in, fileName, options.value());
    // These notes are printed whether or not the import succeeded, so they come before the status
    // check.
    for (const std::string& note : report.notes) {
        io.err << note << "\n";
    }
    if (!report.status) {
        io.err << report.status.message() << "\n";
        return fail(io, "nothing was imported.");
    }
    const bool dryRun = options->dryRun;
    if (dryRun) {
        writeDryRunReport(report, fileName, io.out);
    } else {
        // In a real import these lines go to io.err, so that io.out carries just the one-line
        // count.
        for (const std::string& note : report.rowNotes) {
            io.err << note << "\n";
        }
        for (const std::string& fault : report.faults) {
            io.err << fault << "\n";
        }
    }
    // Duplicates and invalid rows both count as skipped, and one of either is enough for
    // kExitFailure, in a dry run too. With 10 imported, 2 duplicates and 1 invalid the line reads
    // "Imported 10 contacts; skipped 3 rows (2 duplicate key, 1 invalid)."
    std::int64_t skipped = report.duplicates + report.invalid;
    io.out << (dryRun ? "Dry run: would import " : "Imported ")
           << count(report.imported, "contact", "contacts") << "; skipped "
           << count(skipped, "row", "rows") << " (" << report.duplicates << " duplicate key, "
           << report.invalid << " invalid)" << (dryRun ? "; nothing was written." : ".") << "\n";
    return skipped == 0 ? kExitOk : kExitFailure;
}

}  // namespace

const Command& importCommand() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. Of the two lists after the usage text, the first names the options that take a value
    // and the second the plain flag, matching how importOptions reads them: value or all for the
    // former, has for the latter.
    static const Command kCommand{
        "import",
        "add the contacts of a CSV or JSON file",
        "Usage: merrivan import [--data DIRECTORY] [--dry-run] [--map COLUMN=FIELD]...\n"
        "                       [--delimiter C] [--encoding NAME] [--date-format MDY|DMY|YMD]\n"
        "                       FILE\n"
        "Adds the rows of FILE (\"-\": standard input) to MERRIVAN.DB, all in one transaction.\n"
        "FILE is CSV (comma, semicolon or Tab, found from the first line), or the JSON that\n"
        "`merrivan export --format json` writes (a FILE ending in .json). Its text may be UTF-8,\n"
        "UTF-16 with a byte order mark or Windows-1252, found from the bytes.\n"
        "The first line names the columns, matched to the fields in any case and order, spaces,\n"
        "_ and - left out; only Company Name is needed. Columns that name no field are named\n"
        "and not imported. Dates as month/day/year (3/1/1993) or YYYY-MM-DD; dotted dates\n"
        "(05.03.2026) are day.month.year. A date that does not fit is refused, never turned "
        "round.\n"
        "A row that cannot go in is reported as FILE:LINE: what is wrong, and skipped.\n"
        "Exit status 1 when any row was skipped or nothing could be imported.\n"
        "\n"
        "  --data DIRECTORY     the data directory (default: the current directory)\n"
        "  --dry-run            say how the file is read, check every row, write nothing\n"
        "  --map COLUMN=FIELD   the column COLUMN holds the field FIELD (repeatable)\n"
        "  --delimiter C        the values are separated by C: \",\", \";\" or tab\n"
        "  --encoding NAME      the file's text is in NAME (as iconv names it: CP1252, UTF-16)\n"
        "  --date-format ORDER  dates with slashes or dashes are MDY (default), DMY or YMD\n",
        {{"--data", "--map", "--delimiter", "--encoding", "--date-format"}, {"--dry-run"}, 1},
        runImport};
    return kCommand;
}

}  // namespace merrivan::cli
