// Key names as handlers test them, and the conversions of the small Value type.
#include <gtest/gtest.h>

#include "merrivan/form/keys.h"
#include "merrivan/form/value.h"

namespace merrivan::form {
namespace {

// Each pair is checked in both directions. A code without a name of its own, such as 191, is
// written as VK_191 and reads back as 191.
TEST(Keys, NamesAndCodesBothWays) {
    const std::pair<int, const char*> cases[] = {
        {13, "VK_RETURN"}, {27, "VK_ESC"},    {112, "VK_F1"},  {114, "VK_F3"},
        {122, "VK_F11"},   {123, "VK_F12"},   {34, "VK_NEXT"}, {33, "VK_PRIOR"},
        {46, "VK_DELETE"}, {45, "VK_INSERT"}, {36, "VK_HOME"}, {35, "VK_END"},
        {9, "VK_TAB"},     {71, "G"},         {55, "7"},       {191, "VK_191"},
    };
    for (const auto& [code, name] : cases) {
        EXPECT_EQ(keyName(code), name) << code;
        EXPECT_EQ(virtualKeyOf(name), code) << name;
    }
    // Names are read without regard to case, and the long spelling is accepted beside VK_ESC.
    // Unknown names give 0.
    EXPECT_EQ(virtualKeyOf("vk_escape"), 27);
    EXPECT_EQ(virtualKeyOf("VK_F13"), 0);
    EXPECT_EQ(virtualKeyOf("nonsense"), 0);
    // Both letters give the same key, 'G'; only the shift flag tells them apart.
    EXPECT_EQ(keyStrokeFor('g').virtualKey, 'G');
    EXPECT_FALSE(keyStrokeFor('g').shift);
    EXPECT_TRUE(keyStrokeFor('G').shift);
    EXPECT_EQ(keyStrokeFor('/').virtualKey, 191);
}

TEST(Values, ConversionsNeverFail) {
    struct Case {
        Value value;
        bool logical;
        long long integer;
        std::string text;
    };
    // The conversions are independent: 0.1 is true although its integer is 0, and 2.5 loses its
    // fraction to give 2. The text "42" gives 42 yet is not true, and "4x" gives 0 rather than the
    // leading 4.
    const Case cases[] = {
        {Value(), false, 0, ""},
        {Value(true), true, 1, "True"},
        {Value(false), false, 0, "False"},
        {Value(3), true, 3, "3"},
        {Value(2.5), true, 2, "2.5"},
        {Value(0.1), true, 0, "0.1"},
        {Value(-0.125), true, 0, "-0.125"},
        {Value("true"), true, 0, "true"},
        {Value("42"), false, 42, "42"},
        {Value("4x"), false, 0, "4x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.asLogical(), c.logical) << c.text;
        EXPECT_EQ(c.value.asInteger(), c.integer) << c.text;
        EXPECT_EQ(c.value.asText(), c.text);
    }
}

}  // namespace
}  // namespace merrivan::form
