// merrivan export [--format csv|json|xlsx] [FILE|-]

#include <algorithm>
#include <cctype>

#include "command.h"
#include "merrivan/cli/contact_export.h"
#include "merrivan/cli/contact_xlsx.h"

namespace merrivan::cli {

namespace {

// Takes each byte as unsigned char because tolower is undefined for negative values, which the
// bytes of a non-ASCII name can be where char is signed.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The format a file's extension names, in any letter case ("x.JSON", "x.xlsx"); csv otherwise.
std::string formatOfExtension(const std::optional<std::string>& file) {
    if (!file) {
        return "csv";
    }
    // Only the last extension counts: "x.json.gz" gives ".gz" and so csv. "-" has none and gives
    // csv too.
    const std::string extension = lowerCase(std::filesystem::path(*file).extension().string());
    if (extension == ".json" || extension == ".xlsx") {
        return extension.substr(1);
    }
    return "csv";
}

int runExport(const Arguments& args, CommandIo& io) {
    std::optional<std::string> file =
        args.positionals.empty() ? std::nullopt : std::optional(args.positionals[0]);
    // --format wins over the file's extension: "--format CSV x.json" writes CSV. An empty value
    // counts as not given.
    std::string format = lowerCase(args.value("--format").value_or(""));
    if (format.empty()) {
        format = formatOfExtension(file);
    }
    // formatOfExtension returns one of these three, so a refusal here comes from --format, and it
    // comes before the data is opened.
    if (format != "csv" && format != "json" && format != "xlsx") {
        return usageError(io, "export", "--format must be csv, json or xlsx, not " + format);
    }
    Result<DataSession> data =
        DataSession::open(dataDirectory(args, io), DataSession::Access::kReadOnly, io.checkStamps);
    if (!data) {
        return fail(io, data.status().message());
    }
    // Checked before writeOutput is called, so a directory without the contact table fails before
    // any output is begun.
    if (Status present = data->requireContactTable(); !present) {
        return fail(io, present.message());
    }
    // writeOutput gets `file` and supplies the stream, so the exporters write to a stream alone
    // and report failure through the Status they return.
    return writeOutput(file, io, [&](std::ostream& out) {
        if (format == "xlsx") {
            return exportContactsXlsx(data->session(), out, std::filesystem::temp_directory_path());
        }
        // xlsx has returned by now, so what is not json is csv.
        return exportContacts(data->session(),
                              format == "json" ? ExportFormat::kJson : ExportFormat::kCsv, out);
    });
}

}  // namespace

// One positional argument is allowed, which is why runExport reads just positionals[0]; --data and
// --format each take a value, and there are no switches.
const Command& exportCommand() {
    static const Command kCommand{
        "export",
        "write every contact as CSV, JSON or a spreadsheet",
        "Usage: merrivan export [--data DIRECTORY] [--format csv|json|xlsx] [FILE|-]\n"
        "Writes every contact of MERRIVAN.DB, in key order, to FILE (default: standard output).\n"
        "The sixteen fields under their names, dates as YYYY-MM-DD, UTF-8. In CSV a cell that\n"
        "begins with =, +, -, @, Tab or CR (a formula to a spreadsheet) gets a leading ', which\n"
        "import takes off again; telephone numbers such as +1 555 0100 go out as they are.\n"
        "\n"
        "  --data DIRECTORY        the data directory (default: the current directory)\n"
        "  --format csv|json|xlsx  CSV as RFC 4180 (default), a JSON array of objects, or a\n"
        "                          workbook (header bold and frozen, dates as dates, text as\n"
        "                          text); a FILE ending in .json or .xlsx, in any case, says so\n",
        {{"--data", "--format"}, {}, 1},
        runExport};
    return kCommand;
}

}  // namespace merrivan::cli
