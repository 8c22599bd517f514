#pragma once
// The help file MERRIVAN.HLP: topics of HTML text, each under "@topic <id> <title>",
// where <id> is "contents" or a context number. See docs/architecture/help.md.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "merrivan/desktop/product_files.h"
#include "merrivan/status.h"

namespace merrivan::desktop {

struct HelpTopic {
    std::string id;     // "contents", "1", "2", ...
    std::string title;  // the rest of the @topic line
    std::string body;   // the HTML fragment up to the next @topic
};

class HelpFile {
  public:
    // Parses the text of a help file. `fileName` names it in messages. Errors (kSyntax):
    // text before the first topic, a topic without an id or with a non-numeric one, an id
    // given twice, no "contents" topic.
    static Result<HelpFile> parse(std::string_view text, const std::string& fileName);

    // Reads and parses the file. kNotFound when it does not exist.
    static Result<HelpFile> load(const std::filesystem::path& path);

    // The topic with `id`, or nullptr.
    const HelpTopic* find(std::string_view id) const;
    const HelpTopic& contents() const { return *find("contents"); }
    const std::vector<HelpTopic>& topics() const { return topics_; }
    const std::string& fileName() const { return fileName_; }

  private:
    std::string fileName_;
    std::vector<HelpTopic> topics_;
};

}  // namespace merrivan::desktop
