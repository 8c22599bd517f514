// merrivan due [--days N] [--after N] [--notify]

#include "command.h"
#include "follow_up_notice.h"
#include "merrivan/cli/follow_ups.h"

namespace merrivan::cli {

namespace {

// --days and --after; a bad one is the usage error's message.
Result<FollowUpWindow> windowOption(const Arguments& args) {
    // --days is read first, so when both are bad the message is about --days.
    Result<int> within = daysOption(args, "--days", kDefaultFollowUpWithinDays);
    if (!within) {
        return within.status();
    }
    Result<int> after = daysOption(args, "--after", kDefaultFollowUpAfterDays);
    if (!after) {
        return after.status();
    }
    // The days after the Contact Date come first, then the days ahead; both are numbers, so
    // swapping them would compile unnoticed.
    return FollowUpWindow{after.value(), within.value()};
}

// Checks the options before touching the data, then lists, then notifies.
int runDue(const Arguments& args, CommandIo& io) {
    Result<FollowUpWindow> window = windowOption(args);
    if (!window) {
        return usageError(io, "due", window.status().message());
    }
    Result<DataSession> data = openContactsOfDataDirectory(args, io);
    if (!data) {
        return fail(io, data.status().message());
    }
    // The lines wait in a temporary file until the reading is done (the column widths need every
    // line, and a table found damaged after the last row shows none).
    SpooledTextTable table(dueTableColumns());
    // One pass over the contacts fills the table and the summary together; the summary's counts
    // choose the output below and feed the notification. On an error no line of the list has
    // reached io.out yet.
    Result<FollowUpSummary> due =
        tabulateDueContacts(data->session(), io.today(), window.value(), table);
    if (!due) {
        return fail(io, due.status().message());
    }
    // Late follow-ups are counted in `due` too, so zero means neither late nor coming up. The
    // empty table is not written.
    if (due->due == 0) {
        int days = window->withinDays;
        io.out << "No follow-ups are due in the next " << days << (days == 1 ? " day" : " days")
               << ".\n";
    } else if (Status written = table.write(io.out); !written) {
        return fail(io, written.message());
    }
    // Comes after the list because notifyFollowUps can wait up to 30 minutes for a click. Its
    // result becomes the exit status, so a failed notification can fail the command although the
    // list was written.
    if (args.has("--notify")) {
        return notifyFollowUps(due.value(), dataDirectory(args, io), io);
    }
    return kExitOk;
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference stays valid. The
// braces hold the options that take a value, the plain switches, and the number of positional
// arguments allowed, none here.
const Command& dueCommand() {
    static const Command kCommand{
        "due",
        "list the follow-ups that are due",
        "Usage: merrivan due [--data DIRECTORY] [--days N] [--after N] [--notify]\n"
        "Lists the contacts waiting for a follow-up whose follow-up is late or due within N\n"
        "days. A contact waits for a follow-up when it has a Contact Date, an empty Follow Up\n"
        "Date and no Response; its follow-up is due N days (--after, default 7) after the\n"
        "Contact Date and late once that day has passed. Filling in Follow Up Date (the day\n"
        "you followed up) or Response takes it off the list. Oldest first: the Contact Date,\n"
        "the days since, how late or how soon, company, contact, phone and job.\n"
        "With --notify the desktop also shows a notification (\"3 follow-ups due, 2 late\" and\n"
        "the first companies) when any is due; clicking it opens Merrivan on the directory.\n"
        "The command waits for that click up to 30 minutes. Without a notification service\n"
        "(over SSH) it says so in one line and still succeeds. Daily, at login too:\n"
        "  systemctl --user enable --now merrivan-due@$(systemd-escape --path ~/Merrivan).timer\n"
        "\n"
        "  --data DIRECTORY   the data directory (default: the current directory)\n"
        "  --days N           how many days ahead to look (default 7)\n"
        "  --after N          days from the Contact Date to the follow-up (default 7)\n"
        "  --notify           show the follow-ups due as a desktop notification\n",
        {{"--data", "--days", "--after"}, {"--notify"}, 0},
        runDue};
    return kCommand;
}

}  // namespace merrivan::cli
