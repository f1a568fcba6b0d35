// The two places where a test may put its own work in place of the real one: the routine the
// export operation wraps, and the bounce every attempt of the routine goes through.

#include <Quenda2/automation/export/ProToolsExport.h>

namespace quenda {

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
