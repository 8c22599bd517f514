// A small notification service for the tests of `merrivan due --notify`: it owns
// org.freedesktop.Notifications on the session bus that DBUS_SESSION_BUS_ADDRESS names, appends
// one line per Notify call to RECORD_FILE (app name, icon, summary, body, actions, the
// desktop-entry hint, expiry; tab-separated, the body's new lines as "\n"), and answers each
// notification as ANSWER says: "action" invokes its default action, "close" closes it, "none"
// leaves it open. It prints "ready" once the name is its own.
//
//   notification_recorder RECORD_FILE ANSWER

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <cstdio>

namespace {

// The object is registered under this path and the signals are sent from it, so a client that
// matches signals on path and interface sees one consistent sender.
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// QtDBus hands a virtual object the raw message, so there are no slots and the arguments are read
// by position.
class Recorder : public QDBusVirtualObject {
  public:
    Recorder(QString file, QString answer) : file_(std::move(file)), answer_(std::move(answer)) {}

    QString introspect(const QString&) const override { return QString(); }

    // False leaves the answer to QtDBus; true means a reply was sent here. Calls arrive one at a
    // time through main's event loop, so lastId_ needs no lock.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != kInterface) {
            return false;
        }
        if (message.member() == QLatin1String("GetCapabilities")) {
            connection.send(message.createReply(QStringList{
                QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")}));
            return true;
        }
        // Any other method gets an error at once, so its caller is not left waiting for a timeout.
        if (message.member() != QLatin1String("Notify")) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error."
                                                                    "UnknownMethod"),
                                                     message.member()));
            return true;
        }
        // Argument 1, the id to replace, is not read: each Notify adds a line and takes a new id.
        // value() gives an invalid QVariant for a missing argument, so a short call records
        // blanks.
        const QList<QVariant> a = message.arguments();
        // With no slot to declare its type, the map arrives as a QDBusArgument and has to be
        // unpacked.
        QVariantMap hints = qdbus_cast<QVariantMap>(a.value(6));
        QStringList fields{a.value(0).toString(),
                           a.value(2).toString(),
                           a.value(3).toString(),
                           a.value(4).toString().replace(QLatin1Char('\n'), QLatin1String("\\n")),
                           a.value(5).toStringList().join(QLatin1Char('|')),
                           hints.value(QStringLiteral("desktop-entry")).toString(),
                           QString::number(a.value(7).toInt())};
        // Append creates the file if needed. The destructor flushes it on return, before the timer
        // below can fire, so the line is written by the time a client gets a signal.
        QFile out(file_);
        if (out.open(QIODevice::Append)) {
            out.write((fields.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
        }
        // Counting before use makes the first id 1; 0 is no valid notification id.
        uint id = ++lastId_;
        connection.send(message.createReply(QVariant::fromValue(id)));
        QDBusConnection bus = connection;
        QString answer = answer_;
        // The delay lets the reply go first, so the client knows the id before a signal names it.
        // The lambda outlives this call and so holds copies.
        QTimer::singleShot(20, [bus, id, answer]() mutable {
            if (answer == QLatin1String("action")) {
                bus.send(
                    QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("ActionInvoked"))
                    << id << QStringLiteral("default"));
            }
            // An action sends both signals, the closing one last, so a client that stops listening
            // at the close has already had the action.
            if (answer == QLatin1String("action") || answer == QLatin1String("close")) {
                bus.send(QDBusMessage::createSignal(kPath, kInterface,
                                                    QStringLiteral("NotificationClosed"))
                         << id << uint(answer == QLatin1String("action") ? 2 : 1));
            }
        });
        return true;
    }

  private:
    QString file_;
    QString answer_;
    uint lastId_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // The count includes the program name. ANSWER itself is not checked: any word but "action" and
    // "close" acts as "none".
    if (args.size() != 3) {
        std::fputs("usage: notification_recorder RECORD_FILE action|close|none\n", stderr);
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    Recorder recorder(args[1], args[2]);
    // The object comes before the name, so whoever sees the name finds the object in place.
    if (!bus.registerVirtualObject(kPath, &recorder) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "notification_recorder: %s\n",
                     bus.lastError().message().toLocal8Bit().constData());
        return 1;
    }
    std::puts("ready");
    // Output to a pipe is buffered; unflushed, "ready" would not reach the waiting parent.
    std::fflush(stdout);
    return app.exec();
}
