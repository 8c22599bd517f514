/*
 * Turns a Qt key event into the virtual key, shift bits and text that the input router hands to
 * the form. The key code comes from Qt's key where possible, and from the typed character when the
 * key alone gives none.
 */
#include "src/key_translation.h"

#include <QKeyEvent>

#include "merrivan/form/keys.h"

namespace merrivan::desktop {
namespace {

int virtualKeyOfQtKey(int key) {
    namespace vk = form::vk;
    switch (key) {
        case Qt::Key_Backspace:
            return vk::kBack;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return vk::kTab;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return vk::kReturn;
        case Qt::Key_Escape:
            return vk::kEscape;
        case Qt::Key_Space:
            return vk::kSpace;
        case Qt::Key_PageUp:
            return vk::kPrior;
        case Qt::Key_PageDown:
            return vk::kNext;
        case Qt::Key_End:
            return vk::kEnd;
        case Qt::Key_Home:
            return vk::kHome;
        case Qt::Key_Left:
            return vk::kLeft;
        case Qt::Key_Up:
            return vk::kUp;
        case Qt::Key_Right:
            return vk::kRight;
        case Qt::Key_Down:
            return vk::kDown;
        case Qt::Key_Insert:
            return vk::kInsert;
        case Qt::Key_Delete:
            return vk::kDelete;
        default:
            break;
    }
    // Both numberings run without gaps, so F5 becomes kF1 + 4; the digits and letters below work
    // the same way.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        return vk::kF1 + (key - Qt::Key_F1);
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return vk::k0 + (key - Qt::Key_0);
    }
    // Qt uses the capital's code whether or not Shift is held, so the case of a letter shows only
    // in the text.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return vk::kA + (key - Qt::Key_A);
    }
    if (key > 0 && key < 0x7f) {
        // Punctuation: the key that types it on a US keyboard.
        return form::keyStrokeFor(static_cast<char>(key)).virtualKey;
    }
    return 0;
}

}  // namespace

TranslatedKey translateKey(const QKeyEvent& event) {
    TranslatedKey out;
    Qt::KeyboardModifiers mods = event.modifiers();
    if (mods & Qt::ShiftModifier) {
        out.shiftState |= form::shift::kShift;
    }
    if (mods & Qt::ControlModifier) {
        out.shiftState |= form::shift::kCtrl;
    }
    if (mods & Qt::AltModifier) {
        out.shiftState |= form::shift::kAlt;
    }
    out.virtualKey = virtualKeyOfQtKey(event.key());
    QString text = event.text();
    // Keys such as Escape or Backspace can carry a control character as their text; those count as
    // typing nothing.
    bool printable = !text.isEmpty() && text.at(0) >= QChar(0x20) && text.at(0) != QChar(0x7f);
    if (printable && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        out.text = text.toStdString();
        // Second chance for a key without a code that still types one ASCII character, as may
        // happen on other keyboard layouts.
        if (out.virtualKey == 0 && text.size() == 1 && text.at(0).unicode() < 0x7f) {
            out.virtualKey = form::keyStrokeFor(static_cast<char>(text.at(0).unicode())).virtualKey;
        }
    }
    return out;
}

}  // namespace merrivan::desktop
