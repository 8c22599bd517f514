/*
 * Pins down how help text is parsed and how the viewer shows it. One sample text serves
 * throughout: the parser test reads it straight from memory, while the viewer tests write it into
 * temporary directories that they hand to the viewer as its search list. From there the viewer
 * tests go from a file name to a topic and check the window title, the current topic and the Back
 * button, which together reveal the history the viewer keeps. The window exists only after a first
 * successful show, so that call is asserted before the window is used.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QWidget>

#include "merrivan/desktop/help_file.h"
#include "merrivan/desktop/help_viewer.h"
#include "merrivan/testing/temp_dir.h"

namespace merrivan::desktop {
namespace {

using merrivan::testing::TempDir;

// The "@#" line stands before the first @topic and is still accepted, unlike plain text there.
// Topic 3 links to a topic 9 that is left out on purpose, for the dead-link check.
const char* kHelp = R"(@# Merrivan help
@topic contents Merrivan Help
<h1>Merrivan Help</h1>
<p>See <a href="#3">searching</a>.</p>
@topic 3 Searching for a record
<h1>Searching</h1>
<p>Back to <a href="#contents">the contents</a>, or <a href="#9">nowhere</a>.</p>
)";

// Finds the button by its caption, mnemonic included, and gives null when none matches. Call it
// after a successful show: viewer.window() is null until then.
QPushButton* backButton(const HelpViewer& viewer) {
    for (QPushButton* b : viewer.window()->findChildren<QPushButton*>()) {
        if (b->text() == "&Back") {
            return b;
        }
    }
    return nullptr;
}

TEST(HelpFile, ReadsTopicsAndRefusesMalformedFiles) {
    Result<HelpFile> file = HelpFile::parse(kHelp, "MERRIVAN.HLP");
    ASSERT_TRUE(file) << file.status().message();
    ASSERT_EQ(file->topics().size(), 2u);
    EXPECT_EQ(file->contents().title, "Merrivan Help");
    ASSERT_NE(file->find("3"), nullptr);
    EXPECT_EQ(file->find("3")->title, "Searching for a record");
    EXPECT_NE(file->find("3")->body.find("<h1>Searching</h1>"), std::string::npos);
    EXPECT_EQ(file->find("4"), nullptr);

    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"@topic 1 One\nx\n", "MERRIVAN.HLP has no contents topic."},
        {"hello\n@topic contents C\n", "MERRIVAN.HLP, line 1: text before the first @topic line."},
        {"@topic contents C\n@topic\n",
         "MERRIVAN.HLP, line 2: a topic needs an id: \"contents\" or a "
         "context number."},
        {"@topic contents C\n@topic search S\n",
         "MERRIVAN.HLP, line 2: the topic id \"search\" is neither \"contents\" nor a context "
         "number."},
        {"@topic contents C\n@topic 2 A\n@topic 2 B\n",
         "MERRIVAN.HLP, line 3: the topic \"2\" is given twice."},
    };
    for (const Case& c : cases) {
        Result<HelpFile> r = HelpFile::parse(c.text, "MERRIVAN.HLP");
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.status().message(), c.message);
    }
}

TEST(HelpViewer, OpensAtContentsOrContextAndFollowsLinks) {
    TempDir work;
    TempDir dist;
    dist.write("MERRIVAN.HLP", kHelp);
    HelpViewer viewer({work.path(), dist.path()});

    ASSERT_TRUE(viewer.showContext("merrivan.hlp", 3));  // the handlers' spelling
    ASSERT_NE(viewer.window(), nullptr);
    EXPECT_TRUE(viewer.window()->isVisible());
    EXPECT_EQ(viewer.currentTopic(), "3");
    EXPECT_EQ(viewer.window()->windowTitle(), "Merrivan Help - Searching for a record");
    EXPECT_TRUE(viewer.browser()->toPlainText().contains("Searching"));
    // The focus is on the text, so Page Down and the arrows act on it at once.
    EXPECT_EQ(viewer.window()->focusWidget(), viewer.browser());

    emit viewer.browser()->anchorClicked(QUrl("#contents"));
    EXPECT_EQ(viewer.currentTopic(), "contents");
    // The dead link must leave no trace in the history either: the visits are 3, then contents, so
    // a single Back below has to land on 3.
    emit viewer.browser()->anchorClicked(QUrl("#9"));  // a link to a topic not in the file
    EXPECT_EQ(viewer.currentTopic(), "contents");
    QPushButton* back = backButton(viewer);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(viewer.currentTopic(), "3");
    EXPECT_TRUE(back->isEnabled());  // opened at a numbered topic: Back leads to the contents
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(viewer.currentTopic(), "contents");
    EXPECT_FALSE(back->isEnabled());

    // The working directory's copy comes first.
    work.write("Merrivan.hlp", "@topic contents Local Help\n<p>local</p>\n");
    ASSERT_TRUE(viewer.showContents("MERRIVAN.HLP"));
    EXPECT_EQ(viewer.window()->windowTitle(), "Merrivan Help - Local Help");
}

TEST(HelpViewer, TitleOnceBackAfterEveryJumpEscClosesOverTheProgramsWindow) {
    TempDir dist;
    // The sample text ends with a newline, so the appended @topic starts a line of its own.
    dist.write("MERRIVAN.HLP",
               std::string(kHelp) + "@topic 5 Support information\n<h1>Support</h1>\n");
    QWidget program;
    program.setGeometry(300, 200, 640, 480);
    program.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&program));
    HelpViewer viewer({dist.path()});
    viewer.setAnchor(&program);

    ASSERT_TRUE(viewer.showContents("MERRIVAN.HLP"));
    EXPECT_EQ(viewer.window()->windowTitle(), "Merrivan Help");
    EXPECT_FALSE(backButton(viewer)->isEnabled());
    const QPoint centre = viewer.window()->geometry().center();
    // manhattanLength() adds the distances across and down: 10 and 20 pixels together just pass.
    EXPECT_LE((centre - program.geometry().center()).manhattanLength(), 30);

    // The program jumps to Support Info while the window is up: Back returns to the contents.
    ASSERT_TRUE(viewer.showContext("MERRIVAN.HLP", 5));
    EXPECT_EQ(viewer.window()->windowTitle(), "Merrivan Help - Support information");
    ASSERT_TRUE(backButton(viewer)->isEnabled());
    QTest::mouseClick(backButton(viewer), Qt::LeftButton);
    EXPECT_EQ(viewer.currentTopic(), "contents");

    // The window is hidden, not destroyed, so window() may still be asked about its visibility.
    QTest::keyClick(viewer.browser(), Qt::Key_Escape);
    EXPECT_FALSE(viewer.window()->isVisible());

    // Opened again (closed before): at Support Info, Back still leads to the contents.
    ASSERT_TRUE(viewer.showContext("MERRIVAN.HLP", 5));
    EXPECT_TRUE(viewer.window()->isVisible());
    EXPECT_TRUE(backButton(viewer)->isEnabled());
}

TEST(HelpViewer, MissingFileOrTopicIsAClearErrorAndNoWindow) {
    TempDir work;
    HelpViewer viewer({work.path()});
    Status missing = viewer.showContents("merrivan.hlp");
    EXPECT_EQ(missing.code(), ErrorCode::kNotFound);
    EXPECT_EQ(missing.message(),
              "The help file merrivan.hlp was not found (looked in " + work.path().string() + ").");
    EXPECT_EQ(viewer.window(), nullptr);

    work.write("MERRIVAN.HLP", kHelp);
    // The message names the file as it is spelled on disk, whereas the not-found message above
    // repeats the name that was asked for.
    Status noTopic = viewer.showContext("merrivan.hlp", 5);
    EXPECT_EQ(noTopic.message(), "The help file MERRIVAN.HLP has no topic for context number 5.");
    EXPECT_EQ(viewer.window(), nullptr);

    // Topic 1 is there, yet the file as a whole is refused, because parsing comes before the topic
    // is looked up.
    work.write("MERRIVAN.HLP", "@topic 1 Only\n");
    EXPECT_EQ(viewer.showContext("merrivan.hlp", 1).message(),
              "MERRIVAN.HLP has no contents topic.");
}

}  // namespace
}  // namespace merrivan::desktop
