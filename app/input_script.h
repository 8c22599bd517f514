#pragma once
// An input script: steps of keyboard and mouse input played into the running program, as a
// person would type and click. The end-to-end tests run the real program on Qt's offscreen
// platform with MERRIVAN_INPUT_SCRIPT naming such a file; nothing else uses it.
//
// One step per line; blank lines and lines starting with "#" are skipped:
//   wait NAME          until a visible widget named NAME exists (a form window: its module name)
//   key KEY [ctrl]     one key press and release to the focused widget; KEY is a Qt key name
//                      without "Key_" (Return, Tab, PageDown, F1, G)
//   type TEXT          each character of TEXT as a key press (the rest of the line, spaces kept)
//   click NAME         a left click in the middle of the visible widget named NAME
//   screenshot NAME FILE   saves the visible widget named NAME as a PNG file (desktopWindow is
//                      the whole desktop; a form window is named by its module)
// Each step runs once the program has handled the previous one's events, and not while the
// program prints (the window repaints and timers run then, but input is not taken). A step that
// cannot run (no such widget within 10 seconds, a bad line) ends the program with exit status 3
// and says why on standard error.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

namespace merrivan::app {

class InputScript : public QObject {
  public:
    // Reads the script; on failure `error` says why and the script is empty.
    InputScript(const QString& path, std::string& error);
    // Starts playing once the event loop runs.
    void start();
    // A step due while `busy()` holds waits until it no longer does.
    void holdWhile(std::function<bool()> busy) { busy_ = std::move(busy); }

  private:
    void next();
    void fail(const QString& why);

    QStringList lines_;
    int line_ = 0;  // the next line to read
    int step_ = 0;  // the line of the step running, from 1
    int waited_ = 0;
    QString path_;
    std::function<bool()> busy_;
};

}  // namespace merrivan::app
