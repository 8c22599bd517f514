// merrivan stats [--from DATE] [--to DATE] [--chart FILE]

#include "command.h"
#include "merrivan/cli/contact_stats.h"

namespace merrivan::cli {

namespace {

// The dates and the chart's name are checked first and end in a usage error; opening the data and
// counting come after and end in fail(). A wrong option is thus reported before the data directory
// is touched.
int runStats(const Arguments& args, CommandIo& io) {
    Result<Period> parsed = periodOption(args);
    if (!parsed) {
        return usageError(io, "stats", parsed.status().message());
    }
    const Period period = parsed.value();
    std::optional<std::string> chartFile = args.value("--chart");
    // Tested here and not at the drawing, so a wrong extension stops the command before figures
    // are printed.
    if (chartFile && !report::isMonthlyChartFile(*chartFile)) {
        return usageError(io, "stats",
                          "--chart FILE must end in .png, .svg or .pdf, not " + *chartFile);
    }
    Result<DataSession> data = openContactsOfDataDirectory(args, io);
    if (!data) {
        return fail(io, data.status().message());
    }
    Result<std::vector<MonthFigures>> figures = monthlyFigures(data->session(), period);
    if (!figures) {
        return fail(io, figures.status().message());
    }
    const std::vector<MonthFigures>& months = figures.value();
    // An empty list is no error in itself: the sentence below names the period, and the command
    // succeeds unless a chart was wanted.
    if (months.empty()) {
        // "No contact has a date from 4/1/2026 to 4/30/2026." / "... up to 1/1/2020." / "... yet."
        std::string when = !period.from && !period.to ? "yet"
                           : period.from && period.to ? "from " + period.describe()
                                                      : period.describe();
        io.out << "No contact has a date " << when << ".\n";
        // The chart asked for can't be made, so the exit code must tell a script that there is no
        // file.
        if (chartFile) {
            return fail(io, "no chart written: there is nothing to draw.");
        }
        return kExitOk;
    }
    // Printed before the chart is tried: if the chart is refused or fails, the figures are still
    // on standard output, though the command ends as a failure.
    io.out << formatFigures(months);
    if (chartFile) {
        // The chart writer puts its file in place whole by itself; it never goes over a table.
        if (Status refused = refuseTableTarget(userPath(*chartFile, io), dataDirectory(args, io));
            !refused) {
            return fail(io, refused.message());
        }
        // The path is formed by the same userPath() call as in the test above, so the file tested
        // and the file written have the same name.
        Status drawn =
            report::writeMonthlyChart(monthlyChart(months, period), userPath(*chartFile, io));
        if (!drawn) {
            return fail(io, drawn.message());
        }
    }
    return kExitOk;
}

}  // namespace

const Command& statsCommand() {
    // One object for the whole run, made on the first call; callers may keep the reference.
    static const Command kCommand{
        "stats",
        "monthly figures: entered, contacted, followed up, answered",
        "Usage: merrivan stats [--data DIRECTORY] [--from DATE] [--to DATE] [--chart FILE]\n"
        "Per month: contacts entered (Input Date), contacted (Contact Date), followed up\n"
        "(Follow Up Date), answered (contacted that month, with a Response), and the response\n"
        "rate (answered / contacted). --chart also draws them: the months as bars (entered,\n"
        "contacted, answered) with the share answered as a line, to FILE as PNG, SVG or PDF\n"
        "by its extension.\n"
        "\n"
        "  --data DIRECTORY   the data directory (default: the current directory)\n"
        "  --from DATE        the first day counted (M/D/YYYY, M/D/YY or YYYY-MM-DD)\n"
        "  --to DATE          the last day counted\n"
        "  --chart FILE       also draw the chart to FILE.png, FILE.svg or FILE.pdf\n",
        {{"--data", "--from", "--to", "--chart"}, {}, 0},
        runStats};
    return kCommand;
}

}  // namespace merrivan::cli
