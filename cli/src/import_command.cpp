// merrivan import FILE.csv [--dry-run]

#include <fstream>
#include <iostream>

#include "command.h"
#include "merrivan/cli/contact_import.h"

namespace merrivan::cli {

namespace {

std::string count(std::int64_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

int runImport(const Arguments& args, CommandIo& io) {
    if (args.positionals.empty()) {
        return usageError(io, "import", "name the CSV file to import");
    }
    const std::string& name = args.positionals[0];
    std::filesystem::path path = userPath(name, io);
    std::ifstream in;
    if (name != "-") {
        in.open(path, std::ios::binary);
        if (!in) {
            return fail(io, name + " could not be opened.");
        }
    }
    Result<DataSession> data = DataSession::open(dataDirectory(args, io));
    if (!data) {
        return fail(io, data.status().message());
    }
    bool dryRun = args.has("--dry-run");
    Result<ImportReport> report =
        importContacts(data->session(), name == "-" ? std::cin : in,
                       name == "-" ? std::string("standard input") : name, dryRun);
    if (!report) {
        io.err << report.status().message() << "\n";
        return fail(io, "nothing was imported.");
    }
    for (const std::string& note : report->notes) {
        io.err << note << "\n";
    }
    for (const std::string& fault : report->faults) {
        io.err << fault << "\n";
    }
    for (const std::string& known : report->knownCompanies) {
        io.out << known << "\n";
    }
    std::int64_t skipped = report->duplicates + report->invalid;
    io.out << (dryRun ? "Dry run: would import " : "Imported ")
           << count(report->imported, "contact", "contacts") << "; skipped "
           << count(skipped, "row", "rows") << " (" << report->duplicates << " duplicate key, "
           << report->invalid << " invalid)" << (dryRun ? "; nothing was written." : ".") << "\n";
    return skipped == 0 ? kExitOk : kExitFailure;
}

}  // namespace

const Command& importCommand() {
    static const Command kCommand{
        "import",
        "add the contacts of a CSV file",
        "Usage: merrivan import [--data DIRECTORY] [--dry-run] FILE.csv\n"
        "Adds the rows of FILE.csv (\"-\": standard input) to MERRIVAN.DB, in one transaction.\n"
        "The first line names the columns, matched to the fields by name in any case and order;\n"
        "unknown columns are named and ignored. Dates as M/D/YYYY, M/D/YY or YYYY-MM-DD.\n"
        "A row that cannot go in is reported as FILE:LINE: what is wrong, and skipped.\n"
        "Exit status 1 when any row was skipped or nothing could be imported.\n"
        "\n"
        "  --data DIRECTORY   the data directory (default: the current directory)\n"
        "  --dry-run          check and report everything, write nothing\n",
        {{"--data"}, {"--dry-run"}, 1},
        runImport};
    return kCommand;
}

}  // namespace merrivan::cli
