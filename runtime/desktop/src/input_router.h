#pragma once
// Catches the user's mouse, key and focus events on a form's widgets before the widgets
// act, and hands them to the form runtime (form::DesktopInput):
//
//   press      mouseDown on the innermost object under the pointer (a picture button's
//              faces count as the button); a click in a field's edit area then moves the
//              caret there (caretMoved)
//   drag       while the left button is held, mouseExit / mouseEnter of the pressed object
//              as the pointer leaves and returns (leftDown true)
//   release    mouseUp to the pressed object wherever the pointer is, `inside` telling
//              whether it is over it
//   hover      mouseEnter / mouseExit as the pointer crosses objects with no button held
//   keys       every key press, with its virtual key, shift bits and typed text; the widget
//              never sees it (the model edits, then the widget shows the model's text)
//   lists      a choice in a drop-down list's pop-up (listItemChosen); the pop-up opens on a
//              click, or on Alt+Down / F4 after the form has seen the key
//   clipboard  after Ctrl+C has gone to the form, the focused field's value is copied;
//              after Ctrl+V, the clipboard's first line is typed into the form
//
// After every input the desktop checks whether a modal wait has ended.

#include <QObject>
#include <QPointer>

namespace merrivan::form {
class FormObject;
}

namespace merrivan::desktop {

class FormWindow;
class ObjectWidget;
class QtDesktop;

class InputRouter : public QObject {
    Q_OBJECT
  public:
    explicit InputRouter(QtDesktop& desktop);

    // Starts watching every widget of the window's form.
    void watch(FormWindow& window);
    // Forgets a press on a window that is going away.
    void forget(FormWindow& window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Press {
        QPointer<FormWindow> window;
        form::FormObject* object = nullptr;
        QPointer<ObjectWidget> widget;
        bool inside = true;
    };

    FormWindow* windowOf(QWidget* widget) const;
    bool mousePress(FormWindow& window, ObjectWidget& widget, QWidget* at, const QPoint& global,
                    int shiftState);
    bool mouseMove(const QPoint& global);
    bool mouseRelease(const QPoint& global, int shiftState);
    void paste(const QPointer<FormWindow>& window);
    void copy(const QPointer<FormWindow>& window);
    void cut(const QPointer<FormWindow>& window);
    void selectWord(FormWindow& window, ObjectWidget& widget, QWidget* at);
    // True while the window's form is open (an input may have closed it).
    bool alive(const QPointer<FormWindow>& window) const;

    QtDesktop& desktop_;
    Press press_;
    bool pressed_ = false;
};

}  // namespace merrivan::desktop
