#pragma once

// The asking side of the print hand-over: before a shortcut print is made here, other
// processes of this user's session are asked on the D-Bus session bus whether one of them
// takes it. Signals of the interface com.velto.quenda2.panelPrint, each carrying the request
// id (a new upper-case UUID per press):
//   query(id, action)  broadcast by the asking process; action is the case name ("fullMix")
//   reply(id)          sent by a process that takes the print
//   commit(id)         sent by the asking process to the one taker alone
// A reply counts only from a bus peer running as this user, and only within one second.

#include <Quenda2/platform/hotkeys/PrintShortcutBindings.h>

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <SystemKit/concurrency/AsyncLatch.h>
#include <SystemKit/concurrency/TaskHandle.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QDBusMessage;

namespace sk {
class Sleeper;
}

namespace quenda {

class PanelPrintShortcutRequest;

// The replies of every request on one bus connection, heard through one subscription made on
// first use and handed to the waiting request they name; a reply naming no waiting request is
// dropped. Main thread only.
class PanelPrintReplyListener : public QObject {
    Q_OBJECT

public:
    static PanelPrintReplyListener& of(const QDBusConnection& bus);

    void add(const QString& id, std::weak_ptr<PanelPrintShortcutRequest> request);
    void remove(const QString& id);

private:
    explicit PanelPrintReplyListener(QDBusConnection bus);
    Q_SLOT void onReply(const QDBusMessage& message);

    QDBusConnection bus_;
    std::map<QString, std::weak_ptr<PanelPrintShortcutRequest>> requests_;
};

// One shortcut press on the relay. Main thread only.
class PanelPrintShortcutRequest : public QObject, public std::enable_shared_from_this<PanelPrintShortcutRequest> {
    Q_OBJECT

public:
    // A new id; asks on `bus` and waits on `sleeper`, which must outlive the request. Replies
    // count from peers running as `user` (this process's user unless a test says otherwise).
    PanelPrintShortcutRequest(QDBusConnection bus, sk::Sleeper& sleeper, std::optional<unsigned> user = std::nullopt);
    ~PanelPrintShortcutRequest() override;

    const QString& id() const { return id_; }
    bool isWaiting() const { return waiting_; }

    // Asks whether another process takes the print of `action`: true once one answered and the
    // commit went to it, false when none did within the second. One call per request.
    QCoro::Task<bool> send(PrintShortcutAction action);
    // Ends the request; only the first call counts. `taker` is the answering peer's bus name.
    void finish(bool answered, const QString& taker = {});
    // A reply naming this request came from the bus peer `peer` (its unique name).
    void onReply(const QString& peer);

private:
    void checkPeer(const QString& peer);
    void decide(const QString& peer, std::optional<unsigned> user, const std::string& pid);
    void stopListening();

    QDBusConnection bus_;
    sk::Sleeper& sleeper_;
    const unsigned user_;
    const QString id_;
    bool waiting_ = false;
    bool listening_ = false;
    bool answered_ = false;
    sk::AsyncLatch done_;
    sk::TaskHandle<void> timeout_;
};

class PanelPrintShortcutRelay {
public:
    using Request = PanelPrintShortcutRequest;

    static constexpr const char* interfaceName = "com.velto.quenda2.panelPrint";
    static constexpr const char* objectPath = "/com/velto/quenda2/panelPrint";
    static constexpr const char* queryName = "query";
    static constexpr const char* replyName = "reply";
    static constexpr const char* commitName = "commit";
    static constexpr std::chrono::seconds replyTimeout{1};

    // A new request on the session bus with the program's sleeper.
    static std::shared_ptr<Request> makeRequest();
    // Asks with the request (kept alive until it ends); the answer of Request::send.
    static QCoro::Task<bool> send(PrintShortcutAction action, std::shared_ptr<Request> request);
};

} // namespace quenda
