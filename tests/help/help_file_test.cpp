// Checks the shipped help file: the topics the program opens exist, ids are unique,
// every topic has a title and a body, and every link leads to a topic of the file.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

struct Topic {
  std::string title;
  std::string body;
};

std::map<std::string, Topic> readTopics(const std::string& path, std::string& error) {
  std::ifstream in(path);
  std::map<std::string, Topic> topics;
  if (!in) {
    error = "cannot open " + path;
    return topics;
  }
  std::string line;
  Topic* current = nullptr;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (line.rfind("@#", 0) == 0) continue;
    if (line.rfind("@topic ", 0) == 0) {
      std::istringstream words(line.substr(7));
      std::string id;
      words >> id;
      std::string title;
      std::getline(words >> std::ws, title);
      if (topics.count(id) != 0) error += "line " + std::to_string(lineNumber) + ": duplicate id " + id + "\n";
      current = &topics[id];
      current->title = title;
      continue;
    }
    if (current == nullptr) {
      if (!line.empty()) error += "line " + std::to_string(lineNumber) + ": text before the first topic\n";
      continue;
    }
    current->body += line + "\n";
  }
  return topics;
}

TEST(HelpFile, HoldsEveryTopicTheProgramOpens) {
  std::string error;
  const auto topics = readTopics(MERRIVAN_HELP_FILE, error);
  ASSERT_EQ(error, "");
  for (const char* id : {"contents", "1", "2", "3", "4", "5"}) {
    SCOPED_TRACE(id);
    ASSERT_EQ(topics.count(id), 1U);
    EXPECT_NE(topics.at(id).title, "");
    EXPECT_NE(topics.at(id).body.find("<h1>"), std::string::npos);
  }
}

TEST(HelpFile, EveryLinkLeadsToATopic) {
  std::string error;
  const auto topics = readTopics(MERRIVAN_HELP_FILE, error);
  ASSERT_EQ(error, "");
  const std::regex link(R"(href="#([^"]*)\")");
  int links = 0;
  for (const auto& [id, topic] : topics) {
    for (std::sregex_iterator it(topic.body.begin(), topic.body.end(), link), end; it != end; ++it) {
      ++links;
      EXPECT_EQ(topics.count((*it)[1]), 1U) << "topic " << id << " links to " << (*it)[1];
    }
  }
  EXPECT_GT(links, 5);
}

}  // namespace
