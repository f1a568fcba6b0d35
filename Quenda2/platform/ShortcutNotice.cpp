/*
 * Sends one Notify call and returns at once; a watcher hears the answer later through the calling
 * thread's event loop. A dead connection, an absent server and a refusal all end in logNotShown,
 * while success stays silent.
 */
#include <Quenda2/platform/ShortcutNotice.h>

#include <Quenda2/platform/AppLog.h>

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace quenda::ShortcutNotice {

namespace {

// Errors that say no server is there to show it: the same as a refusal.
bool meansNoServer(const QDBusError& error)
{
    // True makes the caller drop the bus's own message, so the log reads "denied"; other errors
    // keep their text.
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::NoServer:
    case QDBusError::Disconnected:
        return true;
    default:
        return false;
    }
}

} // namespace

void logNotShown(const std::optional<std::string>& error)
{
    AppLog::general().info("Shortcut notification not shown: not authorized (", sk::log::pub(error.value_or("denied")),
                           ")");
}

void post(const std::string& title, const std::string& body, QDBusConnection bus)
{
    if (!bus.isConnected()) {
        logNotShown(std::nullopt);
        return;
    }
    QDBusMessage notify = QDBusMessage::createMethodCall(QString::fromUtf8(serviceName), QString::fromUtf8(objectPath),
                                                         QString::fromUtf8(serviceName), QStringLiteral("Notify"));
    // The explicit uint and int matter because D-Bus checks argument types: 0 asks for a new
    // notice, -1 leaves the display time to the server.
    notify << QStringLiteral("Quenda") << uint(0) << QString() << QString::fromStdString(title)
           << QString::fromStdString(body) << QStringList() << QVariantMap() << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(notify));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [](QDBusPendingCallWatcher* w) {
        // The watcher has no parent, so it is released here on success and failure alike; the
        // deferred deletion keeps w readable below.
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        if (!reply.isError()) {
            return;
        }
        const QDBusError error = reply.error();
        logNotShown(meansNoServer(error) ? std::nullopt : std::optional(error.message().toStdString()));
    });
}

} // namespace quenda::ShortcutNotice
