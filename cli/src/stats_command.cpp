// merrivan stats [--from DATE] [--to DATE] [--format csv|json]

#include "command.h"
#include "merrivan/cli/contact_stats.h"

namespace merrivan::cli {

namespace {

int runStats(const Arguments& args, CommandIo& io) {
    Result<Period> parsed = periodOption(args);
    if (!parsed) {
        return usageError(io, "stats", parsed.status().message());
    }
    const Period period = parsed.value();
    Result<std::optional<RecordFormat>> format = recordFormatOption(args);
    if (!format) {
        return usageError(io, "stats", format.status().message());
    }
    Result<std::vector<ContactRow>> rows = readContactsOfDataDirectory(args, io);
    if (!rows) {
        return fail(io, rows.status().message());
    }
    std::vector<MonthFigures> months = monthlyFigures(rows.value(), period);
    if (format.value()) {
        io.out << formatRecords(figureRecords(months), *format.value());
    } else if (months.empty()) {
        // "No contact has a date from 4/1/2026 to 4/30/2026." / "... up to 1/1/2020." / "... yet."
        std::string when = !period.from && !period.to ? "yet"
                           : period.from && period.to ? "from " + period.describe()
                                                      : period.describe();
        reportStream(args, io) << "No contact has a date " << when << ".\n";
    } else {
        io.out << formatFigures(months);
    }
    return kExitOk;
}

}  // namespace

const Command& statsCommand() {
    static const Command kCommand{
        "stats",
        "monthly figures: entered, contacted, followed up, answered",
        "Usage: merrivan stats [--data DIRECTORY] [--from DATE] [--to DATE] [--format csv|json]\n"
        "Per month: contacts entered (Input Date), contacted (Contact Date), followed up\n"
        "(Follow Up Date), answered (contacted that month, with a Response), and the response\n"
        "rate (answered / contacted).\n"
        "\n"
        "  --data DIRECTORY   the data directory (default: the current directory)\n"
        "  --from DATE        the first day counted (M/D/YYYY, M/D/YY or YYYY-MM-DD)\n"
        "  --to DATE          the last day counted\n"
        "  --format csv|json  the months for another program, without the total line; the\n"
        "                     rate a whole percent, empty (null) for a month without contacts\n",
        {{"--data", "--from", "--to", "--format"}, {}, 0},
        runStats};
    return kCommand;
}

}  // namespace merrivan::cli
