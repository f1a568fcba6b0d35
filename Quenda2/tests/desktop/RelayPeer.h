#pragma once

// Another process of the session on the print relay, as any answering side would be written: a
// connection of its own to the test's bus that hears queries and commits, and answers queries.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace quenda::test {

class RelayPeer : public QObject {
    Q_OBJECT

public:
    enum class Answer { none, sameID, otherID };

    explicit RelayPeer(const QString& name, Answer answer = Answer::sameID)
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name))
        , answer_(answer)
    {
        const QString interface = QStringLiteral("com.velto.quenda2.panelPrint");
        bus_.connect(QString(), QString(), interface, QStringLiteral("query"), this, SLOT(onQuery(QString, QString)));
        bus_.connect(QString(), QString(), interface, QStringLiteral("commit"), this, SLOT(onCommit(QString)));
    }
    ~RelayPeer() override { QDBusConnection::disconnectFromBus(bus_.name()); }

    QStringList queries; // "id action"
    QStringList commits; // ids
    Answer answer() const { return answer_; }
    void setAnswer(Answer answer) { answer_ = answer; }
    QString busName() const { return bus_.baseService(); }
    // Every message this peer sent has been routed by the bus.
    void sync() const
    {
        bus_.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                 QStringLiteral("/org/freedesktop/DBus"),
                                                 QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    }
    // Replies now to the last query heard.
    void replyToLastQuery() { reply(queries.last().section(u' ', 0, 0)); }

private:
    Q_SLOT void onQuery(const QString& id, const QString& action)
    {
        queries.push_back(id + u' ' + action);
        if (answer_ == Answer::sameID) {
            reply(id);
        } else if (answer_ == Answer::otherID) {
            reply(QStringLiteral("00000000-0000-0000-0000-000000000000"));
        }
    }
    Q_SLOT void onCommit(const QString& id) { commits.push_back(id); }

    void reply(const QString& id)
    {
        QDBusMessage reply = QDBusMessage::createSignal(QStringLiteral("/com/velto/quenda2/panelPrint"),
                                                        QStringLiteral("com.velto.quenda2.panelPrint"),
                                                        QStringLiteral("reply"));
        reply << id;
        bus_.send(reply);
    }

    QDBusConnection bus_;
    Answer answer_;
};

} // namespace quenda::test
