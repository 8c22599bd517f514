#include "merrivan/desktop/help_viewer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

namespace merrivan::desktop {

HelpViewer::HelpViewer(std::vector<std::filesystem::path> dirs, QObject* parent)
    : QObject(parent), dirs_(std::move(dirs)) {}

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
    file_ = std::make_unique<HelpFile>(std::move(file.value()));
    history_.clear();
    ensureWindow();
    display(*file_->find(id));
    window_->show();
    window_->raise();
    window_->activateWindow();
    return Status::ok();
}

void HelpViewer::ensureWindow() {
    if (window_) {
        return;
    }
    auto* w = new QWidget(nullptr, Qt::Window);
    w->setObjectName(QStringLiteral("helpWindow"));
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
            std::string id = history_.back();
            history_.pop_back();
            if (const HelpTopic* t = file_->find(id)) {
                display(*t);
            }
        }
    });
    window_ = w;
}

void HelpViewer::display(const HelpTopic& topic) {
    current_ = topic.id;
    browser_->setHtml(QString::fromStdString(topic.body));
    window_->setWindowTitle(QStringLiteral("Merrivan Help - ") +
                            QString::fromStdString(topic.title));
    note_->clear();
    back_->setEnabled(!history_.empty());
}

void HelpViewer::followLink(const QUrl& url) {
    if (!file_) {
        return;
    }
    std::string id = url.fragment().toStdString();
    const HelpTopic* topic =
        url.scheme().isEmpty() && url.path().isEmpty() ? file_->find(id) : nullptr;
    if (topic == nullptr) {
        note_->setText(QStringLiteral("That topic is not in the help file."));
        return;
    }
    history_.push_back(current_);
    display(*topic);
}

}  // namespace merrivan::desktop
