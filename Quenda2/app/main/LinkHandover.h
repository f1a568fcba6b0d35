#pragma once

// One instance per user and display, and the hand-over to it. The first process takes a lock
// file in a private folder (0700, ours, no link) of the user's runtime folder and only then
// serves a local socket beside it; a second process finds the lock taken and hands what it was
// started for to the first over that socket: a "quenda2" link, or a request to bring the window
// to the front. Both ends check that the peer is a process of the same user. The lock and the
// socket are named by the display, so each display of the user has its own instance.

#include <QObject>
#include <QUrl>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

class QLocalSocket;
class QSocketNotifier;

namespace quenda::app {

class LinkInbox;

class LinkHandover : public QObject {
    Q_OBJECT
public:
    // Connections served at once; more are closed at once until one ends.
    static constexpr int maximumPeers = 8;
    // What a second process sends instead of a link.
    static constexpr const char* frontRequest = "front";

    // "$QUENDA_LINK_HANDOVER_DIR" when set, else "quenda2" in the user's runtime folder.
    static std::filesystem::path defaultFolder();
    // The display this process shows its windows on, as a file name ("wayland-0", "x11-_1").
    static std::string displayName();
    static std::filesystem::path socketPathIn(const std::filesystem::path& folder);
    static std::filesystem::path lockPathIn(const std::filesystem::path& folder);

    // Makes the folder when missing (0700) and checks it is a real folder of this user that no
    // one else can enter; why not, otherwise.
    static std::optional<std::string> preparePrivateFolder(const std::filesystem::path& folder);

    // Only a process of the same user may hand a link over or take one.
    static bool acceptsPeer(uid_t peer, uid_t self) { return peer == self; }
    // The user of the process at the other end of a connected local socket; none when unknown.
    static std::optional<uid_t> peerUser(int socketDescriptor);

    enum class SendResult { delivered, noInstance, refused };
    // One try, blocking, for a process that has not started its event loop: the link, or the
    // front request when the link is empty.
    static SendResult send(const std::filesystem::path& folder, const QUrl& link,
                           std::chrono::milliseconds timeout = std::chrono::seconds(2));
    // What a second process does: tries until the instance answers or `patience` runs out (an
    // instance that holds the lock may still be starting, or busy).
    static SendResult handOver(const std::filesystem::path& folder, const QUrl& link,
                               std::chrono::milliseconds patience = std::chrono::seconds(20));

    LinkHandover(std::filesystem::path folder, LinkInbox& inbox, QObject* parent = nullptr);
    ~LinkHandover() override;

    enum class Claim { serving, otherInstance, unavailable };
    // Takes the instance lock, then serves. otherInstance: another process holds the lock;
    // unavailable: the folder is unsafe or the socket cannot be made.
    Claim claim();
    // claim() == serving.
    bool listen() { return claim() == Claim::serving; }
    bool isListening() const { return listener_ >= 0; }
    std::filesystem::path socketPath() const { return socketPathIn(folder_); }

    // How long a connection may take to send its line (5 s by default).
    void setConnectionTimeout(std::chrono::milliseconds timeout) { connectionTimeout_ = timeout; }
    int connectionCount() const { return connections_; }

signals:
    // A second process was started without a link: the window should come to the front.
    void frontRequested();

private:
    void acceptPending();
    void serve(int descriptor);
    void readFrom(QLocalSocket* socket);
    void stopServing();

    std::filesystem::path folder_;
    LinkInbox& inbox_;
    int lock_ = -1;
    int listener_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    int connections_ = 0;
    std::chrono::milliseconds connectionTimeout_{5000};
};

} // namespace quenda::app
