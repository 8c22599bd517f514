/*
 * Keeps typing that could not be stored in a file of the work directory and hands it out later.
 * Taking the text also renames the file, so the same text is not handed out again once that has
 * worked.
 */
#include "merrivan/form/unsaved_text.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

namespace merrivan::form {

Status keepUnsavedText(const std::filesystem::path& workDir,
                       const std::vector<std::string>& lines) {
    if (lines.empty())
        return Status::ok();
    const std::filesystem::path file = workDir / kUnsavedTextFile;
    // Appending keeps the text of an earlier stop that nobody has taken yet.
    std::ofstream out(file, std::ios::app | std::ios::binary);
    std::time_t now = std::time(nullptr);
    char when[32] = "";
    if (std::tm local{}; localtime_r(&now, &local))
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
    out << "Merrivan was stopped on " << when
        << " before it could store this typing (table: field: text):\n";
    for (const std::string& line : lines) out << line << '\n';
    // Closed before the test, so that a failure while writing out the last buffered text is
    // noticed too.
    out.close();
    if (!out)
        return Status::error(ErrorCode::kIo,
                             "Can not write " + file.string() + ": " + std::strerror(errno));
    return Status::ok();
}

std::optional<std::string> takeUnsavedText(const std::filesystem::path& workDir) {
    const std::filesystem::path file = workDir / kUnsavedTextFile;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    in.close();
    std::error_code ec;
    // With the error code a failed rename does not throw, and the text is still returned.
    std::filesystem::rename(file, workDir / kShownUnsavedTextFile, ec);
    return text.str();
}

}  // namespace merrivan::form
