// The program's own forms on the Qt desktop, driven by Qt input as a person would: Enter on the
// startup form, typing on the main form, the about box and its wait, Exit.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <filesystem>
#include <memory>

#include "merrivan/db/cursor.h"
#include "merrivan/db/session.h"
#include "merrivan/desktop/product_files.h"
#include "merrivan/desktop/qt_desktop.h"
#include "merrivan/form/form.h"
#include "merrivan/form/runtime.h"
#include "merrivan/forms/application_forms.h"
#include "merrivan/testing/temp_dir.h"

namespace merrivan {
namespace {

std::vector<std::string> menuTitles(desktop::MainWindow& window) {
    std::vector<std::string> titles;
    for (QAction* a : window.menuBar()->actions()) {
        titles.push_back(a->text().toStdString());
    }
    return titles;
}

class ProgramSession : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(data_ / "priv");
        Result<db::Session> s = db::Session::open({data_, data_ / "priv"});
        ASSERT_TRUE(s) << s.status().message();
        session_ = std::make_unique<db::Session>(std::move(s.value()));
        forms::registerApplicationForms(modules_);
        desktop::QtDesktopOptions options;
        options.productDirs = {MERRIVAN_DIST_DIR};
        options.pdfDirectory = data_;
        options.session = session_.get();
        options.boxesToStandardError = true;
        desktop_ = std::make_unique<desktop::QtDesktop>(options);
        runtime_ =
            std::make_unique<form::Runtime>(*desktop_, *session_, modules_, MERRIVAN_DIST_DIR);
    }
    void TearDown() override {
        runtime_.reset();
        desktop_.reset();
        session_.reset();
    }

    form::Form& active() { return *runtime_->activeForm(); }
    desktop::ObjectWidget& widget(const std::string& name) {
        return *desktop_->viewOf(active())->find(name);
    }
    void click(desktop::ObjectWidget& w) {
        QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(10, 10));
    }

    merrivan::testing::TempDir dataDir_{"merrivan-session"};
    const std::filesystem::path data_ = dataDir_.path();
    std::unique_ptr<db::Session> session_;
    form::ModuleRegistry modules_;
    std::unique_ptr<desktop::QtDesktop> desktop_;
    std::unique_ptr<form::Runtime> runtime_;
};

TEST_F(ProgramSession, StartTypeARecordVisitTheAboutBoxAndExit) {
    ASSERT_TRUE(runtime_->openForm("MERRIVAN"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&desktop_->mainWindow()));
    EXPECT_FALSE(desktop_->mainWindow().hostToolBar()->isVisible());

    // Enter on the startup form opens the main form and closes the startup form.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(runtime_->openForms().size(), 1u);
    ASSERT_EQ(active().moduleName(), "MVMAIN");
    EXPECT_EQ(menuTitles(desktop_->mainWindow()),
              (std::vector<std::string>{"&File", "&Edit", "&Movement", "&Help"}));

    // Typing goes into the focused field, Company Name.
    QTest::keyClicks(QApplication::focusWidget(), "Acme Widgets");
    EXPECT_EQ(active().object("Company_Name")->value(), "Acme Widgets");
    EXPECT_EQ(widget("Company_Name").shownValue(), "Acme Widgets");

    // About: the main form waits while the box is up; Enter closes the box.
    bool boxSeen = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        form::Form* box = runtime_->activeForm();
        if (box == nullptr || box->moduleName() != "MVABOUT") {
            return;
        }
        poll.stop();
        boxSeen = true;
        EXPECT_TRUE(desktop_->viewOf(*runtime_->openForms().front())->page()->isHidden() ||
                    !desktop_->viewOf(*runtime_->openForms().front())->page()->isVisible());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                    : desktop_->viewOf(*box)->page(),
                        Qt::Key_Return);
    });
    poll.start();
    click(widget("btnAbout"));
    poll.stop();
    EXPECT_TRUE(boxSeen);
    ASSERT_EQ(active().moduleName(), "MVMAIN");
    EXPECT_EQ(menuTitles(desktop_->mainWindow()),
              (std::vector<std::string>{"&File", "&Edit", "&Movement", "&Help"}));

    // Exit writes the record and closes the main form: no form remains, the host is back.
    click(widget("btnExit"));
    EXPECT_TRUE(runtime_->openForms().empty());
    EXPECT_TRUE(desktop_->mainWindow().hostToolBar()->isVisible());
    Result<db::Cursor> c = session_->open("MERRIVAN.DB");
    ASSERT_TRUE(c) << c.status().message();
    EXPECT_EQ(c->recordCount(), 1);
    EXPECT_EQ(c->text("Company Name").value(), "Acme Widgets");
}

// Every field shows its widest value: a ten-character date in the narrow date fields, the
// search dialog's longest field name within the height of its list.
TEST_F(ProgramSession, DatesAndTheFieldsListFitTheirFields) {
    ASSERT_TRUE(runtime_->openForm("mvmain"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&desktop_->mainWindow()));
    for (const char* name : {"Input_Date", "Contact_Date", "Follow_Up_Date"}) {
        auto* edit = qobject_cast<QLineEdit*>(widget(name).inputWidget());
        ASSERT_NE(edit, nullptr) << name;
        const int needed = QFontMetrics(edit->font()).horizontalAdvance("12/22/2025");
        EXPECT_LE(needed + 4, edit->width()) << name;  // the edit line's own margins
        // Still a readable size: three quarters of the form's 13 pixels or more.
        EXPECT_GE(edit->font().pixelSize(), 10) << name;
    }
    QTimer::singleShot(0, [this] {
        auto* list = qobject_cast<QComboBox*>(widget("FieldName").inputWidget());
        ASSERT_NE(list, nullptr);
        EXPECT_LE(QFontMetrics(list->font()).height() + 2, list->height());
        desktop_->quit();
    });
    runtime_->activeForm()->pressButton("SearchBtn").isOk();
}

}  // namespace
}  // namespace merrivan
