#include <SystemKit/accessibility/DesktopConnection.h>

#include <SystemKit/accessibility/SystemWide.h>
#include <SystemKit/accessibility/internal/DesktopSocket.h>
#include <SystemKit/accessibility/internal/DesktopWire.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace sk {

using namespace ax::wire;
using SteadyClock = std::chrono::steady_clock;

// The socket and what is half read from it. One exchange at a time, under `mutex`.
struct DesktopConnection::Channel {
    enum class Outcome { replied, timedOut, lost };

    explicit Channel(int socket) : fd(socket) {}
    ~Channel() { lose(); }

    void lose()
    {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
            if (onLost) {
                std::exchange(onLost, nullptr)();
            }
        }
    }

    Writer& begin(FrameKind kind)
    {
        writer.begin(kind, ++lastRequestId);
        return writer;
    }

    // Sends a one-way frame.
    void send(SteadyClock::time_point deadline)
    {
        if (fd >= 0 && !sendAll(fd, writer.finish(), deadline)) {
            lose();
        }
    }

    // Sends the request begun and waits for its reply until the time-out; `payload` stays valid
    // until the next exchange. Replies to earlier requests that gave up are skipped.
    Outcome exchange(std::chrono::nanoseconds timeout, std::string_view& payload)
    {
        const auto deadline = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(timeout);
        if (fd < 0) {
            return Outcome::lost;
        }
        in.erase(0, consumed);
        consumed = 0;
        if (!sendAll(fd, writer.finish(), deadline)) {
            lose();
            return Outcome::lost;
        }
        while (true) {
            Frame frame;
            std::size_t length = 0;
            const auto cut = cutFrame(std::string_view(in).substr(consumed), frame, length);
            if (cut == Cut::malformed
                || (cut == Cut::frame && frame.kind != static_cast<std::uint8_t>(FrameKind::reply))) {
                transportLogger().error("DesktopConnection: the desktop server sent a malformed frame");
                lose();
                return Outcome::lost;
            }
            if (cut == Cut::frame) {
                consumed += length;
                if (frame.requestId == lastRequestId) {
                    payload = frame.payload;
                    return Outcome::replied;
                }
                continue; // the late answer of a call that gave up
            }
            if (!waitReadable(fd, deadline)) {
                // The one wait for a peer that may be gone: named, so a slow read can be traced to it.
                transportLogger().error(
                    "DesktopConnection: no answer from the desktop server, waited out ",
                    log::pub(static_cast<std::int64_t>(
                        std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count())),
                    " ms");
                return Outcome::timedOut;
            }
            char buffer[64 * 1024];
            const auto received = ::recv(fd, buffer, sizeof buffer, 0);
            if (received == 0 || (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                lose();
                return Outcome::lost;
            }
            if (received > 0) {
                in.append(buffer, static_cast<std::size_t>(received));
            }
        }
    }

    // The reply did not parse: the stream cannot be trusted any longer.
    ax::Status malformedReply()
    {
        transportLogger().error("DesktopConnection: the desktop server sent a malformed reply");
        lose();
        return ax::Status::invalidElement;
    }

    std::mutex mutex;
    int fd = -1;
    std::function<void()> onLost;
    std::uint64_t lastRequestId = 0;
    Writer writer;
    std::string in;
    std::size_t consumed = 0;
};

namespace {

// A call that got no answer: too late, or never, as the connection is gone.
ax::Status statusOf(DesktopConnection::Channel::Outcome outcome)
{
    return outcome == DesktopConnection::Channel::Outcome::timedOut ? ax::Status::cannotComplete
                                                                    : ax::Status::invalidElement;
}

SteadyClock::time_point desktopDeadline()
{
    return SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(ax::systemWideMessagingTimeout());
}

} // namespace

std::shared_ptr<DesktopConnection> DesktopConnection::connect(const std::filesystem::path& path,
                                                              const std::string& bundleIdentifier,
                                                              const std::string& name)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.native().size() >= sizeof address.sun_path) {
        return nullptr;
    }
    std::memcpy(address.sun_path, path.c_str(), path.native().size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return nullptr;
    }
    auto connection = std::make_shared<DesktopConnection>(Token{}, fd);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        return nullptr;
    }
    // A desktop served by another user could read what we type: talk only to our own.
    const auto peer = peerCredentials(fd);
    if (!peer || peer->uid != ::getuid() || !setNonBlocking(fd)) {
        return nullptr;
    }
    auto& channel = *connection->channel_;
    auto& hello = channel.begin(FrameKind::hello);
    hello.text(bundleIdentifier);
    hello.text(name);
    channel.send(desktopDeadline());
    return connection->isConnected() ? connection : nullptr;
}

DesktopConnection::DesktopConnection(Token, int socket) : channel_(std::make_unique<Channel>(socket)) {}

DesktopConnection::~DesktopConnection()
{
    // Closing the socket on the way out is no loss anybody needs to hear of.
    channel_->onLost = nullptr;
}

bool DesktopConnection::isConnected() const
{
    const std::lock_guard lock(channel_->mutex);
    return channel_->fd >= 0;
}

void DesktopConnection::setLossHandler(std::function<void()> handler)
{
    {
        const std::lock_guard lock(channel_->mutex);
        if (channel_->fd >= 0 || !handler) {
            channel_->onLost = std::move(handler);
            return;
        }
    }
    handler();
}

bool DesktopConnection::ping(std::chrono::nanoseconds timeout)
{
    const std::lock_guard lock(channel_->mutex);
    channel_->begin(FrameKind::ping);
    std::string_view payload;
    return channel_->exchange(timeout, payload) == Channel::Outcome::replied && payload.empty();
}

ax::Answer<ax::Value> DesktopConnection::read(const ax::Element& element, std::string_view attribute,
                                              std::chrono::nanoseconds timeout)
{
    if (!ours(element)) {
        return {ax::Status::invalidElement, {}};
    }
    const std::lock_guard lock(channel_->mutex);
    auto& out = channel_->begin(FrameKind::read);
    out.element(element);
    out.text(attribute);
    out.duration(timeout);
    std::string_view payload;
    if (const auto outcome = channel_->exchange(timeout, payload); outcome != Channel::Outcome::replied) {
        return {statusOf(outcome), {}};
    }
    Reader in(payload);
    ax::Answer<ax::Value> answer;
    answer.status = in.status();
    answer.value = in.value(shared_from_this());
    if (!in.finished()) {
        return {channel_->malformedReply(), {}};
    }
    return answer;
}

ax::Answer<std::vector<ax::Answer<ax::Value>>> DesktopConnection::readMany(const ax::Element& element,
                                                                           const std::vector<std::string>& attributes,
                                                                           std::chrono::nanoseconds timeout)
{
    if (!ours(element)) {
        return {ax::Status::invalidElement, {}};
    }
    const std::lock_guard lock(channel_->mutex);
    auto& out = channel_->begin(FrameKind::readMany);
    out.element(element);
    out.names(attributes);
    out.duration(timeout);
    std::string_view payload;
    if (const auto outcome = channel_->exchange(timeout, payload); outcome != Channel::Outcome::replied) {
        return {statusOf(outcome), {}};
    }
    Reader in(payload);
    ax::Answer<std::vector<ax::Answer<ax::Value>>> answer;
    answer.status = in.status();
    const auto count = in.u32();
    const std::shared_ptr<ax::Backend> self = shared_from_this();
    // Each slot is at least two bytes: never reserve more than the reply can hold.
    answer.value.reserve(std::min<std::size_t>(count, payload.size() / 2));
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
        ax::Answer<ax::Value> slot;
        slot.status = in.status();
        slot.value = in.value(self);
        answer.value.push_back(std::move(slot));
    }
    if (!in.finished()) {
        return {channel_->malformedReply(), {}};
    }
    return answer;
}

namespace {

// Sends a request on one element and reads back a status and one more item.
template <typename T, typename Fill, typename Take>
ax::Answer<T> exchangeOn(DesktopConnection::Channel& channel, FrameKind kind, const ax::Element& element,
                         std::chrono::nanoseconds timeout, Fill&& fill, Take&& take)
{
    const std::lock_guard lock(channel.mutex);
    auto& out = channel.begin(kind);
    out.element(element);
    fill(out);
    out.duration(timeout);
    std::string_view payload;
    if (const auto outcome = channel.exchange(timeout, payload);
        outcome != DesktopConnection::Channel::Outcome::replied) {
        return {statusOf(outcome), {}};
    }
    Reader in(payload);
    ax::Answer<T> answer;
    answer.status = in.status();
    answer.value = take(in);
    if (!in.finished()) {
        return {channel.malformedReply(), {}};
    }
    return answer;
}

} // namespace

ax::Answer<std::vector<std::string>> DesktopConnection::attributeNames(const ax::Element& element,
                                                                       std::chrono::nanoseconds timeout)
{
    if (!ours(element)) {
        return {ax::Status::invalidElement, {}};
    }
    return exchangeOn<std::vector<std::string>>(
        *channel_, FrameKind::attributeNames, element, timeout, [](Writer&) {}, [](Reader& in) { return in.names(); });
}

ax::Answer<bool> DesktopConnection::isSettable(const ax::Element& element, std::string_view attribute,
                                               std::chrono::nanoseconds timeout)
{
    if (!ours(element)) {
        return {ax::Status::invalidElement, false};
    }
    return exchangeOn<bool>(
        *channel_, FrameKind::isSettable, element, timeout, [&](Writer& out) { out.text(attribute); },
        [](Reader& in) { return in.boolean(); });
}

ax::Answer<std::vector<std::string>> DesktopConnection::actionNames(const ax::Element& element,
                                                                    std::chrono::nanoseconds timeout)
{
    if (!ours(element)) {
        return {ax::Status::invalidElement, {}};
    }
    return exchangeOn<std::vector<std::string>>(
        *channel_, FrameKind::actionNames, element, timeout, [](Writer&) {}, [](Reader& in) { return in.names(); });
}

ax::Status DesktopConnection::write(const ax::Element& element, std::string_view attribute, const ax::Value& value,
                                    std::chrono::nanoseconds timeout)
{
    if (!ours(element)) {
        return ax::Status::invalidElement;
    }
    const auto answer = exchangeOn<bool>(
        *channel_, FrameKind::write, element, timeout,
        [&](Writer& out) {
            out.text(attribute);
            out.value(value);
        },
        [](Reader&) { return true; });
    return answer.status;
}

ax::Status DesktopConnection::perform(const ax::Element& element, std::string_view action,
                                      std::chrono::nanoseconds timeout)
{
    if (!ours(element)) {
        return ax::Status::invalidElement;
    }
    const auto answer = exchangeOn<bool>(
        *channel_, FrameKind::perform, element, timeout, [&](Writer& out) { out.text(action); },
        [](Reader&) { return true; });
    return answer.status;
}

namespace {

// Sends a request without an element and reads back one item; `fallback` when no answer came.
template <typename T, typename Fill, typename Take>
T exchangePlain(DesktopConnection::Channel& channel, FrameKind kind, Fill&& fill, Take&& take, T fallback)
{
    const std::lock_guard lock(channel.mutex);
    fill(channel.begin(kind));
    std::string_view payload;
    if (channel.exchange(ax::systemWideMessagingTimeout(), payload) != DesktopConnection::Channel::Outcome::replied) {
        return fallback;
    }
    Reader in(payload);
    T answer = take(in);
    if (!in.finished()) {
        channel.malformedReply();
        return fallback;
    }
    return answer;
}

} // namespace

bool DesktopConnection::isTrusted() const
{
    return exchangePlain<bool>(
        *channel_, FrameKind::isTrusted, [](Writer&) {}, [](Reader& in) { return in.boolean(); }, false);
}

void DesktopConnection::post(const PostedEvent& event, const EventTarget& target)
{
    const std::lock_guard lock(channel_->mutex);
    auto& out = channel_->begin(FrameKind::post);
    out.event(event);
    out.target(target);
    channel_->send(desktopDeadline());
}

std::vector<DesktopApplication> DesktopConnection::applications()
{
    return exchangePlain<std::vector<DesktopApplication>>(
        *channel_, FrameKind::applications, [](Writer&) {}, [](Reader& in) { return in.applications(); }, {});
}

std::optional<ProcessId> DesktopConnection::frontmostApplication()
{
    return exchangePlain<std::optional<ProcessId>>(
        *channel_, FrameKind::frontmostApplication, [](Writer&) {},
        [](Reader& in) -> std::optional<ProcessId> {
            const bool present = in.boolean();
            const auto pid = in.i32();
            if (!present) {
                return std::nullopt;
            }
            return pid;
        },
        std::nullopt);
}

bool DesktopConnection::activate(ProcessId pid)
{
    return exchangePlain<bool>(
        *channel_, FrameKind::activate, [pid](Writer& out) { out.i32(pid); }, [](Reader& in) { return in.boolean(); },
        false);
}

bool DesktopConnection::hide(ProcessId pid)
{
    return exchangePlain<bool>(
        *channel_, FrameKind::hide, [pid](Writer& out) { out.i32(pid); }, [](Reader& in) { return in.boolean(); },
        false);
}

} // namespace sk
