/*
 * Ends the organise operations in CoreError::notImplemented. organize resumes on the main thread
 * before it throws; the other coroutines throw at once, on the calling thread, because QCoro
 * starts a task when it is called. In both cases the error waits in the task until it is awaited.
 */
#include <Quenda2/automation/ProToolsAutomation.h>

#include <Quenda2/model/CoreError.h>

#include <SystemKit/concurrency/MainThread.h>

namespace quenda {

QCoro::Task<AutomationOutcome> ProToolsAutomation::organize(MultiTrackImportData, ImportProgressHandler,
                                                            std::stop_token)
{
    co_await sk::resumeOnMain();
    throw CoreError::notImplemented("organize");
}

QCoro::Task<AutomationOutcome> ProToolsAutomation::organizeBody(MultiTrackImportData, std::vector<ImportPhase>,
                                                                ImportProgressHandler, std::stop_token)
{
    throw CoreError::notImplemented("organizeBody");
    // Unreached, but its presence makes the function a coroutine, so the error goes into the task
    // and not out of the call.
    co_return AutomationOutcome{};
}

QCoro::Task<void> ProToolsAutomation::deleteRemovedTracks(MultiTrackImportData, std::vector<ImportPhase>,
                                                          ImportProgressHandler, OrganizeRunState&)
{
    throw CoreError::notImplemented("deleteRemovedTracks");
    co_return;
}

QCoro::Task<void> ProToolsAutomation::combineStereoPairs(MultiTrackImportData, std::vector<ImportPhase>,
                                                         ImportProgressHandler, OrganizeRunState&, std::stop_token)
{
    throw CoreError::notImplemented("combineStereoPairs");
    co_return;
}

// A plain function: the exception leaves the call itself, so a try block has to surround the call.
std::vector<std::string> ProToolsAutomation::namesAfterRemovals(const std::vector<ptk::Track>&,
                                                                const std::set<std::string>&,
                                                                const std::vector<StereoTrackPair>&)
{
    throw CoreError::notImplemented("namesAfterRemovals");
}

} // namespace quenda
