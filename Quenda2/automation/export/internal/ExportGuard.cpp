// The guard before a bounce: the session open in Pro Tools is still the one the export began in.

#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/JobSessionGuard.h>
#include <Quenda2/automation/routing/RouteResolution.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <utility>

namespace quenda {

using sk::log::pub;

// Reads the open session from Pro Tools and compares it with the one the export began in,
// returning silently on a match and throwing otherwise. bounceTarget awaits this check before each
// bounce, and the failure chain rethrows its exception instead of trying another source.
// confirmExportWrite makes the same comparison after a write.
QCoro::Task<void> ProToolsExport::checkSessionUnchanged(ptk::SessionInfo expected)
{
    auto reading = JobSessionGuard::readOpenSession(ptsl_);
    const std::optional<ptk::SessionInfo> found = co_await std::move(reading);
    if (isSameSession(found, expected)) {
        co_return;
    }
    // Stays empty when no session was read: the log then says "none", while the exception receives
    // the empty value.
    std::optional<std::string> foundName;
    if (found) {
        foundName = found->name;
    }
    automationLogger().error("export: session changed under the job \u2014 expected '", pub(expected.name),
                             "', found '", pub(foundName.value_or("none")), "'");
    throw SessionChangedDuringExport(expected.name, foundName);
}

// Throws a type of its own that carries the write's name, so a caller can tell a change noticed
// after a write from one noticed before.
QCoro::Task<void> ProToolsExport::confirmExportWrite(ptk::SessionInfo expected, std::string write)
{
    auto reading = JobSessionGuard::readOpenSession(ptsl_);
    const std::optional<ptk::SessionInfo> found = co_await std::move(reading);
    if (isSameSession(found, expected)) {
        co_return;
    }
    const std::optional<std::string> foundName = found ? std::optional<std::string>(found->name) : std::nullopt;
    automationLogger().error("export: session changed under the job after ", pub(write), " \u2014 expected '",
                             pub(expected.name), "', found '", pub(foundName.value_or("none")), "'");
    throw ExportSessionChangedAfterWrite(expected.name, foundName, write);
}

bool ProToolsExport::isSameSession(const std::optional<ptk::SessionInfo>& found, const ptk::SessionInfo& expected)
{
    return JobSessionGuard::isSameSession(found, expected);
}

} // namespace quenda
