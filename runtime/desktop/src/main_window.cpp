#include "merrivan/desktop/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace merrivan::desktop {

MainWindow::MainWindow() {
    setWindowTitle(QStringLiteral("Merrivan"));
    setObjectName(QStringLiteral("desktopWindow"));
    area_ = new QMdiArea(this);
    area_->setBackground(QColor(128, 128, 128).darker(130));
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(area_);

    hostToolBar_ = addToolBar(QStringLiteral("Merrivan"));
    hostToolBar_->setObjectName(QStringLiteral("hostToolBar"));
    hostToolBar_->setMovable(false);
    QAction* exit = hostToolBar_->addAction(QStringLiteral("Exit"));
    QAction* help = hostToolBar_->addAction(QStringLiteral("Help"));
    connect(exit, &QAction::triggered, this, [this] {
        if (onExit_) {
            onExit_();
        }
    });
    connect(help, &QAction::triggered, this, [this] {
        if (onHelp_) {
            onHelp_();
        }
    });

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("statusLine"));
    statusBar()->addWidget(status_, 1);
    statusBar()->setSizeGripEnabled(true);

    buildHostMenus();
    // A bar of blank entries (the startup form's) keeps the height of a real one, so the form
    // area does not move when the forms change menus.
    menuBar()->setMinimumHeight(menuBar()->sizeHint().height());
    resize(640, 520);
}

void MainWindow::clearMenus() {
    // Later, not now: the menu bar is often replaced from inside one of its own items'
    // triggered signal (a menu choice whose handler shows another menu bar).
    for (QMenu* menu : menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        menu->deleteLater();
    }
    menuBar()->clear();
}

void MainWindow::buildHostMenus() {
    clearMenus();
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    connect(file->addAction(QStringLiteral("E&xit")), &QAction::triggered, this, [this] {
        if (onExit_) {
            onExit_();
        }
    });
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    connect(help->addAction(QStringLiteral("&Contents")), &QAction::triggered, this, [this] {
        if (onHelp_) {
            onHelp_();
        }
    });
}

void MainWindow::showFormMenuBar(const form::MenuBar& menus, std::function<void(int, int)> chosen) {
    clearMenus();
    auto callback = std::make_shared<std::function<void(int, int)>>(std::move(chosen));
    int popupIndex = 0;
    for (const form::MenuPopup& popup : menus.popups()) {
        QMenu* menu = menuBar()->addMenu(QString::fromStdString(popup.title));
        int itemIndex = 0;
        for (const form::MenuItem& item : popup.menu.items()) {
            if (item.separator) {
                menu->addSeparator();
            } else {
                // QMenu shows the text after "\t" in the shortcut column; no QKeySequence is
                // set, so no key chooses the item.
                QAction* action = menu->addAction(QString::fromStdString(item.text));
                connect(action, &QAction::triggered, this, [callback, popupIndex, itemIndex] {
                    if (*callback) {
                        (*callback)(popupIndex, itemIndex);
                    }
                });
            }
            ++itemIndex;
        }
        ++popupIndex;
    }
    formMenus_ = true;
}

void MainWindow::removeFormMenuBar() {
    buildHostMenus();
    formMenus_ = false;
}

void MainWindow::hideHostToolBar() {
    hostToolBar_->hide();
}

void MainWindow::restoreHostToolBar() {
    hostToolBar_->show();
}

void MainWindow::setStatusText(const std::string& text) {
    status_->setText(QString::fromStdString(text));
}

std::string MainWindow::statusText() const {
    return status_->text().toStdString();
}

void MainWindow::addFormWindow(QMdiSubWindow* sub, int x, int y, int width, int height,
                               const std::string& title) {
    sub->setWindowTitle(QString::fromStdString(title));
    // A title and a close button: a form's window is neither resized nor maximised (its page
    // has a fixed size), and the system menu would offer just that.
    Qt::WindowFlags flags =
        Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    area_->addSubWindow(sub, flags);
    QPixmap noIcon(16, 16);
    noIcon.fill(Qt::transparent);
    sub->setWindowIcon(QIcon(noIcon));
    if (QWidget* content = sub->widget()) {
        content->setFixedSize(pixels(width), pixels(height));
    }
    sub->adjustSize();
    sub->setFixedSize(sub->size());
    sub->move(pixels(x), pixels(y));
    if (isVisible()) {
        makeRoomFor(*sub);
    }
}

void MainWindow::makeRoomFor(const QMdiSubWindow& sub) {
    QSize missing(sub.geometry().right() + 1 - area_->viewport()->width(),
                  sub.geometry().bottom() + 1 - area_->viewport()->height());
    if (!isMaximized() && !isFullScreen() && (missing.width() > 0 || missing.height() > 0)) {
        resize(this->width() + std::max(0, missing.width() + 8),
               this->height() + std::max(0, missing.height() + 8));
    }
    fitScreen();
}

QMargins MainWindow::frameMargins() const {
    const QRect inner = geometry();
    const QRect outer = frameGeometry();
    const QMargins m(inner.left() - outer.left(), inner.top() - outer.top(),
                     outer.right() - inner.right(), outer.bottom() - inner.bottom());
    // Before the window manager has framed the window its frame reads as nothing: reserve a
    // title bar and borders, which the window manager draws in the screen's own pixels.
    const QScreen* s = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    const double ratio = s != nullptr ? std::max(1.0, s->devicePixelRatio()) : 1.0;
    const int border = static_cast<int>(std::ceil(4 / ratio));
    const int title = static_cast<int>(std::ceil(28 / ratio));
    return QMargins(std::max(m.left(), border), std::max(m.top(), title),
                    std::max(m.right(), border), std::max(m.bottom(), border));
}

void MainWindow::fitScreen() {
    if (isMaximized() || isFullScreen()) {
        return;
    }
    const QScreen* s = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (s == nullptr) {
        return;
    }
    const QRect avail = s->availableGeometry();
    const QMargins frame = frameMargins();
    const QSize room(avail.width() - frame.left() - frame.right(),
                     avail.height() - frame.top() - frame.bottom());
    const QSize fitted(std::min(width(), room.width()), std::min(height(), room.height()));
    if (fitted != size()) {
        resize(fitted);
    }
    QRect outer = geometry().marginsAdded(frame);
    QPoint shift(0, 0);
    if (outer.right() > avail.right()) {
        shift.rx() = avail.right() - outer.right();
    }
    if (outer.bottom() > avail.bottom()) {
        shift.ry() = avail.bottom() - outer.bottom();
    }
    if (outer.left() + shift.x() < avail.left()) {
        shift.rx() = avail.left() - outer.left();
    }
    if (outer.top() + shift.y() < avail.top()) {
        shift.ry() = avail.top() - outer.top();
    }
    if (!shift.isNull()) {
        move(pos() + shift);
    }
}

void MainWindow::savePlacement(QSettings& settings) const {
    settings.setValue(QStringLiteral("desktop/geometry"), saveGeometry());
}

bool MainWindow::restorePlacement(QSettings& settings) {
    const QByteArray saved = settings.value(QStringLiteral("desktop/geometry")).toByteArray();
    if (saved.isEmpty()) {
        return false;
    }
    const QRect before = geometry();
    if (!restoreGeometry(saved)) {
        return false;
    }
    if (isMaximized() || isFullScreen()) {
        return true;  // maximised on a screen that is there: it fits by itself
    }
    // Only where the whole window still lies within one screen as it is now (a screen gone, or
    // made smaller or of another scale, would leave it out of reach). The frame was on that
    // screen when kept; the window inside it must be now.
    for (const QScreen* s : QGuiApplication::screens()) {
        if (s->availableGeometry().contains(geometry())) {
            return true;
        }
    }
    setGeometry(before);
    return false;
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The first form is added before the desktop is shown; now the area has its size.
    for (QMdiSubWindow* sub : area_->subWindowList()) {
        makeRoomFor(*sub);
    }
    fitScreen();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (onExit_) {
        // The forms decide: the program ends once the last of them has closed.
        event->ignore();
        onExit_();
        return;
    }
    event->accept();
}

}  // namespace merrivan::desktop
