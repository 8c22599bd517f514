/*
 * Shows one desktop notification through the freedesktop D-Bus service and, if it carries an
 * action, waits for the user's answer. showDesktopNotification makes sure a Qt application exists,
 * opens its own bus connection, asks what the server can do, then sends the notification shaped to
 * that. NotificationWaiter listens from before the sending and turns the server's signals into the
 * result. The two calls block for up to ten seconds each, and the wait for an answer comes on top.
 */
#include "desktop_notification.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEventLoop>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <map>
#include <memory>
#include <optional>

namespace merrivan::cli {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// Qt keeps connections by name across the process, so closing this name after use is what lets the
// next call make a fresh connection.
const QString kConnectionName = QStringLiteral("merrivan-notification");
constexpr int kCallTimeoutMs = 10000;  // a service started by the bus on first call has time

// A Qt application for the length of one notification when the program has none (a command).
class HeadlessCore {
  public:
    HeadlessCore() {
        if (QCoreApplication::instance() == nullptr) {
            app_ = std::make_unique<QCoreApplication>(argc_, argv_);
        }
    }
    HeadlessCore(const HeadlessCore&) = delete;
    HeadlessCore& operator=(const HeadlessCore&) = delete;

  private:
    // QCoreApplication keeps a reference to argc and the argv pointer for its whole life. These
    // members therefore stand before app_, which makes them outlive it, and the class cannot be
    // copied because argv_ points into name_.
    int argc_ = 1;
    char name_[9] = "merrivan";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> app_;
};

// The session bus, on a connection of this call's own (closed by the destructor), so that the
// address DBUS_SESSION_BUS_ADDRESS names now is the one used.
class BusConnection {
  public:
    BusConnection()
        : connection_(
              qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")
                  ? QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                                  kConnectionName)
                  : QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName)) {}
    ~BusConnection() { QDBusConnection::disconnectFromBus(kConnectionName); }
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;
    QDBusConnection& get() { return connection_; }

  private:
    QDBusConnection connection_;
};

QString escapeMarkup(const QString& text) {
    return text.toHtmlEscaped();
}

// Tells a missing service, kNotFound, from one that failed or ran out of time, kIo. A missing
// session bus is also reported as kNotFound by showDesktopNotification.
Status callFailed(const QDBusMessage& reply) {
    QString name = reply.errorName();
    if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
        name == QLatin1String("org.freedesktop.DBus.Error.Spawn.ServiceNotFound")) {
        return Status::error(ErrorCode::kNotFound,
                             "there is no desktop notification service on the session bus");
    }
    return Status::error(ErrorCode::kIo, "the desktop notification service did not answer (" +
                                             reply.errorMessage().toStdString() + ")");
}

}  // namespace

// The server's word on the notification: its signals go to every listener, so each is kept by
// id until the id of ours is known (a server may answer before its reply to Notify is read).
class NotificationWaiter : public QObject {
    Q_OBJECT
  public:
    explicit NotificationWaiter(QDBusConnection& bus) {
        // The empty service name accepts the signal from whichever sender owns it. SLOT matches by
        // text, so the signatures given here must agree with the slots below.
        bus.connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(actionInvoked(uint, QString)));
        bus.connect(QString(), kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                    SLOT(closed(uint, uint)));
    }
    // Waits up to `timeout` for the answer to notification `id`.
    NotificationAnswer wait(uint id, std::chrono::milliseconds timeout) {
        id_ = id;
        // An answer may already be stored, and quitting a loop before it runs has no effect, so
        // exec() would then sit out the whole timeout.
        if (answers_.count(id) == 0) {
            QTimer::singleShot(timeout, &loop_, &QEventLoop::quit);
            loop_.exec();
        }
        auto it = answers_.find(id);
        // No entry means that the timer ended the loop. The caller gets the same kNotAwaited as
        // for a notification without an action.
        return it == answers_.end() ? NotificationAnswer::kNotAwaited : it->second;
    }

  public slots:
    // The action's key is ignored, since "default" is the only one ever offered.
    void actionInvoked(uint id, const QString&) { settle(id, NotificationAnswer::kActionInvoked); }
    void closed(uint id, uint) { settle(id, NotificationAnswer::kClosed); }

  private:
    void settle(uint id, NotificationAnswer answer) {
        answers_.emplace(id, answer);  // the first word counts: an action, then the close
        // Before wait() has set id_, answers are only stored. Signals about other programs'
        // notifications are stored too but do not end the loop.
        if (id_ && *id_ == id) {
            loop_.quit();
        }
    }
    std::optional<uint> id_;
    std::map<uint, NotificationAnswer> answers_;
    QEventLoop loop_;
};

Result<NotificationAnswer> showDesktopNotification(const DesktopNotification& n,
                                                   std::chrono::milliseconds wait) {
    // The order of these locals matters: the application must exist before the bus is used, and
    // waiter, declared later, is destroyed before the connection closes.
    HeadlessCore core;
    BusConnection bus;
    if (!bus.get().isConnected()) {
        QString why = bus.get().lastError().message();
        return Status::error(ErrorCode::kNotFound,
                             "there is no session bus to reach a desktop notification service" +
                                 (why.isEmpty() ? std::string() : " (" + why.toStdString() + ")"));
    }
    QDBusMessage capabilities =
        bus.get().call(QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                      QStringLiteral("GetCapabilities")),
                       QDBus::Block, kCallTimeoutMs);
    if (capabilities.type() != QDBusMessage::ReplyMessage) {
        return callFailed(capabilities);
    }
    // A reply without arguments gives an empty list, so the notification goes out as plain text
    // with no action.
    QStringList offered = capabilities.arguments().value(0).toStringList();
    bool markup = offered.contains(QStringLiteral("body-markup"));
    bool actions = !n.actionLabel.empty() && offered.contains(QStringLiteral("actions"));

    QStringList lines;
    for (const std::string& line : n.bodyLines) {
        QString text = QString::fromStdString(line);
        // A server with body-markup would read a "<" in the text as the start of a tag. One
        // without it shows the text as it stands, so escaping there would be visible to the user.
        lines << (markup ? escapeMarkup(text) : text);
    }
    QStringList actionList;
    if (actions) {
        // The list is flat, each key followed by its label. "default" is the action for a click on
        // the notification itself.
        actionList << QStringLiteral("default") << QString::fromStdString(n.actionLabel);
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("org.merrivan.Merrivan"));
    QDBusMessage notify =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // Qt derives the D-Bus signature from the C++ types, so the uint and int casts matter. The 0
    // asks for a new notification instead of replacing one, and -1 leaves the display time to the
    // server.
    notify << QStringLiteral("Merrivan") << uint(0) << QStringLiteral("org.merrivan.Merrivan")
           << QString::fromStdString(n.summary) << lines.join(QLatin1Char('\n')) << actionList
           << hints << int(-1);

    // Created before Notify is sent, so that an answer arriving ahead of the reply is not lost.
    NotificationWaiter waiter(bus.get());
    QDBusMessage reply = bus.get().call(notify, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        return callFailed(reply);
    }
    // With no action on offer there is nothing to wait for, and the call returns as soon as the
    // server has accepted the notification.
    if (!actions) {
        return NotificationAnswer::kNotAwaited;
    }
    return waiter.wait(reply.arguments().value(0).toUInt(), wait);
}

}  // namespace merrivan::cli

#include "desktop_notification.moc"
