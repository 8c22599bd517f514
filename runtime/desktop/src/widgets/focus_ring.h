#pragma once
// The ring around the field the keyboard is in. The forms' edit areas have no frame of their
// own, so a blinking caret alone would show where typing goes; the ring (two pixels in the
// forms' text colour, black on their grey and white) shows it plainly. Radio buttons and check
// boxes draw their own focus frame.

class QWidget;

namespace merrivan::desktop {

// Puts the ring around `input` (an edit line or a drop-down list), or takes it away (nullptr,
// or any other widget).
void showFocusRing(QWidget* input);

}  // namespace merrivan::desktop
