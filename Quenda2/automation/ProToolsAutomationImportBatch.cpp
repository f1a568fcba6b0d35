/*
 * Ends the batch helpers and the batch import in CoreError::notImplemented: the two helpers throw
 * from the call, the coroutine through its task once it has resumed on the main thread.
 */
#include <Quenda2/automation/ProToolsAutomation.h>

#include <Quenda2/model/CoreError.h>

#include <SystemKit/concurrency/MainThread.h>

namespace quenda {

std::vector<std::vector<ProToolsAutomation::ImportItem>> ProToolsAutomation::colourRuns(const std::vector<ImportItem>&)
{
    throw CoreError::notImplemented("not built yet");
}

std::string ProToolsAutomation::pairFileName(const ImportItem&)
{
    throw CoreError::notImplemented("not built yet");
}

// The settings, requests and work lists are references held across a suspension, so they must
// outlive the task.
QCoro::Task<std::vector<std::string>> ProToolsAutomation::importColorBatch(std::vector<ImportItem>,
                                                                           std::optional<std::string>,
                                                                           const ImportCallSettings&, ImportRequests&,
                                                                           ImportWorkLists&, std::stop_token)
{
    co_await sk::resumeOnMain();
    throw CoreError::notImplemented("importColorBatch");
}

} // namespace quenda
