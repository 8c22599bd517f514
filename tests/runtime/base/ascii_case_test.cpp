// Names without regard to case: only ASCII letters change, every other byte stays.
#include "merrivan/ascii_case.h"

#include <gtest/gtest.h>

namespace merrivan {
namespace {

TEST(AsciiCase, OnlyAsciiLettersChangeCase) {
    EXPECT_EQ(asciiUpper("Mvmain.fdl"), "MVMAIN.FDL");
    EXPECT_EQ(asciiLower("Company_Name 2"), "company_name 2");
    EXPECT_EQ(asciiUpper("caf\xc3\xa9"),
              "CAF\xc3\xa9");                 // the UTF-8 bytes of an accented letter stay
    EXPECT_EQ(asciiLower("[@]`{"), "[@]`{");  // the neighbours of A-Z and a-z stay
}

TEST(AsciiCase, SameNameAnyCase) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"MVMAIN", "mvmain", true}, {"btnOK", "BTNOK", true}, {"", "", true},
        {"MVMAIN", "MVMAI", false}, {"[", "{", false},        {"caf\xc3\xa9", "CAF\xc3\x89", false},
    };
    for (const Case& c : cases) EXPECT_EQ(sameNameAnyCase(c.a, c.b), c.same) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace merrivan
