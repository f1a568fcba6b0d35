#include <SystemKit/accessibility/DesktopServer.h>

#include <SystemKit/accessibility/internal/DesktopSocket.h>
#include <SystemKit/accessibility/internal/DesktopWire.h>

#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <list>
#include <stdexcept>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace sk {

namespace fs = std::filesystem;
using namespace ax::wire;
using log::pub;

namespace {

// A client that stops reading its answers is dropped before it fills our memory.
constexpr std::size_t maximumPendingOutput = 4 * std::size_t{maximumFrameLength};

[[noreturn]] void refuse(const fs::path& folder, const std::string& why)
{
    throw std::runtime_error("not serving the desktop in " + folder.string() + ": " + why);
}

// Makes the folder (and missing parents) 0700 and checks that it is ours alone.
void prepareFolder(const fs::path& folder)
{
    std::vector<fs::path> missing;
    for (auto path = folder; !path.empty() && !fs::exists(path); path = path.parent_path()) {
        missing.push_back(path);
        if (path == path.parent_path()) {
            break;
        }
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
            refuse(folder, std::string("cannot create it (") + std::strerror(errno) + ")");
        }
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        refuse(folder, "it is not a folder");
    }
    if (info.st_uid != ::geteuid() || (info.st_mode & 07777) != 0700) {
        refuse(folder, "it must be owned by this user with mode 0700");
    }
}

} // namespace

struct DesktopServer::State {
    struct Client {
        int fd = -1;
        ProcessId pid = 0;
        bool greeted = false;
        bool closing = false;
        std::string in;
        std::string out;
    };

    std::shared_ptr<ax::Backend> backend;
    std::shared_ptr<EventSink> events;
    std::shared_ptr<DesktopBackend> desktop;
    ClientCallbacks callbacks;
    fs::path socketPath;
    int listener = -1;
    int wake = -1;
    std::list<Client> clients;
    Writer writer;
    std::thread thread;

    ~State()
    {
        if (listener >= 0) {
            ::close(listener);
        }
        if (wake >= 0) {
            ::close(wake);
        }
        for (auto& client : clients) {
            ::close(client.fd);
        }
    }

    void listen(const fs::path& folder)
    {
        prepareFolder(folder);
        socketPath = folder / ("desktop-" + std::to_string(::getpid()) + ".sock");
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (socketPath.native().size() >= sizeof address.sun_path) {
            refuse(folder, "its path is too long for a socket");
        }
        std::memcpy(address.sun_path, socketPath.c_str(), socketPath.native().size() + 1);
        struct stat info {};
        if (::lstat(socketPath.c_str(), &info) == 0) {
            if (!S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid()) {
                refuse(folder, socketPath.filename().string() + " is there and is not a socket of ours");
            }
            ::unlink(socketPath.c_str()); // stale: left by a process of ours with this pid
        }
        listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (listener < 0 || wake < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::chmod(socketPath.c_str(), 0600) != 0 || ::listen(listener, SOMAXCONN) != 0) {
            refuse(folder, std::string("cannot serve a socket there (") + std::strerror(errno) + ")");
        }
    }

    void serve()
    {
        std::vector<pollfd> entries;
        while (true) {
            entries.clear();
            entries.push_back({wake, POLLIN, 0});
            entries.push_back({listener, POLLIN, 0});
            for (const auto& client : clients) {
                const short wanted = client.out.empty() ? POLLIN : static_cast<short>(POLLIN | POLLOUT);
                entries.push_back({client.fd, wanted, 0});
            }
            if (::poll(entries.data(), entries.size(), -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                transportLogger().fault("DesktopServer: poll failed, no longer serving");
                return;
            }
            if (entries[0].revents != 0) {
                return;
            }
            auto entry = entries.begin() + 2;
            for (auto& client : clients) {
                const auto revents = (entry++)->revents;
                if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                    receive(client);
                }
                if (!client.closing && (revents & POLLOUT) != 0) {
                    flush(client);
                }
            }
            if (entries[1].revents != 0) {
                accept();
            }
            for (auto it = clients.begin(); it != clients.end();) {
                it = it->closing ? drop(it) : std::next(it);
            }
        }
    }

    void accept()
    {
        while (true) {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                return;
            }
            const auto peer = peerCredentials(fd);
            if (!peer || peer->uid != ::getuid()) {
                // Only this user's processes may see and drive its desktop.
                transportLogger().error("DesktopServer: refused a connection from uid ",
                                        pub(peer ? static_cast<long>(peer->uid) : -1L));
                ::close(fd);
                continue;
            }
            clients.push_back(Client{fd, peer->pid, false, false, {}, {}});
        }
    }

    std::list<Client>::iterator drop(std::list<Client>::iterator client)
    {
        ::close(client->fd);
        const auto pid = client->pid;
        const bool greeted = client->greeted;
        const auto next = clients.erase(client);
        if (greeted && callbacks.disconnected) {
            try {
                callbacks.disconnected(pid);
            } catch (const std::exception& error) {
                transportLogger().error("DesktopServer: the disconnection of a client failed: ", pub(error.what()));
            }
        }
        return next;
    }

    void close(Client& client, const char* why)
    {
        transportLogger().error("DesktopServer: closing the connection of pid ", pub(client.pid), ": ", pub(why));
        client.closing = true;
    }

    void receive(Client& client)
    {
        char buffer[64 * 1024];
        const auto received = ::recv(client.fd, buffer, sizeof buffer, 0);
        if (received == 0) {
            client.closing = true;
            return;
        }
        if (received < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                client.closing = true;
            }
            return;
        }
        client.in.append(buffer, static_cast<std::size_t>(received));
        std::size_t offset = 0;
        while (!client.closing) {
            Frame frame;
            std::size_t consumed = 0;
            const auto cut = cutFrame(std::string_view(client.in).substr(offset), frame, consumed);
            if (cut == Cut::needMore) {
                break;
            }
            if (cut == Cut::malformed) {
                close(client, "malformed frame");
                break;
            }
            offset += consumed;
            handle(client, frame);
        }
        client.in.erase(0, offset);
        if (!client.closing) {
            flush(client);
        }
    }

    void flush(Client& client)
    {
        std::size_t offset = 0;
        while (offset < client.out.size()) {
            const auto sent =
                ::send(client.fd, client.out.data() + offset, client.out.size() - offset, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0) {
                offset += static_cast<std::size_t>(sent);
            } else if (sent < 0 && errno == EINTR) {
                continue;
            } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            } else {
                client.closing = true;
                return;
            }
        }
        client.out.erase(0, offset);
        if (client.out.size() > maximumPendingOutput) {
            close(client, "it does not read its answers");
        }
    }

    void handle(Client& client, const Frame& frame)
    {
        if (!isRequestKind(frame.kind)
            || (client.greeted != (frame.kind != static_cast<std::uint8_t>(FrameKind::hello)))) {
            close(client, "unexpected frame");
            return;
        }
        Reader in(frame.payload);
        const auto kind = static_cast<FrameKind>(frame.kind);
        try {
            if (kind == FrameKind::hello) {
                const auto bundleIdentifier = in.text();
                const auto name = in.text();
                if (!in.finished()) {
                    close(client, "malformed frame");
                    return;
                }
                client.greeted = true;
                if (callbacks.connected) {
                    callbacks.connected(client.pid, bundleIdentifier, name);
                }
                return;
            }
            if (kind == FrameKind::post) {
                const auto event = in.event();
                const auto target = in.target();
                if (!in.finished()) {
                    close(client, "malformed frame");
                    return;
                }
                if (events) {
                    events->post(event, target);
                }
                return;
            }
            writer.begin(FrameKind::reply, frame.requestId);
            if (!answer(kind, in)) {
                close(client, "malformed frame");
                return;
            }
            client.out.append(writer.finish());
        } catch (const std::exception& error) {
            transportLogger().error("DesktopServer: a served call failed: ", pub(error.what()));
            close(client, "its request could not be served");
        }
    }

    // Decodes a request and writes its reply; false when the request is malformed.
    bool answer(FrameKind kind, Reader& in)
    {
        switch (kind) {
        case FrameKind::ping:
            return in.finished();
        case FrameKind::read: {
            const auto element = in.element(backend);
            const auto attribute = in.text();
            const auto timeout = in.duration();
            if (!in.finished()) {
                return false;
            }
            const auto result = backend->read(element, attribute, timeout);
            writer.status(result.status);
            writer.value(result.value);
            return true;
        }
        case FrameKind::readMany: {
            const auto element = in.element(backend);
            const auto attributes = in.names();
            const auto timeout = in.duration();
            if (!in.finished()) {
                return false;
            }
            const auto result = backend->readMany(element, attributes, timeout);
            writer.status(result.status);
            writer.u32(static_cast<std::uint32_t>(result.value.size()));
            for (const auto& slot : result.value) {
                writer.status(slot.status);
                writer.value(slot.value);
            }
            return true;
        }
        case FrameKind::attributeNames:
        case FrameKind::actionNames: {
            const auto element = in.element(backend);
            const auto timeout = in.duration();
            if (!in.finished()) {
                return false;
            }
            const auto result = kind == FrameKind::attributeNames ? backend->attributeNames(element, timeout)
                                                                  : backend->actionNames(element, timeout);
            writer.status(result.status);
            writer.names(result.value);
            return true;
        }
        case FrameKind::isSettable: {
            const auto element = in.element(backend);
            const auto attribute = in.text();
            const auto timeout = in.duration();
            if (!in.finished()) {
                return false;
            }
            const auto result = backend->isSettable(element, attribute, timeout);
            writer.status(result.status);
            writer.boolean(result.value);
            return true;
        }
        case FrameKind::write: {
            const auto element = in.element(backend);
            const auto attribute = in.text();
            const auto value = in.value(backend);
            const auto timeout = in.duration();
            if (!in.finished()) {
                return false;
            }
            writer.status(backend->write(element, attribute, value, timeout));
            return true;
        }
        case FrameKind::perform: {
            const auto element = in.element(backend);
            const auto action = in.text();
            const auto timeout = in.duration();
            if (!in.finished()) {
                return false;
            }
            writer.status(backend->perform(element, action, timeout));
            return true;
        }
        case FrameKind::isTrusted:
            if (!in.finished()) {
                return false;
            }
            writer.boolean(backend->isTrusted());
            return true;
        case FrameKind::applications:
            if (!in.finished()) {
                return false;
            }
            writer.applications(desktop ? desktop->applications() : std::vector<DesktopApplication>{});
            return true;
        case FrameKind::frontmostApplication: {
            if (!in.finished()) {
                return false;
            }
            const auto front = desktop ? desktop->frontmostApplication() : std::nullopt;
            writer.boolean(front.has_value());
            writer.i32(front.value_or(0));
            return true;
        }
        case FrameKind::activate:
        case FrameKind::hide: {
            const auto pid = in.i32();
            if (!in.finished()) {
                return false;
            }
            bool taken = false;
            if (desktop) {
                taken = kind == FrameKind::activate ? desktop->activate(pid) : desktop->hide(pid);
            }
            writer.boolean(taken);
            return true;
        }
        default:
            return false;
        }
    }
};

fs::path DesktopServer::defaultFolder()
{
    const auto runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString();
    return fs::path(runtime) / "systemkit" / "desktop";
}

DesktopServer::DesktopServer(std::shared_ptr<ax::Backend> backend, std::shared_ptr<EventSink> events,
                             std::shared_ptr<DesktopBackend> desktop, ClientCallbacks callbacks, fs::path folder)
    : state_(std::make_unique<State>())
{
    if (!backend) {
        throw std::invalid_argument("DesktopServer: no backend to serve");
    }
    state_->backend = std::move(backend);
    state_->events = std::move(events);
    state_->desktop = std::move(desktop);
    state_->callbacks = std::move(callbacks);
    state_->listen(folder.empty() ? defaultFolder() : folder);
    state_->thread = std::thread([state = state_.get()] { state->serve(); });
}

DesktopServer::~DesktopServer()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(state_->wake, &one, sizeof one);
    state_->thread.join();
    ::unlink(state_->socketPath.c_str());
}

const fs::path& DesktopServer::socketPath() const
{
    return state_->socketPath;
}

} // namespace sk
