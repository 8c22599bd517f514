/*
 * Checks how parseFdl turns the text of a form description into a FormDescription, or into a
 * syntax error. One test compares a fixture read from disk with known values, and another parses
 * inline text to pin down defaults, implied settings and string escapes. The other two feed it
 * faulty input: a table of small broken texts, each with its expected message, and a nesting far
 * too deep to accept. Objects are looked up by name with a recursive helper, whose pointers are
 * good only while the parse result lives.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "merrivan/form/fdl.h"

namespace merrivan::form {
namespace {

// Binary mode hands the parser the file's bytes as stored, line ends included. A fixture that
// cannot be opened gives an empty string, which parseFdl refuses as an empty file, so a wrong path
// shows up as a failed parse in the caller.
std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(MERRIVAN_FORM_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Searches depth first, the object itself before its children, and returns the first match or
// null. The comparison is exact in case, although the parser counts 'F' and 'f' as the same name
// within a page.
const ObjectDescription* find(const ObjectDescription& root, std::string_view name) {
    if (root.name == name)
        return &root;
    for (const auto& c : root.children)
        if (auto* f = find(c, name))
            return f;
    return nullptr;
}

TEST(FdlParser, ReadsTheDocumentedExample) {
    auto r = parseFdl(readFixture("DEMOBOX.FDL"), "DEMOBOX.FDL");
    ASSERT_TRUE(r.isOk()) << r.status().message();
    const FormDescription& f = r.value();
    EXPECT_EQ(f.module, "DEMOBOX");
    EXPECT_EQ(f.name, "DemoForm");
    EXPECT_EQ(f.title, "Locate Value");
    EXPECT_EQ(f.window, (Rect{360, 360, 3384, 3816}));
    EXPECT_EQ(f.table, ":WORK:SEEKBOX.DB");
    EXPECT_FALSE(f.dialog);
    EXPECT_EQ(f.page.kind, ObjectKind::kPage);
    EXPECT_EQ(f.page.at, (Rect{0, 0, 3780, 2970}));
    EXPECT_EQ(f.page.colour, (Rgb{192, 192, 192}));
    // ASSERT_ rather than EXPECT_, as the next line indexes into the children.
    ASSERT_EQ(f.page.children.size(), 4u);

    const ObjectDescription& labelBox = f.page.children[0];
    EXPECT_EQ(labelBox.kind, ObjectKind::kBox);
    EXPECT_EQ(labelBox.frame, FrameStyle::kNone);
    ASSERT_EQ(labelBox.children.size(), 1u);
    const ObjectDescription& text = labelBox.children[0];
    EXPECT_EQ(text.kind, ObjectKind::kText);
    EXPECT_EQ(text.lines, std::vector<std::string>{"Value:"});
    EXPECT_EQ(text.font, (Font{"Arial", 9, true, false, 1}));

    const ObjectDescription* value = find(f.page, "Value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->kind, ObjectKind::kField);
    EXPECT_EQ(value->binding, Binding::kTableField);
    EXPECT_EQ(value->field, "Value");
    EXPECT_FALSE(value->typeStated);
    EXPECT_TRUE(value->tabStop);
    EXPECT_EQ(value->at, (Rect{165, 75, 2910, 305}));

    const ObjectDescription* list = find(f.page, "FieldName");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->kind, ObjectKind::kList);
    EXPECT_EQ(list->items, (std::vector<std::string>{"Company Name", "Phone Number"}));

    const ObjectDescription* ok = find(f.page, "btnOK");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->kind, ObjectKind::kPictureButton);
    EXPECT_FALSE(ok->tabStop);
    ASSERT_EQ(ok->children.size(), 2u);
    EXPECT_EQ(ok->children[0].name, "btnDown");
    EXPECT_EQ(ok->children[1].name, "btnUp");
    ASSERT_TRUE(ok->children[1].picture.has_value());
    EXPECT_EQ(ok->children[1].picture->width, 2);
    EXPECT_EQ(ok->children[1].picture->height, 1);
    // The XPM header reads width 2, height 1, 2 colours and 1 character per pixel, so the single
    // row ".X" is a grey pixel followed by a green one. The argument becomes the name of the C
    // array.
    EXPECT_EQ(ok->children[1].picture->xpm("btnUp"),
              "/* XPM */\nstatic const char *btnUp[] = {\n\"2 1 2 1\",\n\". c #C0C0C0\",\n\"X c "
              "#008000\",\n\".X\"\n};\n");
}

TEST(FdlParser, KindsDefaultsAndEscapes) {
    // A raw string, so the backslashes reach the parser as written and the parser has to resolve
    // them.
    const char* text = R"(fdl 1
form T
  window 0 0 100 100
  dialog yes
  page
    at 0 0 100 100
    picturebutton btnOK
      at 0 0 10 10
      label "OK"
    end
    field Counter
      at 0 0 10 10
      bind record-number
    end
    field Typed
      at 0 0 10 10
      type text 5
      readonly
    end
    hidden Which
      at 0 0 10 10
      bind "Which"
      type smallint
    end
    radio R
      at 0 0 10 10
      label "&All\tInformation \"x\" \\"
      value yes
    end
    checkbox C
      at 0 0 10 10
      tabstop no
    end
    text Multi
      at 0 0 10 10
      line "If you have questions"
      line ""
      align centre
    end
  end
end
)";
    auto r = parseFdl(text, "T.FDL");
    ASSERT_TRUE(r.isOk()) << r.status().message();
    const auto& page = r.value().page;
    EXPECT_EQ(r.value().name, "T");  // the module name when no name is given
    EXPECT_FALSE(r.value().title.has_value());
    EXPECT_TRUE(r.value().dialog);
    EXPECT_EQ(find(page, "btnOK")->label, "OK");  // the caption its faces show
    const auto* counter = find(page, "Counter");
    EXPECT_EQ(counter->binding, Binding::kRecordNumber);
    // Binding to the record number is enough to make the field read-only, a long integer and no
    // tab stop; the text states none of the three.
    EXPECT_TRUE(counter->readOnly);
    EXPECT_EQ(counter->type, ValueType::kLongInt);
    EXPECT_FALSE(counter->tabStop);
    const auto* typed = find(page, "Typed");
    EXPECT_EQ(typed->textLength, 5);
    // The text has no 'tabstop' here, yet the read-only field is no tab stop, while the radio
    // button below is one by default.
    EXPECT_FALSE(typed->tabStop);
    const auto* which = find(page, "Which");
    EXPECT_EQ(which->kind, ObjectKind::kHidden);
    EXPECT_FALSE(which->visible);
    EXPECT_EQ(which->type, ValueType::kSmallInt);
    const auto* radio = find(page, "R");
    EXPECT_EQ(radio->label, "&All\tInformation \"x\" \\");
    EXPECT_EQ(radio->value, "True");
    EXPECT_TRUE(radio->tabStop);
    const auto* check = find(page, "C");
    // The checkbox has no 'value' statement, so this is the default, in the same True/False
    // wording that 'value yes' gave the radio button.
    EXPECT_EQ(check->value, "False");
    EXPECT_FALSE(check->tabStop);
    const auto* multi = find(page, "Multi");
    // An empty 'line' is kept as a line of its own, not dropped.
    EXPECT_EQ(multi->lines, (std::vector<std::string>{"If you have questions", ""}));
    EXPECT_EQ(multi->align, Align::kCentre);
}

// Each faulty text is refused with a message naming the file, the line and what was expected.
TEST(FdlParser, RefusesFaultsWithFileLineAndReason) {
    const std::string head = "fdl 1\nform T\n  window 0 0 10 10\n  page\n    at 0 0 10 10\n";
    const std::string tail = "  end\nend\n";
    struct Case {
        std::string text;
        std::string expected;  // the whole message, or its start
    };
    const Case cases[] = {
        {"", "X.FDL:1: the file is empty; expected 'fdl 1'"},
        {"form T\n", "X.FDL:1: expected 'fdl 1' as the first statement"},
        {"fdl 2\nform T\n", "X.FDL:1: FDL version 2 is not supported"},
        {"fdl 1\nform T\n  colur 1 2 3\n", "X.FDL:3: unknown statement 'colur' in form"},
        {"fdl 1\nform T\n  page\n    at 0 0 1 1\n  end\nend\n",
         "X.FDL:2: the form needs 'window x y width height'"},
        {head + "    box\n      at 0 0 left 1\n    end\n" + tail,
         "X.FDL:7: expected a number (width) after 'at', found word 'left'"},
        {head + "    box\n    end\n" + tail, "X.FDL:6: the box needs 'at x y width height'"},
        {head + "    box\n      at 0 0 1 1\n" + tail,
         "X.FDL:9: 'end' missing for form opened at line 2"},
        {head + "    text\n      at 0 0 1 1\n      line \"open\n    end\n" + tail,
         "X.FDL:8: string not closed"},
        {head + "    text\n      at 0 0 1 1\n      line \"a\\qb\"\n    end\n" + tail,
         "X.FDL:8: unknown escape '\\q'"},
        {head + "    field F\n      at 0 0 1 1\n      item \"x\"\n    end\n" + tail,
         "X.FDL:8: 'item' does not apply to a field"},
        {head + "    field F\n      at 0 0 1 1\n      at 0 0 1 1\n    end\n" + tail,
         "X.FDL:8: 'at' is given twice in this field"},
        {head + "    field F\n      at 0 0 1 1\n    end\n    field f\n      at 0 0 1 1\n    end\n" +
             tail,
         "X.FDL:9: a second object named 'f' in the same page"},
        {head + "    text\n      at 0 0 1 1\n      box\n" + tail,
         "X.FDL:8: a text cannot hold other objects"},
        {head + "    picturebutton P\n      at 0 0 1 1\n      field F\n" + tail,
         "X.FDL:8: a picture button holds only bitmaps"},
        {head + "    box\n      at 0 0 1 1\n      colour 1 2 256\n    end\n" + tail,
         "X.FDL:8: blue 256 is out of range (0 to 255)"},
        {head + "    bitmap B\n      at 0 0 1 1\n    end\n" + tail,
         "X.FDL:6: the bitmap needs a 'picture' block"},
        {head +
             "    bitmap B\n      at 0 0 1 1\n      picture\n        \"2 1 1 1\"\n        \". c "
             "#000000\"\n"
             "        \"...\"\n      end\n    end\n" +
             tail,
         "X.FDL:11: picture row 1 has 3 characters, expected 2"},
        {head +
             "    bitmap B\n      at 0 0 1 1\n      picture\n        \"1 1 17 1\"\n      end\n    "
             "end\n" +
             tail,
         "X.FDL:9: a picture has 1 to 16 colours"},
        {head +
             "    bitmap B\n      at 0 0 1 1\n      picture\n        \"2 1 1 1\"\n        \". c "
             "#000000\"\n"
             "        \".x\"\n      end\n    end\n" +
             tail,
         "X.FDL:11: picture row 1 uses the undefined pixel code 'x'"},
        {head +
             "    bitmap B\n      at 0 0 1 1\n      picture\n        \"1 1 1 1\"\n        \". c "
             "red\"\n"
             "        \".\"\n      end\n    end\n" +
             tail,
         "X.FDL:10: expected a colour line"},
        {head + tail + "page\n", "X.FDL:8: nothing may follow the form's 'end'"},
        {head + "    field F\n      at 0 0 1 1\n      type text 0\n    end\n" + tail,
         "X.FDL:8: text length 0 is out of range (1 to 255)"},
        {head + "    field F\n      at 0 0 1 1\n      font \"Arial\" 10 heavy\n    end\n" + tail,
         "X.FDL:8: expected bold, italic or underline N in the font, found word 'heavy'"},
        {head + "    box\n      at 0 0 1 1 # no\n    end\n" + tail,
         "X.FDL:7: '#' starts a comment only at the beginning of a line"},
        {head + "    box\n      at 0 0 1 1\n      page\n" + tail,
         "X.FDL:8: a page can only stand directly in the form"},
        {"fdl 1\nform T\n  window 0 0 10 10\n  focus Nobody\n  page\n    at 0 0 1 1\n  end\nend\n",
         "X.FDL:4: 'focus' names 'Nobody', which is not an object of the form"},
    };
    for (const Case& c : cases) {
        auto r = parseFdl(c.text, "X.FDL");
        // A text that parses ends the whole test here, while a wrong code or message below lets
        // the remaining cases run.
        ASSERT_FALSE(r.isOk()) << c.text;
        EXPECT_EQ(r.status().code(), ErrorCode::kSyntax);
        // Only the start is compared, so a message may go on with more detail. A message shorter
        // than expected is not cut and simply compares unequal.
        EXPECT_EQ(r.status().message().substr(0, c.expected.size()), c.expected)
            << "text:\n"
            << c.text << "\nmessage: " << r.status().message();
    }
}

TEST(FdlParser, DeepNestingIsRefusedNotOverflowed) {
    std::string text = "fdl 1\nform T\n  window 0 0 1 1\n  page\n    at 0 0 1 1\n";
    // Each box opens inside the one before and none is closed. The refusal has to come from the
    // depth itself: a parser that read on to the end of the text would have a missing 'end' to
    // report instead.
    for (int i = 0; i < 5000; ++i) text += "box\nat 0 0 1 1\n";
    auto r = parseFdl(text, "X.FDL");
    ASSERT_FALSE(r.isOk());
    // The words looked for include no line and no limit, so the limit can change as long as 5000
    // nested boxes exceed it.
    EXPECT_NE(r.status().message().find("nested too deeply"), std::string::npos)
        << r.status().message();
}

}  // namespace
}  // namespace merrivan::form
