#pragma once
// Menus as the forms build them: pop-ups filled item by item (with separators), added to a menu
// bar under titles, then shown as the desktop's menu bar (Runtime::showMenuBar). Plain values:
// showing a bar copies it, so a handler may keep, change and show it again.
//
// Item texts are kept exactly as built, ampersands and tabs included ("&Report\tF11"): the
// desktop draws the letter after '&' underlined and the text after the tab as the right-hand
// hint; a choice reaches the active form's menuAction with this very text.

#include <string>
#include <vector>

namespace merrivan::form {

struct MenuItem {
    std::string text;        // "" is a valid (blank) item
    bool separator = false;  // a separator line; text is empty
    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

class Menu {
  public:
    Menu& addItem(std::string text);
    Menu& addSeparator();
    const std::vector<MenuItem>& items() const { return items_; }
    friend bool operator==(const Menu&, const Menu&) = default;

  private:
    std::vector<MenuItem> items_;
};

struct MenuPopup {
    std::string title;  // "&File"; "" is a valid (blank) title
    Menu menu;
    friend bool operator==(const MenuPopup&, const MenuPopup&) = default;
};

class MenuBar {
  public:
    MenuBar& addPopup(std::string title, const Menu& menu);
    const std::vector<MenuPopup>& popups() const { return popups_; }
    bool isEmpty() const { return popups_.empty(); }
    friend bool operator==(const MenuBar&, const MenuBar&) = default;

  private:
    std::vector<MenuPopup> popups_;
};

}  // namespace merrivan::form
