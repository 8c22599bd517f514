// Checks the shipped help file: the topics the program opens exist, ids are unique,
// every topic has a title and a body, and every link leads to a topic of the file.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "merrivan/desktop/help_file.h"

namespace {

using merrivan::desktop::HelpFile;
using merrivan::desktop::HelpTopic;

// The file is read with the desktop's own parser, so it is checked as the program reads it.
TEST(HelpFile, HoldsEveryTopicTheProgramOpens) {
    const merrivan::Result<HelpFile> file = HelpFile::load(MERRIVAN_HELP_FILE);
    ASSERT_TRUE(file) << file.status().message();
    for (const char* id : {"contents", "1", "2", "3", "4", "5"}) {
        SCOPED_TRACE(id);
        const HelpTopic* topic = file->find(id);
        ASSERT_NE(topic, nullptr);
        EXPECT_NE(topic->title, topic->id) << "the @topic line gives no title";
        EXPECT_NE(topic->body.find("<h1>"), std::string::npos);
    }
}

// What Esc does is told where the main form is, with the words the status line then shows.
TEST(HelpFile, TheContentsTellWhatEscUndoes) {
    const merrivan::Result<HelpFile> file = HelpFile::load(MERRIVAN_HELP_FILE);
    ASSERT_TRUE(file) << file.status().message();
    const std::string& body = file->contents().body;
    EXPECT_NE(body.find("<b>Esc</b>"), std::string::npos);
    EXPECT_NE(body.find("Changes to this record undone."), std::string::npos);
}

// A new user finds the tour and the page on backups and the command line from the contents, and
// the table of the data directory's files names everything that piles up there.
TEST(HelpFile, TheContentsLeadToFirstStepsAndBackupsAndTheDataFilesAreAllNamed) {
    const merrivan::Result<HelpFile> file = HelpFile::load(MERRIVAN_HELP_FILE);
    ASSERT_TRUE(file) << file.status().message();
    const std::string& contents = file->contents().body;
    for (const char* id : {"10", "11"}) {
        EXPECT_NE(contents.find(std::string("href=\"#") + id + "\""), std::string::npos) << id;
    }
    const HelpTopic* firstSteps = file->find("10");
    ASSERT_NE(firstSteps, nullptr);
    EXPECT_EQ(firstSteps->title, "First steps");
    // The browser's way back is its Return button: the Return key does nothing there.
    EXPECT_NE(firstSteps->body.find("<b>Return</b> button"), std::string::npos);
    const HelpTopic* backups = file->find("11");
    ASSERT_NE(backups, nullptr);
    EXPECT_EQ(backups->title, "Backups and the command line");
    for (const char* told : {"merrivan restore backups/", "merrivan --help", "before-restore"}) {
        EXPECT_NE(backups->body.find(told), std::string::npos) << told;
    }
    const HelpTopic* support = file->find("5");
    ASSERT_NE(support, nullptr);
    for (const char* name :
         {"<td>MERRIVAN.DB</td>", "<td>backups/</td>", "-<i>HHMMSS</i>.pdf</td>"}) {
        EXPECT_NE(support->body.find(name), std::string::npos) << name;
    }
}

TEST(HelpFile, EveryLinkLeadsToATopic) {
    const merrivan::Result<HelpFile> file = HelpFile::load(MERRIVAN_HELP_FILE);
    ASSERT_TRUE(file) << file.status().message();
    const std::regex link(R"(href="#([^"]*)\")");
    int links = 0;
    for (const HelpTopic& topic : file->topics()) {
        for (std::sregex_iterator it(topic.body.begin(), topic.body.end(), link), end; it != end;
             ++it) {
            ++links;
            EXPECT_NE(file->find((*it)[1].str()), nullptr)
                << "topic " << topic.id << " links to " << (*it)[1];
        }
    }
    EXPECT_GT(links, 5);
}

}  // namespace
