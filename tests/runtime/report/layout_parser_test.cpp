/*
 * Takes layouts from text to page count without printing: a string or .RDL file is parsed into a
 * Layout, and paginate works out from it how many records go on a page and how many pages that
 * makes. The small layout below serves both the parser test and the pagination test, so its line
 * numbers and sizes come back in their expected values. Sizes are in twips, 1440 to the inch.
 * Errors are compared as whole messages, so a change of wording has to be made here too. The last
 * test puts the product layouts through parsing, the field check and page fitting.
 */
#include "merrivan/report/layout_parser.h"

#include <gtest/gtest.h>

#include "merrivan/report/renderer.h"

namespace merrivan::report {
namespace {

const char* kSmall = R"(# a small list
report LIST
title "Contacts"
table ":PRIV:ANSWER.DB"
paper a4 landscape
margin 1440
font "Times New Roman" 12
empty "Nothing."
header 600
  text 0 0 5000 300 "{title}" font="Arial" size=16 bold align=center
  rule 0 500 9000 20
record 300
  field 0 0 4000 300 "Company Name" italic
  text 4000 0 800 300 "say \"hi\""
)";

TEST(LayoutParser, ReadsEveryDirectiveAndOption) {
    Result<Layout> r = parseLayout(kSmall, "LIST.RDL");
    ASSERT_TRUE(r) << r.status().message();
    const Layout& l = r.value();
    EXPECT_EQ(l.name, "LIST");
    EXPECT_EQ(l.title, "Contacts");
    EXPECT_EQ(l.table, ":PRIV:ANSWER.DB");
    EXPECT_EQ(l.paper, PaperSize::kA4);
    EXPECT_EQ(l.orientation, Orientation::kLandscape);
    EXPECT_EQ(l.margin, 1440);
    EXPECT_EQ(l.emptyText, "Nothing.");
    ASSERT_EQ(l.header.items.size(), 2u);
    // This item's own font= and size= must win over the Times New Roman 12 of the font line.
    const Item& title = l.header.items[0];
    EXPECT_EQ(title.font.family, "Arial");
    EXPECT_EQ(title.font.pointSize, 16);
    EXPECT_TRUE(title.font.bold);
    EXPECT_EQ(title.align, Align::kCenter);
    EXPECT_EQ(l.header.items[1].kind, Item::Kind::kRule);
    // A rule's fourth number is its thickness, kept in the member that holds the height of other
    // items: "0 500 9000 20" gives 20.
    EXPECT_EQ(l.header.items[1].height, 20);
    ASSERT_EQ(l.record.items.size(), 2u);
    // The field gives no font= or size=, only italic, so the family and size are inherited while
    // the style is its own.
    const Item& field = l.record.items[0];
    EXPECT_EQ(field.kind, Item::Kind::kField);
    EXPECT_EQ(field.text, "Company Name");
    EXPECT_EQ(field.font.family, "Times New Roman");  // the layout's default font
    EXPECT_EQ(field.font.pointSize, 12);
    EXPECT_TRUE(field.font.italic);
    // An escaped quote must not end the text, and the backslashes are gone from the stored value.
    EXPECT_EQ(l.record.items[1].text, "say \"hi\"");
}

TEST(LayoutParser, ErrorsNameTheLineAndWhatWasExpected) {
    const std::string head = "report R\ntable \"T\"\n";
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {head + "record 300\n  field 0 0 100 400 \"A\"\n",
         "R.RDL, line 4: the item reaches below the record band (400 > 300 twips)."},
        {head + "text 0 0 10 10 \"x\"\n",
         "R.RDL, line 3: \"text\" comes before any \"header\" or \"record\" band."},
        {head + "record abc\n", "R.RDL, line 3: expected the band height in twips, found \"abc\"."},
        {head + "record 0\n", "R.RDL, line 3: the record band needs a height above 0 twips."},
        {head + "record 300\n  field 0 0 100 \"A\"\n",
         "R.RDL, line 4: expected field X Y WIDTH HEIGHT \"FIELD NAME\" [options]."},
        {head + "record 300\n  text 0 0 100 100 \"A\" align=middle\n",
         "R.RDL, line 4: expected align=left, center or right, found \"middle\"."},
        {head + "record 300\n  text 0 0 100 100 \"A\" underline\n",
         "R.RDL, line 4: unknown option \"underline\"; expected font=, size=, bold, italic or "
         "align=."},
        {head + "record 300\n  text 0 0 100 100 \"A\n",
         "R.RDL, line 4: a quoted text is not closed."},
        {head + "record 300\nrecord 300\n", "R.RDL, line 4: the record band is given twice."},
        {head + "record 300\n  rule 0 0 100 10 bold\n",
         "R.RDL, line 4: expected rule X Y WIDTH THICKNESS (a rule takes no options)."},
        {head + "paper tabloid\nrecord 300\n",
         "R.RDL, line 3: expected the paper size letter, legal or a4, found \"tabloid\"."},
        {head + "font \"Arial\" 0\nrecord 300\n",
         "R.RDL, line 3: expected a font size in points (1 to 200), found \"0\"."},
        {head + "colour red\n",
         "R.RDL, line 3: unknown word \"colour\"; expected report, title, table, paper, margin, "
         "font, empty, header, record, text, field or rule."},
        {head + "header 300\n", "R.RDL: the layout has no record band."},
        {"table \"T\"\nrecord 300\n", "R.RDL: the layout names no report."},
        {"report R\nrecord 300\n", "R.RDL: the layout names no table."},
    };
    for (const Case& c : cases) {
        Result<Layout> r = parseLayout(c.text, "R.RDL");
        // A text that parses by mistake ends the test here, before its status is read as an error.
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.status().code(), ErrorCode::kSyntax) << c.text;
        EXPECT_EQ(r.status().message(), c.message) << c.text;
    }
}

TEST(Pagination, FillsPagesAndRefusesWhatCannotFit) {
    Result<Layout> r = parseLayout(kSmall, "LIST.RDL");
    ASSERT_TRUE(r);
    // 600 header + 300 a record: 3000 twips hold 8 records.
    struct Case {
        // No records still make one page. Otherwise the count is the records divided by 8, rounded
        // up: 16 fill two pages exactly and the 17th opens a third.
        std::size_t records;
        int pages;
    } cases[] = {{0, 1}, {1, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 3}};
    for (const Case& c : cases) {
        Result<Pagination> p = paginate(r.value(), 10000, 3000, c.records);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->recordsPerPage, 8);
        EXPECT_EQ(p->pages, c.pages) << c.records << " records";
    }
    // The header and a single record need 600 + 300 = 900 twips, more than the 800 given; the
    // error points to the line of the record band.
    Result<Pagination> tooShort = paginate(r.value(), 10000, 800, 3);
    ASSERT_FALSE(tooShort);
    EXPECT_EQ(tooShort.status().message(),
              "LIST.RDL, line 12: the header and one record do not fit on a page (900 > 800 "
              "twips).");
    // The rule runs from 0 to 9000 and is the widest item, so it is the one a page of 8000 twips
    // refuses.
    Result<Pagination> tooNarrow = paginate(r.value(), 8000, 3000, 3);
    ASSERT_FALSE(tooNarrow);
    EXPECT_EQ(tooNarrow.status().message(),
              "LIST.RDL, line 11: the item is wider than the page (9000 > 8000 twips).");
    Layout flat = r.value();  // a layout built in code, not read from a file
    // The parser turns away a height of 0, so the value is set by hand to show that paginate
    // checks for it as well; no number of records a page follows from a height of 0. The items are
    // cleared too, so that none reaches below the emptied band.
    flat.record.height = 0;
    flat.record.items.clear();
    Result<Pagination> noHeight = paginate(flat, 10000, 3000, 3);
    ASSERT_FALSE(noHeight);
    EXPECT_EQ(noHeight.status().message(),
              "LIST.RDL, line 12: the record band needs a height above 0 twips.");
}

TEST(ProductLayouts, ParseFitTheirPaperAndPlaceOnlyAnswerFields) {
    const std::vector<std::string> answerFields = {
        "Company Name",   "Phone Number",   "Fax Number", "Type of Job", "Address Line 1",
        "Address Line 2", "City",           "State",      "Zip",         "Contact Name",
        "Contact Date",   "Follow Up Date", "Response",   "Input Date",  "ThisRecNum"};
    for (const char* name : {"MVMAIN", "MVMNLST", "MVADRLST", "MVPHNLST"}) {
        Result<Layout> r = loadLayout(std::string(MERRIVAN_REPORTS_DIR) + "/" + name + ".RDL");
        ASSERT_TRUE(r) << r.status().message();
        // The report name inside the file must equal the file's base name.
        EXPECT_EQ(r->name, name);
        EXPECT_EQ(r->table, ":PRIV:ANSWER.DB");
        EXPECT_TRUE(checkFields(r.value(), answerFields)) << name;
        // Letter paper less the margins, in twips.
        bool landscape = r->orientation == Orientation::kLandscape;
        // Landscape swaps the two sides, and the margin comes off both edges. A portrait page with
        // a margin of 720 would leave 10800 by 14400 twips.
        int w = (landscape ? 15840 : 12240) - 2 * r->margin;
        int h = (landscape ? 12240 : 15840) - 2 * r->margin;
        Result<Pagination> p = paginate(r.value(), w, h, 100);
        EXPECT_TRUE(p) << (p ? "" : p.status().message());
    }
}

}  // namespace
}  // namespace merrivan::report
