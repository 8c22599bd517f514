// merrivan calendar FILE.ics

#include <fstream>

#include "command.h"
#include "merrivan/cli/calendar_file.h"
#include "merrivan/cli/follow_ups.h"

namespace merrivan::cli {

namespace {

// Both arguments are settled before the data directory is opened, so a mistyped command gets the
// usage exit status even where there is no contact table.
int runCalendar(const Arguments& args, CommandIo& io) {
    if (args.positionals.empty()) {
        return usageError(io, "calendar", "name the .ics file to write (or - for standard output)");
    }
    Result<int> after = daysOption(args, "--after", kDefaultFollowUpAfterDays);
    if (!after) {
        return usageError(io, "calendar", after.status().message());
    }
    Result<DataSession> data = openContactsOfDataDirectory(args, io);
    if (!data) {
        return fail(io, data.status().message());
    }
    // Both kinds of output share this one writer. It captures by reference, so it may only be
    // called while data and after are alive, which holds for the two calls below; io.now() is read
    // when it runs.
    auto write = [&](std::ostream& out) {
        return writeCalendar(data->session(), io.now(), after.value(), out);
    };
    // A calendar for standard output goes through a temporary file, so a table whose reading fails
    // halfway prints nothing. A named file gets the same all-or-nothing treatment from
    // writeOutput.
    if (args.positionals[0] == "-") {
        Status written = toStandardOutput(io, [&](const std::filesystem::path& to) {
            std::ofstream out(to, std::ios::binary | std::ios::trunc);
            Status made = write(out);
            // Closing pushes out what is still buffered, so a full disk may show only here; the
            // stream has to be tested after it. An error from write itself is returned ahead of
            // the stream's.
            out.close();
            return made && !out
                       ? Status::error(ErrorCode::kIo, "The calendar could not be written.")
                       : made;
        });
        return written ? kExitOk : fail(io, written.message());
    }
    return writeOutput(args.positionals[0], io, write);
}

}  // namespace

const Command& calendarCommand() {
    static const Command kCommand{
        "calendar",
        "the follow-up dates as an iCalendar (.ics) file",
        "Usage: merrivan calendar [--data DIRECTORY] [--after N] FILE.ics\n"
        "Writes to FILE.ics (\"-\": standard output) one all-day event on the day each follow-up\n"
        "falls due (\"Follow up: COMPANY\", with the Contact Date, contact, phone and job): N\n"
        "days (--after, default 7) after the Contact Date of each contact that has an empty\n"
        "Follow Up Date and no Response. Once you fill in Follow Up Date (the day you followed\n"
        "up) or Response, the contact has no event. Each event keeps its UID from run to run,\n"
        "so importing the file again updates a calendar instead of doubling it.\n"
        "\n"
        "  --data DIRECTORY   the data directory (default: the current directory)\n"
        "  --after N          days from the Contact Date to the follow-up (default 7)\n",
        {{"--data", "--after"}, {}, 1},
        runCalendar};
    return kCommand;
}

}  // namespace merrivan::cli
