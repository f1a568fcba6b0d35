#pragma once

// The few socket calls both ends of the desktop transport make.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <sys/types.h>

namespace sk::ax::wire {

struct PeerCredentials {
    pid_t pid = 0;
    uid_t uid = 0;
};

// What the kernel says of the process at the other end of a connected Unix-domain socket.
std::optional<PeerCredentials> peerCredentials(int socket);
bool setNonBlocking(int socket);

// Sends all of `bytes` on a non-blocking socket, waiting for room until `deadline`. False on an
// error or when the time ran out (the stream is then cut mid-frame: the caller drops it).
bool sendAll(int socket, std::string_view bytes, std::chrono::steady_clock::time_point deadline);

// Waits until the socket is readable or `deadline` passes; false when it passed.
bool waitReadable(int socket, std::chrono::steady_clock::time_point deadline);

} // namespace sk::ax::wire
