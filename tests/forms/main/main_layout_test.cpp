// The main form's description: names, labels, bindings and twips as the form is laid out,
// the object order that is the tab order, the counter, the tool bar and its icons.
#include "fdl_layout.h"

namespace merrivan::form {
namespace {

using testing::expectPictureButton;
using testing::findObject;

// Each test gets a fresh fixture object, so the description is loaded again for every test and a
// change made in one cannot reach another.
class MainFormLayout : public ::testing::Test {
  protected:
    FormDescription form = testing::loadForm("forms/main/MVMAIN.FDL");
};

TEST_F(MainFormLayout, FormWindowPageAndTable) {
    EXPECT_EQ(form.module, "MVMAIN");
    EXPECT_EQ(form.name, "MerrivanForm");
    EXPECT_EQ(form.title, "Merrivan");
    EXPECT_EQ(form.window, (Rect{360, 360, 7833, 5976}));
    EXPECT_EQ(form.table, ":WORK:MERRIVAN.DB");
    EXPECT_EQ(form.page.at, (Rect{0, 0, 8193, 4770}));
    EXPECT_EQ(form.page.colour, (Rgb{128, 128, 128}));
}

TEST_F(MainFormLayout, FieldsWithTheirLabelsBindingsAndPlaces) {
    struct Case {
        const char* name;
        const char* label;
        const char* field;
        Rect at;
    };
    // A Rect reads x, y, width, height. Company_Name runs from 270 over 7665 to 7935, and
    // Fax_Number from 4320 over 3615 to the same right edge; State ends at 5940, leaving 90 twips
    // before Zip. A field moved or widened should keep these sums.
    const Case cases[] = {
        {"Company_Name", "Company Name : ", "Company Name", {270, 990, 7665, 330}},
        {"Phone_Number", "Phone Number : ", "Phone Number", {270, 2430, 3975, 330}},
        {"Fax_Number", "Fax Number : ", "Fax Number", {4320, 2430, 3615, 330}},
        {"Address_Line_1", "Address Line 1 : ", "Address Line 1", {270, 1350, 7665, 330}},
        {"Address_Line_2", "Address Line 2 : ", "Address Line 2", {270, 1710, 7665, 330}},
        {"City", "City : ", "City", {270, 2070, 3975, 330}},
        {"State", "State : ", "State", {4320, 2070, 1620, 340}},
        {"Zip", "Zip : ", "Zip", {6030, 2070, 1905, 340}},
        {"Contact_Name", "Contact Name : ", "Contact Name", {270, 2790, 7665, 330}},
        {"Type_of_Job", "Type of Job : ", "Type of Job", {270, 3150, 7665, 330}},
        {"Contact_Date", "Contact Date : ", "Contact Date", {2970, 630, 2445, 330}},
        {"Follow_Up_Date", "Follow Up Date : ", "Follow Up Date", {5490, 630, 2445, 330}},
        {"Response", "Response : ", "Response", {270, 3510, 7665, 345}},
        {"Input_Date", "Input Date : ", "Input Date", {270, 630, 2625, 330}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lookup goes by name, so the order of the rows is not tested here; the tab order test
        // does that. A missing field ends the whole test at the assertion, before the pointer is
        // used, and later rows are then not tried.
        const ObjectDescription* f = findObject(form.page, c.name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->kind, ObjectKind::kField);
        EXPECT_EQ(f->label, c.label);
        EXPECT_EQ(f->binding, Binding::kTableField);
        EXPECT_EQ(f->field, c.field);
        EXPECT_EQ(f->at, c.at);
        EXPECT_EQ(f->font, (Font{"Arial", 10}));
        EXPECT_EQ(f->colour, (Rgb{192, 192, 192}));
        EXPECT_FALSE(f->readOnly);
    }
}

// Object order differs from the order on the screen: Contact_Date sits at y 630, above
// Company_Name at 990, yet comes after Type_of_Job. Moving an object within the description
// therefore changes the tab order even when its place stays the same.
TEST_F(MainFormLayout, TabGoesThroughTheFieldsInObjectOrder) {
    EXPECT_EQ(testing::tabOrder(form),
              (std::vector<std::string>{"Company_Name", "Phone_Number", "Fax_Number",
                                        "Address_Line_1", "Address_Line_2", "City", "State", "Zip",
                                        "Contact_Name", "Type_of_Job", "Contact_Date",
                                        "Follow_Up_Date", "Response", "Input_Date"}));
    // The description itself lists no tab order, which leaves the order of the objects to decide
    // the list above.
    EXPECT_TRUE(form.tabOrder.empty());
}

TEST_F(MainFormLayout, RecordCounterBox) {
    const ObjectDescription* box = findObject(form.page, "RecordCounter");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->at, (Rect{5670, 180, 2250, 330}));
    EXPECT_EQ(box->colour, (Rgb{192, 192, 192}));
    // The size is asserted first because both children are then taken by index.
    ASSERT_EQ(box->children.size(), 2U);
    const ObjectDescription& number = box->children[0];
    const ObjectDescription& count = box->children[1];
    EXPECT_EQ(number.name, "Record_Number");
    EXPECT_EQ(number.label, "Record ");
    EXPECT_EQ(number.binding, Binding::kRecordNumber);
    // Children are placed relative to the box, not the page: 15, 15 is just inside its corner. The
    // number ends at 1290 and the count starts at 1260, so the two overlap by 30 twips, and the
    // count ends at 2160 within the box's 2250.
    EXPECT_EQ(number.at, (Rect{15, 15, 1275, 240}));
    EXPECT_EQ(count.name, "Number_of_Records");
    EXPECT_EQ(count.label, "of ");
    EXPECT_EQ(count.binding, Binding::kRecordCount);
    EXPECT_EQ(count.at, (Rect{1260, 15, 900, 240}));
}

TEST_F(MainFormLayout, ToolBarButtonsCarryTheirIcons) {
    // In object order; the x positions put Delete Record second from the left.
    const testing::ToolBarIcon cases[] = {
        {"AddRecBtn", 270, "icon_add_record"}, {"BeginBtn", 1215, "icon_beginning"},
        {"Minus10Btn", 1620, "icon_minus10"},  {"Minus1Btn", 2025, "icon_minus1"},
        {"Plus1Btn", 2430, "icon_plus1"},      {"Plus10Btn", 2835, "icon_plus10"},
        {"EndBtn", 3240, "icon_end"},          {"MinusRecBtn", 675, "icon_delete_record"},
        {"SearchBtn", 3780, "icon_search"},    {"SrchDotBtn", 4185, "icon_search_next"},
        {"ReportBtn", 4725, "icon_report"},    {"PrintBtn", 5130, "icon_print"},
    };
    testing::expectToolBarIcons(form.page, cases);
}

// The buttons start 1260 twips apart. Exit is 15 narrower than the others, so it ends at 7920,
// level with the right edge of the record counter box (5670 + 2250).
TEST_F(MainFormLayout, PictureButtonsAtTheBottomRight) {
    expectPictureButton(form.page, "btnAbout", {4410, 3960, 1005, 645}, "about");
    expectPictureButton(form.page, "btnHelp", {5670, 3960, 1005, 645}, "help");
    expectPictureButton(form.page, "btnExit", {6930, 3960, 990, 645}, "exit");
}

}  // namespace
}  // namespace merrivan::form
