#pragma once
// One subcommand: its name, a one-line summary for `merrivan --help`, its usage for
// `merrivan COMMAND --help`, its options and the function that runs it.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "arguments.h"
#include "merrivan/cli/activity_log.h"
#include "merrivan/cli/command_io.h"
#include "merrivan/cli/data_directory.h"
#include "merrivan/db/date.h"
#include "merrivan/status.h"

namespace merrivan::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct Command {
    const char* name;
    const char* summary;
    const char* usage;  // the whole text of `merrivan COMMAND --help`
    OptionSpec options;
    int (*run)(const Arguments& args, CommandIo& io);
};

const Command& exportCommand();
const Command& importCommand();
const Command& dueCommand();
const Command& logCommand();
const Command& statsCommand();
const Command& calendarCommand();
const Command& backupCommand();
const Command& restoreCommand();

// "merrivan: MESSAGE" on standard error; returns kExitFailure.
int fail(CommandIo& io, const std::string& message);
// "merrivan COMMAND: MESSAGE" and a pointer to --help on standard error; returns kExitUsage.
int usageError(CommandIo& io, const std::string& command, const std::string& message);

// The data directory: --data DIRECTORY (relative to the current directory), else the current one.
std::filesystem::path dataDirectory(const Arguments& args, const CommandIo& io);
// A path the user gave, relative to the current directory.
std::filesystem::path userPath(const std::string& path, const CommandIo& io);

// Parses a date option (--from / --to) as the form takes dates; nullopt when absent. A date that
// is not one is an error naming the option.
Result<std::optional<db::Date>> dateOption(const Arguments& args, const std::string& name);

// A number of days given as `name` (--days, --after): 0 to 36500, `fallback` when absent. Anything
// else is kInvalidValue "--days takes a number of days from 0 to 36500, not soon".
Result<int> daysOption(const Arguments& args, const std::string& name, int fallback);

// --from and --to as a Period (each may be absent); a date that is not one is an error naming
// its option.
Result<Period> periodOption(const Arguments& args);

// Every contact of the data directory (--data) in key order: the directory opened and its contact
// table required first. The error is the one line to show.
Result<std::vector<ContactRow>> readContactsOfDataDirectory(const Arguments& args, CommandIo& io);
// The data directory (--data) opened read-only, its contact table required: for the commands
// that read the table through a query of their own.
Result<DataSession> openContactsOfDataDirectory(const Arguments& args, CommandIo& io);

class OutputFile;

// Standard output that shows a command's text only once all of it has been made: `write` writes
// to a temporary file, which is copied to standard output when it succeeded and removed in any
// case. So a reading that fails at its end (the whole check of a damaged table) prints nothing,
// and no command holds its output in memory however long it is.
Status toStandardOutput(CommandIo& io,
                        const std::function<Status(const std::filesystem::path&)>& write);

// Writes through `write` to FILE (standard output for "-" or none; see OutputFile), then finishes
// the file: whole or not at all. Returns kExitOk, or fail()'s status.
int writeOutput(const std::optional<std::string>& file, CommandIo& io,
                const std::function<Status(std::ostream&)>& write);
// The same for a writer that makes a file by its name (the PDF painter): it writes the file at the
// path it is given, which takes FILE's place once whole (or is copied to standard output).
int writeOutputFile(const std::optional<std::string>& file, CommandIo& io,
                    const std::function<Status(const std::filesystem::path&)>& write);

// kNotATable naming `target` when it is a table of `dataDir` (one of the program's .DB files there,
// by device and inode, however it is spelt or linked), an SQLite database or an SQLite journal:
// no output ever goes over one of them.
Status refuseTableTarget(const std::filesystem::path& target, const std::filesystem::path& dataDir);
// Only the first part: a table of `dataDir` (a backup may go over an older SQLite file).
Status refuseTableOfDataDirectory(const std::filesystem::path& target,
                                  const std::filesystem::path& dataDir);

// Standard output for "-" or no argument, else FILE written whole or not at all: into a temporary
// file beside it, flushed to disk and renamed into place by finish(), so that a failure (a full
// disk, a kill) leaves the earlier FILE as it was. A FILE that exists and is no regular file (a
// device such as /dev/null, a pipe) is written directly. A FILE that is a table is refused
// (refuseTableTarget, with the data directory of --data); one that cannot be made is kIo naming it
// and the cause.
class OutputFile {
  public:
    static Result<std::unique_ptr<OutputFile>> open(const std::optional<std::string>& arg,
                                                    CommandIo& io, bool binary = false);
    ~OutputFile();
    std::ostream& stream();
    bool isStandardOutput() const;
    // The file named (empty for standard output).
    const std::filesystem::path& path() const;
    // Where the data goes until finish(): the temporary file beside path(), or path() itself for
    // a device or a pipe (a temporary file for standard output).
    const std::filesystem::path& temporaryPath() const;
    // Flushes, puts the data on disk and renames it into place; kIo naming the file and the
    // cause ("no room left on the disk") when the data did not all reach it, and then the
    // earlier file is left as it was.
    Status finish();
    // The file's own reason when a write to it failed ("no room left on the disk"), else ok:
    // what a writer that saw its stream fail should say instead of its own words.
    Status failure() const;
    // Drops what was written; the earlier file stays as it was.
    void discard();

    struct State;

  private:
    explicit OutputFile(CommandIo& io);
    std::unique_ptr<State> state_;
};

}  // namespace merrivan::cli
