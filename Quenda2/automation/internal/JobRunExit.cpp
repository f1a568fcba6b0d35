/*
 * Wraps a job body in its PTSL connection and settles how the run leaves. registeredRun connects,
 * closes the colour palette, runs the body, disconnects and brings the application back, then
 * returns the outcome or rethrows. A failure is held as an exception_ptr meanwhile, because C++
 * forbids co_await inside a catch handler and the disconnect has to be awaited first.
 */
#include <Quenda2/automation/JobRunExit.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/JobSessionGuard.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>
#include <Quenda2/automation/windows/DAWWindowOps.h>
#include <Quenda2/model/CoreError.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/errors/Describe.h>

#include <utility>

namespace quenda::jobrun {

void bringApplicationBack(sk::Workspace& workspace)
{
    if (ProToolsAppIdentity::canReactivateApp()) {
        workspace.activate(workspace.currentApplication());
    }
}

// The failure must not be null, since rethrowing a null exception_ptr is undefined. A CoreError
// gives its own description; other types go through sk::describe.
std::string describeFailure(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CoreError& error) {
        return error.description();
    } catch (...) {
        return sk::describe(failure);
    }
}

// Cancellations, interruptions and CoreErrors leave unchanged, so callers can still catch them by
// type. Anything else becomes a CoreError: prefix "Import failed: " with description "no reply"
// reads "Import failed: no reply".
std::exception_ptr leavingError(const std::exception_ptr& failure, const std::string& prefix,
                                const std::string& description)
{
    try {
        std::rethrow_exception(failure);
    } catch (const sk::CancellationError&) {
        return failure;
    } catch (const JobInterrupted&) {
        return failure;
    } catch (const CoreError&) {
        return failure;
    } catch (...) {
        return std::make_exception_ptr(CoreError::automationFailed(prefix + description));
    }
}

QCoro::Task<AutomationOutcome> registeredRun(ptk::PTSLClient& ptsl, DAWWindowOps& windowOps, sk::Workspace& workspace,
                                             JobNames names, std::function<QCoro::Task<AutomationOutcome>()> body,
                                             std::stop_token stop)
{
    std::exception_ptr registrationFailure;
    try {
        auto registering = ptsl.connect(names.company, names.application);
        co_await std::move(registering);
    } catch (...) {
        registrationFailure = std::current_exception();
    }
    // Without a connection the body never runs and there is nothing to disconnect, but the
    // application is still brought back.
    if (registrationFailure) {
        bringApplicationBack(workspace);
        throw CoreError::automationFailed("PTSL connect failed: " + describeFailure(registrationFailure));
    }

    auto closing = windowOps.closeColorPalette(stop);
    co_await std::move(closing);

    std::optional<AutomationOutcome> outcome;
    std::exception_ptr failure;
    try {
        // Called inside the try so that a throw from creating the task is held too.
        auto running = body();
        outcome = co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        co_await ptsl.disconnect();
    } catch (...) {
        // Disconnecting cannot fail; a client that throws anyway must not hide how the run ended.
    }
    bringApplicationBack(workspace);
    // No failure means the body's assignment completed, so outcome holds a value here.
    if (!failure) {
        co_return std::move(*outcome);
    }

    const std::string description = describeFailure(failure);
    if (names.failureLog) {
        automationLogger().error(sk::log::pub(*names.failureLog), sk::log::pub(description));
    }
    std::rethrow_exception(leavingError(failure, names.failurePrefix, description));
}

} // namespace quenda::jobrun
