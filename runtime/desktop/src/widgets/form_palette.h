#pragma once
// The palette of the forms. The forms draw in their own colours (grey pages and frames, white
// edit areas, black text), so every widget on them takes this light palette whole, with every
// colour role set, whatever the desktop's palette: a dark desktop palette leaves the forms as
// they are and readable (every text at 4.5:1 or better against what it stands on). Windows of
// the desktop's own (menus, boxes, the help window, a drop-down list's pop-up) take the
// desktop's palette whole.

#include <QPalette>

namespace merrivan::desktop {

QPalette formPalette();

}  // namespace merrivan::desktop
