#include "merrivan/desktop/help_viewer.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

namespace merrivan::desktop {

namespace {

const QString kHelpTitle = QStringLiteral("Merrivan Help");

}  // namespace

HelpViewer::HelpViewer(std::vector<std::filesystem::path> dirs, QObject* parent)
    : QObject(parent), dirs_(std::move(dirs)) {}

// The window may be a child of the anchor and already deleted with it; the QPointer is then null
// and the delete does nothing.
HelpViewer::~HelpViewer() {
    delete window_.data();
}

QWidget* HelpViewer::window() const {
    return window_.data();
}

Status HelpViewer::showContents(const std::string& fileName) {
    return show(fileName, "contents");
}

Status HelpViewer::showContext(const std::string& fileName, int context) {
    return show(fileName, std::to_string(context));
}

Status HelpViewer::show(const std::string& fileName, const std::string& id) {
    Result<std::filesystem::path> path = findProductFile(fileName, dirs_, "help file");
    if (!path) {
        return path.status();
    }
    Result<HelpFile> file = HelpFile::load(path.value());
    if (!file) {
        return file.status();
    }
    const HelpTopic* topic = file->find(id);
    if (topic == nullptr) {
        return Status::error(
            ErrorCode::kNotFound,
            "The help file " + file->fileName() + " has no topic for context number " + id + ".");
    }
    // A jump from the program is a jump like a link: Back returns to the topic shown before it,
    // or, when the window opens at a numbered topic, to the contents.
    const bool shown = window_ && window_->isVisible() && !current_.empty();
    if (!shown) {
        history_.clear();
    } else if (current_ != id) {
        history_.push_back(current_);
    }
    if (history_.empty() && id != "contents") {
        history_.push_back("contents");
    }
    file_ = std::make_unique<HelpFile>(std::move(file.value()));
    ensureWindow();
    display(*file_->find(id));
    if (!shown) {
        placeOverAnchor();
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    // The keys go to the text, so Page Down and the arrows move through it at once.
    browser_->setFocus(Qt::OtherFocusReason);
    return Status::ok();
}

void HelpViewer::ensureWindow() {
    if (window_) {
        return;
    }
    // A window of its own, kept over the program's window.
    auto* w = new QWidget(anchor_, Qt::Window);
    w->setObjectName(QStringLiteral("helpWindow"));
    // Closing only hides the window, so browser_, note_ and back_ stay usable for the next call.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->resize(560, 480);
    auto* layout = new QVBoxLayout(w);
    auto* buttons = new QHBoxLayout;
    auto* contents = new QPushButton(QStringLiteral("&Contents"), w);
    auto* back = new QPushButton(QStringLiteral("&Back"), w);
    back_ = back;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addStretch();
    layout->addLayout(buttons);
    browser_ = new QTextBrowser(w);
    // The browser must not load link targets itself; followLink() picks the topic and keeps the
    // history.
    browser_->setOpenLinks(false);
    layout->addWidget(browser_);
    note_ = new QLabel(w);
    layout->addWidget(note_);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpViewer::followLink);
    connect(contents, &QPushButton::clicked, this, [this] {
        if (file_ && current_ != "contents") {
            history_.push_back(current_);
            display(file_->contents());
        }
    });
    connect(back, &QPushButton::clicked, this, [this] {
        if (file_ && !history_.empty()) {
            // The history keeps ids, not pointers, because show() replaces file_ and its topics.
            // The entry is popped before display(), so that going back to the oldest one turns the
            // Back button off.
            std::string id = history_.back();
            history_.pop_back();
            if (const HelpTopic* t = file_->find(id)) {
                display(*t);
            }
        }
    });
    w->installEventFilter(this);  // Esc closes the window (see eventFilter)
    window_ = w;
}

bool HelpViewer::eventFilter(QObject* watched, QEvent* event) {
    // An Esc that no part of the window used (it reaches the window itself) closes it.
    if (watched == window_.data() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        window_->close();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void HelpViewer::placeOverAnchor() {
    if (anchor_ == nullptr || !anchor_->isVisible()) {
        return;
    }
    // Centres the window on the anchor's frame: at 560 × 480 over a centre of (500, 400) its
    // top-left corner goes to (221, 161).
    const QRect over = anchor_->frameGeometry();
    QRect r(QPoint(0, 0), window_->size());
    r.moveCenter(over.center());
    window_->move(r.topLeft());
}

void HelpViewer::display(const HelpTopic& topic) {
    current_ = topic.id;
    browser_->setHtml(QString::fromStdString(topic.body));
    // The contents topic is titled as the window is: the title says it once.
    const QString title = QString::fromStdString(topic.title);
    window_->setWindowTitle(title.startsWith(kHelpTitle) ? title : kHelpTitle + " - " + title);
    // Removes the message that a failed link may have left.
    note_->clear();
    back_->setEnabled(!history_.empty());
}

void HelpViewer::followLink(const QUrl& url) {
    if (!file_) {
        return;
    }
    // "#3" has neither scheme nor path, so its fragment "3" is looked up. A link such as
    // "other.html#3" has a path and is turned down with the note, even when a topic 3 exists.
    std::string id = url.fragment().toStdString();
    const HelpTopic* topic =
        url.scheme().isEmpty() && url.path().isEmpty() ? file_->find(id) : nullptr;
    if (topic == nullptr) {
        note_->setText(QStringLiteral("That topic is not in the help file."));
        return;
    }
    // A link to the topic on screen shows it again from the top without a step in the history.
    if (topic->id != current_) {
        history_.push_back(current_);
    }
    display(*topic);
}

}  // namespace merrivan::desktop
