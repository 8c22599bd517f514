/*
 * Reads the help text line by line into a list of topics and looks topics up by id. A topic line
 * starts a new entry, and the lines after it are added to the body of the last entry. Parsing
 * stops at the first error, with the line number in the message where one line is to blame. load()
 * only fetches the bytes and leaves all checks to parse().
 */
#include "merrivan/desktop/help_file.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "merrivan/text_lines.h"

namespace merrivan::desktop {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

}  // namespace

Result<HelpFile> HelpFile::parse(std::string_view text, const std::string& fileName) {
    HelpFile file;
    file.fileName_ = fileName;
    auto fail = [&](int line, const std::string& what) {
        return Status::error(ErrorCode::kSyntax,
                             fileName + ", line " + std::to_string(line) + ": " + what);
    };
    TextLines lines(text);
    for (std::string_view line; lines.next(line);) {
        const int lineNo = lines.number();
        // These lines are dropped wherever they stand, also in the middle of a topic's body.
        if (line.substr(0, 2) == "@#") {
            continue;
        }
        if (line.substr(0, 7) == "@topic " || trim(line) == "@topic") {
            // For "@topic 3 Printing a list" `rest` is "3 Printing a list" and `space` is 1,
            // giving the id "3" and the title "Printing a list". With no space the whole rest is
            // the id, and the title falls back to it below.
            std::string_view rest = trim(line.substr(6));
            std::size_t space = rest.find_first_of(" \t");
            std::string id(rest.substr(0, space));
            std::string title(space == std::string_view::npos ? "" : trim(rest.substr(space)));
            if (id.empty()) {
                return fail(lineNo, "a topic needs an id: \"contents\" or a context number.");
            }
            if (id != "contents" && !std::all_of(id.begin(), id.end(), [](unsigned char c) {
                    return std::isdigit(c) != 0;
                })) {
                return fail(lineNo, "the topic id \"" + id +
                                        "\" is neither \"contents\" nor a context number.");
            }
            // Ids are compared as text, so "3" and "03" count as two topics.
            if (file.find(id) != nullptr) {
                return fail(lineNo, "the topic \"" + id + "\" is given twice.");
            }
            file.topics_.push_back(HelpTopic{id, title.empty() ? id : title, ""});
            continue;
        }
        // Blank lines may stand before the first topic, since they belong to no body.
        if (file.topics_.empty()) {
            if (!trim(line).empty()) {
                return fail(lineNo, "text before the first @topic line.");
            }
            continue;
        }
        std::string& body = file.topics_.back().body;
        body.append(line);
        body.push_back('\n');
    }
    // contents() dereferences find() without a test and relies on this check. The topic may stand
    // anywhere in the file.
    if (file.find("contents") == nullptr) {
        return Status::error(ErrorCode::kSyntax, fileName + " has no contents topic.");
    }
    return file;
}

Result<HelpFile> HelpFile::load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Status::error(ErrorCode::kNotFound,
                             "The help file " + path.string() + " was not found.");
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), path.filename().string());
}

// The pointer leads into topics_ and is good only as long as that list is neither changed nor
// destroyed.
const HelpTopic* HelpFile::find(std::string_view id) const {
    for (const HelpTopic& t : topics_) {
        if (t.id == id) {
            return &t;
        }
    }
    return nullptr;
}

}  // namespace merrivan::desktop
