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
// the file; a write that fails removes the half-written file. Returns kExitOk, or fail()'s status.
int writeOutput(const std::optional<std::string>& file, CommandIo& io,
                const std::function<Status(std::ostream&)>& write);

// Standard output for "-" or no argument, else a new file (replaced if it exists). A file that
// cannot be made is kIo naming it.
class OutputFile {
  public:
    static Result<std::unique_ptr<OutputFile>> open(const std::optional<std::string>& arg,
                                                    CommandIo& io, bool binary = false);
    std::ostream& stream() { return file_ ? static_cast<std::ostream&>(*file_) : io_.out; }
    bool isStandardOutput() const { return !file_; }
    const std::filesystem::path& path() const { return path_; }
    // Flushes and closes; kIo when the data did not all reach the file.
    Status finish();
    // Removes a file left half-written.
    void discard();

  private:
    explicit OutputFile(CommandIo& io) : io_(io) {}
    CommandIo& io_;
    std::optional<std::ofstream> file_;
    std::filesystem::path path_;
};

}  // namespace merrivan::cli
