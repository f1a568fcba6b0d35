#pragma once

#include <SystemKit/accessibility/Backend.h>
#include <SystemKit/events/EventPosting.h>
#include <SystemKit/workspace/Desktop.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace sk {

// Serves one desktop (its element trees, its event sink and its window server) to the clients
// of this user on a Unix-domain socket. One thread serves every connection: the served objects
// are only ever called there, and each client's requests are handled in the order it sent them,
// so the events a client posted are handled before its next read is answered.
//
// The socket lives in a folder only this user may enter (0700, owned by us; the server refuses
// to start otherwise) and is itself 0600; connections from other users are closed at once.
class DesktopServer {
public:
    struct ClientCallbacks {
        // A client said who it is (its first frame); the pid is the one the kernel vouches for.
        std::function<void(ProcessId pid, const std::string& bundleIdentifier, const std::string& name)> connected;
        // A client that had said who it is went away.
        std::function<void(ProcessId pid)> disconnected;
    };

    // <XDG runtime folder>/systemkit/desktop, shared by every desktop server of the user.
    static std::filesystem::path defaultFolder();

    // Starts serving at <folder>/desktop-<pid>.sock (the default folder when none is given),
    // replacing a stale socket file of ours there. Throws std::runtime_error naming the folder
    // when it is not ours alone, or when the socket cannot be made. Callbacks run on the
    // serving thread.
    DesktopServer(std::shared_ptr<ax::Backend> backend, std::shared_ptr<EventSink> events,
                  std::shared_ptr<DesktopBackend> desktop, ClientCallbacks callbacks = {},
                  std::filesystem::path folder = {});
    // Stops serving, closes every connection and removes the socket file.
    ~DesktopServer();
    DesktopServer(const DesktopServer&) = delete;
    DesktopServer& operator=(const DesktopServer&) = delete;

    const std::filesystem::path& socketPath() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace sk
