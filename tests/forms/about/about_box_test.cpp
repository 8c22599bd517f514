// The about box on the scripted desktop, opened from the main form's About button: the blank
// menu and the hidden caller while it is up, Enter, the swallowed first click, and the main
// form's menu bar back afterwards.
#include "app_fixture.h"

#include "merrivan/form/keys.h"

namespace merrivan::forms {
namespace {

using testing::AppFixture;

class AboutBox : public AppFixture {
  protected:
    form::FormHandle main;
    std::optional<form::MenuBar> mainMenu;

    void openMain() {
        main = open("mvmain");
        ASSERT_TRUE(main);
        mainMenu = desk().currentMenuBar();
        ASSERT_TRUE(mainMenu.has_value());
    }

    form::Form* about() {
        for (const auto& f : runtime().openForms())
            if (f->moduleName() == "MVABOUT")
                return f.get();
        return nullptr;
    }

    void expectClosedAndMainBack() {
        EXPECT_EQ(about(), nullptr);
        EXPECT_EQ(desk().closedForms(), std::vector<std::string>{"MVABOUT"});
        EXPECT_FALSE(main->isHidden());
        EXPECT_FALSE(main->isWaiting());
        EXPECT_EQ(desk().currentMenuBar(), mainMenu);
        EXPECT_TRUE(desk().problems().empty());
    }
};

TEST_F(AboutBox, EnterClosesItAtOnce) {
    openMain();
    form::Menu blank;
    blank.addItem("");
    form::MenuBar blankBar;
    blankBar.addPopup("", blank);
    bool seenWhileUp = false;
    desk().then([&] {
        seenWhileUp = true;
        ASSERT_NE(about(), nullptr);
        EXPECT_FALSE(about()->title().has_value());
        EXPECT_EQ(desk().currentMenuBar(), blankBar);
        EXPECT_TRUE(main->isHidden());
        EXPECT_EQ(about()->vars().number("MOUSEOK"), 0);
    });
    desk().key(form::vk::kReturn);
    ASSERT_TRUE(main->pressButton("btnAbout").isOk());
    EXPECT_TRUE(seenWhileUp);
    expectClosedAndMainBack();
}

TEST_F(AboutBox, TheFirstClickOnOkIsSwallowed) {
    openMain();
    desk().click("btnOK");
    desk().then([&] {
        ASSERT_NE(about(), nullptr);
        EXPECT_EQ(about()->vars().number("MOUSEOK"), 1);
        EXPECT_TRUE(about()->object("btnOK.btnUp")->isVisible());  // the face never went down
    });
    desk().click("btnOK");
    clearPressed();
    desk().mouseEnter("btnAbout");  // queued after the box's steps: runs on the main form again
    ASSERT_TRUE(main->pressButton("btnAbout").isOk());
    EXPECT_EQ(pressed(), (std::vector<std::string>{"btnAbout", "btnOK"}));
    expectClosedAndMainBack();
    desk().runPending();
    EXPECT_EQ(desk().statusText(), "About Merrivan");
}

TEST_F(AboutBox, OkNamesWhereItLeads) {
    openMain();
    desk().mouseEnter("btnOK");
    desk().then([&] { EXPECT_EQ(desk().statusText(), "Return to Merrivan"); });
    desk().key(form::vk::kReturn);
    ASSERT_TRUE(main->pressButton("btnAbout").isOk());
    expectClosedAndMainBack();
}

}  // namespace
}  // namespace merrivan::forms
