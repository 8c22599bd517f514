// Event order, the pre-filter pass, disabled default actions, mouse and keys on a form without
// a table.
#include <gtest/gtest.h>

#include "form_test_support.h"
#include "merrivan/form/keys.h"
#include "merrivan/form/module.h"

namespace merrivan::form::testing {
namespace {

// Opens forms through the runtime with handlers that turn each event they receive into text, then
// compares the collected text with an expected sequence. Where a test needs handlers, it registers
// them in modules_ before opening the form, so the form has them from its first event. Scripted
// input goes through desk_, and runPending follows before its effects are checked; calls made
// directly on the form are checked straight after their result. The other tests cover object
// state, refused opens and the texts a module gives a screen reader.
constexpr EventKind kAllKinds[] = {
    EventKind::kOpen,        EventKind::kArrive,      EventKind::kClose,
    EventKind::kKeyPhysical, EventKind::kKeyChar,     EventKind::kMenuAction,
    EventKind::kPushButton,  EventKind::kMouseEnter,  EventKind::kMouseExit,
    EventKind::kMouseDown,   EventKind::kMouseUp,     EventKind::kMouseClick,
    EventKind::kChangeValue, EventKind::kRemoveFocus,
};

// "form:open", "form>Short:keyChar" (pre-filter for Short), "Short:keyChar" (Short's own).
std::string describe(const Event& e, bool formLevel) {
    std::string kind(eventKindName(e.kind()));
    // The caller states which kind of handler is logging, and an object's handler is named by its
    // target whatever the event's pre-filter flag says.
    if (!formLevel)
        return e.target()->name() + ":" + kind;
    // The target is read only during the pre-filter pass, so the form's own event is described
    // without touching it. An object without a name shows as "?".
    if (e.isPreFilter())
        return "form>" + (e.target()->name().empty() ? std::string("?") : e.target()->name()) +
               ":" + kind;
    return "form:" + kind;
}

// Adds a shared log to the form fixture. The handlers capture this and append to log_, so
// form-level and object-level entries end up in one sequence in the order they ran.
class EventsTest : public FormTest {
  protected:
    // Registers one form handler for each kind in kAllKinds, plus one per named object: two
    // objects give 14 * (1 + 2) = 42 handlers. Call it before open, or the opening events go
    // unlogged. Each name must exist on the form, because open refuses a module with handlers for
    // an unknown object.
    void logEverything(const std::vector<std::string>& objects) {
        FormModule& m = modules_.add("EVENTS");
        for (EventKind k : kAllKinds) {
            m.onForm(k, [this](Event& e) { log_.push_back(describe(e, true)); });
            for (const std::string& o : objects)
                m.on(o, k, [this](Event& e) { log_.push_back(describe(e, false)); });
        }
    }
    std::vector<std::string> log_;
};

TEST_F(EventsTest, OpenRunsFormThenObjectsThenArriveAndFocus) {
    logEverything({"Short", "Go"});
    auto f = open("events");
    ASSERT_TRUE(f);
    // Works on a copy of the log as it stood when open returned. The size check below guards the
    // fixed indexes and the ones counted back from the end.
    std::vector<std::string> opening(log_.begin(), log_.end());
    // The form's own open, then each object in object order through the pre-filter pass.
    ASSERT_GE(opening.size(), 4u);
    EXPECT_EQ(opening[0], "form:open");
    EXPECT_EQ(opening[1], "form>?:open");  // the page (anonymous)
    EXPECT_EQ(opening[2], "form>Short:open");
    EXPECT_EQ(opening[3], "Short:open");
    // Gives the position of the first matching entry, or opening.size() if there is none.
    auto at = [&](const std::string& s) {
        return std::find(opening.begin(), opening.end(), s) - opening.begin();
    };
    // When has no handler of its own here, yet the form still sees its open event in the
    // pre-filter pass.
    EXPECT_LT(at("form>When:open"), at("form>Go:open"));
    EXPECT_LT(at("Go:open"), at("form:arrive"));
    // Then the focus goes to the first tab stop.
    EXPECT_EQ(opening[opening.size() - 3], "form:arrive");
    EXPECT_EQ(opening[opening.size() - 2], "form>Short:arrive");
    EXPECT_EQ(opening.back(), "Short:arrive");
    EXPECT_EQ(f->focus(), f->object("Short"));
    EXPECT_EQ(desk_.openedForms(), std::vector<std::string>{"EVENTS"});
}

TEST_F(EventsTest, KeysAndTypingPassTheFormFirst) {
    logEverything({"Short", "When"});
    auto f = open("EVENTS");
    ASSERT_TRUE(f);
    // Drops the opening events so that the log starts with the typed key.
    log_.clear();
    desk_.type("x").key(vk::kTab);
    desk_.runPending();
    // Six events, each logged by the form and then by the object. The letter gives keyPhysical and
    // keyChar, Tab only keyPhysical. Leaving Short commits "x", so changeValue comes before
    // removeFocus, and When gets its arrive last.
    EXPECT_EQ(log_, (std::vector<std::string>{
                        "form>Short:keyPhysical", "Short:keyPhysical", "form>Short:keyChar",
                        "Short:keyChar", "form>Short:keyPhysical", "Short:keyPhysical",  // Tab
                        "form>Short:changeValue", "Short:changeValue", "form>Short:removeFocus",
                        "Short:removeFocus", "form>When:arrive", "When:arrive"}));
    EXPECT_EQ(f->object("Short")->value(), "x");
    EXPECT_EQ(f->focus(), f->object("When"));
    EXPECT_TRUE(desk_.problems().empty());
}

TEST_F(EventsTest, SendKeyIsTheFormsOwnEvent) {
    std::vector<std::string> seen;
    modules_.add("EVENTS").onForm(EventKind::kKeyPhysical, [&](Event& e) {
        seen.push_back(e.keyName() + (e.isPreFilter() ? " pre" : " own") +
                       (e.isControlKeyDown() ? " ctrl" : ""));
    });
    auto f = open("EVENTS");
    ASSERT_TRUE(f);
    // A key sent to the form directly arrives as its own event, while the desk's keys below reach
    // the form as a pre-filter for the focused object.
    ASSERT_TRUE(f->sendKey(0, vk::kHome, shift::kCtrl).isOk());
    desk_.key('G', shift::kCtrl).key(vk::kF3);
    desk_.runPending();
    EXPECT_EQ(seen, (std::vector<std::string>{"VK_HOME own ctrl", "G pre ctrl", "VK_F3 pre"}));
}

TEST_F(EventsTest, DisabledDefaultsDoNotRun) {
    FormModule& m = modules_.add("EVENTS");
    // The form consumes Enter (no focus move); Short refuses 'q'; Choice keeps its toggle off;
    // When refuses every change.
    m.onForm(EventKind::kKeyPhysical, [](Event& e) {
        if (e.keyName() == "VK_RETURN")
            e.disableDefault();
    });
    m.on("Short", EventKind::kKeyChar, [](Event& e) {
        if (e.character() == "q")
            e.disableDefault();
    });
    m.on("Choice", EventKind::kPushButton, [](Event& e) { e.disableDefault(); });
    m.on("When", EventKind::kChangeValue, [](Event& e) { e.disableDefault(); });
    auto f = open("EVENTS");
    ASSERT_TRUE(f);
    // The q is dropped at keyChar, leaving "ab", and Enter's focus move is cancelled by the form,
    // so Short keeps the focus.
    desk_.type("aqb").key(vk::kReturn);
    desk_.runPending();
    EXPECT_EQ(f->object("Short")->value(), "ab");
    EXPECT_EQ(f->focus(), f->object("Short"));

    // A cancelled push still reports success; only the toggle is left out.
    ASSERT_TRUE(f->pressButton("Choice").isOk());
    EXPECT_EQ(f->object("Choice")->value(), "False");

    // The date is a valid one, so the empty value below comes from the handler's refusal and not
    // from validation. Refusing the change does not hold the focus, which moves on to Amount.
    desk_.focus("When").type("3/1/1993").key(vk::kTab);
    desk_.runPending();
    EXPECT_EQ(f->object("When")->value(), "");  // the change was refused
    EXPECT_EQ(f->focus(), f->object("Amount"));
}

TEST_F(EventsTest, ClickOrderAndReleaseOutside) {
    std::vector<std::string> order;
    FormModule& m = modules_.add("EVENTS");
    for (EventKind k : {EventKind::kMouseDown, EventKind::kMouseUp, EventKind::kMouseClick,
                        EventKind::kPushButton})
        m.on("Go", k, [&order](Event& e) {
            // Only a release can carry the "(outside)" mark, so the two sequences below differ in
            // text as well as in length.
            order.push_back(std::string(eventKindName(e.kind())) +
                            (e.kind() == EventKind::kMouseUp && !e.isInside() ? "(outside)" : ""));
        });
    auto f = open("EVENTS");
    ASSERT_TRUE(f);
    desk_.click("Go");
    desk_.runPending();
    EXPECT_EQ(order,
              (std::vector<std::string>{"mouseDown", "mouseUp", "mouseClick", "pushButton"}));
    order.clear();
    // Released outside the button, the press ends without mouseClick or pushButton. The exit
    // leaves no entry because no handler is registered for it.
    desk_.mouseDown("Go").mouseExit("Go", true).mouseUp("Go", false);
    desk_.runPending();
    EXPECT_EQ(order, (std::vector<std::string>{"mouseDown", "mouseUp(outside)"}));
}

TEST_F(EventsTest, FacesBindToTheirPictureButton) {
    std::vector<std::string> seen;
    modules_.add("EVENTS").on("Pic", EventKind::kMouseDown,
                              [&](Event& e) { seen.push_back(e.target()->name()); });
    auto f = open("EVENTS");
    ASSERT_TRUE(f);
    // The press lands on a face of the picture button, but the handler registered for Pic receives
    // it with Pic as the target.
    desk_.mouseDown("Pic.btnUp");
    desk_.runPending();
    EXPECT_EQ(seen, std::vector<std::string>{"Pic"});
}

TEST_F(EventsTest, MenuChoiceReachesTheActiveFormWithItsText) {
    std::vector<std::string> chosen;
    modules_.add("EVENTS").onForm(EventKind::kMenuAction, [&](Event& e) {
        chosen.push_back(e.menuChoice() + (e.isPreFilter() ? " pre" : ""));
    });
    auto f = open("EVENTS");
    ASSERT_TRUE(f);
    Menu file;
    file.addItem("&Report\tF11").addSeparator().addItem("&Exit");
    MenuBar bar;
    bar.addPopup("&File", file);
    runtime_->showMenuBar(bar);
    desk_.chooseMenu("&Exit").chooseMenu("&Report\tF11");
    desk_.runPending();
    // The text arrives exactly as the item was added, with its ampersand, tab and key name. No
    // entry ends in " pre", so a menu choice is the form's own event.
    EXPECT_EQ(chosen, (std::vector<std::string>{"&Exit", "&Report\tF11"}));
    runtime_->removeMenuBar();
    // Showing and removing the bar each leave a record, and the removal is the one without a
    // value.
    ASSERT_EQ(desk_.menuBars().size(), 2u);
    EXPECT_EQ(desk_.menuBars()[0], bar);
    EXPECT_FALSE(desk_.menuBars()[1].has_value());
    EXPECT_TRUE(desk_.problems().empty());
}

TEST_F(EventsTest, ObjectsVariablesAndVisibility) {
    auto f = open("EVENTS");
    ASSERT_TRUE(f);
    FormObject* up = f->object("Pic.btnUp");
    ASSERT_TRUE(up);
    EXPECT_TRUE(up->isShown());
    up->setVisible(false);
    EXPECT_FALSE(up->isVisible());
    EXPECT_GT(desk_.changeNotices(), 0u);
    // Variable names ignore case: the value set as btnIsDown is read back as BTNISDOWN.
    f->object("Pic")->vars().set("btnIsDown", true);
    EXPECT_TRUE(f->object("Pic")->vars().logical("BTNISDOWN"));
    EXPECT_EQ(f->vars().number("MOUSEOK"), 0);  // never set reads blank
    EXPECT_EQ(f->object("Pic.btnUp")->pageRect(), (Rect{2515, 2115, 975, 615}));
    ASSERT_TRUE(f->object("Choice")->setOn(true).isOk());
    EXPECT_TRUE(f->object("Choice")->isOn());
    // Setting a value from code is validated like typing: month 31 is refused, while 03/01/93 is
    // accepted and stored in display form as 3/1/1993.
    EXPECT_FALSE(f->object("When")->setValue("31/31/1993").isOk());
    ASSERT_TRUE(f->object("When")->setValue("03/01/93").isOk());
    EXPECT_EQ(f->object("When")->value(), "3/1/1993");
}

TEST_F(EventsTest, OpenFailuresNameTheReason) {
    struct Case {
        std::string form;
        ErrorCode code;
        std::string message;
    };
    // A handler for an object that ASKER.FDL does not contain, which makes the "asker" case below
    // fail on open.
    modules_.add("ASKER").on("NoSuchButton", EventKind::kPushButton, [](Event&) {});
    // Form names are given in lower case in some cases, and the messages show them in upper case.
    // A name that is not a form name is quoted as given.
    const Case cases[] = {
        {"NOWHERE", ErrorCode::kNotFound, "Can not open form NOWHERE: NOWHERE.FDL was not found."},
        {"broken", ErrorCode::kSyntax,
         "BROKEN.FDL:7: expected a number (width) after 'at', found word 'ten'"},
        {"asker", ErrorCode::kNotFound,
         "ASKER.FDL has no object named NoSuchButton, which the handlers of ASKER expect."},
        {"notable", ErrorCode::kSyntax,
         "NOTABLE.FDL:7: Name is bound to \"Name\", but the form has no table"},
        {"../etc/x", ErrorCode::kNotFound, "Can not open form \"../etc/x\": not a form name."},
    };
    for (const Case& c : cases) {
        // Counted before each attempt, so that every failure must add exactly one box, with the
        // same text as the returned status.
        size_t boxes = desk_.boxes().size();
        auto r = runtime_->openForm(c.form);
        ASSERT_FALSE(r.isOk()) << c.form;
        EXPECT_EQ(r.status().code(), c.code) << c.form;
        EXPECT_EQ(r.status().message(), c.message);
        ASSERT_EQ(desk_.boxes().size(), boxes + 1) << c.form;
        EXPECT_EQ(desk_.boxes().back().title, "Form Error");
        EXPECT_EQ(desk_.boxes().back().text, c.message);
    }
    EXPECT_TRUE(runtime_->openForms().empty());
}

}  // namespace
// What a module tells a screen reader of its objects: named by object in any case, a later call
// filling in what an earlier one left empty; an object it says nothing of has nothing.
TEST_F(EventsTest, SpokenTextsAreTheModulesByObject) {
    FormModule& m = modules_.add("EVENTS");
    m.describe("go", {"", "Start it", ""});
    m.describe("GO", {"Go", "", "F5"});
    // Three empty texts must leave the earlier ones standing; if this call overwrote them, the
    // checks below would find empty strings.
    m.describe("Go", {"", "", ""});
    auto f = open("events");
    ASSERT_TRUE(f);
    const SpokenText* go = f->spokenText(*f->object("Go"));
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name, "Go");
    EXPECT_EQ(go->description, "Start it");
    EXPECT_EQ(go->shortcut, "F5");
    EXPECT_EQ(f->spokenText(*f->object("Short")), nullptr);
}

}  // namespace merrivan::form::testing
