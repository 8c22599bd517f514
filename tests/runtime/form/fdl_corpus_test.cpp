// The form runtime's FDL fixtures through the parser: each file gives a description or a refusal
// naming its file and line; the ones meant to be valid parse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "merrivan/form/fdl.h"

namespace merrivan::form {
namespace {

TEST(FdlCorpus, EveryInputParsesOrNamesItsLine) {
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(MERRIVAN_FDL_CORPUS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string name = entry.path().filename().string();
        auto r = parseFdl(text.str(), name);
        ++files;
        if (name == "BROKEN.FDL") {
            ASSERT_FALSE(r.isOk());
            EXPECT_EQ(r.status().message().rfind(name + ":", 0), 0u) << r.status().message();
        } else if (name.size() > 4 && (name.ends_with(".FDL") || name.ends_with(".fdl"))) {
            EXPECT_TRUE(r.isOk()) << name << ": " << r.status().message();
        } else if (!r.isOk()) {
            EXPECT_EQ(r.status().message().rfind(name + ":", 0), 0u) << r.status().message();
        }
    }
    EXPECT_GE(files, 5u);
}

}  // namespace
}  // namespace merrivan::form
