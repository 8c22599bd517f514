#pragma once
// A session on two temp directories (:WORK: and :PRIV:) and helpers to fill small tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "merrivan/db/cursor.h"
#include "merrivan/db/session.h"
#include "merrivan/testing/temp_dir.h"

namespace merrivan::testing {

// A file's bytes as they stand (tests compare files that must be left untouched).
inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

class DbTest : public ::testing::Test {
  protected:
    DbTest() {
        std::filesystem::create_directory(work_ / "work");
        std::filesystem::create_directory(work_ / "priv");
        auto s = db::Session::open({work_ / "work", work_ / "priv"});
        EXPECT_TRUE(s) << s.status().message();
        session_.emplace(std::move(s.value()));
    }

    db::Session& session() { return *session_; }
    // A fresh session on the same directories (what the next start of the program sees).
    void reopenSession() {
        session_.reset();
        auto s = db::Session::open({work_ / "work", work_ / "priv"});
        ASSERT_TRUE(s) << s.status().message();
        session_.emplace(std::move(s.value()));
    }
    std::filesystem::path workPath(const std::string& name) { return work_ / "work" / name; }
    std::filesystem::path privPath(const std::string& name) { return work_ / "priv" / name; }

    // Creates `name` with (field, type) pairs and a key on the first `key` fields.
    void create(const std::string& name,
                const std::vector<std::pair<std::string, std::string>>& fields, int key = 0) {
        auto def = db::makeTableDef(fields, key);
        ASSERT_TRUE(def) << def.status().message();
        Status s = session().create(name, def.value());
        ASSERT_TRUE(s) << s.message();
    }

    // The cursor; a table that does not open fails the test (the exception names why).
    db::Cursor open(const std::string& name) {
        auto c = session().open(name);
        if (!c)
            throw std::runtime_error(name + " does not open: " + c.status().message());
        return std::move(c).value();
    }

    // Inserts one record per row: values as typed text, in field order.
    void insertRows(const std::string& name, const std::vector<std::vector<std::string>>& rows) {
        db::Cursor c = open(name);
        ASSERT_TRUE(c.edit());
        for (const auto& row : rows) {
            ASSERT_TRUE(c.insertAfterRecord());  // in table order, also in unkeyed tables
            for (std::size_t i = 0; i < row.size(); ++i) {
                Status s = c.setText(c.definition().fields[i].name, row[i]);
                ASSERT_TRUE(s) << s.message();
            }
            Status s = c.post();
            ASSERT_TRUE(s) << s.message();
        }
        ASSERT_TRUE(std::move(c).close());
    }

    // The text of one field of every record, in table order, joined by "|".
    std::string column(const std::string& name, const std::string& field) {
        db::Cursor c = open(name);
        std::string out;
        if (c.isEmpty()) {
            return out;
        }
        EXPECT_TRUE(c.first());
        bool firstOne = true;
        do {
            out += (firstOne ? "" : "|") + c.text(field).value();
            firstOne = false;
        } while (c.next());
        return out;
    }

  private:
    TempDir work_;
    std::optional<db::Session> session_;
};

}  // namespace merrivan::testing
