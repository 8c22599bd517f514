#pragma once
// A running application on the scripted desktop: a fresh working directory for the tables, an
// application directory holding every form file of forms/, every form module registered as the
// program registers them (registerApplicationForms), and helpers to fill MERRIVAN.DB and read
// tables back. A fixture that needs another desktop (one that really prints) overrides
// makeDesktop().
//
// Every pushButton of the forms is also recorded (pressed()), so a test can tell which button a
// key or a menu item pressed, even for buttons whose commands other modules supply.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "merrivan/db/cursor.h"
#include "merrivan/db/session.h"
#include "merrivan/form/event.h"
#include "merrivan/form/runtime.h"
#include "merrivan/form/scripted_desktop.h"
#include "merrivan/forms/application_forms.h"
#include "merrivan/tables/tables.h"
#include "merrivan/testing/open_cursor.h"
#include "merrivan/testing/temp_dir.h"

namespace merrivan::forms::testing {

namespace fs = std::filesystem;

inline db::TableDef contactDef() {
    return tables::contactTable();
}

class AppFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        tempDir_.emplace("merrivan-app");
        root_ = tempDir_->path();
        fs::create_directories(root_ / "work");
        fs::create_directories(root_ / "priv");
        fs::create_directories(root_ / "app");
        moduleNames_.clear();
        for (const auto& dir : fs::directory_iterator(fs::path(MERRIVAN_SOURCE_DIR) / "forms")) {
            if (!dir.is_directory())
                continue;
            for (const auto& file : fs::directory_iterator(dir.path())) {
                if (file.path().extension() != ".FDL")
                    continue;
                fs::copy_file(file.path(), root_ / "app" / file.path().filename());
                moduleNames_.push_back(file.path().stem().string());
            }
        }
        modules_ = std::make_unique<form::ModuleRegistry>();
        pressed_.clear();
        auto opened = db::Session::open({root_ / "work", root_ / "priv"});
        ASSERT_TRUE(opened.isOk()) << opened.status().message();
        session_ = std::make_unique<db::Session>(std::move(opened.value()));
        desk_ = makeDesktop();
    }

    void TearDown() override {
        runtime_.reset();
        desk_.reset();
        session_.reset();
        tempDir_.reset();
    }

    // Registers the modules (and the recorder of button presses), then builds the runtime.
    form::Runtime& runtime() {
        if (!runtime_) {
            registerApplicationForms(*modules_);
            for (const std::string& module : moduleNames_) recordPresses(module);
            runtime_ = std::make_unique<form::Runtime>(*desk_, *session_, *modules_, root_ / "app");
        }
        return *runtime_;
    }

    virtual std::unique_ptr<form::ScriptedDesktop> makeDesktop() {
        return std::make_unique<form::ScriptedDesktop>();
    }

    form::FormHandle open(const std::string& name) {
        auto f = runtime().openForm(name);
        EXPECT_TRUE(f.isOk()) << f.status().message();
        return f.isOk() ? f.value() : nullptr;
    }

    db::Session& session() { return *session_; }
    // The registry the runtime opens forms from: a test may add a module of its own.
    form::ModuleRegistry& modules() { return *modules_; }
    fs::path workDir() const { return root_ / "work"; }
    fs::path appDir() const { return root_ / "app"; }
    const std::vector<std::string>& pressed() const { return pressed_; }
    void clearPressed() { pressed_.clear(); }

    // MERRIVAN.DB with `n` records whose Company Names "Company 01", "Company 02", … sort in
    // the order they are numbered.
    void createContacts(int n) {
        ASSERT_TRUE(session().create("MERRIVAN.DB", contactDef()).isOk());
        db::Cursor c = merrivan::testing::openCursor(session(), "MERRIVAN.DB");
        ASSERT_TRUE(c.edit().isOk());
        for (int i = 1; i <= n; ++i) {
            ASSERT_TRUE(c.insertRecord().isOk());
            ASSERT_TRUE(c.setValue("Company Name", companyName(i)).isOk());
            ASSERT_TRUE(c.post().isOk());
        }
        ASSERT_TRUE(std::move(c).close().isOk());
    }

    static std::string companyName(int i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "Company %02d", i);
        return buf;
    }

    // The text of `field` in every record of `table`, in table order.
    std::vector<std::string> column(const std::string& table, const std::string& field) {
        std::vector<std::string> out;
        auto opened = session().open(table);
        if (!opened.isOk())
            return out;
        db::Cursor& c = opened.value();
        for (std::int64_t i = 1; i <= c.recordCount(); ++i) {
            if (!c.moveTo(i).isOk())
                break;
            auto t = c.text(field);
            out.push_back(t.isOk() ? t.value() : "<" + t.status().message() + ">");
        }
        return out;  // it only read: the cursor closes with nothing to write
    }

    form::ScriptedDesktop& desk() { return *desk_; }

    // Starts again from nothing: new directories, tables, desktop and runtime (for a test that
    // runs a table of cases, each from a fresh start).
    void restart() {
        TearDown();
        SetUp();
    }

  private:
    void recordPresses(const std::string& module) {
        form::FormModule& m = modules_->add(module);
        m.onForm(form::EventKind::kPushButton, [this](form::Event& e) {
            if (e.isPreFilter() && e.target() != nullptr)
                pressed_.push_back(e.target()->name());
        });
    }

    std::vector<std::string> moduleNames_;  // one per form file, as its module is named
    std::optional<merrivan::testing::TempDir> tempDir_;  // a fresh one for every SetUp
    fs::path root_;
    std::unique_ptr<db::Session> session_;
    std::unique_ptr<form::ScriptedDesktop> desk_;
    std::unique_ptr<form::ModuleRegistry> modules_;
    std::unique_ptr<form::Runtime> runtime_;
    std::vector<std::string> pressed_;
};

}  // namespace merrivan::forms::testing
