#include <Quenda2/automation/JobSessionGuard.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>
#include <Quenda2/queue/QueueSessionSwitch.h>

#include <VeltoProToolsKit/client/PTSLClient.h>
#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/errors/Describe.h>

#include <utility>

namespace quenda {

using sk::log::pub;

JobInterrupted::JobInterrupted(Cause cause, std::string message)
    : sk::UserFacingError(std::move(message))
    , cause_(cause)
{
}

JobInterrupted JobInterrupted::sessionChanged(std::string expected, std::optional<std::string> found)
{
    JobInterrupted error(Cause::sessionChanged, "The session in Pro Tools changed from \u201C" + expected
                                                    + "\u201D to \u201C" + found.value_or("no session")
                                                    + "\u201D during the job.");
    error.expected_ = std::move(expected);
    error.found_ = std::move(found);
    return error;
}

JobInterrupted JobInterrupted::connectionLost(std::string detail)
{
    JobInterrupted error(Cause::connectionLost, "The connection to Pro Tools was lost during the job.");
    error.detail_ = std::move(detail);
    return error;
}

JobInterrupted JobInterrupted::withPartial(AutomationOutcome partial) const
{
    JobInterrupted copy = *this;
    if (!copy.partial_) {
        copy.partial_ = std::move(partial);
    }
    return copy;
}

JobSessionGuard::JobSessionGuard(ptk::PTSLClient& ptsl, sk::Workspace& workspace) : ptsl_(ptsl), workspace_(workspace)
{
}

QCoro::Task<void> JobSessionGuard::arm(std::string job, std::stop_token stop)
{
    job_ = std::move(job);
    stop_ = std::move(stop);
    expected_.reset();
    proToolsWasRunning_ = !ProToolsAppIdentity::runningBundleIdentifiers(workspace_).empty();
    sk::throwIfCancelled(stop_);
    std::exception_ptr failure;
    try {
        auto reading = ptsl_.sessionInfo();
        expected_ = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    sk::throwIfCancelled(stop_);
    if (isConnectionLoss(failure)) {
        throw JobInterrupted::connectionLost(sk::describe(failure));
    }
}

void JobSessionGuard::disarm()
{
    expected_.reset();
    stop_ = {};
}

QCoro::Task<void> JobSessionGuard::check(std::string_view step)
{
    if (!expected_) {
        co_return;
    }
    sk::throwIfCancelled(stop_);
    const ptk::SessionInfo expected = *expected_;
    const std::string job = job_;
    if (proToolsWasRunning_ && ProToolsAppIdentity::runningBundleIdentifiers(workspace_).empty()) {
        automationLogger().error(pub(job), ": Pro Tools is no longer running before ", pub(step));
        throw JobInterrupted::connectionLost("Pro Tools is not running");
    }
    std::optional<ptk::SessionInfo> found;
    std::exception_ptr failure;
    try {
        auto reading = readOpenSession(ptsl_);
        found = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    sk::throwIfCancelled(stop_);
    if (failure) {
        automationLogger().error(pub(job), ": Pro Tools out of reach before ", pub(step), " \u2014 ",
                                 pub(sk::describe(failure)));
        throw JobInterrupted::connectionLost(sk::describe(failure));
    }
    if (isSameSession(found, expected)) {
        co_return;
    }
    // The name and the path are separate reads: a switch between them leaves the old name beside
    // the new path, and the path is the one to trust.
    std::optional<std::string> foundName;
    if (found) {
        foundName = found->path ? found->path->stem().string() : found->name;
    }
    automationLogger().error(pub(job), ": session changed under the job before ", pub(step), " \u2014 expected '",
                             pub(expected.name), "', found '", pub(foundName.value_or("none")), "'");
    throw JobInterrupted::sessionChanged(expected.name, foundName);
}

QCoro::Task<std::optional<ptk::SessionInfo>> JobSessionGuard::readOpenSession(ptk::PTSLClient& ptsl)
{
    std::exception_ptr failure;
    try {
        auto reading = ptsl.sessionInfo();
        co_return co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (isConnectionLoss(failure)) {
        std::rethrow_exception(failure);
    }
    co_return std::nullopt;
}

bool JobSessionGuard::isSameSession(const std::optional<ptk::SessionInfo>& found, const ptk::SessionInfo& expected)
{
    if (!found) {
        return false;
    }
    if (found->path && expected.path) {
        return isSameSessionFile(*found->path, *expected.path);
    }
    return found->name == expected.name;
}

bool JobSessionGuard::isConnectionLoss(const std::exception_ptr& error)
{
    if (!error) {
        return false;
    }
    try {
        std::rethrow_exception(error);
    } catch (const ptk::PTSLError& failure) {
        return failure.kind() == ptk::PTSLError::Case::connectionFailed
               || failure.kind() == ptk::PTSLError::Case::timeout
               || failure.kind() == ptk::PTSLError::Case::notConnected;
    } catch (...) {
        return false;
    }
}

std::optional<JobInterrupted> JobSessionGuard::interruptionOf(const std::exception_ptr& error)
{
    if (!error) {
        return std::nullopt;
    }
    try {
        std::rethrow_exception(error);
    } catch (const JobInterrupted& interrupted) {
        return interrupted;
    } catch (...) {
    }
    if (isConnectionLoss(error)) {
        return JobInterrupted::connectionLost(sk::describe(error));
    }
    return std::nullopt;
}

} // namespace quenda
