/*
 * Wraps a form's page in a sub-window and reports two events through hooks: a request to close and
 * the first paint. closeEvent() refuses the close and calls onClose_, while the paint filter
 * queues onFirstPaint_. Once detach() has cut the form off, both hooks are empty and form() must
 * not be called.
 */
#include "src/form_window.h"

#include <QCloseEvent>

#include <utility>

#include "merrivan/form/form.h"

namespace merrivan::desktop {

FormWindow::FormWindow(form::Form& form, std::function<void()> onClose,
                       std::function<void()> onFirstPaint)
    : form_(&form),
      view_(std::make_unique<FormView>(form)),
      onClose_(std::move(onClose)),
      onFirstPaint_(std::move(onFirstPaint)) {
    setObjectName(QString::fromStdString(form.moduleName()));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWidget(view_->page());
    view_->page()->installEventFilter(this);
    showTitle();
}

// view_ is destroyed before the base class, while the page still has a parent, so FormView
// releases the page and the sub-window deletes it.
FormWindow::~FormWindow() = default;

void FormWindow::showTitle() {
    if (form_ != nullptr) {
        setWindowTitle(QString::fromStdString(form_->title().value_or("")));
    }
}

void FormWindow::detach() {
    form_ = nullptr;
    onClose_ = nullptr;
    onFirstPaint_ = nullptr;
    // The widgets live on until the window goes, so none may keep a pointer into the form.
    for (ObjectWidget* w : view_->objects()) {
        w->setObject(nullptr);
    }
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // The form decides: its close may be refused (a record that cannot be written).
    event->ignore();
    if (onClose_) {
        onClose_();
    }
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched == view_->page() && onFirstPaint_ &&
        !paintSeen_) {
        paintSeen_ = true;
        // After this paint has finished, unless the form has gone meanwhile (detach).
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Emptied before the call, so detach() may safely run inside the hook.
                if (std::function<void()> hook = std::exchange(onFirstPaint_, nullptr)) {
                    hook();
                }
            },
            Qt::QueuedConnection);
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

}  // namespace merrivan::desktop
