#include "LinkHandover.h"

#include "LinkInbox.h"

#include <Quenda2/platform/AppLog.h>

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QVariant>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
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
        line += socket.readAll();
        if (const auto end = line.indexOf('\n'); end >= 0) {
            return line.left(end);
        }
        if (line.size() > limit) {
            return std::nullopt;
        }
        const auto left = timeout.count() - clock.elapsed();
        if (left <= 0 || !socket.waitForReadyRead(static_cast<int>(left))) {
            return std::nullopt;
        }
    }
}

} // namespace

std::filesystem::path LinkHandover::defaultFolder()
{
    if (const char* chosen = std::getenv("QUENDA_LINK_HANDOVER_DIR"); chosen != nullptr && *chosen != '\0') {
        return chosen;
    }
    return std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString())
           / "quenda2";
}

std::optional<std::string> LinkHandover::preparePrivateFolder(const std::filesystem::path& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return "cannot make " + folder.string() + ": " + std::strerror(errno);
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        return "cannot read " + folder.string() + ": " + std::strerror(errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        return folder.string() + " is not a folder";
    }
    if (info.st_uid != ::geteuid()) {
        return folder.string() + " belongs to another user";
    }
    if ((info.st_mode & 077) != 0) {
        return folder.string() + " is open to other users";
    }
    return std::nullopt;
}

std::optional<uid_t> LinkHandover::peerUser(int socketDescriptor)
{
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (socketDescriptor < 0 || ::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0
        || size != sizeof credentials) {
        return std::nullopt;
    }
    return credentials.uid;
}

LinkHandover::SendResult LinkHandover::send(const std::filesystem::path& folder, const QUrl& link,
                                            std::chrono::milliseconds timeout)
{
    if (const auto unsafe = preparePrivateFolder(folder)) {
        handoverLog().error("link: no hand-over (", pub(*unsafe), ")");
        return SendResult::noInstance;
    }
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString((folder / socketName).string()));
    if (!socket.waitForConnected(static_cast<int>(timeout.count()))) {
        return SendResult::noInstance;
    }
    const auto peer = peerUser(static_cast<int>(socket.socketDescriptor()));
    if (!peer || !acceptsPeer(*peer, ::geteuid())) {
        handoverLog().error("link: the instance socket is served by another user; not handing over");
        return SendResult::refused;
    }
    socket.write(link.toString(QUrl::FullyEncoded).toUtf8() + '\n');
    if (!socket.waitForBytesWritten(static_cast<int>(timeout.count()))) {
        return SendResult::refused;
    }
    const auto answer = handoverReadLine(socket, 64, timeout);
    return answer && *answer == "ok" ? SendResult::delivered : SendResult::refused;
}

LinkHandover::LinkHandover(std::filesystem::path folder, LinkInbox& inbox, QObject* parent)
    : QObject(parent)
    , folder_(std::move(folder))
    , inbox_(inbox)
{
}

LinkHandover::~LinkHandover()
{
    if (server_ != nullptr && server_->isListening()) {
        server_->close(); // also removes the socket file
    }
}

bool LinkHandover::listen()
{
    if (const auto unsafe = preparePrivateFolder(folder_)) {
        handoverLog().error("link: not serving hand-overs (", pub(*unsafe), ")");
        return false;
    }
    const QString path = QString::fromStdString(socketPath().string());
    {
        // A live socket is another instance's; a dead one is left from a run that ended badly.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(500)) {
            handoverLog().notice("link: another instance takes the hand-overs");
            return false;
        }
    }
    QLocalServer::removeServer(path);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &LinkHandover::accept);
    if (!server_->listen(path)) {
        handoverLog().error("link: cannot serve hand-overs at ", pub(path.toStdString()), ": ",
                            pub(server_->errorString().toStdString()));
        return false;
    }
    return true;
}

bool LinkHandover::isListening() const
{
    return server_ != nullptr && server_->isListening();
}

void LinkHandover::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        const auto peer = peerUser(static_cast<int>(socket->socketDescriptor()));
        if (!peer || !acceptsPeer(*peer, ::geteuid())) {
            handoverLog().error("link: refused a hand-over from user ", pub(peer ? std::to_string(*peer) : "unknown"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->bytesAvailable() > 0) {
            readFrom(socket);
        }
    }
}

void LinkHandover::readFrom(QLocalSocket* socket)
{
    // What has arrived of the line so far rides on the socket until its newline comes.
    const QByteArray buffer = socket->property("handoverBytes").toByteArray() + socket->readAll();
    const auto end = buffer.indexOf('\n');
    if (end < 0) {
        socket->setProperty("handoverBytes", buffer);
        if (buffer.size() > LinkInbox::maximumLength) {
            socket->write("refused\n");
            socket->disconnectFromServer();
        }
        return;
    }
    const QUrl link = LinkInbox::parse(QString::fromUtf8(buffer.left(end)));
    const bool taken = !link.isEmpty() && inbox_.deliver(link);
    socket->write(taken ? "ok\n" : "refused\n");
    socket->flush();
    socket->disconnectFromServer();
}

} // namespace quenda::app
