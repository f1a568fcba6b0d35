// The I/O Setup catalogue is built in a file of its own, not on this branch yet. The class's
// vtable needs its reader, so these tests link against this stand-in until that file is in; then
// this compiles to nothing and can be deleted.

#if !__has_include(<Quenda2/automation/ProToolsRouteDiscoveryCatalogue.cpp>)

#include <Quenda2/automation/ProToolsRouteDiscovery.h>

namespace quenda {

__attribute__((weak)) QCoro::Task<DiscoveredRoutes> ProToolsRouteDiscovery::discoverAllRoutes(std::stop_token)
{
    co_return DiscoveredRoutes{{}, {"the I/O Setup catalogue (not built in this program)"}, {}};
}

} // namespace quenda

#endif
