/*
 * Checks the window that holds the forms, and the search for the product's files. The menu tests
 * hand the window a form's menu bar with a callback, trigger the resulting actions and see which
 * popup and item numbers come back. The placement tests add form windows measured in twips, 15 to
 * a pixel, and compare the resulting pixel geometry with the form area and the screen. A window
 * has to be shown and exposed before its visibility or layout is checked. The last test builds a
 * directory tree and looks files up in it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QToolBar>

#include "merrivan/desktop/main_window.h"
#include "merrivan/desktop/product_files.h"
#include "merrivan/testing/temp_dir.h"

namespace merrivan::desktop {
namespace {

using merrivan::testing::TempDir;

// The title is compared as stored, "&" included. Null means that no action has the title, or that
// the action found has no menu.
QMenu* menuTitled(QMenuBar* bar, const QString& title) {
    for (QAction* a : bar->actions()) {
        if (a->text() == title) {
            return a->menu();
        }
    }
    return nullptr;
}

TEST(MainWindow, FormMenusReplaceTheHostMenusAndHintsAreNotShortcuts) {
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_NE(menuTitled(window.menuBar(), "&File"), nullptr);

    std::vector<std::pair<int, int>> chosen;
    form::MenuBar bar;
    // A separator takes up an item number: "&Report" is 0, the separator 1 and "&Exit" 2, which is
    // why the last choice below is expected as {0, 2}.
    bar.addPopup("&File", form::Menu().addItem("&Report\tF11").addSeparator().addItem("&Exit"));
    bar.addPopup("&Edit", form::Menu().addItem("Search &Next\tCtrl+G"));
    window.showFormMenuBar(bar, [&](int popup, int item) { chosen.emplace_back(popup, item); });
    QMenu* file = menuTitled(window.menuBar(), "&File");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->actions().size(), 3);
    QAction* report = file->actions()[0];
    EXPECT_EQ(report->text(), "&Report\tF11");
    EXPECT_TRUE(file->actions()[1]->isSeparator());
    EXPECT_TRUE(report->shortcut().isEmpty());

    // The hint's key is not a shortcut of the menu.
    QTest::keyClick(&window, Qt::Key_F11);
    // Both keys go to the window itself, where a real shortcut on either action would fire and add
    // to the list.
    QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(chosen.empty());

    report->trigger();
    menuTitled(window.menuBar(), "&Edit")->actions()[0]->trigger();
    file->actions()[2]->trigger();
    EXPECT_EQ(chosen, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 2}}));

    window.removeFormMenuBar();
    EXPECT_FALSE(window.formMenuBarShown());
    EXPECT_NE(menuTitled(window.menuBar(), "&Help"), nullptr);
    EXPECT_EQ(menuTitled(window.menuBar(), "&Edit"), nullptr);
}

TEST(MainWindow, AMenuChoiceMayReplaceTheMenuBarItCameFrom) {
    MainWindow window;
    form::MenuBar first;
    first.addPopup("&Help", form::Menu().addItem("&About Merrivan..."));
    form::MenuBar blank;
    blank.addPopup("", form::Menu().addItem(""));
    int chosen = 0;
    // The callback swaps the bar while the chosen action is still delivering its signal. Deleting
    // the old menus at once would destroy that action under its own call, so they have to outlive
    // the callback.
    window.showFormMenuBar(first, [&](int, int) {
        ++chosen;
        window.showFormMenuBar(blank, [](int, int) {});
    });
    QMenu* help = menuTitled(window.menuBar(), "&Help");
    ASSERT_NE(help, nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Taken before the swap: a bar whose one title is empty could come out lower and pull the form
    // area up.
    int areaTop = window.formArea()->mapTo(&window, QPoint(0, 0)).y();
    help->actions()[0]->trigger();
    EXPECT_EQ(chosen, 1);
    ASSERT_EQ(window.menuBar()->actions().size(), 1);
    EXPECT_EQ(window.menuBar()->actions()[0]->text(), "");
    QApplication::processEvents();
    EXPECT_EQ(window.formArea()->mapTo(&window, QPoint(0, 0)).y(), areaTop);  // the forms stay put
    // The replaced menus go once the event loop comes round; none pile up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The one menu left belongs to the blank bar. The explicit send is needed because
    // processEvents(), with no event loop running, leaves deferred deletions waiting.
    EXPECT_EQ(window.menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(), 1);
}

TEST(MainWindow, HostToolBarStatusLineAndFormWindowPlacement) {
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.hostToolBar()->isVisible());
    window.hideHostToolBar();
    EXPECT_FALSE(window.hostToolBar()->isVisible());
    window.restoreHostToolBar();
    EXPECT_TRUE(window.hostToolBar()->isVisible());

    window.setStatusText("Add Record");
    EXPECT_EQ(window.statusText(), "Add Record");
    window.setStatusText("");
    EXPECT_EQ(window.statusText(), "");

    auto* content = new QWidget;
    auto* sub = new QMdiSubWindow;
    sub->setWidget(content);
    window.addFormWindow(sub, 360, 360, 8193, 4770, "Merrivan");
    sub->show();
    // 360 twips / 15 = 24 pixels. The size applies to the content, not to the framed sub-window:
    // 8193 / 15 = 546.2, which gives 546, and 4770 / 15 = 318.
    EXPECT_EQ(sub->pos(), QPoint(24, 24));
    EXPECT_EQ(content->size(), QSize(546, 318));
    EXPECT_EQ(sub->windowTitle(), "Merrivan");
    EXPECT_EQ(sub->minimumSize(), sub->maximumSize());  // not resizable

    // A form larger than the desktop's area makes the desktop grow to show it whole.
    auto* big = new QMdiSubWindow;
    big->setWidget(new QWidget);
    window.addFormWindow(big, 360, 360, 9000, 6000, "Big");
    big->show();
    QRect inArea = big->geometry();
    QWidget* viewport = window.formArea()->viewport();
    EXPECT_LE(inArea.right(), viewport->width());
    EXPECT_LE(inArea.bottom(), viewport->height());
}

// The desktop never grows past its screen's available area, frame included (a form too large
// for it scrolls), and moves back inside it; a place kept for the next start is taken again,
// on a screen.
TEST(MainWindow, TheWindowFitsItsScreenAndItsPlaceIsRestoredOnlyWhereItFits) {
    MainWindow window;
    auto* huge = new QMdiSubWindow;
    huge->setWidget(new QWidget);
    window.addFormWindow(huge, 360, 360, 30000, 30000, "Huge");  // 2000 x 2000 pixels
    window.show();
    huge->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect avail = window.screen()->availableGeometry();
    EXPECT_TRUE(avail.contains(window.frameGeometry()))
        << window.frameGeometry().width() << " x " << window.frameGeometry().height();
    // Where the platform draws no frame, frameGeometry() equals geometry() and the check before
    // this one says nothing about a title bar. Raising the top edge by 28 pixels covers that case.
    EXPECT_TRUE(avail.contains(window.geometry().adjusted(0, -28, 0, 0)));  // a title bar's room

    TempDir dir;
    // An INI file in the temporary directory keeps the test away from the user's own settings.
    QSettings settings(QString::fromStdString((dir.path() / "placement.ini").string()),
                       QSettings::IniFormat);
    window.resize(300, 200);
    window.move(avail.topLeft() + QPoint(20, 40));
    window.savePlacement(settings);
    MainWindow next;
    EXPECT_TRUE(next.restorePlacement(settings));
    EXPECT_EQ(next.size(), QSize(300, 200));

    // Kept where no screen is now (or larger than it): the next start's window is on the screen.
    MainWindow faraway;
    faraway.resize(avail.width() + 400, avail.height() + 400);
    faraway.move(avail.right() + 5000, avail.bottom() + 5000);
    faraway.savePlacement(settings);
    MainWindow again;
    // The result is left unchecked, since what counts is where the window ends up. The settings
    // now hold the faraway place, saved over the 300 x 200 one.
    again.restorePlacement(settings);
    EXPECT_TRUE(avail.contains(again.geometry()));
}

TEST(MainWindow, TheFirstFormWindowGrowsTheDesktopOnlyWhenItDoesNotFit) {
    // The program adds its first form before the desktop window is on screen.
    struct Case {
        int width, height;  // the form's page in twips
        bool grows;
    };
    // In pixels the pages are 546 and 640 wide, both 318 high and placed 24 pixels in. So the
    // default window must have room up to 570 across, but not up to 664.
    const Case cases[] = {{8193, 4770, false}, {9600, 4770, true}};  // the main form; a wide one
    for (const Case& c : cases) {
        MainWindow window;
        // Taken before the form is added, because the growth may come with the adding or with the
        // showing.
        const QSize before = window.size();
        auto* sub = new QMdiSubWindow;
        sub->setWidget(new QWidget);
        window.addFormWindow(sub, 360, 360, c.width, c.height, "Merrivan");
        window.show();
        sub->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.size() != before, c.grows) << c.width << " x " << c.height;
        QWidget* viewport = window.formArea()->viewport();
        EXPECT_LE(sub->geometry().right(), viewport->width()) << c.width;
        EXPECT_LE(sub->geometry().bottom(), viewport->height()) << c.height;
    }
}

TEST(ProductFiles, WorkingDirectoryFirstThenTheDistributionBesideTheProgram) {
    TempDir root;
    root.write("work/MERRIVAN.DB", "");
    root.write("build/dist/MERRIVAN.FDL", "fdl 1\n");
    root.write("build/dist/MVMAIN.RDL", "");
    root.write("build/app/merrivan", "");
    root.write("work/mvmain.rdl", "");
    std::vector<std::filesystem::path> dirs =
        productSearchPath(root.path() / "work", root.path() / "build" / "app");
    ASSERT_EQ(dirs.size(), 2u);
    // canonical() resolves symbolic links, which a temporary directory's path may contain, and it
    // needs the path to exist.
    EXPECT_EQ(dirs[0], std::filesystem::canonical(root.path() / "work"));
    EXPECT_EQ(dirs[1], std::filesystem::canonical(root.path() / "build" / "dist"));

    Result<std::filesystem::path> fdl = findProductFile("MERRIVAN.FDL", dirs);
    ASSERT_TRUE(fdl);
    EXPECT_EQ(fdl.value(), dirs[1] / "MERRIVAN.FDL");
    Result<std::filesystem::path> rdl = findProductFile("MVMAIN.RDL", dirs);
    ASSERT_TRUE(rdl);
    // The order of the directories outweighs the spelling: the lower-case copy in the working
    // directory wins over the exact name in the distribution.
    EXPECT_EQ(rdl.value(), dirs[0] / "mvmain.rdl");
    // The third argument supplies the noun in the message, "The form ...", and the directories are
    // listed in the order they were searched.
    Result<std::filesystem::path> none = findProductFile("MVABOUT.FDL", dirs, "form");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.status().message(), "The form MVABOUT.FDL was not found (looked in " +
                                           dirs[0].string() + ", " + dirs[1].string() + ").");
}

}  // namespace
}  // namespace merrivan::desktop
