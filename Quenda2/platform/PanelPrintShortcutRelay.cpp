/*
 * Offers a print action to the programs on the session bus and waits to learn whether one of them
 * takes it. A request broadcasts a query with its own id; the listener of that bus routes each
 * reply by id to its request, which asks the bus which user runs the replying peer. The first
 * reply found to come from the expected user ends the request with true and a commit signal to
 * that peer, and a time-out ends it with false. Both ways meet in finish, where waiting_ lets only
 * the first through. The maps and flags have no lock, so all of this must stay on one thread.
 */
#include <Quenda2/platform/PanelPrintShortcutRelay.h>

#include <Quenda2/platform/AppLog.h>

#include <SystemKit/coding/EnumCoding.h>
#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/time/Sleeper.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QUuid>

#include <unistd.h>

namespace quenda {

namespace {

using sk::log::pub;
using Relay = PanelPrintShortcutRelay;

QString newRequestID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Addressed to the bus daemon itself, so the answer about a peer comes from the bus and not from
// that peer.
QDBusMessage busCall(const char* method, const QString& peer)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QString::fromUtf8(method));
    call << peer;
    return call;
}

} // namespace

// Who runs each peer that answered, by bus and unique name: a unique name is never given twice
// on a bus, so what the bus said of it holds for the peer's whole life. Never destroyed.
std::map<QString, std::pair<unsigned, std::string>>& knownPeers()
{
    static auto* peers = new std::map<QString, std::pair<unsigned, std::string>>();
    return *peers;
}

PanelPrintReplyListener& PanelPrintReplyListener::of(const QDBusConnection& bus)
{
    // One per connection, living as long as the process (as the connection does).
    static auto* listeners = new std::map<QString, PanelPrintReplyListener*>();
    // The subscript inserts a null pointer for a new connection name, and the reference lets the
    // new listener be stored in that same slot. Copies of one connection share a name and so a
    // listener.
    PanelPrintReplyListener*& listener = (*listeners)[bus.name()];
    if (listener == nullptr) {
        listener = new PanelPrintReplyListener(bus);
    }
    return *listener;
}

PanelPrintReplyListener::PanelPrintReplyListener(QDBusConnection bus) : bus_(std::move(bus))
{
    // The empty service and path match any sender and object, because nobody knows beforehand who
    // will reply. Interface, signal name and the single string argument are the only filter here.
    bus_.connect(QString(), QString(), QString::fromUtf8(Relay::interfaceName), QString::fromUtf8(Relay::replyName),
                 QStringLiteral("s"), this, SLOT(onReply(QDBusMessage)));
}

void PanelPrintReplyListener::add(const QString& id, std::weak_ptr<PanelPrintShortcutRequest> request)
{
    // Held weakly: the listener lives as long as the process and must not keep a request with it.
    requests_.insert_or_assign(id, std::move(request));
}

void PanelPrintReplyListener::remove(const QString& id)
{
    requests_.erase(id);
}

void PanelPrintReplyListener::onReply(const QDBusMessage& message)
{
    // The reply must repeat the id exactly, upper case included. A message without arguments gives
    // an empty string, which is no request's id.
    const auto found = requests_.find(message.arguments().value(0).toString());
    if (found == requests_.end()) {
        return;
    }
    // The call can end the request at once when the peer is already known, and finish then erases
    // this very entry. The locked pointer keeps the request alive through that, and the iterator
    // must not be used afterwards.
    if (const std::shared_ptr<PanelPrintShortcutRequest> request = found->second.lock()) {
        request->onReply(message.service());
    }
}

PanelPrintShortcutRequest::PanelPrintShortcutRequest(QDBusConnection bus, sk::Sleeper& sleeper,
                                                     std::optional<unsigned> user)
    : bus_(std::move(bus))
    , sleeper_(sleeper)
    , user_(user.value_or(::getuid()))
    , id_(newRequestID())
{
}

PanelPrintShortcutRequest::~PanelPrintShortcutRequest()
{
    stopListening();
}

QCoro::Task<bool> PanelPrintShortcutRequest::send(PrintShortcutAction action)
{
    // Keeps the request alive in the coroutine's frame across the wait. The request must already
    // be owned by a shared_ptr, as makeRequest arranges, or this throws.
    const std::shared_ptr<PanelPrintShortcutRequest> self = shared_from_this();
    waiting_ = true;
    // Only replies that name this request reach it.
    PanelPrintReplyListener::of(bus_).add(id_, weak_from_this());
    listening_ = true;
    // The query leaves only after waiting_ is set and the id is registered; a reply that came
    // earlier would be dropped.
    QDBusMessage query =
        QDBusMessage::createSignal(QString::fromUtf8(Relay::objectPath), QString::fromUtf8(Relay::interfaceName),
                                   QString::fromUtf8(Relay::queryName));
    const std::string_view name = sk::coding::rawValue(action);
    query << id_ << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    bus_.send(query);
    // The time-out keeps the request alive until it has passed, so every request ends.
    // An answer cancels it, so that nothing waits on after the press has been handled.
    timeout_ = sk::TaskHandle<void>::start([self](std::stop_token stop) -> QCoro::Task<void> {
        co_await self->sleeper_.sleep(Relay::replyTimeout, stop);
        // A cancelled sleep also ends up here, but finish has by then cleared waiting_ and this
        // call does nothing.
        self->finish(false);
    });
    co_await done_.wait();
    co_return answered_;
}

void PanelPrintShortcutRequest::onReply(const QString& peer)
{
    if (!waiting_) {
        return;
    }
    checkPeer(peer);
}

// Any program on the bus can listen for queries; only one running as this user may take a print.
// Both questions go to the bus at once and are answered in order, so the first reply still wins.
void PanelPrintShortcutRequest::checkPeer(const QString& peer)
{
    const QString key = bus_.name() + u' ' + peer;
    if (const auto known = knownPeers().find(key); known != knownPeers().end()) {
        decide(peer, known->second.first, known->second.second);
        return;
    }
    struct Check {
        QDBusPendingCall user;
        QDBusPendingCall pid;
    };
    const auto check = std::make_shared<Check>(Check{bus_.asyncCall(busCall("GetConnectionUnixUser", peer)),
                                                     bus_.asyncCall(busCall("GetConnectionUnixProcessID", peer))});
    const std::weak_ptr<PanelPrintShortcutRequest> weak = weak_from_this();
    // Runs as each of the two calls finishes and goes on only when both have. The calls sit in a
    // shared Check so that the copies of this lambda look at the same pair.
    const auto settle = [weak, peer, key, check] {
        if (!check->user.isFinished() || !check->pid.isFinished()) {
            return;
        }
        const QDBusPendingReply<uint> user = check->user;
        const QDBusPendingReply<uint> pid = check->pid;
        const std::string pidText = pid.isValid() ? std::to_string(pid.value()) : std::string("unknown");
        // Only a user the bus really named is remembered. A failed answer, as when the peer has
        // left the bus, goes on as nullopt and can be asked again later. A missing pid only
        // changes the log text.
        if (user.isValid()) {
            knownPeers().insert_or_assign(key, std::pair<unsigned, std::string>(user.value(), pidText));
        }
        if (const std::shared_ptr<PanelPrintShortcutRequest> self = weak.lock()) {
            self->decide(peer, user.isValid() ? std::optional<unsigned>(user.value()) : std::nullopt, pidText);
        }
    };
    for (const QDBusPendingCall& call : {check->user, check->pid}) {
        // As a child of the request the watcher goes with it. It is released through deleteLater
        // because its own signal is still being delivered.
        auto* watcher = new QDBusPendingCallWatcher(call, this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [settle](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            settle();
        });
    }
}

void PanelPrintShortcutRequest::decide(const QString& peer, std::optional<unsigned> user, const std::string& pid)
{
    // Asked again because the time-out or another peer can end the request while the bus is still
    // answering.
    if (!waiting_) {
        return;
    }
    const sk::log::Logger& log = AppLog::general();
    // An empty optional differs from every user, so a peer whose user is unknown is refused too.
    // The request goes on waiting, and a later reply can still take the print.
    if (user != user_) {
        log.error("print relay: reply to ", pub(id_), " from ", pub(peer), " (pid ", pub(pid),
                  ") ignored: another user's");
        return;
    }
    log.notice("print relay: ", pub(id_), " taken by ", pub(peer), " (pid ", pub(pid), ")");
    finish(true, peer);
}

void PanelPrintShortcutRequest::finish(bool answered, const QString& taker)
{
    if (!waiting_) {
        return;
    }
    waiting_ = false;
    stopListening();
    if (answered) {
        // To the taker alone: the other listeners learn nothing of the hand-over.
        QDBusMessage commit = QDBusMessage::createTargetedSignal(taker, QString::fromUtf8(Relay::objectPath),
                                                                 QString::fromUtf8(Relay::interfaceName),
                                                                 QString::fromUtf8(Relay::commitName));
        commit << id_;
        bus_.send(commit);
    }
    // Set before done_ opens, since send returns this value once it resumes.
    answered_ = answered;
    timeout_.cancel();
    done_.open();
}

void PanelPrintShortcutRequest::stopListening()
{
    // Makes the call from the destructor do nothing after finish, or for a request that was never
    // sent.
    if (!listening_) {
        return;
    }
    listening_ = false;
    PanelPrintReplyListener::of(bus_).remove(id_);
}

std::shared_ptr<PanelPrintShortcutRelay::Request> PanelPrintShortcutRelay::makeRequest()
{
    return std::make_shared<Request>(QDBusConnection::sessionBus(), sk::systemSleeper());
}

QCoro::Task<bool> PanelPrintShortcutRelay::send(PrintShortcutAction action, std::shared_ptr<Request> request)
{
    // The parameter is taken by value, so this frame shares ownership until the answer is in, even
    // if the caller lets go.
    co_return co_await request->send(action);
}

} // namespace quenda
