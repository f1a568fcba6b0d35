/*
 * Wraps peer lookup, non-blocking mode and deadline-bound sending and waiting for sockets. Sending
 * tries the socket first and polls only when there is no room. Deadlines are absolute steady-clock
 * instants, so partial sends and retries do not extend the total time. The socket must be made
 * non-blocking before sending, or a send could block past the deadline.
 */
#include <SystemKit/accessibility/internal/DesktopSocket.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

namespace sk::ax::wire {

namespace {

// Waits for `events` until `deadline`; false when it passed first.
bool waitFor(int socket, short events, std::chrono::steady_clock::time_point deadline)
{
    while (true) {
        // Recomputed each round so that a signal does not restart the full wait. Clamped to zero
        // because ppoll rejects negative times; a passed deadline still polls once.
        const auto left = std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration{});
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        timespec wait{static_cast<time_t>(nanoseconds / 1'000'000'000), static_cast<long>(nanoseconds % 1'000'000'000)};
        pollfd entry{socket, events, 0};
        const int ready = ::ppoll(&entry, 1, &wait, nullptr);
        // POLLERR and POLLHUP also count as ready, so true does not promise that the next call
        // succeeds.
        if (ready > 0) {
            return true;
        }
        if (ready == 0) {
            return false;
        }
        if (errno != EINTR) {
            return true; // let the next socket call report the error
        }
    }
}

} // namespace

std::optional<PeerCredentials> peerCredentials(int socket)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials) {
        return std::nullopt;
    }
    return PeerCredentials{credentials.pid, credentials.uid};
}

bool setNonBlocking(int socket)
{
    const int flags = ::fcntl(socket, F_GETFL);
    return flags >= 0 && ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool sendAll(int socket, std::string_view bytes, std::chrono::steady_clock::time_point deadline)
{
    while (!bytes.empty()) {
        // Without MSG_NOSIGNAL, a peer that has closed would raise SIGPIPE instead of an EPIPE
        // error.
        const auto sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            // The kernel may take only part: after 4 of 10 bytes, the loop goes on with 6.
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(socket, POLLOUT, deadline)) {
                return false;
            }
            continue;
        }
        return false;
    }
    return true;
}

bool waitReadable(int socket, std::chrono::steady_clock::time_point deadline)
{
    return waitFor(socket, POLLIN, deadline);
}

} // namespace sk::ax::wire
