#include <BackendSimulator/tests/support/SimHttpClient.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace backendsim::test {

namespace {

std::string lowerText(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return text;
}

class Socket {
public:
    Socket() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
        return false;
    }
    pollfd entry{fd, events, 0};
    return ::poll(&entry, 1, static_cast<int>(left.count())) > 0;
}

// Parses what has arrived; true once the whole answer is there.
bool parseAnswer(const std::string& raw, bool closed, bool headRequest, SimResponse& response)
{
    const std::size_t end = raw.find("\r\n\r\n");
    if (end == std::string::npos) {
        return false;
    }
    response.headers.clear();
    std::size_t lineStart = raw.find("\r\n") + 2;
    const std::string statusLine = raw.substr(0, raw.find("\r\n"));
    const std::size_t space = statusLine.find(' ');
    response.status = space == std::string::npos ? 0 : std::atoi(statusLine.c_str() + space + 1);
    while (lineStart < end) {
        const std::size_t lineEnd = raw.find("\r\n", lineStart);
        const std::string line = raw.substr(lineStart, lineEnd - lineStart);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            response.headers.emplace_back(lowerText(line.substr(0, colon)), value);
        }
        lineStart = lineEnd + 2;
    }
    const std::string body = raw.substr(end + 4);
    if (headRequest) {
        response.body.clear();
        return true;
    }
    if (const auto length = response.header("content-length")) {
        const auto wanted = static_cast<std::size_t>(std::stoull(*length));
        if (body.size() < wanted) {
            return false;
        }
        response.body = body.substr(0, wanted);
        return true;
    }
    if (response.status == 204 || response.status == 304 || (response.status >= 100 && response.status < 200)) {
        response.body.clear();
        return true;
    }
    response.body = body;
    return closed;
}

} // namespace

std::optional<std::string> SimResponse::header(std::string_view name) const
{
    const std::string wanted = lowerText(std::string(name));
    for (const auto& [key, value] : headers) {
        if (key == wanted) {
            return value;
        }
    }
    return std::nullopt;
}

nlohmann::json SimResponse::json() const
{
    return nlohmann::json::parse(body);
}

SimResponse sendHttp(std::uint16_t port, const SimRequest& request, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    SimResponse response;
    Socket socket;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        response.error = std::string("connect: ") + std::strerror(errno);
        return response;
    }
    std::string out = request.method + " " + request.target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port)
                      + "\r\nConnection: close\r\n";
    if (!request.body.empty() || (request.method != "GET" && request.method != "HEAD")) {
        out += "Content-Length: " + std::to_string(request.body.size()) + "\r\n";
    }
    for (const auto& [name, value] : request.headers) {
        out += name + ": " + value + "\r\n";
    }
    out += "\r\n" + request.body;
    std::size_t sent = 0;
    while (sent < out.size()) {
        if (!waitFor(socket.fd(), POLLOUT, deadline)) {
            response.error = "timed out sending";
            return response;
        }
        const ssize_t n = ::send(socket.fd(), out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            response.error = std::string("send: ") + std::strerror(errno);
            return response;
        }
        sent += static_cast<std::size_t>(n);
    }
    std::string raw;
    char buffer[16384];
    while (true) {
        if (!waitFor(socket.fd(), POLLIN, deadline)) {
            response.error = "timed out waiting for the answer";
            response.status = 0;
            return response;
        }
        const ssize_t n = ::recv(socket.fd(), buffer, sizeof buffer, 0);
        if (n < 0) {
            response = SimResponse{};
            response.error = std::string("recv: ") + std::strerror(errno);
            return response;
        }
        if (n == 0) {
            if (!parseAnswer(raw, true, request.method == "HEAD", response)) {
                response = SimResponse{};
                response.error = "connection closed without an answer";
            }
            return response;
        }
        raw.append(buffer, static_cast<std::size_t>(n));
        if (parseAnswer(raw, false, request.method == "HEAD", response)) {
            return response;
        }
    }
}

} // namespace backendsim::test
