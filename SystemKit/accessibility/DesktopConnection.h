#pragma once

#include <SystemKit/accessibility/Backend.h>
#include <SystemKit/events/EventPosting.h>
#include <SystemKit/workspace/Desktop.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sk {

// A desktop served by another process (a DesktopServer), reached over its socket: its element
// trees, its event sink and its window server in one object. Thread-safe: calls take turns on
// the socket.
//
// Each call waits for its answer at most its time-out, in real time, and fails as
// `cannotComplete` after that; an answer that comes later is thrown away. Once the connection
// is lost, reads fail as `invalidElement`, events are dropped and the desktop looks empty.
// The desktop calls, which carry no time-out, are bounded by the system-wide messaging one.
//
// Elements in answers are made on this connection; only elements made on it can be asked about.
class DesktopConnection final : public ax::Backend,
                                public EventSink,
                                public DesktopBackend,
                                public std::enable_shared_from_this<DesktopConnection> {
    struct Token {};

public:
    struct Channel; // the socket, opaque
    // Null when nothing serves at `path` or the server runs as another user. The server learns
    // our pid from the socket and our identity from the first frame.
    static std::shared_ptr<DesktopConnection> connect(const std::filesystem::path& path,
                                                      const std::string& bundleIdentifier, const std::string& name);

    DesktopConnection(Token, int socket);
    ~DesktopConnection() override;
    DesktopConnection(const DesktopConnection&) = delete;
    DesktopConnection& operator=(const DesktopConnection&) = delete;

    // One bare round trip of the smallest message: true when the server answered in time.
    bool ping(std::chrono::nanoseconds timeout);
    bool isConnected() const;
    // Runs `handler` once, when a call finds the connection lost (at once when it is lost already):
    // on that call's thread, while the connection is still busy with it, so the handler must not
    // call the connection. Replaces the one set before; none clears it.
    void setLossHandler(std::function<void()> handler);

    // ax::Backend
    ax::Answer<ax::Value> read(const ax::Element& element, std::string_view attribute,
                               std::chrono::nanoseconds timeout) override;
    ax::Answer<std::vector<ax::Answer<ax::Value>>> readMany(const ax::Element& element,
                                                            const std::vector<std::string>& attributes,
                                                            std::chrono::nanoseconds timeout) override;
    ax::Answer<std::vector<std::string>> attributeNames(const ax::Element& element,
                                                        std::chrono::nanoseconds timeout) override;
    ax::Answer<bool> isSettable(const ax::Element& element, std::string_view attribute,
                                std::chrono::nanoseconds timeout) override;
    ax::Answer<std::vector<std::string>> actionNames(const ax::Element& element,
                                                     std::chrono::nanoseconds timeout) override;
    ax::Status write(const ax::Element& element, std::string_view attribute, const ax::Value& value,
                     std::chrono::nanoseconds timeout) override;
    ax::Status perform(const ax::Element& element, std::string_view action, std::chrono::nanoseconds timeout) override;
    bool isTrusted() const override;

    // EventSink
    void post(const PostedEvent& event, const EventTarget& target) override;

    // DesktopBackend
    std::vector<DesktopApplication> applications() override;
    std::optional<ProcessId> frontmostApplication() override;
    bool activate(ProcessId pid) override;
    bool hide(ProcessId pid) override;

private:
    bool ours(const ax::Element& element) const { return element.backend().get() == this; }

    std::unique_ptr<Channel> channel_;
};

} // namespace sk
