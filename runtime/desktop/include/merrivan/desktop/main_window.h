#pragma once
// The one desktop window: the menu bar (which forms replace with their own), the
// host tool bar (which forms hide and restore), the area where form windows sit at
// their twips positions, and the status line.

#include <QMainWindow>

#include <functional>
#include <string>
#include <vector>

#include "merrivan/form/menu.h"

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;
class QAction;

class QSettings;

namespace merrivan::desktop {

// 15 twips = 1 logical pixel, so the forms scale with the screen's device pixel ratio.
constexpr int kTwipsPerPixel = 15;
inline int pixels(int twips) {
    return (twips + (twips >= 0 ? kTwipsPerPixel / 2 : -kTwipsPerPixel / 2)) / kTwipsPerPixel;
}

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    MainWindow();

    // Shows a form's menu bar in place of the current one. `chosen` receives the chosen
    // item's position (pop-up, item within it, separators counted). "&" marks the mnemonic;
    // the text after "\t" is shown at the right of the item as a hint and is not bound as a
    // shortcut, so the hint's key reaches the form as a plain key.
    void showFormMenuBar(const form::MenuBar& menus, std::function<void(int, int)> chosen);
    // Brings the host's own menus back.
    void removeFormMenuBar();
    bool formMenuBarShown() const { return formMenus_; }

    // The two host-desktop requests: hide and restore the host tool bar.
    void hideHostToolBar();
    void restoreHostToolBar();
    QToolBar* hostToolBar() const { return hostToolBar_; }

    // The status line; "" clears it.
    void setStatusText(const std::string& text);
    std::string statusText() const;

    // Places `window` (a sub-window holding a form's page as its widget) at `x`, `y`
    // (twips, from the area's top-left), its client area `width` × `height` twips, titled
    // `title` (no title bar text when empty). The area owns the window from now on.
    void addFormWindow(QMdiSubWindow* window, int x, int y, int width, int height,
                       const std::string& title);
    QMdiArea* formArea() const { return area_; }

    // The window's size and place, kept in `settings` for the next start, and taken from them:
    // restored only when the whole window (frame included) lies within a screen's available
    // area, as that screen is now; false (and nothing changed) otherwise.
    void savePlacement(QSettings& settings) const;
    bool restorePlacement(QSettings& settings);

    // Called when the user chooses the host's "Exit" or closes the main window.
    void setExitHandler(std::function<void()> onExit) { onExit_ = std::move(onExit); }
    // Called for the host's "Help" button.
    void setHelpHandler(std::function<void()> onHelp) { onHelp_ = std::move(onHelp); }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void buildHostMenus();
    void clearMenus();
    // Grows the desktop (never shrinks it) so that `window` is seen whole; only once the desktop
    // is on screen, since before that its area has no real size. Never beyond the available area
    // of its screen (the area scrolls then).
    void makeRoomFor(const QMdiSubWindow& window);
    // Makes the window, frame included, fit its screen's available area: smaller where it is
    // larger, moved inside where it reaches out.
    void fitScreen();
    // The window's frame around its client area (an estimate until the window manager has
    // framed it).
    QMargins frameMargins() const;

    QMdiArea* area_ = nullptr;
    QToolBar* hostToolBar_ = nullptr;
    QLabel* status_ = nullptr;
    bool formMenus_ = false;
    std::function<void()> onExit_;
    std::function<void()> onHelp_;
};

}  // namespace merrivan::desktop
