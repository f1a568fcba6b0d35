/*
 * Parses the address, opens a TCP socket and tries one connect, sending no data of its own.
 */
#include <SystemKit/network/PortProbe.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace sk::net {

bool acceptsConnections(std::string_view ipv4Host, std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // inet_pton needs a terminated string, which a string_view does not promise, and resolves no
    // names: "localhost" gives false.
    if (::inet_pton(AF_INET, std::string(ipv4Host).c_str(), &address.sin_addr) != 1) {
        return false;
    }
    const int socketDescriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketDescriptor < 0) {
        return false;
    }
    // A refusal, a timeout or an interrupted call all count as false.
    const bool connected =
        ::connect(socketDescriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socketDescriptor);
    return connected;
}

} // namespace sk::net
