// Fuzzes the help file parser: every text is a help file or a refusal naming the file; in a file
// that parses, the contents and every topic are found by their ids, and the context numbers the
// program asks for and every link of a topic ("#3") resolve as the viewer resolves them: to the
// topic of that id, or to none.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "merrivan/desktop/help_file.h"

namespace {

using merrivan::desktop::HelpFile;

void resolve(const HelpFile& file, const std::string& id) {
    const auto* topic = file.find(id);
    if (topic != nullptr && topic->id != id)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto file = HelpFile::parse(text, "FUZZ.HLP");
    if (!file) {
        if (file.status().message().rfind("FUZZ.HLP", 0) != 0)
            std::abort();
        return 0;
    }
    if (file->find("contents") != &file->contents())
        std::abort();
    for (int context = 1; context <= 5; ++context) {
        resolve(file.value(), std::to_string(context));
    }
    for (const auto& topic : file->topics()) {
        if (file->find(topic.id) != &topic || topic.title.empty())
            std::abort();
        const std::string_view body = topic.body;
        for (std::size_t at = body.find("href=\"#"); at != std::string_view::npos;
             at = body.find("href=\"#", at + 1)) {
            const std::size_t from = at + 7;
            const std::size_t end = body.find('"', from);
            resolve(file.value(), std::string(body.substr(from, end - from)));
        }
    }
    return 0;
}
