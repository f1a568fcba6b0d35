#pragma once

// Whether something listens on a local TCP port, as a client sees it: one blocking connect,
// closed at once. Meant for the local machine, where a refused connection answers at once.

#include <cstdint>
#include <string_view>

namespace sk::net {

// False when `ipv4Host` is not a dotted IPv4 address or no socket can be made.
bool acceptsConnections(std::string_view ipv4Host, std::uint16_t port);

} // namespace sk::net
