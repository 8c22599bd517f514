#pragma once
// The help window: one top-level window with a text browser showing a topic of the
// help file, "Contents" and "Back" buttons, and links between topics ("#3"). Every jump — a link,
// Contents, or the program opening another topic while the window is up — can be gone back on.
// The file is read again on every call, so the window always shows what is on disk.

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "merrivan/desktop/help_file.h"
#include "merrivan/status.h"

class QTextBrowser;
class QWidget;
class QLabel;

namespace merrivan::desktop {

class HelpViewer : public QObject {
    Q_OBJECT
  public:
    // `dirs`: where the help file is looked for, in order (working directory first).
    explicit HelpViewer(std::vector<std::filesystem::path> dirs, QObject* parent = nullptr);
    ~HelpViewer() override;

    // Shows the contents topic / the topic of a context number of `fileName` (any case)
    // and raises the window. A missing file, a malformed one or an unknown context
    // number is returned as an error and the window is left as it was.
    Status showContents(const std::string& fileName);
    Status showContext(const std::string& fileName, int context);

    // The window the help window opens over and stays above (the program's window); nullptr: none.
    // Set before the first call.
    void setAnchor(QWidget* anchor) { anchor_ = anchor; }

    // The window and its browser; nullptr until the first successful call. Esc closes it.
    QWidget* window() const;
    QTextBrowser* browser() const { return browser_; }
    // The id of the topic shown ("contents", "3"), "" when none.
    const std::string& currentTopic() const { return current_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Status show(const std::string& fileName, const std::string& id);
    void display(const HelpTopic& topic);
    void followLink(const QUrl& url);
    void ensureWindow();
    void placeOverAnchor();

    std::vector<std::filesystem::path> dirs_;
    std::unique_ptr<HelpFile> file_;
    std::vector<std::string> history_;
    std::string current_;
    QPointer<QWidget> anchor_;
    QPointer<QWidget> window_;
    QTextBrowser* browser_ = nullptr;
    QLabel* note_ = nullptr;
    QWidget* back_ = nullptr;
};

}  // namespace merrivan::desktop
