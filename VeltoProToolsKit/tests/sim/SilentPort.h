#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

namespace ptk::test {

// A port on the loopback that accepts connections and never answers: it shows whether anybody
// connected.
class SilentPort {
public:
    SilentPort()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(::listen(fd_, 8), 0);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentPort()
    {
        for (const int connection : accepted_) {
            ::close(connection);
        }
        ::close(fd_);
    }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    int port() const { return port_; }
    bool connectionArrives(std::chrono::milliseconds within) const
    {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(within.count())) == 1;
    }
    // Takes the next connection that arrives within `within`, held open (and unanswered) until the
    // port goes: a later connection is then a new one, not the same one still waiting.
    bool accepts(std::chrono::milliseconds within)
    {
        if (!connectionArrives(within)) {
            return false;
        }
        const int connection = ::accept(fd_, nullptr, nullptr);
        if (connection < 0) {
            return false;
        }
        accepted_.push_back(connection);
        return true;
    }

private:
    std::vector<int> accepted_;
    int fd_ = -1;
    int port_ = 0;
};

} // namespace ptk::test
