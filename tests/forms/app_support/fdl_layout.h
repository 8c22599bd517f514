#pragma once
// Helpers for the layout tests of the application's form files: read and parse an FDL
// from the source tree, find objects by name, list the tab order, compare an embedded
// picture with the artwork it was made from (art/NAME.xpm), and check picture buttons and
// tool-bar icons.

#include <gtest/gtest.h>

#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "merrivan/form/fdl.h"

namespace merrivan::form::testing {

inline std::string readSourceFile(const std::string& relativePath) {
    std::ifstream in(std::string(MERRIVAN_SOURCE_DIR) + "/" + relativePath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Parses a form file of the source tree; fails the test with the parser's message.
inline FormDescription loadForm(const std::string& relativePath) {
    auto parsed = parseFdl(readSourceFile(relativePath), relativePath);
    EXPECT_TRUE(parsed.isOk()) << parsed.status().message();
    return parsed.isOk() ? parsed.value() : FormDescription{};
}

inline const ObjectDescription* findObject(const ObjectDescription& root, std::string_view name) {
    if (root.name == name)
        return &root;
    for (const auto& child : root.children)
        if (auto* found = findObject(child, name))
            return found;
    return nullptr;
}

inline void collectTabOrder(const ObjectDescription& root, std::vector<std::string>& out) {
    if (root.tabStop)
        out.push_back(root.name);
    for (const auto& child : root.children) collectTabOrder(child, out);
}

inline std::vector<std::string> tabOrder(const FormDescription& form) {
    std::vector<std::string> out;
    collectTabOrder(form.page, out);
    return out;
}

// The quoted strings of art/NAME.xpm, without the quotes: what an embedded picture holds.
inline std::vector<std::string> artLines(const std::string& name) {
    std::istringstream in(readSourceFile("art/" + name + ".xpm"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        auto first = line.find('"');
        auto last = line.rfind('"');
        if (first != std::string::npos && last > first)
            lines.push_back(line.substr(first + 1, last - first - 1));
    }
    return lines;
}

// A picture button: faces btnDown and btnUp at their offsets, each the named artwork. A button
// whose pressed face goes by another name (the report browser's Return: btnDn) passes it.
inline void expectPictureButton(const ObjectDescription& form, const std::string& name, Rect at,
                                const std::string& face, const std::string& downName = "btnDown") {
    SCOPED_TRACE(name);
    const ObjectDescription* button = findObject(form, name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->kind, ObjectKind::kPictureButton);
    EXPECT_EQ(button->at, at);
    ASSERT_EQ(button->children.size(), 2U);
    const ObjectDescription& down = button->children[0];
    const ObjectDescription& up = button->children[1];
    EXPECT_EQ(down.name, downName);
    EXPECT_EQ(up.name, "btnUp");
    EXPECT_EQ(down.at, (Rect{9, 9, 948, 585}));
    EXPECT_EQ(up.at, (Rect{15, 15, 975, 615}));
    ASSERT_TRUE(down.picture && up.picture);
    EXPECT_EQ(down.picture->lines, artLines("face_" + face + "_down"));
    EXPECT_EQ(up.picture->lines, artLines("face_" + face + "_up"));
    EXPECT_EQ(up.picture->width, 63);
    EXPECT_EQ(up.picture->height, 39);
}

// One icon push button of a tool bar: its name, its x on the page and the artwork of its picture.
struct ToolBarIcon {
    const char* name;
    int x;
    const char* icon;
};

// The page's push buttons, in object order, are exactly `expected`: each 405 twips square at
// y 90 and the given x, with a 20 x 20 picture of art/ICON.xpm.
inline void expectToolBarIcons(const ObjectDescription& page,
                               std::span<const ToolBarIcon> expected) {
    std::vector<const ObjectDescription*> buttons;
    for (const ObjectDescription& child : page.children)
        if (child.kind == ObjectKind::kButton)
            buttons.push_back(&child);
    ASSERT_EQ(buttons.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const ToolBarIcon& c = expected[i];
        SCOPED_TRACE(c.name);
        const ObjectDescription& b = *buttons[i];
        EXPECT_EQ(b.name, c.name);
        EXPECT_EQ(b.at, (Rect{c.x, 90, 405, 405}));
        ASSERT_TRUE(b.picture.has_value());
        EXPECT_EQ(b.picture->width, 20);
        EXPECT_EQ(b.picture->height, 20);
        EXPECT_EQ(b.picture->lines, artLines(c.icon));
    }
}

}  // namespace merrivan::form::testing
