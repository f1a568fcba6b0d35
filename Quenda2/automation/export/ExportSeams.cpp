// The export road over the automation's services, and the two places where a test may put its
// own work in place of the real one: the routine the export operation wraps, and the bounce every
// attempt of the routine goes through.

#include <Quenda2/automation/export/ProToolsExport.h>

namespace quenda {

ProToolsExport::ProToolsExport(const AutomationServices& services)
    : ptsl_(services.ptsl)
    , ui_(services.ui)
    , routeDiscovery_(services.routeDiscovery)
    , bounceDialog_(services.bounceDialog)
    , sleeper_(services.sleeper)
    , workspace_(services.workspace)
    , clock_(services.clock)
{
}

QCoro::Task<std::vector<std::string>> ProToolsExport::bounceOnce(IsolatedBounceRequest bounce, std::stop_token stop)
{
    if (bouncePass_) {
        auto scripted = bouncePass_(std::move(bounce), stop);
        co_return co_await std::move(scripted);
    }
    auto real = isolatedBounce(std::move(bounce), stop);
    co_return co_await std::move(real);
}

void ProToolsExport::setBouncePass(BouncePass pass)
{
    bouncePass_ = std::move(pass);
}

void ProToolsExport::setExportRoutine(ExportRoutine routine)
{
    exportRoutine_ = std::move(routine);
}

} // namespace quenda
