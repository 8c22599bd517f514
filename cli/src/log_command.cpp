// merrivan log [--from DATE] [--to DATE] [--format csv|pdf] [FILE|-]

#include <fstream>
#include <functional>

#include "command.h"
#include "merrivan/cli/activity_log.h"
#include "merrivan/cli/activity_log_pdf.h"

namespace merrivan::cli {

namespace {

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

Status writeCsvFile(db::Session& session, const Period& period, const std::filesystem::path& to) {
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    Status written = writeActivityLogCsv(session, period, out);
    // The stream is closed before it is tested, since buffered bytes may be written only then and
    // a full disk would otherwise go unnoticed. An error from writeActivityLogCsv is kept rather
    // than replaced by the general message.
    out.close();
    if (written && !out) {
        written = Status::error(ErrorCode::kIo, "The log could not be written.");
    }
    return written;
}

// Checks format, file and period before it opens the data, so a usage error there leaves the data
// directory alone. The log then goes out in one of three ways: PDF through writeOutputFile, CSV
// for standard output through writeOutputFile as well, and CSV for a named file through the stream
// of writeOutput.
int runLog(const Arguments& args, CommandIo& io) {
    std::optional<std::string> file =
        args.positionals.empty() ? std::nullopt : std::optional(args.positionals[0]);
    // An explicit --format wins; otherwise a name ending in .pdf selects PDF. So "log.pdf" with
    // --format csv gets CSV, and "LOG.PDF" alone does too, because endsWith heeds case.
    std::string format =
        args.value("--format").value_or(file && endsWith(*file, ".pdf") ? "pdf" : "csv");
    if (format != "csv" && format != "pdf") {
        return usageError(io, "log", "--format must be csv or pdf, not " + format);
    }
    // With no file named, only CSV goes to standard output; PDF needs an explicit -.
    if (format == "pdf" && !file) {
        return usageError(io, "log", "name the PDF file to write (or - for standard output)");
    }
    Result<Period> parsed = periodOption(args);
    if (!parsed) {
        return usageError(io, "log", parsed.status().message());
    }
    const Period period = parsed.value();
    // Either end may be open, so the two are compared only when both are given. The same day for
    // both is a valid period of one day.
    if (period.from && period.to && *period.to < *period.from) {
        return usageError(
            io, "log",
            "--to " + period.to->display() + " is before --from " + period.from->display());
    }
    Result<DataSession> data = openContactsOfDataDirectory(args, io);
    if (!data) {
        return fail(io, data.status().message());
    }
    // session refers into data, and the callbacks below capture it by reference, so data has to
    // live until the writing is done.
    db::Session& session = data->session();
    const bool toOutput = !file || *file == "-";
    if (format == "pdf") {
        return writeOutputFile(file, io, [&](const std::filesystem::path& to) {
            return writeActivityLogPdf(session, period, io.today(), to);
        });
    }
    if (toOutput) {
        // Standard output through a file, copied once the whole reading has succeeded: a table
        // the whole check finds damaged after the last row prints nothing, and the log is never
        // held in memory whatever its length.
        return writeOutputFile(file, io, [&](const std::filesystem::path& to) {
            return writeCsvFile(session, period, to);
        });
    }
    return writeOutput(
        file, io, [&](std::ostream& out) { return writeActivityLogCsv(session, period, out); });
}

}  // namespace

const Command& logCommand() {
    static const Command kCommand{
        "log",
        "the job-search activity log, as CSV or PDF",
        "Usage: merrivan log [--data DIRECTORY] [--from DATE] [--to DATE] [--format csv|pdf] "
        "[FILE|-]\n"
        "Every contact made in the period (by Contact Date), oldest first: date, company,\n"
        "contact, phone, type of job and response. To FILE (default: standard output).\n"
        "\n"
        "  --data DIRECTORY   the data directory (default: the current directory)\n"
        "  --from DATE        the first day (M/D/YYYY, M/D/YY or YYYY-MM-DD); default: no limit\n"
        "  --to DATE          the last day; default: no limit\n"
        "  --format csv|pdf   CSV (default) or a printable PDF; a FILE ending in .pdf means pdf\n",
        {{"--data", "--from", "--to", "--format"}, {}, 1},
        runLog};
    return kCommand;
}

}  // namespace merrivan::cli
