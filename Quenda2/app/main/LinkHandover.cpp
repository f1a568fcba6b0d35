/*
 * Passes a link, or a bare request to come to the front, from a newly started process to the
 * instance already running on the same display. The running side takes a lock with claim(), then
 * listens on a Unix socket beside it, and each accepted connection carries one newline-ended
 * request and one answer. The starting side uses handOver(), which repeats send() until it gets an
 * answer or its patience ends. Both sides check the folder and the user at the other end before
 * any link passes. The lock decides who serves, so it is taken before the socket file is touched
 * and released after it is gone.
 */
#include "LinkHandover.h"

#include "LinkInbox.h"

#include <Quenda2/platform/AppLog.h>

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quenda::app {

namespace {

using sk::log::pub;

const sk::log::Logger& handoverLog()
{
    return AppLog::general();
}

// Reads one newline-ended line of at most `limit` bytes; none when the peer sent more, closed
// first or the time ran out.
std::optional<QByteArray> handoverReadLine(QLocalSocket& socket, qsizetype limit, std::chrono::milliseconds timeout)
{
    QByteArray line;
    QElapsedTimer clock;
    clock.start();
    while (true) {
        // Reads before waiting, since the answer may already be in the buffer and no new arrival
        // would then wake the wait.
        line += socket.readAll();
        if (const auto end = line.indexOf('\n'); end >= 0) {
            return line.left(end);
        }
        if (line.size() > limit) {
            return std::nullopt;
        }
        // The timeout covers the whole line, not each wait: with 5000 ms given and 1200 spent, the
        // next wait gets at most 3800, so a peer sending byte by byte cannot stretch it.
        const auto left = timeout.count() - clock.elapsed();
        if (left <= 0 || !socket.waitForReadyRead(static_cast<int>(left))) {
            return std::nullopt;
        }
    }
}

} // namespace

std::filesystem::path LinkHandover::defaultFolder()
{
    // A variable that is set but empty counts as unset.
    if (const char* chosen = std::getenv("QUENDA_LINK_HANDOVER_DIR"); chosen != nullptr && *chosen != '\0') {
        return chosen;
    }
    return std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString())
           / "quenda2";
}

// Gives each display its own socket and lock, so instances on two displays do not meet.
// WAYLAND_DISPLAY wins when both are set, and may be a full path, of which the last part is kept.
// "wayland-0" stays as it is, while DISPLAY ":0" becomes "x11-:0" and then "x11-_0". Both sides
// must derive the same name, or they miss each other.
std::string LinkHandover::displayName()
{
    std::string name;
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland != nullptr && *wayland != '\0') {
        name = std::filesystem::path(wayland).filename().string();
    } else if (const char* x11 = std::getenv("DISPLAY"); x11 != nullptr && *x11 != '\0') {
        name = std::string("x11-") + x11;
    } else {
        name = "no-display";
    }
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
                           || c == '.';
        // This also replaces slashes, so the result is always a single file name inside the
        // folder.
        if (!plain) {
            c = '_';
        }
    }
    return name;
}

std::filesystem::path LinkHandover::socketPathIn(const std::filesystem::path& folder)
{
    return folder / (displayName() + ".sock");
}

std::filesystem::path LinkHandover::lockPathIn(const std::filesystem::path& folder)
{
    return folder / (displayName() + ".lock");
}

// Returns the reason the folder cannot be used, or nothing when it is fit. A folder that already
// exists goes through the same checks as a new one, and only the last level is created, so its
// parent must exist.
std::optional<std::string> LinkHandover::preparePrivateFolder(const std::filesystem::path& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return "cannot make " + folder.string() + ": " + std::strerror(errno);
    }
    struct stat info {};
    // lstat does not follow a symbolic link, so a link put in the folder's place fails the
    // directory test below.
    if (::lstat(folder.c_str(), &info) != 0) {
        return "cannot read " + folder.string() + ": " + std::strerror(errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        return folder.string() + " is not a folder";
    }
    if (info.st_uid != ::geteuid()) {
        return folder.string() + " belongs to another user";
    }
    // Any right for group or others refuses the folder: 0755 leaves 055 under the mask, 0700
    // leaves 0.
    if ((info.st_mode & 077) != 0) {
        return folder.string() + " is open to other users";
    }
    return std::nullopt;
}

std::optional<uid_t> LinkHandover::peerUser(int socketDescriptor)
{
    // The kernel fills these in for a connected Unix socket, so the peer cannot claim another user
    // id.
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (socketDescriptor < 0 || ::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0
        || size != sizeof credentials) {
        return std::nullopt;
    }
    return credentials.uid;
}

// Makes one attempt. The result noInstance means that trying again may help, while delivered and
// refused are final for handOver(). The timeout applies separately to connecting, writing and
// reading the answer.
LinkHandover::SendResult LinkHandover::send(const std::filesystem::path& folder, const QUrl& link,
                                            std::chrono::milliseconds timeout)
{
    if (const auto unsafe = preparePrivateFolder(folder)) {
        handoverLog().error("link: no hand-over (", pub(*unsafe), ")");
        return SendResult::noInstance;
    }
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPathIn(folder).string()));
    if (!socket.waitForConnected(static_cast<int>(timeout.count()))) {
        return SendResult::noInstance;
    }
    const auto peer = peerUser(static_cast<int>(socket.socketDescriptor()));
    // Checked before anything is written, so a link is never shown to a process of another user.
    if (!peer || !acceptsPeer(*peer, ::geteuid())) {
        handoverLog().error("link: the instance socket is served by another user; not handing over");
        return SendResult::refused;
    }
    // An empty link stands for the request to come to the front. Full encoding leaves no raw
    // newline in a link, so the one added below is sure to end the request.
    const QByteArray request = link.isEmpty() ? QByteArray(frontRequest) : link.toString(QUrl::FullyEncoded).toUtf8();
    socket.write(request + '\n');
    if (!socket.waitForBytesWritten(static_cast<int>(timeout.count()))) {
        return SendResult::noInstance;
    }
    const auto answer = handoverReadLine(socket, 64, timeout);
    if (!answer) {
        return SendResult::noInstance; // busy, or closed on us: worth another try
    }
    return *answer == "ok" ? SendResult::delivered : SendResult::refused;
}

LinkHandover::SendResult LinkHandover::handOver(const std::filesystem::path& folder, const QUrl& link,
                                                std::chrono::milliseconds patience)
{
    QElapsedTimer clock;
    clock.start();
    while (true) {
        const auto left = patience - std::chrono::milliseconds(clock.elapsed());
        // Each attempt gets what is left of the patience, held between 100 and 5000 ms: with 50 ms
        // left it still gets 100, and with 20000 it gets 5000, so one silent instance does not use
        // up everything. Even a patience of zero makes one attempt.
        const auto result = send(folder, link, std::clamp(left, std::chrono::milliseconds(100), std::chrono::milliseconds(5000)));
        if (result != SendResult::noInstance || clock.elapsed() >= patience.count()) {
            return result;
        }
        QThread::msleep(100);
    }
}

LinkHandover::LinkHandover(std::filesystem::path folder, LinkInbox& inbox, QObject* parent)
    : QObject(parent)
    , folder_(std::move(folder))
    , inbox_(inbox)
{
}

LinkHandover::~LinkHandover()
{
    stopServing();
    if (lock_ >= 0) {
        ::close(lock_); // releases the instance lock, after the socket has gone
    }
}

// Ends listening but keeps the lock, so this instance still owns the display's place and a later
// claim() can serve again. Calling it while not serving does nothing.
void LinkHandover::stopServing()
{
    if (listener_ < 0) {
        return;
    }
    // The notifier watches the descriptor, so it goes before the descriptor is closed and its
    // number can be reused.
    delete notifier_;
    notifier_ = nullptr;
    ::close(listener_);
    listener_ = -1;
    ::unlink(socketPath().c_str());
}

// May be called again after any result. While serving it answers at once, and a lock gained before
// a later step failed is kept and reused.
LinkHandover::Claim LinkHandover::claim()
{
    if (listener_ >= 0) {
        return Claim::serving;
    }
    if (const auto unsafe = preparePrivateFolder(folder_)) {
        handoverLog().error("link: not serving hand-overs (", pub(*unsafe), ")");
        return Claim::unavailable;
    }
    if (lock_ < 0) {
        const auto lockPath = lockPathIn(folder_);
        const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lock < 0) {
            handoverLog().error("link: cannot open ", pub(lockPath.string()), ": ", pub(std::strerror(errno)));
            return Claim::unavailable;
        }
        // Does not wait for the holder. The kernel drops the lock when its holder's process ends,
        // even in a crash, so a lock file left on disk blocks nobody.
        if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
            // Saved first, because close() may change errno.
            const int error = errno;
            ::close(lock);
            if (error == EWOULDBLOCK) {
                handoverLog().notice("link: another instance runs on this display");
                return Claim::otherInstance;
            }
            handoverLog().error("link: cannot lock ", pub(lockPath.string()), ": ", pub(std::strerror(error)));
            return Claim::unavailable;
        }
        lock_ = lock;
    }
    // Holding the lock, any socket file left is from a run that ended badly.
    const std::string path = socketPath().string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The closing null must fit too: with the 108 bytes Linux gives sun_path, the longest path
    // accepted is 107.
    if (path.size() >= sizeof address.sun_path) {
        handoverLog().error("link: the socket path is too long: ", pub(path));
        return Claim::unavailable;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ::unlink(path.c_str());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener, 16) != 0) {
        handoverLog().error("link: cannot serve hand-overs at ", pub(path), ": ", pub(std::strerror(errno)));
        if (listener >= 0) {
            ::close(listener);
        }
        return Claim::unavailable;
    }
    listener_ = listener;
    notifier_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &LinkHandover::acceptPending);
    return Claim::serving;
}

// Takes connections until none is waiting, as one wake-up may stand for several. The listener is
// non-blocking, so the last accept4() returns EAGAIN and the loop ends.
void LinkHandover::acceptPending()
{
    while (listener_ >= 0) {
        const int descriptor = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor >= 0) {
            serve(descriptor);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            // Out of descriptors or memory: the server stays, and looks again in a moment
            // rather than spinning on a connection it cannot take yet.
            handoverLog().error("link: cannot take a connection: ", pub(std::strerror(errno)));
            notifier_->setEnabled(false);
            // The notifier is the timer's context object, so if stopServing() deletes it within
            // the 250 ms, the call is dropped.
            QTimer::singleShot(250, notifier_, [notifier = notifier_] { notifier->setEnabled(true); });
        }
        return;
    }
}

// Owns the raw descriptor until setSocketDescriptor() succeeds, so each earlier way out closes it
// by hand. From then on the QLocalSocket closes it.
void LinkHandover::serve(int descriptor)
{
    const auto peer = peerUser(descriptor);
    if (!peer || !acceptsPeer(*peer, ::geteuid())) {
        handoverLog().error("link: refused a hand-over from user ", pub(peer ? std::to_string(*peer) : "unknown"));
        ::close(descriptor);
        return;
    }
    // The sender sees the connection close with no answer, which send() reports as noInstance, so
    // handOver() tries again once others may have finished.
    if (connections_ >= maximumPeers) {
        handoverLog().error("link: refused a hand-over: ", pub(std::to_string(connections_)), " connections open");
        ::close(descriptor);
        return;
    }
    auto* socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        ::close(descriptor);
        delete socket;
        return;
    }
    ++connections_;
    // Tied to destruction, so the count falls once per socket however the connection ends.
    connect(socket, &QObject::destroyed, this, [this] { --connections_; });
    // A peer that sends nothing, or never ends its line, is dropped.
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    // Started once and not renewed by arriving data, so it limits the whole life of the
    // connection. As a child of the socket, the timer goes with it.
    deadline->start(connectionTimeout_);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Bytes that came in before readyRead was connected would otherwise wait for a signal that may
    // not come again.
    if (socket->bytesAvailable() > 0) {
        readFrom(socket);
    }
}

// May run several times for one request: "ab" followed by "c\n" is kept as "ab" and then read as
// the line "abc". Anything after the first newline is ignored, since a connection carries a single
// request.
void LinkHandover::readFrom(QLocalSocket* socket)
{
    // What has arrived of the line so far rides on the socket until its newline comes.
    const QByteArray buffer = socket->property("handoverBytes").toByteArray() + socket->readAll();
    const auto end = buffer.indexOf('\n');
    if (end < 0) {
        socket->setProperty("handoverBytes", buffer);
        // A line still unfinished at this length is answered now instead of being held until the
        // deadline.
        if (buffer.size() > LinkInbox::maximumLength) {
            socket->write("refused\n");
            socket->flush();
            socket->disconnectFromServer();
        }
        return;
    }
    socket->setProperty("handoverBytes", QByteArray());
    const QByteArray line = buffer.left(end);
    bool taken = false;
    if (line == frontRequest) {
        emit frontRequested();
        taken = true;
    } else {
        const QUrl link = LinkInbox::parse(QString::fromUtf8(line));
        // A link that does not parse never reaches the inbox. That and a link the inbox turns down
        // both answer "refused", which makes the sender stop trying.
        taken = !link.isEmpty() && inbox_.deliver(link);
    }
    socket->write(taken ? "ok\n" : "refused\n");
    socket->flush();
    socket->disconnectFromServer();
}

} // namespace quenda::app
