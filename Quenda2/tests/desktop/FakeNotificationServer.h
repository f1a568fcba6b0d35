/*
 * Takes the freedesktop notification service name on a bus connection of its own and records the
 * notices sent to it. Calls arrive through the Qt event loop, so a test has to process events
 * before it reads them. The name is held for the object's lifetime and given back at its end,
 * after which the bus again has no such server from here.
 */
#pragma once

// The desktop's notification server on the test's session bus: keeps every notice it is given.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace quenda::test {

class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notice {
        QString application;
        QString title;
        QString body;
        QStringList actions;
    };

    FakeNotificationServer()
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("notices")))
    {
        // The object is exported before the name is claimed, so no caller can find the name
        // without the object behind it.
        bus_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this, QDBusConnection::ExportAllSlots);
        // This is false when another process already owns the name, which a test must check before
        // it posts.
        registered_ = bus_.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    ~FakeNotificationServer() override
    {
        bus_.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        QDBusConnection::disconnectFromBus(bus_.name());
    }

    bool isRegistered() const { return registered_; }
    std::vector<Notice> notices;

public slots:
    // Qt derives the D-Bus signature from these parameter types, so changing one would stop
    // callers' messages from matching.
    uint Notify(const QString& application, uint, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap&, int)
    {
        notices.push_back({application, summary, body, actions});
        // The size after the push serves as the notice's id: 1 for the first, 2 for the second,
        // and never the 0 that the notification protocol rules out.
        return static_cast<uint>(notices.size());
    }

private:
    QDBusConnection bus_;
    bool registered_ = false;
};

} // namespace quenda::test
