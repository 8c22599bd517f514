#pragma once
// One notification on the desktop's notification service (org.freedesktop.Notifications on the
// session bus, spoken with QtDBus), and the user's answer to it.
//
// The session bus is the one DBUS_SESSION_BUS_ADDRESS names (read at every call), else the
// user's default one. A program without a Qt application gets a QCoreApplication for the length
// of the call.

#include <chrono>
#include <string>
#include <vector>

#include "merrivan/status.h"

namespace merrivan::cli {

struct DesktopNotification {
    std::string summary;
    std::vector<std::string> bodyLines;  // plain text; escaped for a server that reads markup
    std::string actionLabel;             // the default action ("Open Merrivan"); "" for none
};

enum class NotificationAnswer {
    kActionInvoked,  // the user clicked the notification or its action
    kClosed,         // closed or expired without the action
    kNotAwaited,     // no action, or the server offers none, or the wait ran out
};

// Shows `n` and, when it carries an action the server offers, waits up to `wait` for the user's
// answer. kNotFound, with a message naming what is missing, when there is no session bus or
// no notification service on it (a bare session, SSH); other failures are kIo.
Result<NotificationAnswer> showDesktopNotification(const DesktopNotification& n,
                                                   std::chrono::milliseconds wait);

}  // namespace merrivan::cli
