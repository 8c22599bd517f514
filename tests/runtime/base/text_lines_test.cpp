// TextLines: where lines end, what a last newline and a carriage return do, and the numbers.
#include "merrivan/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace merrivan {
namespace {

// Feeds short texts through TextLines and checks the lines, their numbers counted from 1, and the
// end: a final newline opens no extra line, and a carriage return stays in its line.
TEST(TextLines, SplitsAtNewlinesAndNumbersEachLine) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},           {"one", {"one"}},
        {"one\n", {"one"}}, {"one\n\ntwo", {"one", "", "two"}},
        {"\n", {""}},       {"one\r\ntwo\r\n", {"one\r", "two\r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        TextLines lines(c.text);
        std::vector<std::string> got;
        for (std::string_view line; lines.next(line);) {
            got.emplace_back(line);
            EXPECT_EQ(lines.number(), static_cast<int>(got.size()));
        }
        EXPECT_EQ(got, c.lines);
        // Once the text is used up, next() must keep returning false and leave the caller's view
        // alone, so a marker value shows any write.
        std::string_view untouched = "kept";
        EXPECT_FALSE(lines.next(untouched));
        EXPECT_EQ(untouched, "kept");
    }
}

}  // namespace
}  // namespace merrivan
