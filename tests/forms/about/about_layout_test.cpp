// The about box's description: no title, the dark grey page, its centred texts and OK.
#include "fdl_layout.h"

namespace merrivan::form {
namespace {

// Loads the form file itself and compares it with the expected places, fonts and texts, so an
// accidental edit of the layout fails here without a form being opened.
TEST(AboutBoxLayout, TextsFontsAndOk) {
    const FormDescription form = testing::loadForm("forms/about/MVABOUT.FDL");
    EXPECT_EQ(form.module, "MVABOUT");
    EXPECT_FALSE(form.title.has_value());
    EXPECT_EQ(form.window, (Rect{288, 360, 8682, 4470}));
    EXPECT_EQ(form.page.at, (Rect{0, 0, 4320, 3960}));
    EXPECT_EQ(form.page.colour, (Rgb{128, 128, 128}));

    struct Case {
        const char* name;
        Rect at;
        Font font;
        Align align;
        const char* firstLine;
    };
    // Places are left, top, width and height. The first three texts are centred on the page, which
    // is 4320 wide: ProductName starts at (4320 - 2280) / 2 = 1020, and Version at 1717.5, rounded
    // up to 1718.
    const Case cases[] = {
        {"ProductName", {1020, 90, 2280, 540}, {"Times New Roman", 24}, Align::kCentre, "Merrivan"},
        {"Version", {1718, 630, 885, 225}, {"Times New Roman", 10}, Align::kCentre, "Version 1.0"},
        {"Invitation",
         {653, 990, 3015, 1680},
         {"Arial", 10},
         Align::kLeft,
         "If you have questions or comments"},
        {"NoticeLeft",
         {90, 3600, 1575, 240},
         {"Arial", 10},
         Align::kCentre,
         "Copyright \u00a9 2026"},
        {"NoticeRight",
         {1710, 3600, 2490, 240},
         {"Arial", 10},
         Align::kCentre,
         "The Merrivan Project"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ObjectDescription* text = testing::findObject(form.page, c.name);
        // A missing text ends the test here, because the checks below read through the pointer.
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->kind, ObjectKind::kText);
        EXPECT_EQ(text->at, c.at);
        EXPECT_EQ(text->font, c.font);
        EXPECT_EQ(text->align, c.align);
        // The description must leave the colour unset, not repeat a default.
        EXPECT_FALSE(text->colour.has_value());
        ASSERT_FALSE(text->lines.empty());
        EXPECT_EQ(text->lines[0], c.firstLine);
    }
    const ObjectDescription* invitation = testing::findObject(form.page, "Invitation");
    ASSERT_NE(invitation, nullptr);
    // The number of lines is asserted before any is read by index.
    ASSERT_EQ(invitation->lines.size(), 6U);
    EXPECT_EQ(invitation->lines[1], "concerning Merrivan, please write to:");
    EXPECT_EQ(invitation->lines[2], "");

    // OK is centred in the same way: (4320 - 1005) / 2 = 1657.5, rounded up to 1658.
    testing::expectPictureButton(form.page, "btnOK", {1658, 2790, 1005, 645}, "ok");
}

}  // namespace
}  // namespace merrivan::form
