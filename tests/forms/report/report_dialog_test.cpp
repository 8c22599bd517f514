// The report dialog on the scripted desktop: the codes it writes for the choices, the group
// rules, a fresh first record at every opening, the first-press guard, and the keys.
#include "app_fixture.h"

#include <functional>

#include "merrivan/form/keys.h"

namespace merrivan::forms {
namespace {

using testing::AppFixture;

class ReportDialog : public AppFixture {
  protected:
    // Opens the dialog, lets `steps` queue the user's input, waits for the answer and closes.
    double run(const std::function<void()>& steps) {
        auto dialog = open("sumupbox");
        if (!dialog)
            return -1;
        form_ = dialog;
        steps();
        auto answer = dialog->wait();
        EXPECT_TRUE(answer.isOk()) << answer.status().message();
        (void)dialog->close();
        EXPECT_TRUE(desk().problems().empty()) << desk().problems().front();
        return answer.isOk() ? answer.value().asNumber() : -1;
    }

    bool on(const char* button) const { return form_->object(button)->isOn(); }

    form::FormHandle form_;
};

TEST_F(ReportDialog, OkWritesTheCodesOfTheChoicesIntoTheFirstRecord) {
    struct Case {
        const char* what;
        std::vector<std::string> clicks;
        const char* start;
        const char* end;
        const char* which;
        const char* sortHow;
        const char* startStored;
        const char* endStored;
    };
    const Case cases[] = {
        {"the first choices", {}, "", "", "21", "1", "", ""},
        {"a follow-up choice wins",
         {"AddrButton", "NotContactedButton", "FollowedUpButton"},
         "",
         "",
         "3",
         "1",
         "",
         ""},
        {"... with a start date",
         {"AddrButton", "NotContactedButton", "FollowedUpButton"},
         "3/1/93",
         "",
         "8",
         "1",
         "3/1/1993",
         "3/1/1993"},
        {"phone/fax not followed up by date",
         {"PhNumButton", "NotFollowedUpButton", "ZipButton"},
         "3/1/93",
         "3/31/93",
         "20",
         "4",
         "3/1/1993",
         "3/31/1993"},
        {"all contacted, by contact date",
         {"ContactedButton", "ContactButton"},
         "",
         "",
         "22",
         "6",
         "",
         ""},
        {"an end date alone is no range",
         {"TypeofJobButton"},
         "",
         "4/1/93",
         "21",
         "2",
         "",
         "4/1/1993"},
        {"the last sort button", {"FollowUpButton"}, "", "", "21", "5", "", ""},
        {"phone sort, addresses not contacted",
         {"AddrButton", "NotContactedButton", "PhoneButton"},
         "",
         "",
         "4",
         "3",
         "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        const double answer = run([&] {
            for (const std::string& b : c.clicks) desk().click(b);
            if (*c.start)
                desk().focus("StartDate").type(c.start);
            if (*c.end)
                desk().focus("EndDate").type(c.end);
            desk().key(form::vk::kReturn);
        });
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(column("SUMUPBOX", "Which"), std::vector<std::string>{c.which});
        EXPECT_EQ(column("SUMUPBOX", "SortHow"), std::vector<std::string>{c.sortHow});
        EXPECT_EQ(column("SUMUPBOX", "StartDate"), std::vector<std::string>{c.startStored});
        EXPECT_EQ(column("SUMUPBOX", "EndDate"), std::vector<std::string>{c.endStored});
    }
}

TEST_F(ReportDialog, TheGroupsKeepOneRecordTypeOneSortOrderAndAtMostOneOfEachPair) {
    run([&] {
        desk().then([&] {
            EXPECT_TRUE(on("AllButton"));
            EXPECT_TRUE(on("CompanyButton"));
            EXPECT_FALSE(on("AddrButton") || on("PhNumButton") || on("ContactedButton"));
        });
        desk().click("AllButton").click("CompanyButton");  // already chosen: they stay chosen
        desk().then([&] { EXPECT_TRUE(on("AllButton") && on("CompanyButton")); });
        desk().click("PhNumButton").click("ZipButton");
        desk().then([&] {
            EXPECT_TRUE(on("PhNumButton") && !on("AllButton") && !on("AddrButton"));
            EXPECT_TRUE(on("ZipButton") && !on("CompanyButton"));
        });
        desk().click("ContactedButton").click("NotContactedButton").click("FollowedUpButton");
        desk().then([&] {
            EXPECT_TRUE(on("NotContactedButton") && !on("ContactedButton"));
            EXPECT_TRUE(on("FollowedUpButton"));
        });
        desk().click("FollowedUpButton");  // a chosen Variables button clears
        desk().then([&] { EXPECT_FALSE(on("FollowedUpButton") || on("NotFollowedUpButton")); });
        desk().key(form::vk::kEscape);
    });
}

TEST_F(ReportDialog, EveryChoiceIsReachedByTheKeyboard) {
    // Tab from All Information to Phone/Fax, Space; Tab to the start date; on to Zip Code; Space.
    const double answer = run([&] {
        desk().key(form::vk::kTab).key(form::vk::kTab).key(form::vk::kSpace, 0, " ");
        desk().key(form::vk::kTab).type("3/1/93");
        for (int i = 0; i < 5; ++i) desk().key(form::vk::kTab);  // EndDate, Company … Zip Code
        desk().key(form::vk::kSpace, 0, " ");
        desk().then([&] {
            EXPECT_TRUE(on("PhNumButton"));
            EXPECT_TRUE(on("ZipButton"));
        });
        desk().key(form::vk::kReturn);
    });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(column("SUMUPBOX", "Which"), std::vector<std::string>{"16"});
    EXPECT_EQ(column("SUMUPBOX", "SortHow"), std::vector<std::string>{"4"});
}

TEST_F(ReportDialog, EachOpeningAddsAFreshFirstRecordAndCancelWritesNothing) {
    EXPECT_EQ(run([&] { desk().click("ContactedButton").key(form::vk::kReturn); }), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(run([&] {
                      desk().then([&] {
                          EXPECT_TRUE(on("AllButton"));  // the choices start afresh
                          EXPECT_FALSE(on("ContactedButton"));
                      });
                      desk().click("AddrButton").key(form::vk::kEscape);
                  }),
                  0);
    }
    // Newest first: three cancelled openings, their records as the opening added them (blank),
    // in front of the one that was accepted.
    EXPECT_EQ(column("SUMUPBOX", "Which"), (std::vector<std::string>{"", "", "", "22"}));
}

TEST_F(ReportDialog, TheFirstMousePressOnOkOrCancelIsSwallowedUntilTheDialogIsArmed) {
    EXPECT_EQ(run([&] {
                  desk().click("btnCancel");  // swallowed: arms the guard
                  desk().then([&] {
                      EXPECT_EQ(form_->vars().number("MOUSEOK"), 1);
                      EXPECT_TRUE(form_->isOpen());
                  });
                  desk().click("btnOK");
              }),
              1);

    // While the guard is still down, the pointer on Help shows nothing and arms it.
    size_t texts = 0;
    EXPECT_EQ(run([&] {
                  desk().then([&] { texts = desk().statusTexts().size(); });
                  desk().mouseEnter("btnHelp");
                  desk().then([&] {
                      EXPECT_EQ(desk().statusTexts().size(), texts);
                      EXPECT_EQ(form_->vars().number("MOUSEOK"), 1);
                  });
                  desk().mouseEnter("btnHelp");
                  desk().then([&] { EXPECT_EQ(desk().statusText(), "Load Help system"); });
                  desk().mouseEnter("btnOK");
                  desk().then([&] { EXPECT_EQ(desk().statusText(), "Accept choices"); });
                  desk().mouseEnter("btnCancel");
                  desk().then([&] { EXPECT_EQ(desk().statusText(), "Cancel current action"); });
                  desk().click("btnCancel");
              }),
              0);

    // A click on a choice arms it too; so does the focus leaving All Information.
    EXPECT_EQ(run([&] { desk().click("AddrButton").click("btnOK"); }), 1);
    EXPECT_EQ(run([&] { desk().key(form::vk::kTab).click("btnCancel"); }), 0);
}

TEST_F(ReportDialog, EnterEscAndF1ActAtOnce) {
    EXPECT_EQ(run([&] { desk().key(form::vk::kReturn); }), 1);
    EXPECT_EQ(run([&] { desk().key(form::vk::kEscape); }), 0);
    EXPECT_EQ(run([&] {
                  desk().key(form::vk::kF1);
                  desk().then([&] {
                      ASSERT_EQ(desk().helpCalls().size(), 1u);
                      EXPECT_EQ(desk().helpCalls()[0].context, 2);
                      // The loading text, then, once the help shows, an empty status line.
                      ASSERT_GE(desk().statusTexts().size(), 2u);
                      EXPECT_EQ(desk().statusTexts().end()[-2],
                                "Loading help system, please wait...");
                      EXPECT_EQ(desk().statusText(), "");
                  });
                  desk().key(form::vk::kEscape);
              }),
              0);
}

TEST_F(ReportDialog, AnInvalidDateIsShownAndKeptAndTheDialogWaitsForIt) {
    EXPECT_EQ(run([&] {
                  desk().focus("StartDate").type("3/1").key(form::vk::kReturn);
                  desk().then([&] {
                      ASSERT_FALSE(desk().boxes().empty());
                      EXPECT_EQ(desk().boxes().back().title, "Invalid value");
                      EXPECT_TRUE(form_->isOpen());
                      EXPECT_EQ(form_->object("StartDate")->value(), "3/1");
                  });
                  desk().type("/93").key(form::vk::kReturn);
              }),
              1);
    EXPECT_EQ(column("SUMUPBOX", "Which"), std::vector<std::string>{"26"});
}

// Cancel throws the typing away: a date half typed or not valid holds nothing up, and no date
// typed reaches the table.
TEST_F(ReportDialog, CancelDropsTheDatesTypedValidOrNot) {
    struct Case {
        const char* typed;
        std::function<void()> cancel;
    };
    const Case cases[] = {
        {"13/1/1993", [&] { desk().key(form::vk::kEscape); }},
        {"3/1", [&] { desk().key(form::vk::kTab).click("btnCancel"); }},  // the box, then Cancel
        {"3/1/1993", [&] { desk().key(form::vk::kEscape); }},
        {"3-1-93", [&] { desk().key(form::vk::kTab).click("btnCancel"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const size_t before = desk().boxes().size();
        EXPECT_EQ(run([&] {
                      desk().focus("EndDate").type(c.typed);
                      c.cancel();
                  }),
                  0);
        // At most the box of the Tab that tried to leave the field.
        EXPECT_LE(desk().boxes().size(), before + 1);
        EXPECT_EQ(column("SUMUPBOX", "EndDate").front(), "");
    }
}

}  // namespace
}  // namespace merrivan::forms
