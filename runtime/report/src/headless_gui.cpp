/*
 * Makes an offscreen QApplication when the process has no Qt application; otherwise constructor
 * and destructor leave everything as it was.
 */
#include "src/headless_gui.h"

namespace merrivan::report {

namespace {

void quietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

HeadlessGui::HeadlessGui() {
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    previous_ = qInstallMessageHandler(quietMessages);
    app_ = std::make_unique<QApplication>(argc_, argv_);
}

HeadlessGui::~HeadlessGui() {
    if (app_) {
        // Destroyed before the handler is restored, so shutdown messages stay silenced.
        app_.reset();
        qInstallMessageHandler(previous_);
    }
}

}  // namespace merrivan::report
