// The startup form's description: the window, the title picture filling the page, and the
// OK picture button on it.
#include "fdl_layout.h"

namespace merrivan::form {
namespace {

TEST(StartupFormLayout, TitlePictureAndOk) {
    const FormDescription form = testing::loadForm("forms/startup/MERRIVAN.FDL");
    EXPECT_EQ(form.module, "MERRIVAN");
    EXPECT_EQ(form.title, "Merrivan");
    EXPECT_EQ(form.window, (Rect{360, 360, 4492, 2692}));
    EXPECT_EQ(form.table, "");
    EXPECT_EQ(form.page.at, (Rect{0, 0, 4860, 3060}));
    EXPECT_FALSE(form.page.colour.has_value());

    ASSERT_EQ(form.page.children.size(), 2U);
    const ObjectDescription& picture = form.page.children[0];
    EXPECT_EQ(picture.kind, ObjectKind::kBitmap);
    EXPECT_EQ(picture.at, (Rect{15, 15, 4830, 3030}));
    ASSERT_TRUE(picture.picture.has_value());
    EXPECT_EQ(picture.picture->width, 320);
    EXPECT_EQ(picture.picture->height, 200);
    EXPECT_LE(picture.picture->colours, 16);
    EXPECT_EQ(picture.picture->lines, testing::artLines("title"));

    // OK lies on the picture, drawn after it: 1965, 1425 on the picture is 1980, 1440 on the page.
    testing::expectPictureButton(form.page, "btnOK", {1980, 1440, 1005, 645}, "ok");
    EXPECT_EQ(form.page.children[1].name, "btnOK");
}

}  // namespace
}  // namespace merrivan::form
