#pragma once
// Ctrl+C in the terminal, a `kill`, the system shutting down or the terminal closing (SIGINT,
// SIGTERM, SIGHUP) end the program the way quitting does, so the record being typed is written
// to its table (the Runtime writes the open forms' records when it goes) instead of being lost
// with the process. A signal that was ignored when the program started (nohup, a background
// job of a script) stays ignored.
//
// The signal handler only writes a byte to a socket pair; the event loop reads it and calls
// `onStop` on the program's one thread.

#include <QObject>

#include <functional>
#include <vector>

class QSocketNotifier;

namespace merrivan::app {

class StopSignals : public QObject {
  public:
    // One instance per program; installs the handlers, which stay until the program ends.
    explicit StopSignals(std::function<void()> onStop);
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    ~StopSignals() override;

  private:
    std::function<void()> onStop_;
    QSocketNotifier* notifier_ = nullptr;
    std::vector<int> installed_;  // the signals whose handler is ours
};

}  // namespace merrivan::app
