/*
 * Plays a script of input steps into the program's own widgets, one step per timer shot. The
 * constructor reads the lines, start() arms the first shot, and next() picks a line, arms the
 * following shot and then acts through synthetic Qt events, which are handled before sendEvent
 * returns. A step that cannot run ends the process.
 */
#include "input_script.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace merrivan::app {

namespace {

constexpr int kStepDelayMs = 30;
// Compared with the sum of the step delays, not with a clock: 333 tries make 9990, and the 334th
// makes 10020 and fails. Time spent held by busy_ is not counted.
constexpr int kWaitLimitMs = 10000;

// A window's own name is tried before its descendants at any depth. Hidden widgets of the same
// name are passed over, and the first visible match wins.
QWidget* visibleWidget(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (top->objectName() == name)
            return top;
        for (QWidget* w : top->findChildren<QWidget*>(name)) {
            if (w->isVisible())
                return w;
        }
    }
    return nullptr;
}

QWidget* keyTarget() {
    if (QWidget* w = QApplication::focusWidget())
        return w;
    return QApplication::activeWindow();
}

void sendKey(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QWidget* target = keyTarget();
    if (target == nullptr)
        return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    // Handling the press may move the focus or delete the widget, so the old pointer is not used
    // again. After a Tab that moves the focus, the release goes to the newly focused widget.
    if ((target = keyTarget()) == nullptr)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// Qt's own enum names are the table: "Return" is looked up as "Key_Return", case included. 0 means
// there is no such key.
int keyCode(const QString& name) {
    const QMetaEnum keys = QMetaEnum::fromType<Qt::Key>();
    bool ok = false;
    int code = keys.keyToValue(("Key_" + name).toLatin1().constData(), &ok);
    return ok ? code : 0;
}

// The deepest visible child under `point`, as a real click would reach it.
void click(QWidget* widget) {
    QPoint local = widget->rect().center();
    QWidget* target = widget;
    // An event carries its position in the receiver's coordinates, so the point is translated
    // along with the target. In a 100 by 40 widget the centre is (49, 19); a child placed at (40,
    // 10) gets (9, 9).
    if (QWidget* child = widget->childAt(local)) {
        local = child->mapFrom(widget, local);
        target = child;
    }
    const QPointF global = target->mapToGlobal(QPointF(local));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), global, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

}  // namespace

InputScript::InputScript(const QString& path, std::string& error) : path_(path) {
    QFile file(path);
    const bool readable = file.open(QIODevice::ReadOnly | QIODevice::Text);  // a bool, no Status
    if (!readable) {
        error = "The input script " + path.toStdString() + " cannot be read.";
        return;
    }
    lines_ = QString::fromUtf8(file.readAll()).split('\n');
}

void InputScript::start() {
    QTimer::singleShot(kStepDelayMs, this, [this] { next(); });
}

void InputScript::fail(const QString& why) {
    std::fprintf(stderr, "merrivan: input script %s, line %d: %s\n",
                 path_.toLocal8Bit().constData(), step_, why.toLocal8Bit().constData());
    std::fflush(stderr);
    // Ends the process without unwinding or flushing, hence the fflush before it. Callers rely on
    // this call not returning: they go on to use a widget pointer they have just found null.
    std::_Exit(3);
}

void InputScript::next() {
    if (busy_ && busy_()) {
        QTimer::singleShot(kStepDelayMs, this, [this] { next(); });
        return;
    }
    while (line_ < lines_.size()) {
        const QString line = lines_[line_].trimmed();
        if (!line.isEmpty() && !line.startsWith('#'))
            break;
        ++line_;
    }
    if (line_ >= lines_.size())
        return;
    step_ = line_ + 1;
    const QString line = lines_[line_].trimmed();
    const QString verb = line.section(' ', 0, 0);
    const QString rest = line.section(' ', 1);

    // line_ stays where it is, so the next shot reads this same line again and looks for the
    // widget anew.
    if (verb == "wait" && visibleWidget(rest) == nullptr) {
        waited_ += kStepDelayMs;
        if (waited_ > kWaitLimitMs)
            fail("no window or object named " + rest + " appeared");
        QTimer::singleShot(kStepDelayMs, this, [this] { next(); });
        return;
    }
    // The next step is due before this one acts: a click that opens a dialog returns only when
    // the dialog has closed, and the steps for the dialog run meanwhile in its nested loop.
    waited_ = 0;
    ++line_;
    QTimer::singleShot(kStepDelayMs, this, [this] { next(); });

    if (verb == "wait") {
    } else if (verb == "key") {
        const QStringList parts = rest.split(' ', Qt::SkipEmptyParts);
        const int code = parts.isEmpty() ? 0 : keyCode(parts[0]);
        if (code == 0)
            fail("unknown key " + rest);
        const bool ctrl = parts.size() > 1 && parts[1] == "ctrl";
        // A plain Return carries the text "\r", as from a keyboard; other keys named here are sent
        // without text.
        sendKey(code, ctrl ? Qt::ControlModifier : Qt::NoModifier,
                (!ctrl && code == Qt::Key_Return) ? QStringLiteral("\r") : QString());
    } else if (verb == "type") {
        for (QChar c : rest) {
            // Qt's letter codes have no case and start at 'A', so 'c' becomes Key_A + 2, which is
            // Key_C, and only Shift and the text tell it from 'C'. Other characters use their
            // Unicode value: '7' is Key_7.
            const int code = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
            sendKey(code, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
        }
    } else if (verb == "click") {
        QWidget* w = visibleWidget(rest);
        if (w == nullptr)
            fail("no visible object named " + rest);
        click(w);
    } else if (verb == "screenshot") {
        const QString name = rest.section(' ', 0, 0);
        const QString file = rest.section(' ', 1);
        QWidget* w = visibleWidget(name);
        if (w == nullptr)
            fail("no visible object named " + name);
        // The file name is the whole rest of the line, so it may contain spaces; the format is PNG
        // whatever its extension.
        if (file.isEmpty() || !w->grab().save(file, "PNG"))
            fail("cannot save " + file);
    } else {
        fail("unknown step " + verb);
    }
}

}  // namespace merrivan::app
