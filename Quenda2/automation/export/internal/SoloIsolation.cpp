#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/JobRunExit.h>
#include <Quenda2/automation/JobSessionGuard.h>
#include <Quenda2/model/PrintPreview.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/text/Text.h>

#include <exception>
#include <optional>
#include <string>
#include <utility>

// Putting the session's solo and mute state back after prints were isolated: the print's own
// isolation after its bounce, and the whole session's state at the end of an export run.
namespace quenda {

using sk::log::pub;

namespace {

// Sends one print's solo (or mute) off; logs a refusal and leaves the tracks as they are: the
// restore at the end of the run puts them back.
QCoro::Task<void> takeIsolationOff(ptk::PTSLClient& ptsl, std::vector<std::string> names, bool soloMode,
                                   std::string fileName)
{
    std::exception_ptr failure;
    try {
        auto sending = soloMode ? ptsl.setTrackSoloState(names, false) : ptsl.setTrackMuteState(names, false);
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        automationLogger().error("isolatedBounce '", pub(fileName), "': couldn't take the print's ",
                                 pub(soloMode ? "solo" : "mute"), " off [", pub(sk::text::joined(names, " | ")),
                                 "]: ", pub(jobrun::describeFailure(failure)));
    }
}

// "Switching the solo of “Vox” back on": a restore write as the outcome names it.
std::string restoreWriteDescription(const PreviewIsolationWrite& write)
{
    const bool solo = write.control == PreviewIsolationWrite::Control::solo;
    return std::string("Switching the ") + (solo ? "solo" : "mute") + " of " + JobSessionGuard::quotedNames(write.names)
           + (write.enabled ? " back on" : " back off");
}

bool isSessionChangeError(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SessionChangedDuringExport&) {
        return true;
    } catch (...) {
        return false;
    }
}

QCoro::Task<void> sendWrite(ptk::PTSLClient& ptsl, PreviewIsolationWrite write)
{
    auto sending = write.control == PreviewIsolationWrite::Control::solo
                       ? ptsl.setTrackSoloState(write.names, write.enabled)
                       : ptsl.setTrackMuteState(write.names, write.enabled);
    co_await std::move(sending);
}

} // namespace

QCoro::Task<void> ProToolsExport::undoPrintIsolation(std::vector<std::string> isolationNames, bool soloMode,
                                                     std::string fileName)
{
    if (isolationNames.empty()) {
        co_return;
    }
    // A task of its own: a cancelled export still takes the print's isolation off, and the
    // export waits for it before its next step.
    const sk::TaskHandle<void> undoing =
        sk::TaskHandle<void>::start([&ptsl = ptsl_, names = std::move(isolationNames), soloMode,
                                     label = std::move(fileName)](std::stop_token) -> QCoro::Task<void> {
            auto sending = takeIsolationOff(ptsl, names, soloMode, label);
            co_await std::move(sending);
        });
    auto finished = undoing.value();
    co_await std::move(finished);
}

QCoro::Task<void> ProToolsExport::restoreSessionIsolation(std::vector<ptk::TrackIsolationState> saved,
                                                          std::optional<ptk::SessionInfo> session)
{
    std::exception_ptr failure;
    try {
        auto reading = ptsl_.isolationSnapshot();
        const std::vector<ptk::TrackIsolationState> current = co_await std::move(reading);
        // The state just read is the session's only while it is still open: read right before
        // the first write, and again right after each one, so that a write that may have gone
        // into another session is named.
        if (session) {
            auto guarding = checkSessionUnchanged(*session);
            co_await std::move(guarding);
        }
        const PreviewIsolationPlan plan = PreviewIsolationPlan::buildForBounce(saved, current);
        const std::vector<PreviewIsolationWrite> writes = plan.writes();
        if (writes.empty()) {
            co_return;
        }
        // One after another: a refused write stops the ones behind it.
        for (const PreviewIsolationWrite& write : writes) {
            std::exception_ptr refusal;
            try {
                auto sending = sendWrite(ptsl_, write);
                co_await std::move(sending);
            } catch (...) {
                refusal = std::current_exception();
            }
            if (session) {
                auto confirming = confirmExportWrite(*session, restoreWriteDescription(write));
                co_await std::move(confirming);
            }
            if (refusal) {
                std::rethrow_exception(refusal);
            }
        }
        automationLogger().notice(
            "export: restored solo/mute \u2014 solo on [", pub(sk::text::joined(plan.soloOn, " | ")), "] off [",
            pub(sk::text::joined(plan.soloOff, " | ")), "], mute on [", pub(sk::text::joined(plan.muteOn, " | ")),
            "] off [", pub(sk::text::joined(plan.muteOff, " | ")), "]");
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && isSessionChangeError(failure)) {
        std::rethrow_exception(failure);
    }
    if (failure) {
        automationLogger().error("export: couldn't restore the session's solo/mute: ",
                                 pub(jobrun::describeFailure(failure)));
    }
}

} // namespace quenda
