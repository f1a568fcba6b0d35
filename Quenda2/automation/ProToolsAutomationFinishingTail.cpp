/*
 * Ends its operations in CoreError::notImplemented. The coroutines first resume on the main thread
 * and deliver the error through their task, while the label functions throw straight out of the
 * call.
 */
#include <Quenda2/automation/ProToolsAutomation.h>

#include <Quenda2/model/CoreError.h>

#include <SystemKit/concurrency/MainThread.h>

namespace quenda {

QCoro::Task<AutomationOutcome> ProToolsAutomation::runFinishingTail(TailInputs, MultiTrackImportData,
                                                                    std::vector<ImportPhase>, ImportProgressHandler,
                                                                    std::stop_token)
{
    co_await sk::resumeOnMain();
    // The throw is the only way out after the await, so no co_return with an outcome is needed.
    throw CoreError::notImplemented("runFinishingTail");
}

std::string ProToolsAutomation::trackHeightLabel(TrackHeight)
{
    throw CoreError::notImplemented("not built yet");
}

std::string ProToolsAutomation::meterLabel(const SessionMeter&)
{
    throw CoreError::notImplemented("not built yet");
}

std::string ProToolsAutomation::tempoLabel(double)
{
    throw CoreError::notImplemented("not built yet");
}

// Takes the pans by value, so the coroutine frame holds its own copy across the suspension.
QCoro::Task<std::vector<std::string>> ProToolsAutomation::applyTrackPans(std::vector<std::pair<std::string, TrackPan>>)
{
    co_await sk::resumeOnMain();
    throw CoreError::notImplemented("applyTrackPans");
}

} // namespace quenda
