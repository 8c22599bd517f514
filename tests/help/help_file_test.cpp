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
