#pragma once
// The forms as screen readers see them, through Qt's accessibility framework (AT-SPI on Linux).
//
// The objects the desktop draws itself get interfaces of their own (accessible_objects.h): a
// picture button is a push button named by its caption and described by its status text; a text
// is a label, related to the field or group of choices it labels; a box of choices is a group
// named by its heading; the record counter reads "Record 3 of 25"; a drop-down list is a combo
// box named by its label; a form's window is a frame, or a dialog, titled as on screen. The native
// parts (edit lines, radio buttons, check boxes, tool-bar buttons) keep Qt's own interfaces and
// are given their names here.
//
// Changes are told as they are shown: Qt tells focus moves and an edit line's new text itself;
// valueShown tells the record counter's new reading.

#include <functional>
#include <optional>
#include <string>

namespace merrivan::form {
class FormObject;
}

namespace merrivan::desktop {
class FormView;
class FormWindow;
class ObjectWidget;
}  // namespace merrivan::desktop

namespace merrivan::desktop::accessibility {

// Installs the interfaces of the form windows and their objects (once; needs the QApplication).
// `press` presses a picture button for a screen reader's "press" action; it runs from the event
// loop, never inside the screen reader's call.
void installAccessibleForms(std::function<void(ObjectWidget&)> press);

// Names and describes the native parts of a form's widgets (once, after the form is built).
void nameNativeParts(FormView& view);

// A form whose window shows no title (the about box, which names the product in large type
// instead) is named by the first line of text on its page (`title`: the form's own).
void nameUntitledWindow(FormWindow& window, const std::optional<std::string>& title);

// The widget shows a new value: tells screen readers what changed beyond the widget's own text
// (the record counter's reading).
void valueShown(ObjectWidget& widget);

}  // namespace merrivan::desktop::accessibility
