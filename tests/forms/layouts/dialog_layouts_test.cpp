// The layouts of the search, print and report dialogs and of the report browser, read through
// the runtime's parser: forms, windows and pages; every object the handlers and the user meet,
// at its place on the page (twips), with its kind, label, binding, font and colour; texts; the
// tab order; the search dialog's field list; the bindings against the tables; the browser's tool
// bar, counter and record; the picture buttons and their faces.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fdl_layout.h"
#include "merrivan/tables/print_choices.h"
#include "merrivan/tables/report_request.h"
#include "merrivan/tables/search_entries.h"
#include "merrivan/tables/tables.h"

namespace merrivan::form {
namespace {

using testing::expectPictureButton;

// These paths are relative to the source tree and also serve as the keys of the cache in form().
// Their stems matter too: FormsWindowsPagesAndTables compares each file's stem with the module
// name, so renaming a file means changing the module inside it as well.
constexpr const char* kSeek = "forms/search/SEEKBOX.FDL";
constexpr const char* kPaper = "forms/print/PAPERBOX.FDL";
constexpr const char* kSumUp = "forms/report/SUMUPBOX.FDL";
constexpr const char* kBrowser = "forms/report/MVREPORT.FDL";
// EveryObjectLiesInsideItsContainer walks this list; the other tests carry tables of their own. A
// form added here gets the containment check and nothing else until it also has rows in those
// tables.
constexpr const char* kAllForms[] = {kSeek, kPaper, kSumUp, kBrowser};

const Font kArial10{"Arial", 10};
const Font kArial9Bold{"Arial", 9, true};
// Differs from kArial9Bold in the last value alone. The search dialog's "Value:" caption must have
// this font and its "Fields:" caption the plain bold one, so the two constants can't be merged.
const Font kArial9BoldFirstUnderlined{"Arial", 9, true, false, 1};
const Font kTimes10{"Times New Roman", 10};
const Font kTimes9{"Times New Roman", 9};
const Rgb kLightGrey{192, 192, 192};
const Rgb kDarkGrey{128, 128, 128};
const Rgb kWhite{255, 255, 255};

// Each form file parsed once.
const FormDescription& form(const std::string& path) {
    // The references handed out stay good while other forms are added, because a std::map doesn't
    // move its elements on insertion. A file that fails to parse is cached as an empty form: the
    // parser's message then appears in the first test that asks for it, and later tests in the
    // same run fail on missing objects instead.
    static std::map<std::string, FormDescription> parsed;
    auto it = parsed.find(path);
    // The lookup comes before emplace so that loadForm, an argument of emplace, doesn't read and
    // parse the file again on a hit.
    if (it == parsed.end())
        it = parsed.emplace(path, testing::loadForm(path)).first;
    return it->second;
}

// An object found depth first in object order (as the runtime finds it), with its place on the
// page: its own `at` plus the offsets of the boxes and records that hold it.
struct Placed {
    // Points into a form cached by form(), which owns it. Null means that nothing matched, and
    // onPage then says nothing, so callers assert on this pointer before they use either member.
    const ObjectDescription* object = nullptr;
    Rect onPage;
};

// Searches below `parent`, whose own place on the page the caller gives as x and y; `parent`
// itself is not tried, unlike in testing::findObject. A child's `at` is relative to its container,
// so the offsets add up on the way down: a container at (180, 540) holding a child at (180, 180)
// puts that child at (360, 720). `out` is written on a match and otherwise left alone.
template <typename Match>
bool findPlaced(const ObjectDescription& parent, int x, int y, const Match& match, Placed& out) {
    for (const ObjectDescription& child : parent.children) {
        Rect r{x + child.at.x, y + child.at.y, child.at.width, child.at.height};
        // The child is tried before its own children, and they before its next sibling. With
        // several matches, the first in object order wins.
        if (match(child)) {
            out = {&child, r};
            return true;
        }
        // The child's place on the page, not its `at`, becomes the origin for the next level down.
        if (findPlaced(child, r.x, r.y, match, out))
            return true;
    }
    return false;
}

// The search starts at (0, 0) without adding the page's own `at`, which FormsWindowsPagesAndTables
// holds to that same corner. Names need not be unique in a form: btnUp occurs in each picture
// button, and asking for it would give the first one.
Placed placedByName(const std::string& path, const std::string& name) {
    Placed p;
    findPlaced(
        form(path).page, 0, 0, [&](const ObjectDescription& o) { return o.name == name; }, p);
    return p;
}

// Finds a caption by what it says instead of by name. The first line must match in full, so "to"
// doesn't pick up a longer text that contains it.
Placed placedText(const std::string& path, const std::string& firstLine) {
    Placed p;
    findPlaced(
        form(path).page, 0, 0,
        [&](const ObjectDescription& o) {
            // The test for an empty text must stay ahead of lines[0], which has nothing to read
            // when there are no lines.
            return o.kind == ObjectKind::kText && !o.lines.empty() && o.lines[0] == firstLine;
        },
        p);
    return p;
}

// A width and height of 0 in a case: the layout fixes only the top-left corner.
constexpr Rect corner(int x, int y) {
    return {x, y, 0, 0};
}

// The size is compared as soon as either expected number is not 0. A case with width 0 and height
// 270 would therefore demand a width of exactly 0; to leave the size open, both must be 0, as
// corner() gives them.
void expectPlace(const Rect& actual, const Rect& expected) {
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    if (expected.width != 0 || expected.height != 0) {
        EXPECT_EQ(actual.width, expected.width);
        EXPECT_EQ(actual.height, expected.height);
    }
}

TEST(DialogLayouts, FormsWindowsPagesAndTables) {
    struct Case {
        const char* file;
        const char* name;
        // No value means that the form file must give no title at all; an empty title would not
        // compare equal.
        std::optional<std::string> title;
        Rect window;
        const char* table;
        int pageWidth;
        int pageHeight;
        Rgb pageColour;
    };
    // Each module is named as its file. The report browser has no title of its own: the Report
    // command sets it.
    const Rect kDialogWindow{360, 360, 3384, 3816};
    // The browser's page is 360 twips wider and higher than this window: 8193 against 7833, and
    // 4766 against 4406.
    const Rect kBrowserWindow{360, 360, 7833, 4406};
    const Case cases[] = {
        {kSeek, "SearchForm", "Locate Value", kDialogWindow, ":WORK:SEEKBOX.DB", 3780, 2970,
         kLightGrey},
        {kPaper, "PrintForm", "Print Records", kDialogWindow, "PAPERBOX.DB", 3780, 3510,
         kLightGrey},
        {kSumUp, "ReportForm", "Choose Report Type", kDialogWindow, "SUMUPBOX.DB", 4050, 4680,
         kLightGrey},
        {kBrowser, "MVReportForm", std::nullopt, kBrowserWindow, "MVREPORT.DB", 8193, 4766,
         kDarkGrey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const FormDescription& f = form(c.file);
        // stem() drops the folders and the extension, so "forms/report/MVREPORT.FDL" must hold a
        // module named "MVREPORT", in the same letter case.
        EXPECT_EQ(f.module, std::filesystem::path(c.file).stem().string());
        EXPECT_EQ(f.name, c.name);
        EXPECT_EQ(f.title, c.title);
        EXPECT_EQ(f.window, c.window);
        EXPECT_EQ(f.table, c.table);
        // The corner (0, 0) matters beyond this test: findPlaced's callers take the page as the
        // origin of their coordinates.
        EXPECT_EQ(f.page.at, (Rect{0, 0, c.pageWidth, c.pageHeight}));
        EXPECT_EQ(f.page.colour, c.pageColour);
        // Both must be empty for TabOrderIsTheObjectOrder to mean anything, since
        // testing::tabOrder reads the order off the object tree and doesn't look at these two
        // members.
        EXPECT_TRUE(f.focus.empty()) << "the focus starts in the first object of the tab order";
        EXPECT_TRUE(f.tabOrder.empty()) << "the object order is the tab order";
    }
}

TEST(DialogLayouts, ObjectsAtTheirPlacesOnThePage) {
    struct Case {
        const char* file;
        const char* name;
        ObjectKind kind;
        Rect onPage;
        std::optional<Font> font = std::nullopt;  // nullopt: not checked
        // Unlike the font and the colour, an empty label is not skipped: a row that leaves it out
        // asserts that the object has no label.
        const char* label = "";
        const char* field = "";  // "" = not bound to a table field
        std::optional<Rgb> colour = std::nullopt;
    };
    using K = ObjectKind;
    // Fills the font's place in rows that go on to give a label, field or colour. The rows are
    // initialised by position, so nothing before the last given value can be left out.
    const std::nullopt_t kAny = std::nullopt;
    const Case cases[] = {
        // Search dialog.
        {kSeek, "ValueFrame", K::kBox, {360, 420, 3150, 510}},
        {kSeek, "Value", K::kField, {525, 495, 2910, 305}, kAny, "", "Value", kWhite},
        {kSeek, "FieldFrame", K::kBox, {360, 1260, 3150, 510}},
        {kSeek, "FieldName", K::kList, {525, 1335, 2820, 300}, kAny, "", "FieldName", kWhite},
        // Print dialog ("&" marks the letter shown underlined, which Alt presses).
        {kPaper, "ChoiceFrame", K::kBox, {720, 450, 2340, 1350}},
        {kPaper, "AllBtn", K::kRadio, {810, 540, 2160, 270}, kTimes10, "&All"},
        {kPaper, "CurRecBtn", K::kRadio, {810, 810, 2160, 270}, kTimes10, "&Current Record"},
        {kPaper, "RangeBtn", K::kRadio, {810, 1080, 2160, 270}, kTimes10, "&Range:"},
        {kPaper, "From", K::kField, {1080, 1440, 540, 270}, kAny, "", "From", kWhite},
        {kPaper, "To", K::kField, {1980, 1440, 540, 270}, kAny, "", "To", kWhite},
        {kPaper, "ListFrame", K::kBox, {720, 2250, 2340, 300}},
        {kPaper, "ListBtn", K::kCheckBox, {810, 2265, 2160, 270}, kTimes10, "&Yes"},
        {kPaper, "Type", K::kHidden, {270, 540, 360, 240}, kAny, "", "Type"},
        {kPaper, "List", K::kHidden, {270, 2250, 360, 240}, kAny, "", "List"},
        // Report dialog: the three groups of choices in framed grey boxes.
        {kSumUp, "RecordTypeFrame", K::kBox, corner(180, 450), kAny, "", "", kLightGrey},
        {kSumUp, "AllButton", K::kRadio, {270, 540, 1620, 270}, kTimes10, "All Information"},
        {kSumUp, "AddrButton", K::kRadio, {270, 810, 1620, 270}, kTimes10, "Addresses"},
        {kSumUp, "PhNumButton", K::kRadio, {270, 1080, 1710, 270}, kTimes10, "Phone/Fax"},
        {kSumUp, "StartDate", K::kField, {270, 1800, 1200, 270}, kAny, "", "StartDate", kWhite},
        {kSumUp, "EndDate", K::kField, {270, 2340, 1200, 270}, kAny, "", "EndDate", kWhite},
        {kSumUp, "SortByFrame", K::kBox, corner(2070, 450), kAny, "", "", kLightGrey},
        {kSumUp, "CompanyButton", K::kRadio, {2160, 540, 1605, 270}, kTimes9, "Company"},
        {kSumUp, "TypeofJobButton", K::kRadio, corner(2160, 810), kTimes10, "Type of Job"},
        {kSumUp, "PhoneButton", K::kRadio, corner(2160, 1080), kTimes9, "Phone #"},
        {kSumUp, "ZipButton", K::kRadio, corner(2160, 1350), kTimes9, "Zip Code"},
        {kSumUp, "FollowUpButton", K::kRadio, corner(2160, 1620), kTimes9, "Follow Up Date"},
        {kSumUp, "ContactButton", K::kRadio, corner(2160, 1890), kTimes10, "Contact Date"},
        {kSumUp, "SortHow", K::kHidden, {2160, 2160, 360, 240}, kAny, "", "SortHow"},
        {kSumUp, "Which", K::kHidden, {2790, 2160, 360, 240}, kAny, "", "Which"},
        {kSumUp, "VariablesFrame", K::kBox, corner(180, 3060), kAny, "", "", kLightGrey},
        {kSumUp, "ContactedButton", K::kRadio, corner(255, 3150), kTimes10, "Contacted"},
        {kSumUp, "FollowedUpButton", K::kRadio, corner(255, 3420), kTimes10, "Followed Up"},
        {kSumUp, "NotContactedButton", K::kRadio, corner(1800, 3150), kTimes10, "Not Contacted"},
        {kSumUp, "NotFollowedUpButton", K::kRadio, corner(1800, 3420), kTimes10, "Not Followed Up"},
        // Report browser.
        {kBrowser, "MVREPORT", K::kRecords, {180, 540, 7740, 3492}},
        {kBrowser, "ModRec", K::kHidden, corner(180, 4140), kAny, "", "ModRec"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.name);
        const Placed p = placedByName(c.file, c.name);
        ASSERT_NE(p.object, nullptr);
        const ObjectDescription& o = *p.object;
        EXPECT_EQ(o.kind, c.kind);
        expectPlace(p.onPage, c.onPage);
        EXPECT_EQ(o.label, c.label);
        if (*c.field != '\0') {
            EXPECT_EQ(o.binding, Binding::kTableField);
            EXPECT_EQ(o.field, c.field);
        } else {
            // An unbound object must have no binding of any kind; one bound to the record number
            // or the record count fails here too.
            EXPECT_EQ(o.binding, Binding::kNone);
        }
        // Rows without a font let the font pass whatever it is, and the same holds for the colour
        // below.
        if (c.font) {
            EXPECT_EQ(o.font, *c.font);
        }
        if (c.colour) {
            EXPECT_EQ(o.colour, c.colour);
        }
        // Checked both ways: a hidden object must be invisible, and an object of another kind must
        // be visible.
        EXPECT_EQ(o.visible, c.kind != ObjectKind::kHidden);
        if (c.kind == ObjectKind::kBox) {
            EXPECT_EQ(o.frame, FrameStyle::kLine);
        }
        // The state is kept as text, so the comparison is with the string "False" and an empty
        // value would fail.
        if (c.kind == ObjectKind::kRadio || c.kind == ObjectKind::kCheckBox) {
            EXPECT_EQ(o.value, "False")
                << "every choice starts off; the handlers switch the first ones on";
        }
    }
}

TEST(DialogLayouts, TextsAtTheirPlacesOnThePage) {
    struct Case {
        const char* file;
        const char* text;
        Rect onPage;
        Font font;
    };
    // The same word may stand in two forms, as "to" does in the print and report dialogs; the file
    // in each row keeps them apart.
    const Case cases[] = {
        {kSeek, "Value:", {360, 180, 3150, 255}, kArial9BoldFirstUnderlined},
        {kSeek, "Fields:", {360, 990, 3150, 255}, kArial9Bold},
        {kPaper, "Print:", {720, 180, 2340, 270}, kTimes10},
        {kPaper, "to", {1710, 1440, 165, 240}, kArial10},
        {kPaper, "In List Format:", {720, 1980, 2340, 270}, kTimes10},
        {kSumUp, "Record Type:", {180, 180, 1800, 270}, kTimes10},
        {kSumUp, "Date Range:", {180, 1440, 1800, 270}, kTimes10},
        {kSumUp, "to", corner(270, 2070), kTimes10},
        {kSumUp, "Sort By:", corner(2070, 195), kTimes10},
        {kSumUp, "Variables:", {180, 2790, 3690, 270}, kTimes10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " \"" + c.text + "\"");
        const Placed p = placedText(c.file, c.text);
        ASSERT_NE(p.object, nullptr);
        expectPlace(p.onPage, c.onPage);
        EXPECT_EQ(p.object->font, c.font);
        // placedText matches the first line alone, so a caption that had gained a second line
        // would still be found. This check catches it.
        EXPECT_EQ(p.object->lines.size(), 1U);
    }
    // The print dialog's captions stand on light grey of their own.
    EXPECT_EQ(placedText(kPaper, "Print:").object->colour, kLightGrey);
    // The pointer is used without a check because the loop above has already asserted that both
    // captions exist, and a failed ASSERT leaves the test.
    EXPECT_EQ(placedText(kPaper, "In List Format:").object->colour, kLightGrey);
}

TEST(DialogLayouts, TabOrderIsTheObjectOrder) {
    struct Case {
        const char* file;
        std::vector<std::string> order;
    };
    // Objects missing from a list must not be tab stops: the hidden fields, the picture buttons,
    // the browser's tool bar and the MVREPORT record itself. Moving an object within its form file
    // changes the path of the Tab key and has to be matched here.
    const Case cases[] = {
        {kSeek, {"Value", "FieldName"}},
        {kPaper, {"AllBtn", "CurRecBtn", "RangeBtn", "From", "To", "ListBtn"}},
        {kSumUp,
         {"AllButton", "AddrButton", "PhNumButton", "StartDate", "EndDate", "CompanyButton",
          "TypeofJobButton", "PhoneButton", "ZipButton", "FollowUpButton", "ContactButton",
          "ContactedButton", "FollowedUpButton", "NotContactedButton", "NotFollowedUpButton"}},
        {kBrowser,
         {"Input_Date", "Contact_Date", "Follow_Up_Date", "Company_Name", "Address_Line_1",
          "Address_Line_2", "City", "State", "Zip", "Phone_Number", "Fax_Number", "Type_of_Job",
          "Contact_Name", "Response"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // testing::tabOrder lists a container before what it holds, then goes on to the next
        // sibling, and the whole list must agree in content and order.
        EXPECT_EQ(testing::tabOrder(form(c.file)), c.order);
    }
}

TEST(DialogLayouts, SearchDialogOffersTheFourteenUserFieldsOfTheContactRecord) {
    // The list belongs to the cached form, so the pointer stays good to the end of the test.
    const ObjectDescription* list = testing::findObject(form(kSeek).page, "FieldName");
    ASSERT_NE(list, nullptr);
    const std::vector<std::string> expected = {
        "Company Name",   "Phone Number", "Fax Number",     "Type of Job", "Address Line 1",
        "Address Line 2", "City",         "State",          "Zip",         "Contact Name",
        "Input Date",     "Contact Date", "Follow Up Date", "Response"};
    // Compares the order as well as the words, so sorting the items in the form file would fail.
    EXPECT_EQ(list->items, expected);
    // The dialog locates on the field named by the chosen item, in the contact table or the report
    // table: every item must be a field of both.
    for (const std::string& item : list->items) {
        EXPECT_TRUE(tables::contactTable().indexOf(item).has_value()) << item;
        EXPECT_TRUE(tables::reportTable().indexOf(item).has_value()) << item;
    }
}

// Gathers the table-bound fields below `parent` in object order and passes over the record-number
// and record-count bindings. A field bound twice is listed twice on purpose, because the caller
// counts how often each one occurs.
void collectBindings(const ObjectDescription& parent, std::vector<std::string>& out) {
    for (const ObjectDescription& child : parent.children) {
        if (child.binding == Binding::kTableField)
            out.push_back(child.field);
        collectBindings(child, out);
    }
}

TEST(DialogLayouts, EveryFieldOfTheTableIsBoundOnce) {
    struct Case {
        const char* file;
        db::TableDef table;
        // Fields of the table that the form must leave unbound. Such a field is expected exactly 0
        // times, so binding one later means taking it out of this set.
        std::set<std::string> notShown;
    };
    const Case cases[] = {
        {kSeek, tables::seekBoxTable(), {}},
        {kPaper, tables::paperBoxTable(), {}},
        {kSumUp, tables::sumUpBoxTable(), {}},
        {kBrowser, tables::reportTable(), {"ThisRecNum"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> bound;
        collectBindings(form(c.file).page, bound);
        std::map<std::string, int> times;
        for (const std::string& field : bound) {
            // Bindings are written exactly as the table spells its fields.
            EXPECT_TRUE(c.table.indexOf(field).has_value())
                << "bound to \"" << field << "\", not a field";
            // Counted under the exact spelling of the binding. One that differed from the table in
            // letter case would add nothing to the field's own count, which would then stay at 0
            // in the loop below.
            ++times[field];
        }
        for (const db::FieldDef& field : c.table.fields) {
            const int expected = c.notShown.count(field.name) ? 0 : 1;
            // Reading times[] for a field without a binding inserts a 0, so a forgotten field
            // shows as 0 against 1 and a doubled one as 2 against 1.
            EXPECT_EQ(times[field.name], expected) << field.name;
        }
    }
}

// The child's place is relative to its container, so the container's x and y play no part. Edges
// may touch: btnUp at x 15 with width 975 ends at 990, which just fits btnCancel's width of 990.
// An object without width or height fails.
bool inside(const Rect& child, const Rect& parent) {
    return child.x >= 0 && child.y >= 0 && child.width > 0 && child.height > 0 &&
           child.x + child.width <= parent.width && child.y + child.height <= parent.height;
}

// Builds a path such as "page/btnOK (line N)" for the message, with the kind's keyword standing in
// for an unnamed object. The walk goes on after a failure, so one run lists the misplaced objects
// together.
void expectChildrenInside(const ObjectDescription& parent, const std::string& path) {
    for (const ObjectDescription& child : parent.children) {
        const std::string here =
            path + "/" + (child.name.empty() ? std::string(kindKeyword(child.kind)) : child.name) +
            " (line " + std::to_string(child.line) + ")";
        EXPECT_TRUE(inside(child.at, parent.at)) << here << " falls outside its container";
        expectChildrenInside(child, here);
    }
}

TEST(DialogLayouts, EveryObjectLiesInsideItsContainer) {
    for (const char* file : kAllForms) {
        SCOPED_TRACE(file);
        // Starts with the page's children; the page itself is not held against the window.
        expectChildrenInside(form(file).page, "page");
    }
}

TEST(DialogLayouts, PictureButtonsWithTheirFaces) {
    struct Case {
        const char* file;
        const char* name;
        Rect at;
        const char* face;
        const char* downName = "btnDown";
    };
    // The face names the artwork: "ok" stands for art/face_ok_down.xpm and art/face_ok_up.xpm. The
    // last column is given where the pressed face isn't called btnDown.
    const Case cases[] = {
        {kSeek, "btnOK", {360, 2070, 1005, 645}, "ok"},
        {kSeek, "btnCancel", {1440, 2070, 990, 645}, "cancel"},
        {kSeek, "btnHelp", {2520, 2070, 1005, 645}, "help"},
        {kPaper, "btnOK", {360, 2700, 1005, 645}, "ok"},
        {kPaper, "btnCancel", {1440, 2700, 990, 645}, "cancel"},
        {kPaper, "btnHelp", {2520, 2700, 1005, 645}, "help"},
        {kSumUp, "btnOK", {270, 3870, 1005, 645}, "ok"},
        {kSumUp, "btnCancel", {1530, 3870, 990, 645}, "cancel"},
        {kSumUp, "btnHelp", {2790, 3870, 1005, 645}, "help"},
        {kBrowser, "btnAbout", {4500, 4050, 1005, 645}, "about"},
        {kBrowser, "btnHelp", {5715, 4050, 1005, 645}, "help"},
        {kBrowser, "btnReturn", {6930, 4050, 1005, 645}, "return", "btnDn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A failed ASSERT inside the helper returns from the helper alone, so the remaining
        // buttons are still checked. The helper compares the button's own `at`, which is its place
        // on the page when the button lies directly on it.
        expectPictureButton(form(c.file).page, c.name, c.at, c.face, c.downName);
    }
}

TEST(DialogLayouts, ReportBrowserToolBarCarriesTheMainFormsIcons) {
    // In object order, left to right; no Add, Delete or Report button.
    const testing::ToolBarIcon cases[] = {
        {"BeginBtn", 180, "icon_beginning"}, {"Minus10Btn", 585, "icon_minus10"},
        {"Minus1Btn", 990, "icon_minus1"},   {"Plus1Btn", 1395, "icon_plus1"},
        {"Plus10Btn", 1800, "icon_plus10"},  {"EndBtn", 2205, "icon_end"},
        {"SearchBtn", 2745, "icon_search"},  {"SrchDotBtn", 3150, "icon_search_next"},
        {"PrintBtn", 3690, "icon_print"},
    };
    // The icons are 405 wide and stand edge to edge in groups: 180 + 405 = 585, and so on to 2205.
    // A gap of 135 opens each new group, as in 2205 + 405 + 135 = 2745. The helper looks at
    // kButton children of the page, so the picture buttons don't count.
    testing::expectToolBarIcons(form(kBrowser).page, cases);
}

TEST(DialogLayouts, ReportBrowserCountsRecordsInItsGreyCounterBox) {
    const ObjectDescription* box = testing::findObject(form(kBrowser).page, "RecordCounter");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->kind, ObjectKind::kBox);
    EXPECT_EQ(box->at, (Rect{5670, 180, 2250, 270}));
    EXPECT_EQ(box->colour, kLightGrey);
    // Must hold before the two children are taken by index.
    ASSERT_EQ(box->children.size(), 2U);
    const ObjectDescription& number = box->children[0];
    const ObjectDescription& count = box->children[1];
    EXPECT_EQ(number.name, "Record_Number");
    // The blank at the end of each label is part of what is checked.
    EXPECT_EQ(number.label, "Record ");
    EXPECT_EQ(number.binding, Binding::kRecordNumber);
    EXPECT_TRUE(number.readOnly);
    EXPECT_EQ(count.name, "Number_of_Records");
    EXPECT_EQ(count.label, "of ");
    EXPECT_EQ(count.binding, Binding::kRecordCount);
    EXPECT_TRUE(count.readOnly);
}

TEST(DialogLayouts, ReportBrowserRecordHoldsTheFourteenShownFields) {
    const ObjectDescription* record = testing::findObject(form(kBrowser).page, "MVREPORT");
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->kind, ObjectKind::kRecords);
    struct Case {
        const char* name;
        const char* label;
        const char* field;
        Rect onPage;
    };
    // Row by row, left to right: the object order.
    const Case cases[] = {
        {"Input_Date", "Input Date : ", "Input Date", corner(360, 720)},
        {"Contact_Date", "Contact Date : ", "Contact Date", corner(2700, 720)},
        {"Follow_Up_Date", "Follow Up Date : ", "Follow Up Date", corner(5220, 720)},
        {"Company_Name", "Company Name : ", "Company Name", corner(360, 1080)},
        {"Address_Line_1", "Address Line 1 : ", "Address Line 1", corner(360, 1440)},
        {"Address_Line_2", "Address Line 2 : ", "Address Line 2", corner(360, 1800)},
        {"City", "City : ", "City", corner(360, 2160)},
        {"State", "State : ", "State", corner(4230, 2160)},
        {"Zip", "Zip : ", "Zip", corner(5580, 2160)},
        {"Phone_Number", "Phone Number : ", "Phone Number", corner(360, 2520)},
        {"Fax_Number", "Fax Number : ", "Fax Number", corner(3870, 2520)},
        {"Type_of_Job", "Type of Job : ", "Type of Job", corner(360, 2880)},
        {"Contact_Name", "Contact Name : ", "Contact Name", corner(360, 3240)},
        {"Response", "Response : ", "Response", corner(360, 3600)},
    };
    // The loop below indexes the children by case number, so a missing or extra field has to stop
    // the test here.
    ASSERT_EQ(record->children.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const ObjectDescription& f = record->children[i];
        EXPECT_EQ(f.name, c.name);
        EXPECT_EQ(f.kind, ObjectKind::kField);
        // Adds the record's corner to the field's: Input_Date at (180, 180) in a record at (180,
        // 540) comes to (360, 720). One addition is enough because the record lies directly on the
        // page.
        expectPlace({record->at.x + f.at.x, record->at.y + f.at.y, f.at.width, f.at.height},
                    c.onPage);
        EXPECT_EQ(f.label, c.label);
        EXPECT_EQ(f.binding, Binding::kTableField);
        EXPECT_EQ(f.field, c.field);
        EXPECT_EQ(f.font, kArial10);
        EXPECT_EQ(f.colour, kLightGrey);
        // The fields of the report browser can be edited, unlike the two counters.
        EXPECT_FALSE(f.readOnly);
    }
}

}  // namespace
}  // namespace merrivan::form
