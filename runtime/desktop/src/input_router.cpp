/*
 * An event filter on a form's widgets that turns Qt mouse and key events into calls on the form
 * runtime, then mostly swallows them so that the widgets do not act on their own. eventFilter
 * sorts the events, finds the form window and object widget they belong to, and passes them to the
 * mouse, key and clipboard methods. A left press is remembered in press_ and pressed_ until its
 * release, and moves and hovers are treated differently meanwhile. Calls into the runtime may
 * close the form, so the code checks alive before it touches the window again, and ends an input
 * with checkLoops.
 */
#include "src/input_router.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>

#include "merrivan/desktop/qt_desktop.h"
#include "merrivan/form/form.h"
#include "merrivan/form/keys.h"
#include "merrivan/form/object.h"
#include "src/form_window.h"
#include "src/key_translation.h"

namespace merrivan::desktop {
namespace {

// The bits add up: Shift with Ctrl gives 4 | 8 = 12. Callers compare the whole number when they
// want exactly one modifier.
int shiftStateOf(Qt::KeyboardModifiers mods) {
    int s = 0;
    if (mods & Qt::ShiftModifier) {
        s |= form::shift::kShift;
    }
    if (mods & Qt::ControlModifier) {
        s |= form::shift::kCtrl;
    }
    if (mods & Qt::AltModifier) {
        s |= form::shift::kAlt;
    }
    return s;
}

// Tests the widget's own rectangle only, so a point counts as inside even where another widget
// covers it. A hidden widget contains no point.
bool isInside(QWidget* widget, const QPoint& global) {
    return widget != nullptr && widget->isVisible() &&
           widget->rect().contains(widget->mapFromGlobal(global));
}

}  // namespace

InputRouter::InputRouter(QtDesktop& desktop) : desktop_(desktop) {}

// Covers the widgets that exist at the time of the call, at any depth below the page, so the
// form's widgets must be built first.
void InputRouter::watch(FormWindow& window) {
    QWidget* page = window.view().page();
    // Lets the page itself take the keyboard focus, so keys can reach the filter when no child
    // widget has it.
    page->setFocusPolicy(Qt::StrongFocus);
    page->installEventFilter(this);
    for (QWidget* w : page->findChildren<QWidget*>()) {
        w->installEventFilter(this);
    }
    for (ObjectWidget* ow : window.view().objects()) {
        auto* list = qobject_cast<QComboBox*>(ow->inputWidget());
        if (list == nullptr) {
            continue;
        }
        // The lambda stays connected after this call returns, so it holds guarded pointers that
        // become null when the window or widget is destroyed.
        QPointer<FormWindow> guard(&window);
        QPointer<ObjectWidget> widget(ow);
        // activated comes from the user's choice only, even of the item already shown. Setting the
        // list from code, as showValue may, does not emit it and so cannot loop back here.
        connect(list, QOverload<int>::of(&QComboBox::activated), this,
                [this, guard, widget](int i) {
                    if (!alive(guard) || widget.isNull() || widget->object() == nullptr) {
                        return;
                    }
                    form::FormObject& object = *widget->object();
                    desktop_.input_->listItemChosen(guard->form(), object, i);
                    // The choice may have closed the form, and with it the object; the value is
                    // read only after this check.
                    if (alive(guard) && !widget.isNull()) {
                        widget->showValue(object.value());  // a refused choice shows the old value
                    }
                    desktop_.checkLoops();
                });
    }
}

// Without this, a later move or release would still be matched to the press on that window. A
// press on another window is kept.
void InputRouter::forget(FormWindow& window) {
    if (pressed_ && press_.window == &window) {
        pressed_ = false;
        press_ = Press{};
    }
}

// A null test alone is not enough: a detached window still exists until it is deleted but has no
// form, and form() would dereference a null pointer.
bool InputRouter::alive(const QPointer<FormWindow>& window) const {
    return !window.isNull() && !window->isDetached() && desktop_.input_ != nullptr;
}

// The search starts at the widget itself and gives nullptr for one outside any form window.
FormWindow* InputRouter::windowOf(QWidget* widget) const {
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto* fw = qobject_cast<FormWindow*>(w)) {
            return fw;
        }
    }
    return nullptr;
}

// The result goes back through eventFilter: true swallows the press, false lets the Qt widget act
// on it. Only a drop-down list can get false.
bool InputRouter::mousePress(FormWindow& window, ObjectWidget& widget, QWidget* at,
                             const QPoint& global, int shiftState) {
    form::FormObject* object = widget.object();
    if (object == nullptr) {
        return true;
    }
    // Handlers run inside the calls below and may close the form or destroy the widget.
    QPointer<FormWindow> guard(&window);
    QPointer<ObjectWidget> wguard(&widget);
    auto* list = qobject_cast<QComboBox*>(widget.inputWidget());
    if (list != nullptr) {
        // A drop-down list: the runtime sees a click, then the list's own pop-up opens and
        // its choice comes back as listItemChosen.
        desktop_.input_->mouseDown(window.form(), *object,
                                   form::MouseState{true, true, shiftState});
        // The release is reported at once and pressed_ stays unset, so the real release that
        // follows is swallowed instead of giving a second mouseUp.
        if (alive(guard)) {
            desktop_.input_->mouseUp(window.form(), *object,
                                     form::MouseState{false, true, shiftState});
        }
        desktop_.checkLoops();
        // The list gets the press, and so opens, only if the form is still open, the object took
        // the focus and it may be changed. The order matters: object is not touched until both
        // guards have passed.
        return !(alive(guard) && !wguard.isNull() && object->hasFocus() && !object->isReadOnly());
    }
    // Recorded before mouseDown runs, so that a forget called during it finds the press and clears
    // it.
    pressed_ = true;
    press_ = Press{guard, object, wguard, true};
    widget.showPressed(true);
    desktop_.input_->mouseDown(window.form(), *object, form::MouseState{true, true, shiftState});
    // A click in a field's edit area puts the caret where it was clicked.
    auto* edit = qobject_cast<QLineEdit*>(widget.inputWidget());
    // A press on another part of the field leaves the caret alone, as does one whose mouseDown did
    // not leave the focus on this object.
    if (alive(guard) && !wguard.isNull() && edit != nullptr && at == edit && object->hasFocus()) {
        int caret = edit->cursorPositionAt(edit->mapFromGlobal(global));
        // A caret already in the right place is not reported again.
        if (caret != object->caret()) {
            desktop_.input_->caretMoved(window.form(), *object, caret);
        }
    }
    desktop_.checkLoops();
    return true;
}

// Runs only while a press is held. The result is true throughout, so native widgets never see the
// drag and cannot start a selection of their own.
bool InputRouter::mouseMove(const QPoint& global) {
    // The form closed or the widget went away during the drag: the press is dropped without a
    // mouseUp.
    if (!alive(press_.window) || press_.widget.isNull()) {
        pressed_ = false;
        return true;
    }
    bool inside = isInside(press_.widget, global);
    // Only a crossing of the edge is reported. Ten moves inside the object send nothing, and the
    // first one outside sends a single mouseExit.
    if (inside == press_.inside) {
        return true;
    }
    press_.inside = inside;
    press_.widget->showPressed(inside);
    QPointer<FormWindow> window = press_.window;
    int shift = shiftStateOf(QGuiApplication::keyboardModifiers());
    if (inside) {
        desktop_.input_->mouseEnter(window->form(), *press_.object,
                                    form::MouseState{true, true, shift});
    } else {
        desktop_.input_->mouseExit(window->form(), *press_.object,
                                   form::MouseState{true, false, shift});
    }
    desktop_.checkLoops();
    return true;
}

bool InputRouter::mouseRelease(const QPoint& global, int shiftState) {
    // The state is copied and cleared before mouseUp runs, so a new press made while a handler is
    // still running is not wiped out when it returns.
    Press press = press_;
    pressed_ = false;
    press_ = Press{};
    if (!alive(press.window) || press.widget.isNull()) {
        return true;
    }
    bool inside = isInside(press.widget, global);
    // Done before mouseUp, after which the widget may no longer exist.
    press.widget->showPressed(false);
    desktop_.input_->mouseUp(press.window->form(), *press.object,
                             form::MouseState{false, inside, shiftState});
    desktop_.checkLoops();
    return true;
}

void InputRouter::paste(const QPointer<FormWindow>& window) {
    // Pasted text is typed, character by character, so the form sees every keyPhysical and
    // keyChar as if the user had typed it (and a field refuses what it would refuse then).
    QString text = QGuiApplication::clipboard()->text();
    // Keeps what stands before the first line feed: "ab\ncd" gives "ab". Without one, indexOf
    // returns -1 and the whole text is taken.
    text = text.left(text.indexOf(QLatin1Char('\n')) < 0 ? text.size()
                                                         : text.indexOf(QLatin1Char('\n')));
    for (QChar c : text) {
        // Tested anew for each character, because typing the one before may have closed the form
        // or taken the focus away.
        if (!alive(window) || window->form().focus() == nullptr) {
            return;
        }
        // Control characters are left out, so "a\tb" is typed as "ab", and the carriage return of
        // a Windows line end is dropped here.
        if (c < QChar(0x20) || c == QChar(0x7f)) {
            continue;
        }
        std::string typed = QString(c).toStdString();
        // ASCII characters are sent with the key and Shift state that would type them. Others,
        // such as "é", go with an empty key stroke and only their text.
        form::KeyStroke stroke = c.unicode() < 0x7f
                                     ? form::keyStrokeFor(static_cast<char>(c.unicode()))
                                     : form::KeyStroke{};
        desktop_.input_->keyPressed(window->form(), stroke.virtualKey,
                                    stroke.shift ? form::shift::kShift : 0, typed);
    }
}

namespace {

// The focused field's selected text; its whole value when nothing is selected.
QString selectedText(const form::FormObject& focus) {
    QString value = QString::fromStdString(focus.value());
    // The caret may stand at either end of the selection. With the value "Denver", caret 2 and
    // anchor 5, or the reverse, both give "nve".
    int from = std::min(focus.caret(), focus.selectionAnchor());
    int to = std::max(focus.caret(), focus.selectionAnchor());
    if (from == to) {
        return value;
    }
    return value.mid(from, to - from);
}

}  // namespace

// Works on read-only fields too. An empty value leaves the clipboard as it was.
void InputRouter::copy(const QPointer<FormWindow>& window) {
    form::FormObject* focus = window->form().focus();
    if (focus != nullptr && !focus->value().empty()) {
        QGuiApplication::clipboard()->setText(selectedText(*focus));
    }
}

void InputRouter::cut(const QPointer<FormWindow>& window) {
    // The selected text to the clipboard, then deleted as the Delete key deletes it (the form
    // sees the key); with nothing selected nothing is cut.
    form::FormObject* focus = window->form().focus();
    if (focus == nullptr || focus->caret() == focus->selectionAnchor() || focus->isReadOnly()) {
        return;
    }
    // The text must be taken before the Delete key is sent, since that key removes the selection
    // from the value.
    QGuiApplication::clipboard()->setText(selectedText(*focus));
    desktop_.input_->keyPressed(window->form(), form::vk::kDelete, 0, "");
}

void InputRouter::selectWord(FormWindow& window, ObjectWidget& widget, QWidget* at) {
    // A double-click in the focused field's edit area selects the word under the pointer (the
    // characters up to the blanks on either side).
    form::FormObject* object = widget.object();
    auto* edit = qobject_cast<QLineEdit*>(widget.inputWidget());
    // Relies on mousePress having run first for the same double-click: it gave the object the
    // focus and put the caret under the pointer.
    if (object == nullptr || edit == nullptr || at != edit || !object->hasFocus()) {
        return;
    }
    const QString text = QString::fromStdString(object->value());
    // Keeps the indexes below within the text even if the caret lies beyond its end.
    int caret = std::clamp(object->caret(), 0, static_cast<int>(text.size()));
    int from = caret;
    int to = caret;
    // In "New York City" with the caret at 6, from steps back to 4 and to runs on to 8, which
    // selects "York".
    while (from > 0 && !text[from - 1].isSpace()) {
        --from;
    }
    while (to < text.size() && !text[to].isSpace()) {
        ++to;
    }
    // With blanks on both sides of the caret the two are equal, and the selection is left as it
    // is. A caret right after a word still selects that word.
    if (from < to) {
        desktop_.input_->textSelected(window.form(), *object, from, to);
    }
}

// Returning true swallows the event; returning false lets the watched widget handle it as usual.
bool InputRouter::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || desktop_.input_ == nullptr) {
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::ContextMenu:
        case QEvent::Wheel:
            break;
        // Painting, resizing, focus changes and the like go straight to the widgets, even while
        // printing.
        default:
            return false;
    }
    if (desktop_.printing_) {
        // Synthesised input (timers still run while a long print keeps the window painted)
        // waits: the handler that prints has not finished.
        return true;
    }
    FormWindow* window = windowOf(widget);
    if (window == nullptr || window->isDetached() || widget->window() != window->window()) {
        // Not a form's, or a pop-up of one of its widgets (a drop-down list's list): those
        // act natively, and their result comes back as listItemChosen.
        return false;
    }
    ObjectWidget* objectWidget = window->view().objectOf(widget);
    // The cases below call into the runtime, so window must not be used afterwards unless this
    // guard is still alive.
    QPointer<FormWindow> guard(window);

    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(event);
            // Other buttons, and presses on no object, are swallowed without telling the form.
            if (me->button() != Qt::LeftButton || objectWidget == nullptr) {
                return true;
            }
            // Qt sends the second press of a double-click as MouseButtonDblClick in place of a
            // press, so it too must go through mousePress or the form would miss a mouseDown.
            bool handled =
                mousePress(*window, *objectWidget, widget, me->globalPosition().toPoint(),
                           shiftStateOf(me->modifiers()));
            if (event->type() == QEvent::MouseButtonDblClick && alive(guard)) {
                selectWord(*window, *objectWidget, widget);
            }
            return handled;
        }
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (pressed_) {
                return mouseMove(me->globalPosition().toPoint());
            }
            // With no press held, plain moves are left to the native widgets.
            return false;
        }
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(event);
            // A release without a remembered press has nothing to report: it may follow a press on
            // a list, whose mouseUp was already sent, or a press that was forgotten.
            if (me->button() != Qt::LeftButton || !pressed_) {
                return true;
            }
            return mouseRelease(me->globalPosition().toPoint(), shiftStateOf(me->modifiers()));
        }
        case QEvent::Enter:
        case QEvent::Leave: {
            // Only the object widgets themselves: their native parts share their object.
            if (objectWidget != widget || objectWidget->object() == nullptr || pressed_) {
                return false;
            }
            // The button can be down although pressed_ is false, as after a press on a drop-down
            // list, so its state is read from Qt.
            bool left = (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
            int shift = shiftStateOf(QGuiApplication::keyboardModifiers());
            if (event->type() == QEvent::Enter) {
                desktop_.input_->mouseEnter(window->form(), *objectWidget->object(),
                                            form::MouseState{left, true, shift});
            } else {
                desktop_.input_->mouseExit(window->form(), *objectWidget->object(),
                                           form::MouseState{left, false, shift});
            }
            desktop_.checkLoops();
            return false;
        }
        case QEvent::KeyPress: {
            auto* ke = static_cast<QKeyEvent*>(event);
            TranslatedKey key = translateKey(*ke);
            if (key.virtualKey == 0 && key.text.empty()) {
                return true;  // a lone modifier
            }
            desktop_.input_->keyPressed(window->form(), key.virtualKey, key.shiftState, key.text);
            // Alt+Down and F4 open a drop-down list's pop-up, once the form has seen the key.
            constexpr int kF4 = form::vk::kF1 + 3;
            // Shift states are compared whole, so Ctrl+F4 or Ctrl+Alt+Down (8 | 16 = 24) does not
            // open the list.
            bool opensList =
                (key.virtualKey == form::vk::kDown && key.shiftState == form::shift::kAlt) ||
                (key.virtualKey == kF4 && key.shiftState == 0);
            // The guard comes first, since the key may have closed the form. The pop-up has to be
            // opened from here because the key press is swallowed and the list never sees it.
            if (opensList && alive(guard) && objectWidget != nullptr) {
                auto* list = qobject_cast<QComboBox*>(objectWidget->inputWidget());
                if (list != nullptr && objectWidget->object() != nullptr &&
                    objectWidget->object()->hasFocus() && !objectWidget->object()->isReadOnly()) {
                    list->showPopup();
                }
            }
            // Exactly Ctrl and no other bit: Ctrl+Shift+V, with state 12, pastes nothing. The form
            // has already received the key itself at this point.
            if (key.shiftState == form::shift::kCtrl && alive(guard)) {
                if (ke->key() == Qt::Key_V) {
                    paste(guard);
                } else if (ke->key() == Qt::Key_C) {
                    copy(guard);
                } else if (ke->key() == Qt::Key_X) {
                    cut(guard);
                }
            }
            // Runs once for the key together with any clipboard action it started, so a paste of
            // many characters is followed by a single check.
            desktop_.checkLoops();
            return true;
        }
        // Swallowed because a line edit's own context menu would cut and paste without the form
        // seeing it. Key releases are not passed to the runtime.
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
            return true;
        case QEvent::Wheel:
            // A turn of the wheel would change a drop-down list behind the form's back.
            return qobject_cast<QComboBox*>(widget) != nullptr;
        default:
            return false;
    }
}

}  // namespace merrivan::desktop
