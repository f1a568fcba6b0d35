#pragma once

// The desktop's keyring as a case leaves it for the next: the cases of one executable share one
// session bus and so one Secret Service, and what a quenda keeps there (its signed-in session, the
// analytics install marker) outlives it, so a later quenda of the run would start signed in.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingReply>
#include <QList>
#include <QMap>
#include <QString>

#include <string>
#include <vector>

namespace quenda::smoke {

// Removes every item QtKeychain keeps for one of `services` (its "server" attribute) from the
// Secret Service on the session bus. Empty when none is left, what failed otherwise.
inline std::string forgetKeyringItems(const std::vector<QString>& services)
{
    using Attributes = QMap<QString, QString>;
    qDBusRegisterMetaType<Attributes>();
    const QString secrets = QStringLiteral("org.freedesktop.secrets");
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (const QString& service : services) {
        QDBusMessage search = QDBusMessage::createMethodCall(secrets, QStringLiteral("/org/freedesktop/secrets"),
                                                             QStringLiteral("org.freedesktop.Secret.Service"),
                                                             QStringLiteral("SearchItems"));
        search << QVariant::fromValue(Attributes{{QStringLiteral("server"), service}});
        QDBusPendingReply<QList<QDBusObjectPath>, QList<QDBusObjectPath>> found = bus.asyncCall(search);
        found.waitForFinished();
        if (found.isError()) {
            return "the keyring did not search for " + service.toStdString() + ": "
                   + found.error().message().toStdString();
        }
        const QList<QDBusObjectPath> items = found.argumentAt<0>() + found.argumentAt<1>();
        for (const QDBusObjectPath& item : items) {
            QDBusPendingReply<QDBusObjectPath> prompt = bus.asyncCall(QDBusMessage::createMethodCall(
                secrets, item.path(), QStringLiteral("org.freedesktop.Secret.Item"), QStringLiteral("Delete")));
            prompt.waitForFinished();
            if (prompt.isError()) {
                return "the keyring did not delete " + item.path().toStdString() + ": "
                       + prompt.error().message().toStdString();
            }
            // A prompt would ask a person: the desktop's keyring is unlocked, so none may be needed.
            if (prompt.value().path() != QStringLiteral("/")) {
                return "the keyring asks before it deletes " + item.path().toStdString();
            }
        }
    }
    return {};
}

} // namespace quenda::smoke
