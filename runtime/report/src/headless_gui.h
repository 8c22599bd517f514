#pragma once
// A Qt widgets application on the offscreen platform for the length of one PDF or chart, when the
// program has none (the command line). Qt's notes on such a run (no XDG_RUNTIME_DIR, ...) are not
// the user's business: the outcome comes back as a Status, so they are silenced meanwhile.

#include <QApplication>

#include <memory>

namespace merrivan::report {

class HeadlessGui {
  public:
    HeadlessGui();
    ~HeadlessGui();
    HeadlessGui(const HeadlessGui&) = delete;
    HeadlessGui& operator=(const HeadlessGui&) = delete;

  private:
    int argc_ = 1;
    char name_[9] = "merrivan";
    char* argv_[2] = {name_, nullptr};
    QtMessageHandler previous_ = nullptr;
    std::unique_ptr<QApplication> app_;
};

}  // namespace merrivan::report
