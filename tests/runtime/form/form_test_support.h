/*
 * Builds the common ground of the form tests: a scratch directory, a database session on it, and a
 * runtime that joins the session to a scripted desktop and a module registry, all new for each
 * test. Tests then make tables, register modules and open forms.
 */
#pragma once
// A runtime on the scripted desktop over a fresh directory: the FDL fixtures are the application
// directory, tables live in a scratch working directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "merrivan/db/cursor.h"
#include "merrivan/db/session.h"
#include "merrivan/form/runtime.h"
#include "merrivan/form/scripted_desktop.h"
#include "merrivan/testing/temp_dir.h"

namespace merrivan::form::testing {

class FormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_ / "work");
        std::filesystem::create_directories(dir_ / "priv");
        auto s = db::Session::open(db::SessionPaths{dir_ / "work", dir_ / "priv"});
        ASSERT_TRUE(s.isOk()) << s.status().message();
        session_.emplace(std::move(s).value());
        runtime_ = std::make_unique<Runtime>(desk_, *session_, modules_, MERRIVAN_FORM_FIXTURES);
    }
    void TearDown() override {
        // The runtime goes first because a form still open writes its typing as the runtime goes,
        // which needs a live session. A test may already have reset either one; doing it again is
        // harmless.
        runtime_.reset();
        session_.reset();
    }

    FormHandle open(std::string_view name) {
        auto r = runtime_->openForm(name);
        // EXPECT_ because ASSERT_ cannot be used in a function that returns a value; callers check
        // the handle for null themselves.
        EXPECT_TRUE(r.isOk()) << r.status().message();
        return r.isOk() ? r.value() : nullptr;
    }

    // Creates a table from (name, type) pairs and fills it with rows of texts.
    void makeTable(const std::string& name,
                   const std::vector<std::pair<std::string, std::string>>& fields, int keyFields,
                   const std::vector<std::vector<std::string>>& rows) {
        auto def = db::makeTableDef(fields, keyFields);
        ASSERT_TRUE(def.isOk()) << def.status().message();
        ASSERT_TRUE(session_->create(name, def.value()).isOk());
        auto c = session_->open(name);
        ASSERT_TRUE(c.isOk()) << c.status().message();
        ASSERT_TRUE(c->edit().isOk());
        for (const auto& row : rows) {
            ASSERT_TRUE(c->insertRecord().isOk());
            // A row may be shorter than fields, which leaves the rest unset, but not longer, since
            // i indexes both.
            for (size_t i = 0; i < row.size(); ++i)
                ASSERT_TRUE(c->setText(fields[i].first, row[i]).isOk());
            auto posted = c->post();
            ASSERT_TRUE(posted.isOk()) << posted.message();
        }
        // Closing consumes the cursor, so c is not to be used after this.
        ASSERT_TRUE(std::move(c.value()).close().isOk());
    }

    merrivan::testing::TempDir tempDir_{"merrivan-form-test"};
    // Must stay declared after tempDir_, as members are initialised in order of declaration.
    const std::filesystem::path dir_ = tempDir_.path();
    ScriptedDesktop desk_;
    ModuleRegistry modules_;
    std::optional<db::Session> session_;
    std::unique_ptr<Runtime> runtime_;
};

}  // namespace merrivan::form::testing
