/*
 * Holds the steps the subcommands share: reporting errors with the matching exit status, turning
 * option texts into checked values, opening the data directory, and delivering output. The option
 * readers return a Result in which an absent option is a success, an empty optional or a fallback,
 * and only a malformed one is an error. The output functions take the command's writer as a
 * callback, run it against a temporary place and publish the result only after it succeeded. Paths
 * are resolved against io.currentDir, and text goes to the streams in CommandIo.
 */
#include "command.h"

#include <stdlib.h>
#include <unistd.h>

#include <stdlib.h>
#include <charconv>
#include <fstream>

#include <iostream>
#include <ostream>

namespace merrivan::cli {

int fail(CommandIo& io, const std::string& message) {
    io.err << "merrivan: " << message << "\n";
    return kExitFailure;
}

int usageError(CommandIo& io, const std::string& command, const std::string& message) {
    io.err << "merrivan " << command << ": " << message << "\n"
           << "Try 'merrivan " << command << " --help'.\n";
    return kExitUsage;
}

// io.in may be null, which means the process's own standard input.
std::istream& standardInput(CommandIo& io) {
    return io.in ? *io.in : std::cin;
}

Result<std::unique_ptr<ScratchFolder>> ScratchFolder::make() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "merrivan-XXXXXX").string();
    // ec is tested first, so that no folder is made from a pattern without its temporary
    // directory. mkdtemp writes the chosen name over the X's in pattern, which is why the string
    // is passed as a mutable buffer and used afterwards.
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
        return Status::error(ErrorCode::kIo, "No temporary folder could be made.");
    }
    return std::unique_ptr<ScratchFolder>(new ScratchFolder(pattern));
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // The error_code form keeps a folder that cannot be removed from throwing out of the
    // destructor; the failure is dropped.
    std::filesystem::remove_all(path_, ec);
}

std::ostream& reportStream(const Arguments& args, CommandIo& io) {
    // Such a stream is in a failed state from the start, so a caller must not test the returned
    // stream to learn whether its report was written.
    static std::ostream nowhere(nullptr);  // a stream without a buffer drops what it is given
    return args.quiet ? nowhere : io.out;
}

std::filesystem::path userPath(const std::string& path, const CommandIo& io) {
    std::filesystem::path p(path);
    return p.is_absolute() ? p : io.currentDir / p;
}

std::filesystem::path dataDirectory(const Arguments& args, const CommandIo& io) {
    std::optional<std::string> data = args.value("--data");
    return data ? userPath(*data, io) : io.currentDir;
}

// The names are compared exactly: "CSV" is refused.
Result<std::optional<RecordFormat>> recordFormatOption(const Arguments& args) {
    std::optional<std::string> format = args.value("--format");
    if (!format) {
        return std::optional<RecordFormat>();
    }
    if (*format == "csv" || *format == "json") {
        return std::optional<RecordFormat>(*format == "csv" ? RecordFormat::kCsv
                                                            : RecordFormat::kJson);
    }
    return Status::error(ErrorCode::kInvalidValue, "--format must be csv or json, not " + *format);
}

Result<std::optional<db::Date>> dateOption(const Arguments& args, const std::string& name) {
    std::optional<std::string> text = args.value(name);
    if (!text) {
        return std::optional<db::Date>();
    }
    Result<db::Date> date = db::Date::parse(*text);
    if (!date) {
        return Status::error(ErrorCode::kInvalidValue, name + " " + date.status().message());
    }
    return std::optional<db::Date>(date.value());
}

Result<int> daysOption(const Arguments& args, const std::string& name, int fallback) {
    std::optional<std::string> text = args.value(name);
    if (!text) {
        return fallback;
    }
    int days = 0;
    // from_chars skips no blanks and stops at the first character that is no digit, so the
    // comparison with the end is what refuses "7d". An empty text and a number too large for int
    // set ec; "-1" parses and is caught by the range check.
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), days);
    if (ec != std::errc() || end != text->data() + text->size() || days < 0 || days > 36500) {
        return Status::error(ErrorCode::kInvalidValue,
                             name + " takes a number of days from 0 to 36500, not " + *text);
    }
    return days;
}

Result<Period> periodOption(const Arguments& args) {
    Period period;
    // --from is read first, so when both dates are malformed its error is the one shown.
    for (const char* name : {"--from", "--to"}) {
        Result<std::optional<db::Date>> date = dateOption(args, name);
        if (!date) {
            return date.status();
        }
        (std::string(name) == "--from" ? period.from : period.to) = date.value();
    }
    return period;
}

// The session closes when this returns, so the whole table is read into the vector first. Commands
// that go through rows one at a time use openContactsOfDataDirectory and keep the session.
Result<std::vector<ContactRow>> readContactsOfDataDirectory(const Arguments& args, CommandIo& io) {
    Result<DataSession> data = openContactsOfDataDirectory(args, io);
    if (!data) {
        return data.status();
    }
    return readContacts(data->session());
}

Result<DataSession> openContactsOfDataDirectory(const Arguments& args, CommandIo& io) {
    Result<DataSession> data =
        DataSession::open(dataDirectory(args, io), DataSession::Access::kReadOnly, io.checkStamps);
    if (!data) {
        return data.status();
    }
    // Checked here so that a directory without a contact table fails before a command begins its
    // output.
    if (Status present = data->requireContactTable(); !present) {
        return present;
    }
    return data;
}

Status toStandardOutput(CommandIo& io,
                        const std::function<Status(const std::filesystem::path&)>& write) {
    std::error_code ec;
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / "merrivan-out-XXXXXX").string();
    // mkstemp creates the file as well as choosing its name, so no other process can take the name
    // before write opens it. Only the path is needed, so the descriptor is closed at once.
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        return Status::error(ErrorCode::kIo, "No temporary file could be made for the output.");
    }
    ::close(fd);
    Status written = write(pattern);
    if (written) {
        std::ifstream in(pattern, std::ios::binary);
        io.out << in.rdbuf();
        // Text still in the buffer can fail to go out, so the flush has to come before the test of
        // the stream.
        io.out.flush();
        if (!io.out) {
            written = Status::error(ErrorCode::kIo, "Standard output could not be written.");
        }
    }
    std::filesystem::remove(pattern, ec);
    return written;
}

int writeOutput(const std::optional<std::string>& file, CommandIo& io,
                const std::function<Status(std::ostream&)>& write) {
    Result<std::unique_ptr<OutputFile>> output = OutputFile::open(file, io, true);
    if (!output) {
        return fail(io, output.status().message());
    }
    Status written = write(output.value()->stream());
    if (!written) {
        // A writer sees only that its stream failed. If the file knows the cause, such as a full
        // disk, that replaces the writer's message; otherwise the writer's own error stands.
        if (Status why = output.value()->failure(); !why) {
            written = why;
        }
    }
    if (written) {
        // finish() puts the new file in place, so it runs only after a successful write. Its own
        // failure lands in written too and leads to the same discard() and message below.
        written = output.value()->finish();
    }
    if (!written) {
        output.value()->discard();
        return fail(io, written.message());
    }
    return kExitOk;
}

int writeOutputFile(const std::optional<std::string>& file, CommandIo& io,
                    const std::function<Status(const std::filesystem::path&)>& write) {
    Result<std::unique_ptr<OutputFile>> output = OutputFile::open(file, io, true);
    if (!output) {
        return fail(io, output.status().message());
    }
    // The writer opens the file by name, so it gets the temporary path where writeOutput hands
    // over a stream.
    Status written = write(output.value()->temporaryPath());
    if (!written && !output.value()->isStandardOutput()) {
        // The writer names the file it was given: the user named another.
        std::string message = written.message();
        const std::string temporary = output.value()->temporaryPath().string();
        for (std::size_t at = message.find(temporary); at != std::string::npos;
             at = message.find(temporary)) {
            message.replace(at, temporary.size(), output.value()->path().string());
        }
        // A message that does not name the user's file gets it put in front: "disk full" for a.pdf
        // becomes "a.pdf could not be written: disk full", with a.pdf as its full path. The error
        // code is kept.
        if (message.find(output.value()->path().string()) == std::string::npos) {
            message = output.value()->path().string() + " could not be written: " + message;
        }
        written = Status::error(written.code(), message);
    }
    if (written) {
        written = output.value()->finish();
    }
    if (!written) {
        output.value()->discard();
        return fail(io, written.message());
    }
    return kExitOk;
}

}  // namespace merrivan::cli
