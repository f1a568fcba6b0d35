#pragma once

// The single-instance hand-over of "quenda2" links. The desktop starts `quenda <link>` for a
// link of the scheme; when an instance already runs, the new process passes the link to it over
// a local socket and exits. The socket lies in a private folder (0700, ours, no link) of the
// user's runtime folder, and both ends check that the peer is a process of the same user.

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

namespace quenda::app {

class LinkInbox;

class LinkHandover : public QObject {
    Q_OBJECT
public:
    static constexpr const char* socketName = "instance.sock";

    // "$QUENDA_LINK_HANDOVER_DIR" when set, else "quenda2" in the user's runtime folder.
    static std::filesystem::path defaultFolder();

    // Makes the folder when missing (0700) and checks it is a real folder of this user that no
    // one else can enter; why not, otherwise.
    static std::optional<std::string> preparePrivateFolder(const std::filesystem::path& folder);

    // Only a process of the same user may hand a link over or take one.
    static bool acceptsPeer(uid_t peer, uid_t self) { return peer == self; }
    // The user of the process at the other end of a connected local socket; none when unknown.
    static std::optional<uid_t> peerUser(int socketDescriptor);

    enum class SendResult { delivered, noInstance, refused };
    // Blocking, for a process that has not started its event loop yet.
    static SendResult send(const std::filesystem::path& folder, const QUrl& link,
                           std::chrono::milliseconds timeout = std::chrono::seconds(2));

    LinkHandover(std::filesystem::path folder, LinkInbox& inbox, QObject* parent = nullptr);
    ~LinkHandover() override;

    // Starts serving; false when the folder is unsafe or another instance serves already.
    bool listen();
    bool isListening() const;
    std::filesystem::path socketPath() const { return folder_ / socketName; }

private:
    void accept();
    void readFrom(QLocalSocket* socket);

    std::filesystem::path folder_;
    LinkInbox& inbox_;
    QLocalServer* server_ = nullptr;
};

} // namespace quenda::app
