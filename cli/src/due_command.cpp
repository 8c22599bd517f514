// merrivan due [--days N] [--format csv|json]

#include <charconv>

#include "command.h"
#include "merrivan/cli/follow_ups.h"

namespace merrivan::cli {

namespace {

int runDue(const Arguments& args, CommandIo& io) {
    int days = 7;
    if (std::optional<std::string> text = args.value("--days")) {
        auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), days);
        if (ec != std::errc() || end != text->data() + text->size() || days < 0 || days > 36500) {
            return usageError(io, "due",
                              "--days takes a number of days from 0 to 36500, not " + *text);
        }
    }
    Result<std::optional<RecordFormat>> format = recordFormatOption(args);
    if (!format) {
        return usageError(io, "due", format.status().message());
    }
    Result<std::vector<ContactRow>> rows = readContactsOfDataDirectory(args, io);
    if (!rows) {
        return fail(io, rows.status().message());
    }
    std::vector<DueContact> due = dueContacts(rows.value(), io.today(), days);
    if (format.value()) {
        io.out << formatRecords(dueRecords(due), *format.value());
    } else if (due.empty()) {
        reportStream(args, io) << "No follow-ups are due in the next " << days
                               << (days == 1 ? " day" : " days") << ".\n";
    } else {
        io.out << formatDueTable(due);
    }
    return kExitOk;
}

}  // namespace

const Command& dueCommand() {
    static const Command kCommand{
        "due",
        "list the follow-ups that are due",
        "Usage: merrivan due [--data DIRECTORY] [--days N] [--format csv|json]\n"
        "Lists the contacts whose Follow Up Date is past or within N days (default 7), oldest\n"
        "first: the date, how late or how soon, company, contact, phone and response.\n"
        "\n"
        "  --data DIRECTORY   the data directory (default: the current directory)\n"
        "  --days N           how many days ahead to look (default 7)\n"
        "  --format csv|json  rows for another program instead of the aligned table: Follow Up\n"
        "                     (YYYY-MM-DD), Days (negative: late), Company, Contact, Phone,\n"
        "                     Response\n",
        {{"--data", "--days", "--format"}, {}, 0},
        runDue};
    return kCommand;
}

}  // namespace merrivan::cli
