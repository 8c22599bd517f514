// The startup form on the scripted desktop: its placeholder menu, OK by Enter and by mouse, a
// press dragged off OK, and a main form that cannot be opened.
#include "app_fixture.h"

#include "merrivan/form/keys.h"

namespace merrivan::forms {
namespace {

using testing::AppFixture;

class StartupForm : public AppFixture {};

TEST_F(StartupForm, ShowsOneBlankMenuEntryAndHidesTheHostToolBar) {
    auto f = open("MERRIVAN");
    ASSERT_TRUE(f);
    form::Menu blank;
    blank.addItem("");
    form::MenuBar expected;
    expected.addPopup("", blank);
    ASSERT_TRUE(desk().currentMenuBar().has_value());
    EXPECT_EQ(*desk().currentMenuBar(), expected);
    EXPECT_EQ(desk().hostToolBarChanges(), std::vector<bool>{false});
    EXPECT_EQ(f->title(), "Merrivan");
    EXPECT_FALSE(session().exists("MERRIVAN.DB"));  // the startup form touches no table
}

TEST_F(StartupForm, EnterOrAClickOnOkOpensTheMainFormAndCloses) {
    for (bool byMouse : {false, true}) {
        SCOPED_TRACE(byMouse ? "click" : "Enter");
        restart();
        ASSERT_TRUE(open("MERRIVAN"));
        if (byMouse) {
            desk().click("btnOK");
        } else {
            desk().key(form::vk::kReturn);
        }
        desk().runPending();
        EXPECT_EQ(pressed(), std::vector<std::string>{"btnOK"});
        EXPECT_EQ(desk().openedForms(), (std::vector<std::string>{"MERRIVAN", "MVMAIN"}));
        EXPECT_EQ(desk().closedForms(), std::vector<std::string>{"MERRIVAN"});
        ASSERT_EQ(runtime().openForms().size(), 1U);
        EXPECT_EQ(runtime().openForms()[0]->moduleName(), "MVMAIN");
        EXPECT_TRUE(session().exists("MERRIVAN.DB"));
        EXPECT_TRUE(desk().problems().empty());
    }
}

TEST_F(StartupForm, APressDraggedOffOkPressesNothing) {
    auto f = open("MERRIVAN");
    ASSERT_TRUE(f);
    desk().mouseEnter("btnOK").mouseDown("btnOK");
    desk().runPending();
    EXPECT_FALSE(f->object("btnOK.btnUp")->isVisible());  // the pressed face shows
    desk().mouseExit("btnOK", true).mouseUp("btnOK", false);
    desk().runPending();
    EXPECT_TRUE(f->object("btnOK.btnUp")->isVisible());
    EXPECT_TRUE(pressed().empty());
    EXPECT_EQ(desk().openedForms(), std::vector<std::string>{"MERRIVAN"});
    EXPECT_TRUE(f->isOpen());
    EXPECT_TRUE(desk().statusTexts().empty());  // OK names nothing on the status line
}

TEST_F(StartupForm, ClosesEvenWhenTheMainFormCannotOpen) {
    std::filesystem::remove(appDir() / "MVMAIN.FDL");
    auto f = open("MERRIVAN");
    ASSERT_TRUE(f);
    desk().key(form::vk::kReturn);
    desk().runPending();
    EXPECT_FALSE(f->isOpen());
    EXPECT_TRUE(runtime().openForms().empty());
    ASSERT_EQ(desk().boxes().size(), 1U);  // the runtime's own report of the failed open
    EXPECT_EQ(desk().boxes()[0].kind, form::ScriptedDesktop::BoxKind::kError);
}

}  // namespace
}  // namespace merrivan::forms
