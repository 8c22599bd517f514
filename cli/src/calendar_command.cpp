// merrivan calendar FILE.ics

#include "command.h"
#include "merrivan/cli/calendar_file.h"

namespace merrivan::cli {

namespace {

// Reads the contacts before the output is opened, because opening truncates FILE: a data directory
// that cannot be read leaves an existing calendar as it was.
int runCalendar(const Arguments& args, CommandIo& io) {
    if (args.positionals.empty()) {
        return usageError(io, "calendar", "name the .ics file to write (or - for standard output)");
    }
    Result<std::vector<ContactRow>> rows = readContactsOfDataDirectory(args, io);
    if (!rows) {
        return fail(io, rows.status().message());
    }
    // The text is built whole in memory, so this callback reports no error of its own; a failed
    // stream shows up when writeOutput finishes the file.
    return writeOutput(args.positionals[0], io, [&](std::ostream& out) {
        out << calendarText(rows.value(), io.now());
        return Status::ok();
    });
}

}  // namespace

const Command& calendarCommand() {
    // Static storage, since the command list keeps the address of this object for the whole run.
    static const Command kCommand{
        "calendar",
        "the follow-up dates as an iCalendar (.ics) file",
        "Usage: merrivan calendar [--data DIRECTORY] FILE.ics\n"
        "Writes one all-day event per Follow Up Date (\"Follow up: COMPANY\", with the contact,\n"
        "phone and job) to FILE.ics (\"-\": standard output). Each event keeps its UID from run\n"
        "to run, so importing the file again updates a calendar instead of doubling it.\n"
        "\n"
        "  --data DIRECTORY   the data directory (default: the current directory)\n",
        {{"--data"}, {}, 1},
        runCalendar};
    return kCommand;
}

}  // namespace merrivan::cli
