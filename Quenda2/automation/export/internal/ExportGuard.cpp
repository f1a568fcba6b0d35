// The guard before a bounce: the session open in Pro Tools is still the one the export began in.

#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/queue/QueueSessionSwitch.h>
#include <Quenda2/session/RouteResolution.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <exception>
#include <utility>

namespace quenda {

using sk::log::pub;

QCoro::Task<void> ProToolsExport::checkSessionUnchanged(ptk::SessionInfo expected)
{
    std::optional<ptk::SessionInfo> found;
    std::exception_ptr failure;
    try {
        auto reading = ptsl_.sessionInfo();
        found = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    // Pro Tools out of reach says nothing about which session is open.
    if (isConnectionLoss(failure)) {
        std::rethrow_exception(failure);
    }
    if (isSameSession(found, expected)) {
        co_return;
    }
    std::optional<std::string> foundName;
    if (found) {
        foundName = found->name;
    }
    automationLogger().error("export: session changed under the job \u2014 expected '", pub(expected.name),
                             "', found '", pub(foundName.value_or("none")), "'");
    throw SessionChangedDuringExport(expected.name, foundName);
}

bool ProToolsExport::isSameSession(const std::optional<ptk::SessionInfo>& found, const ptk::SessionInfo& expected)
{
    if (!found) {
        return false;
    }
    if (found->path && expected.path) {
        return isSameSessionFile(*found->path, *expected.path);
    }
    return found->name == expected.name;
}

} // namespace quenda
