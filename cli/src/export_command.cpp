// merrivan export [--format csv|json] [FILE|-]

#include "command.h"
#include "merrivan/cli/contact_export.h"

namespace merrivan::cli {

namespace {

// Settles the format first, then opens the data, and begins the output last, so a wrong option or
// a missing table is reported before anything is written.
int runExport(const Arguments& args, CommandIo& io) {
    std::optional<std::string> file =
        args.positionals.empty() ? std::nullopt : std::optional(args.positionals[0]);
    std::string format = args.value("--format").value_or("");
    if (format.empty()) {
        // The size test comes first because substr would throw on a name shorter than five
        // characters. The match is case-sensitive: "contacts.json" gives json, "CONTACTS.JSON"
        // gives csv, and so does a bare ".json".
        bool json = file && file->size() > 5 && file->substr(file->size() - 5) == ".json";
        format = json ? "json" : "csv";
    }
    if (format != "csv" && format != "json") {
        return usageError(io, "export", "--format must be csv or json, not " + format);
    }
    // Reading is enough here, so the session is opened read-only.
    Result<DataSession> data =
        DataSession::open(dataDirectory(args, io), DataSession::Access::kReadOnly);
    if (!data) {
        return fail(io, data.status().message());
    }
    if (Status present = data->requireContactTable(); !present) {
        return fail(io, present.message());
    }
    // A missing FILE reaches writeOutput as an empty optional. The lambda refers to the local data
    // and format, so it must run before this function returns.
    return writeOutput(file, io, [&](std::ostream& out) {
        return exportContacts(data->session(),
                              format == "json" ? ExportFormat::kJson : ExportFormat::kCsv, out);
    });
}

}  // namespace

const Command& exportCommand() {
    static const Command kCommand{
        "export",
        "write every contact as CSV or JSON",
        "Usage: merrivan export [--data DIRECTORY] [--format csv|json] [FILE|-]\n"
        "Writes every contact of MERRIVAN.DB, in key order, to FILE (default: standard output).\n"
        "The sixteen fields under their names, dates as YYYY-MM-DD, UTF-8.\n"
        "\n"
        "  --data DIRECTORY   the data directory (default: the current directory)\n"
        "  --format csv|json  CSV as RFC 4180 (default), or a JSON array of objects;\n"
        "                     a FILE ending in .json means json\n",
        {{"--data", "--format"}, {}, 1},
        runExport};
    return kCommand;
}

}  // namespace merrivan::cli
