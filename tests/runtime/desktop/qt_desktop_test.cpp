// The Qt desktop on a small test form, driven by real Qt input events.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "merrivan/db/cursor.h"
#include "merrivan/db/session.h"
#include "merrivan/desktop/qt_desktop.h"
#include "merrivan/form/event.h"
#include "merrivan/form/form.h"
#include "merrivan/form/module.h"
#include "merrivan/form/object.h"
#include "merrivan/form/runtime.h"
#include "merrivan/testing/pdf_text.h"
#include "merrivan/testing/temp_dir.h"

namespace merrivan::desktop {
namespace {

using merrivan::testing::pdfText;
using merrivan::testing::TempDir;

using form::EventKind;

// The test form's handlers: a picture button as every form has them, a key handler that
// consumes X, a menu, and a button that waits for a dialog.
struct TestModules {
    // What the handlers saw, in order. Tests compare the whole list, so an extra or missing event
    // fails them; clear it before a step that is to be judged alone.
    std::vector<std::string> log;
    int okPresses = 0;
    form::ModuleRegistry registry;

    // The handlers capture this, so the object has to stay where it was built for as long as
    // events can arrive. The fixture keeps it as a member for that reason.
    TestModules() {
        form::FormModule& m = registry.add("DESKTEST");
        // The form's handler can also be called as a pre-filter. Returning early then keeps the
        // menu bar from being put up on that call.
        m.onForm(EventKind::kOpen, [](form::Event& e) {
            if (e.isPreFilter()) {
                return;
            }
            form::MenuBar bar;
            bar.addPopup("&File",
                         form::Menu().addItem("&Report\tF11").addSeparator().addItem("&Exit"));
            e.runtime().showMenuBar(bar);
        });
        // Disabling the default for X stops the key here: no keyChar follows and no character
        // reaches the field, so typing "aXb" leaves "ab".
        m.onForm(EventKind::kKeyPhysical, [this](form::Event& e) {
            log.push_back("keyPhysical " + e.keyName());
            if (e.keyName() == "X") {
                e.disableDefault();
            }
        });
        m.onForm(EventKind::kKeyChar,
                 [this](form::Event& e) { log.push_back("keyChar " + e.character()); });
        m.onForm(EventKind::kMenuAction,
                 [this](form::Event& e) { log.push_back("menuAction " + e.menuChoice()); });
        // Hiding the up face uncovers the down face. BTNISDOWN records that the press began on
        // this button, which the later mouse events cannot tell from the button state alone.
        m.on("btnOK", EventKind::kMouseDown, [](form::Event& e) {
            e.target()->find("btnUp")->setVisible(false);
            e.target()->vars().set("BTNISDOWN", true);
        });
        // The flag is read before it is cleared, and cleared before press() runs, so the push
        // handler finds the button already up. A release outside restores the face but presses
        // nothing.
        m.on("btnOK", EventKind::kMouseUp, [](form::Event& e) {
            form::FormObject& b = *e.target();
            b.find("btnUp")->setVisible(true);
            bool down = b.vars().get("BTNISDOWN").asLogical();
            b.vars().set("BTNISDOWN", false);
            if (down && e.isInside()) {
                (void)b.press();
            }
        });
        // Goes down again only if the left button is held and the press began here. A drag that
        // started elsewhere leaves the face up, though the status text is set in either case.
        m.on("btnOK", EventKind::kMouseEnter, [](form::Event& e) {
            if (e.isLeftDown() && e.target()->vars().get("BTNISDOWN").asLogical()) {
                e.target()->find("btnUp")->setVisible(false);
            }
            e.runtime().setStatus("OK");
        });
        // The face comes up but BTNISDOWN stays set, so that a pointer dragged back in finds the
        // press still under way.
        m.on("btnOK", EventKind::kMouseExit, [](form::Event& e) {
            if (e.isLeftDown()) {
                e.target()->find("btnUp")->setVisible(true);
            }
        });
        m.on("btnOK", EventKind::kPushButton, [this](form::Event&) { ++okPresses; });
        // wait() does not come back until the dialog has returned a value or failed, with events
        // handled in a nested loop meanwhile. Either outcome is logged after "returned", and the
        // dialog is closed afterwards.
        m.on("AskBtn", EventKind::kPushButton, [this](form::Event& e) {
            Result<form::FormHandle> box = e.runtime().openForm("testbox");
            if (!box) {
                log.push_back("open failed");
                return;
            }
            Result<form::Value> v = box.value()->wait();
            log.push_back("returned " + (v ? v->asText() : v.status().message()));
            (void)box.value()->close();
        });
        form::FormModule& box = registry.add("TESTBOX");
        // The question is answered before formReturn() hands 1 to the waiting caller, so "answer
        // Yes" is logged ahead of "returned 1".
        box.on("OkBtn", EventKind::kPushButton, [this](form::Event& e) {
            std::string answer = e.runtime().questionBox("Confirm", "Are you sure?");
            log.push_back("answer " + answer);
            (void)e.form().formReturn(form::Value(1));
        });
    }
};

// Opens DESKTEST on a real desktop for each test. Members are declared in the order they depend on
// one another, so that destruction in reverse leaves the temporary directory until after the
// session that uses it.
class QtDesktopTest : public ::testing::Test {
  protected:
    // The order matters: the desktop is given a pointer to the session, and the runtime is built
    // on both. If an assertion fails here, the test body is skipped but TearDown still runs,
    // perhaps with no form.
    void SetUp() override {
        Result<db::Session> s = db::Session::open({dir_.path(), dir_.path()});
        ASSERT_TRUE(s) << s.status().message();
        session_ = std::make_unique<db::Session>(std::move(s.value()));
        QtDesktopOptions options;
        options.productDirs = {MERRIVAN_DESKTOP_FIXTURES, MERRIVAN_REPORTS_DIR};
        options.pdfDirectory = dir_.path();
        // Reports go to PDF files in the temporary directory, so the tests need no printer and
        // leave nothing behind.
        options.printDestination = report::Destination::kPdfFile;
        options.session = session_.get();
        desktop_ = std::make_unique<QtDesktop>(options);
        runtime_ = std::make_unique<form::Runtime>(*desktop_, *session_, modules_.registry,
                                                   MERRIVAN_DESKTOP_FIXTURES);
        Result<form::FormHandle> form = runtime_->openForm("DESKTEST");
        ASSERT_TRUE(form) << form.status().message();
        form_ = form.value();
        // Focus and mouse checks depend on a window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&desktop_->mainWindow()));
    }
    // Takes things down in the reverse of the order they were built, ending with the desktop the
    // runtime stands on. Some tests close the form themselves, hence the isOpen() check.
    void TearDown() override {
        if (form_ && form_->isOpen()) {
            (void)form_->close();
        }
        form_.reset();
        runtime_.reset();
        desktop_.reset();
    }

    // viewOf() gives null once the form is closed, so neither this nor widget() may be used after
    // that.
    FormView& view() { return *desktop_->viewOf(*form_); }
    // The name must be that of a drawn object, since the result of find() is dereferenced
    // unchecked.
    ObjectWidget& widget(const std::string& name) { return *view().find(name); }

    TempDir dir_;
    TestModules modules_;
    std::unique_ptr<db::Session> session_;
    std::unique_ptr<QtDesktop> desktop_;
    std::unique_ptr<form::Runtime> runtime_;
    form::FormHandle form_;
};

TEST_F(QtDesktopTest, PictureButtonFollowsThePressDragAndRelease) {
    ObjectWidget& button = widget("btnOK");
    ObjectWidget& up = widget("btnUp");
    QPoint inside(10, 10);
    // Mouse positions are relative to the button, so a point 40 pixels beyond its width is off it
    // at any size.
    QPoint outside(button.width() + 40, 10);
    EXPECT_TRUE(up.isVisible());

    // Press, drag off, release: the face comes back up when the pointer leaves; nothing pressed.
    QTest::mousePress(&button, Qt::LeftButton, {}, inside);
    EXPECT_FALSE(up.isVisible());
    QTest::mouseMove(&button, outside);
    EXPECT_TRUE(up.isVisible());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, outside);
    EXPECT_TRUE(up.isVisible());
    EXPECT_EQ(modules_.okPresses, 0);

    // Press, drag off and back, release over it: pressed once.
    QTest::mousePress(&button, Qt::LeftButton, {}, inside);
    QTest::mouseMove(&button, outside);
    QTest::mouseMove(&button, inside);
    // Leaving raised the face; coming back lowers it again because BTNISDOWN outlived the exit.
    EXPECT_FALSE(up.isVisible());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(up.isVisible());
    EXPECT_EQ(modules_.okPresses, 1);
}

TEST_F(QtDesktopTest, MenuChoiceReachesMenuActionWithItsTextAndTheHintIsNoShortcut) {
    QMenu* file = nullptr;
    for (QAction* a : desktop_->mainWindow().menuBar()->actions()) {
        if (a->text() == "&File") {
            file = a->menu();
        }
    }
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->actions().size(), 3);
    EXPECT_EQ(file->actions()[0]->text(), "&Report\tF11");
    file->actions()[0]->trigger();
    ASSERT_FALSE(modules_.log.empty());
    EXPECT_EQ(modules_.log.back(), "menuAction &Report\tF11");

    // F11 is a key for the form's key handler, not the menu.
    modules_.log.clear();
    // The key goes to the widget with the focus, as a user's would. F11 yields no character, so
    // keyPhysical stands alone in the log.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
    EXPECT_EQ(modules_.log, std::vector<std::string>{"keyPhysical VK_F11"});
}

TEST_F(QtDesktopTest, TypingGoesThroughKeyPhysicalThenKeyCharAndConsumedKeysNeverArrive) {
    auto* edit = qobject_cast<QLineEdit*>(widget("Company_Name").inputWidget());
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(form_->focus(), form_->object("Company_Name"));
    EXPECT_EQ(QApplication::focusWidget(), edit);

    QTest::keyClicks(edit, "aXb");
    // keyPhysical names the key, so "a" is logged as A, while keyChar carries the character as
    // typed. X appears once because its handler consumed it.
    EXPECT_EQ(modules_.log, (std::vector<std::string>{"keyPhysical A", "keyChar a", "keyPhysical X",
                                                      "keyPhysical B", "keyChar b"}));
    EXPECT_EQ(form_->object("Company_Name")->value(), "ab");
    EXPECT_EQ(edit->text(), "ab");
    EXPECT_EQ(edit->cursorPosition(), 2);

    // Editing keys act through the model too.
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Backspace);
    // From "ab" with the caret at 2, Left moves it to 1 and Backspace removes the "a" before it,
    // leaving "b" with the caret at 0.
    EXPECT_EQ(form_->object("Company_Name")->value(), "b");
    EXPECT_EQ(edit->text(), "b");
    EXPECT_EQ(edit->cursorPosition(), 0);

    // Paste is typing: each character goes through keyPhysical and keyChar, X is consumed.
    QGuiApplication::clipboard()->setText("Xy\nsecond line");
    modules_.log.clear();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // The V of Ctrl+V is itself a key and is logged first, without a keyChar. The pasted text
    // stops at the line break, so nothing of "second line" arrives, and the "y" lands before the
    // "b".
    EXPECT_EQ(modules_.log, (std::vector<std::string>{"keyPhysical V", "keyPhysical X",
                                                      "keyPhysical Y", "keyChar y"}));
    EXPECT_EQ(form_->object("Company_Name")->value(), "yb");
    QGuiApplication::clipboard()->clear();
    // Nothing is selected here, and the copy takes the whole value. The clipboard was cleared
    // first so that older text cannot pass for the result.
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "yb");

    // Tab and Shift+Tab move the model's focus; the Qt focus follows it.
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(form_->focus(), form_->object("FieldName"));
    EXPECT_EQ(QApplication::focusWidget(), widget("FieldName").inputWidget());
    // Qt reports Shift+Tab as Key_Backtab, so that is the key to send.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(form_->focus(), form_->object("Company_Name"));
    EXPECT_EQ(QApplication::focusWidget(), edit);
}

TEST_F(QtDesktopTest, AFieldWithoutTheFocusShowsItsValueFromTheStart) {
    auto* edit = qobject_cast<QLineEdit*>(widget("Company_Name").inputWidget());
    ASSERT_NE(edit, nullptr);
    // The letters A to T leave out X, which the key handler would swallow, so 20 keys give 20
    // characters.
    QTest::keyClicks(edit, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(edit->cursorPosition(), 20);  // typing: the caret follows
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_NE(form_->focus(), form_->object("Company_Name"));
    EXPECT_EQ(edit->text(), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(edit->cursorPosition(), 0);  // left: its start shows
    ASSERT_TRUE(form_->object("Company_Name")->setValue("TSRQPONMLKJIHGFEDCBA"));
    EXPECT_EQ(edit->text(), "TSRQPONMLKJIHGFEDCBA");
    EXPECT_EQ(edit->cursorPosition(), 0);  // a value put in while it has no focus, too
}

TEST_F(QtDesktopTest, AFormShownAgainHasTheCaretWhereTheTypingGoes) {
    // As around the about box: the caller is hidden while a dialog is up, then shown again.
    ASSERT_EQ(form_->focus(), form_->object("Company_Name"));
    ASSERT_TRUE(form_->hide());
    ASSERT_TRUE(form_->show());
    // Qt takes the focus away from a widget that is hidden. Showing the form has to put it back on
    // the object that has the model's focus.
    EXPECT_EQ(QApplication::focusWidget(), widget("Company_Name").inputWidget());
}

TEST_F(QtDesktopTest, AModalDialogIsAnsweredInsideTheNestedLoop) {
    bool callerDisabled = false;
    bool boxAnswered = false;
    // Queued before the click on AskBtn, because that click does not return until the dialog has
    // been answered; the timer fires inside the wait.
    QTimer::singleShot(0, [&] {
        // Inside the wait: the caller takes no input; press the dialog's OK.
        callerDisabled = !view().page()->isEnabled();
        form::Form* box = runtime_->activeForm();
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->moduleName(), "TESTBOX");
        // The same again one level down: clicking OK opens the question box, which holds up that
        // click until this timer answers it.
        QTimer::singleShot(0, [&] {
            // Inside the question box's own loop.
            auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(question, nullptr);
            EXPECT_EQ(question->text(), "Are you sure?");
            EXPECT_EQ(question->windowTitle(), "Confirm");
            question->button(QMessageBox::Yes)->click();
            boxAnswered = true;
        });
        QWidget* ok = desktop_->viewOf(*box)->find("OkBtn")->inputWidget();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QTest::mouseClick(widget("AskBtn").inputWidget(), Qt::LeftButton);
    // Noted inside the wait, since the caller's page is enabled again by the time the click
    // returns.
    EXPECT_TRUE(callerDisabled);
    EXPECT_TRUE(boxAnswered);
    EXPECT_EQ(modules_.log, (std::vector<std::string>{"answer Yes", "returned 1"}));
    EXPECT_EQ(runtime_->openForms().size(), 1u);
    EXPECT_TRUE(view().page()->isEnabled());
}

TEST_F(QtDesktopTest, SelectionShowsAndDoubleClickCopyCutAndPasteActOnIt) {
    auto* edit = qobject_cast<QLineEdit*>(widget("Company_Name").inputWidget());
    ASSERT_NE(edit, nullptr);
    form::FormObject& name = *form_->object("Company_Name");
    QTest::keyClicks(edit, "Acme Widgets Ltd");
    ASSERT_EQ(name.value(), "Acme Widgets Ltd");

    // Shift+Home: the model's selection is the widget's.
    QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(edit->selectedText(), "Acme Widgets Ltd");
    EXPECT_EQ(edit->cursorPosition(), 0);

    // A double-click selects the word under the pointer.
    QPoint inWidgets(0, edit->height() / 2);  // at the 7th character, inside "Widgets"
    // Steps right a pixel at a time until the nearest caret position is 7, so the point lies
    // within "Widgets" whatever the font. The width bounds the search.
    while (inWidgets.x() < edit->width() && edit->cursorPositionAt(inWidgets) < 7) {
        inWidgets.rx() += 1;
    }
    QTest::mouseDClick(edit, Qt::LeftButton, Qt::NoModifier, inWidgets);
    // Either end of the selection may be the caret, so the two are sorted first. "Widgets" runs
    // from 5 to 12, without the space after it.
    EXPECT_EQ(std::min(name.caret(), name.selectionAnchor()), 5);
    EXPECT_EQ(std::max(name.caret(), name.selectionAnchor()), 12);
    EXPECT_EQ(edit->selectedText(), "Widgets");

    // Ctrl+C copies the selection, Ctrl+X cuts it.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Widgets");
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Widgets");
    // The spaces on both sides of the word that was cut stay, which leaves two.
    EXPECT_EQ(name.value(), "Acme  Ltd");
    EXPECT_EQ(edit->text(), "Acme  Ltd");

    // Ctrl+A and Ctrl+V: the pasted text takes the place of the whole; Ctrl+Z undoes it.
    QGuiApplication::clipboard()->setText("Hooli");
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit->selectedText(), "Acme  Ltd");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(name.value(), "Hooli");
    // Although a paste arrives as single characters, one undo takes back all five of "Hooli" and
    // restores the text they replaced.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(name.value(), "Acme  Ltd");
    EXPECT_EQ(edit->text(), "Acme  Ltd");
}

TEST_F(QtDesktopTest, BoxesAreMessageBoxesWithTheirTitleTextAndIcon) {
    // Copied from the box while it is open; the checks come after it has been dismissed.
    struct Seen {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        Qt::WindowFlags flags;
        bool fixedSize = false;
    } seen;
    // Has to be called before the box is opened, since opening one blocks until it is answered.
    // The button is captured by value because the timer fires after this function has returned.
    auto answerWith = [&](QMessageBox::StandardButton button) {
        QTimer::singleShot(0, [&seen, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = {box->windowTitle(), box->text(), box->icon(), box->windowFlags(),
                    box->minimumSize() == box->maximumSize()};
            box->button(button)->click();
        });
    };
    answerWith(QMessageBox::Ok);
    desktop_->errorBox("Print error", "No records to print");
    EXPECT_EQ(seen.title, "Print error");
    EXPECT_EQ(seen.text, "No records to print");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    // A dialog: a close button, and neither minimise nor maximise.
    EXPECT_TRUE(seen.flags.testFlag(Qt::WindowCloseButtonHint));
    // This flag turns off Qt's default title-bar hints, so the missing minimise and maximise flags
    // below really mean that those buttons are not offered.
    EXPECT_TRUE(seen.flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(seen.flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(seen.flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(seen.fixedSize);  // nothing to maximise, whatever the window manager offers

    answerWith(QMessageBox::Ok);
    desktop_->messageBox("Merrivan", "Done.");
    EXPECT_EQ(seen.icon, QMessageBox::Information);

    answerWith(QMessageBox::No);
    EXPECT_EQ(desktop_->questionBox("Confirm", "Are you sure you want to delete this record?"),
              form::Answer::kNo);
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_FALSE(seen.flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(QtDesktopTest, QuittingClosesTheOpenBoxAndAsksNoMore) {
    // A stop signal while a box waits: the box goes, a question answers No, and a box asked for
    // while stopping shows nothing and waits for no one.
    QTimer::singleShot(0, [this] { desktop_->quit(); });
    // Returns only because the timer queued above stops the desktop; no one presses a button.
    desktop_->errorBox("Invalid value", "Not a date.");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // No answer is queued for this question, so a box that was shown would keep the test waiting.
    EXPECT_EQ(desktop_->questionBox("Confirm", "Are you sure?"), form::Answer::kNo);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(QtDesktopTest, WindowSitsAtItsTwipsPositionAndHoverShowsTheStatusText) {
    QWidget* page = view().page();
    EXPECT_EQ(page->size(), QSize(400, 200));  // 6000 x 3000 twips
    EXPECT_EQ(page->window(), &desktop_->mainWindow());
    QWidget* sub = page;
    // Climbs from the page to the sub-window around it, ending with null if there is none.
    while (sub != nullptr && !sub->inherits("QMdiSubWindow")) {
        sub = sub->parentWidget();
    }
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->pos(), QPoint(24, 24));  // 360, 360 twips
    EXPECT_EQ(sub->windowTitle(), "Desktop Test");

    // Moving onto the button with nothing held runs its kMouseEnter handler, which sets the text
    // without lowering the face.
    QTest::mouseMove(&widget("btnOK"), QPoint(5, 5));
    EXPECT_EQ(desktop_->mainWindow().statusText(), "OK");
}

TEST_F(QtDesktopTest, ADropDownListOpensOnAClickAndItsChoiceReachesTheModel) {
    auto* list = qobject_cast<QComboBox*>(widget("FieldName").inputWidget());
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list, Qt::LeftButton);
    EXPECT_EQ(form_->focus(), form_->object("FieldName"));  // the click moved the focus
    ASSERT_TRUE(list->view()->isVisible());                 // and the pop-up opened
    // The keys go to the pop-up's own view, since that is what takes input while the list is open.
    // Return accepts the item and closes it.
    QTest::keyClick(list->view(), Qt::Key_Down);
    QTest::keyClick(list->view(), Qt::Key_Return);
    EXPECT_EQ(form_->object("FieldName")->value(), "Zip");
    EXPECT_EQ(list->currentText(), "Zip");

    // From the keyboard: Alt+Down opens the pop-up of the focused list.
    ASSERT_FALSE(list->view()->isVisible());
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(list->view()->isVisible());
    QTest::keyClick(list->view(), Qt::Key_Up);
    QTest::keyClick(list->view(), Qt::Key_Return);
    EXPECT_EQ(form_->object("FieldName")->value(), "Company Name");
}

TEST_F(QtDesktopTest, TheWindowsOwnCloseClosesTheForm) {
    QWidget* sub = view().page();
    while (sub != nullptr && !sub->inherits("QMdiSubWindow")) {
        sub = sub->parentWidget();
    }
    ASSERT_NE(sub, nullptr);
    // Closing the sub-window has to reach the model too: the form ends up closed and drops out of
    // the runtime's list.
    sub->close();
    EXPECT_FALSE(form_->isOpen());
    EXPECT_TRUE(runtime_->openForms().empty());
}

TEST_F(QtDesktopTest, ClosingTheDesktopWindowClosesTheFormsAndEndsTheLoop) {
    // Queued so that the close happens inside the loop that runUntil() starts, which ends once no
    // form is open.
    QTimer::singleShot(0, [&] { desktop_->mainWindow().close(); });
    bool ended = desktop_->runUntil([&] { return runtime_->openForms().empty(); });
    EXPECT_TRUE(ended);
    EXPECT_FALSE(form_->isOpen());
    EXPECT_EQ(desktop_->viewOf(*form_), nullptr);
}

TEST_F(QtDesktopTest, ClosingTheDesktopWindowWhileADialogIsUpClosesTheCallerToo) {
    bool dialogWasUp = false;
    // Runs while AskBtn's handler waits for TESTBOX. Closing the window must end that wait, or the
    // click below would not return.
    QTimer::singleShot(0, [&] {
        // Inside the wait for TESTBOX: the user closes the program's window.
        form::Form* box = runtime_->activeForm();
        dialogWasUp = box != nullptr && box->moduleName() == "TESTBOX";
        desktop_->mainWindow().close();
    });
    QTest::mouseClick(widget("AskBtn").inputWidget(), Qt::LeftButton);
    EXPECT_TRUE(dialogWasUp);
    // Should the caller stay open, nothing else would end this loop.
    QTimer::singleShot(5000, [&] { desktop_->quit(); });
    // The click has returned, but the caller may still have to close, so the loop runs on until
    // the list of open forms is empty.
    EXPECT_TRUE(desktop_->runUntil([&] { return runtime_->openForms().empty(); }));
    EXPECT_FALSE(form_->isOpen());
}

TEST_F(QtDesktopTest, PrintsTheAnswerTableWithAProductLayoutToAPdfNamedOnTheStatusLine) {
    Result<db::TableDef> def = db::makeTableDef({{"Company Name", "A60"},
                                                 {"Phone Number", "A15"},
                                                 {"Fax Number", "A15"},
                                                 {"Type of Job", "A50"},
                                                 {"Address Line 1", "A60"},
                                                 {"Address Line 2", "A60"},
                                                 {"City", "A20"},
                                                 {"State", "A2"},
                                                 {"Zip", "A10"},
                                                 {"Contact Name", "A30"},
                                                 {"Contact Date", "D"},
                                                 {"Follow Up Date", "D"},
                                                 {"Response", "A30"},
                                                 {"Input Date", "D"},
                                                 {"ThisRecNum", "N"}},
                                                0);
    ASSERT_TRUE(def) << def.status().message();
    // The session was opened with the temporary directory for both of its paths, so the table is
    // created there.
    ASSERT_TRUE(session_->create(":PRIV:ANSWER.DB", def.value()));
    {
        // The scope ends the cursor's use before the report reads the table. There is no separate
        // call to post the record, so close() has to succeed for the record to be printed.
        Result<db::Cursor> c = session_->open(":PRIV:ANSWER.DB");
        ASSERT_TRUE(c);
        ASSERT_TRUE(c->edit());
        ASSERT_TRUE(c->insertRecord());
        ASSERT_TRUE(c->setText("Company Name", "Acme Widgets"));
        ASSERT_TRUE(c->setText("City", "Springfield"));
        ASSERT_TRUE(c->setText("Contact Date", "3/1/1993"));
        ASSERT_TRUE(std::move(c.value()).close());
    }
    ASSERT_TRUE(desktop_->printReport("MVMAIN"));
    std::string status = desktop_->mainWindow().statusText();
    // The whole path, so that the user can find the file.
    const std::string prefix = "MVMAIN printed to " + (dir_.path() / "MVMAIN-").string();
    // rfind() with start 0 can match only at the beginning, so this tests for a prefix. The rest
    // of the file name after "MVMAIN-" is left open.
    ASSERT_EQ(status.rfind(prefix, 0), 0u) << status;
    // Cuts the words off the front, then the full stop off the end: a status of "MVMAIN printed to
    // /d/MVMAIN-7.pdf." would give "/d/MVMAIN-7.pdf".
    std::string file = status.substr(std::string("MVMAIN printed to ").size());
    file.pop_back();  // the full stop
    std::string text = pdfText(file);
    EXPECT_NE(text.find("Acme Widgets"), std::string::npos) << text;
    EXPECT_NE(text.find("Springfield"), std::string::npos);
    EXPECT_NE(text.find("3/1/1993"), std::string::npos);

    // A failed print is reported twice over, in the returned status and on the status line, with
    // the same words.
    Status missing = desktop_->printReport("NOSUCH");
    EXPECT_FALSE(missing);
    EXPECT_EQ(desktop_->mainWindow().statusText(), missing.message());
}

}  // namespace
}  // namespace merrivan::desktop
