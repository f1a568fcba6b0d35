// The I/O Setup catalogue is built in a file of its own, not on this branch yet. The class's
// vtable needs its reader, so these tests link against this weak stand-in, which the real reader
// replaces wherever it is linked. Delete this file once the catalogue is in.

#include <Quenda2/automation/ProToolsRouteDiscovery.h>

namespace quenda {

__attribute__((weak)) QCoro::Task<DiscoveredRoutes> ProToolsRouteDiscovery::discoverAllRoutes(std::stop_token)
{
    co_return DiscoveredRoutes{{}, {"the I/O Setup catalogue (not built in this program)"}, {}};
}

} // namespace quenda
