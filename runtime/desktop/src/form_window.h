#pragma once
// The window of one open form: a sub-window of the desktop's form area whose client area
// is the form's design page.

#include <QMdiSubWindow>

#include <functional>
#include <memory>

#include "merrivan/desktop/form_view.h"

namespace merrivan::form {
class Form;
}

namespace merrivan::desktop {

class FormWindow : public QMdiSubWindow {
    Q_OBJECT
  public:
    // Builds the form's widgets. `onClose` runs when the user closes the window (the form
    // decides whether it closes); `onFirstPaint` after the page was first painted.
    FormWindow(form::Form& form, std::function<void()> onClose, std::function<void()> onFirstPaint);
    ~FormWindow() override;

    form::Form& form() const { return *form_; }
    FormView& view() { return *view_; }
    // Shows the form's title ("" when it has none).
    void showTitle();
    // Drops the form: from now on the window only waits to be deleted.
    void detach();
    bool isDetached() const { return form_ == nullptr; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    form::Form* form_;
    std::unique_ptr<FormView> view_;
    std::function<void()> onClose_;
    std::function<void()> onFirstPaint_;
    bool paintSeen_ = false;
};

}  // namespace merrivan::desktop
