#pragma once
// A data directory of one test with contacts put in through the table engine, and a way to run
// `merrivan COMMAND ...` in process with a fixed today and captured output.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "merrivan/cli/command_line.h"
#include "merrivan/cli/data_directory.h"
#include "merrivan/db/cursor.h"
#include "merrivan/tables/tables.h"
#include "merrivan/testing/temp_dir.h"

namespace merrivan::cli::testing {

using Fields = std::map<std::string, std::string>;  // field name → typed text

struct CommandRun {
    int status = -1;
    std::string out;
    std::string err;
};

class DataDir {
  public:
    DataDir() : dir_("merrivan-cli"), stamps_("merrivan-cli-stamps") {}
    const std::filesystem::path& path() const { return dir_.path(); }
    // The commands' check stamps (CommandIo::checkStamps): a folder of this test's own.
    const std::filesystem::path& stampFolder() const { return stamps_.path(); }

    // Adds contacts (creating MERRIVAN.DB when missing); each value as typed on the form.
    void add(const std::vector<Fields>& contacts) {
        Result<DataSession> data = DataSession::open(path());
        ASSERT_TRUE(data) << data.status().message();
        ASSERT_TRUE(tables::createContactTableIfMissing(data->session()));
        Result<db::Cursor> cursor = data->session().open(tables::kContactTableName);
        ASSERT_TRUE(cursor) << cursor.status().message();
        ASSERT_TRUE(cursor->edit());
        for (const Fields& contact : contacts) {
            ASSERT_TRUE(cursor->insertRecord());
            for (const auto& [name, text] : contact) {
                Status set = cursor->setText(name, text);
                ASSERT_TRUE(set) << set.message();
            }
            Status posted = cursor->post();
            ASSERT_TRUE(posted) << posted.message();
        }
        ASSERT_TRUE(std::move(cursor.value()).close());
    }

    // Types `text` into `field` of the first contact whose Company Name is `company`.
    void setText(const std::string& company, const std::string& field, const std::string& text) {
        Result<DataSession> data = DataSession::open(path());
        ASSERT_TRUE(data) << data.status().message();
        Result<db::Cursor> cursor = data->session().open(tables::kContactTableName);
        ASSERT_TRUE(cursor) << cursor.status().message();
        Result<bool> found = cursor->locateFirst("Company Name", company);
        ASSERT_TRUE(found && found.value()) << company;
        ASSERT_TRUE(cursor->edit());
        Status set = cursor->setText(field, text);
        ASSERT_TRUE(set) << set.message();
        ASSERT_TRUE(cursor->post());
        ASSERT_TRUE(std::move(cursor.value()).close());
    }

    std::vector<ContactRow> contacts() const {
        Result<DataSession> data = DataSession::open(path());
        EXPECT_TRUE(data);
        Result<std::vector<ContactRow>> rows = readContacts(data->session());
        EXPECT_TRUE(rows) << rows.status().message();
        return rows ? rows.value() : std::vector<ContactRow>{};
    }

    // Runs `merrivan ARGS` with the data directory as the current directory.
    CommandRun run(const std::vector<std::string>& args, db::Date today = db::Date(2026, 3, 10),
                   std::time_t now = 1773100800) const {
        return runWithInput(args, "", today, now);
    }
    // The same, with `input` as what "-" reads.
    CommandRun runWithInput(const std::vector<std::string>& args, const std::string& input,
                            db::Date today = db::Date(2026, 3, 10),
                            std::time_t now = 1773100800) const {
        std::ostringstream out;
        std::ostringstream err;
        std::istringstream in(input);
        CommandIo io{out, err, path(), [today] { return today; }, [now] { return now; }};
        io.in = &in;
        io.checkStamps = stampFolder();
        CommandRun result;
        result.status = runCommandLine(args, io);
        result.out = out.str();
        result.err = err.str();
        return result;
    }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path() / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    merrivan::testing::TempDir dir_;
    merrivan::testing::TempDir stamps_;
};

}  // namespace merrivan::cli::testing
