/*
 * Builds menus by appending items, separators and popups in call order; each method returns its
 * own object so that calls can be chained.
 */
#include "merrivan/form/menu.h"

namespace merrivan::form {

Menu& Menu::addItem(std::string text) {
    items_.push_back(MenuItem{std::move(text), false});
    return *this;
}

Menu& Menu::addSeparator() {
    items_.push_back(MenuItem{"", true});
    return *this;
}

MenuBar& MenuBar::addPopup(std::string title, const Menu& menu) {
    popups_.push_back(MenuPopup{std::move(title), menu});
    return *this;
}

}  // namespace merrivan::form
