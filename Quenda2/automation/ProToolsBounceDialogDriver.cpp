/*
 * Answers the bounce dialog interface with fixed outcomes: bounce and turnOffAddMp3 fail with
 * CoreError::notImplemented, while cancelBounceProgress completes at once and has no effect.
 */
#include <Quenda2/automation/ProToolsBounceDialogDriver.h>

#include <Quenda2/model/CoreError.h>

namespace quenda {

ProToolsBounceDialogDriver::ProToolsBounceDialogDriver(AXUIAutomator& ui, sk::Sleeper& sleeper,
                                                       sk::Workspace& workspace)
    : ui_(ui), sleeper_(sleeper), workspace_(workspace)
{
}

QCoro::Task<std::vector<std::string>> ProToolsBounceDialogDriver::bounce(ProToolsBounceDialogPlan, std::stop_token)
{
    throw CoreError::notImplemented("the Bounce Mix dialog");
    // Never reached, but it makes the function a coroutine, so the exception travels in the task
    // and surfaces at co_await.
    co_return {};
}

QCoro::Task<void> ProToolsBounceDialogDriver::turnOffAddMp3()
{
    throw CoreError::notImplemented("the Bounce Mix dialog");
    co_return;
}

QCoro::Task<void> ProToolsBounceDialogDriver::cancelBounceProgress()
{
    co_return;
}

} // namespace quenda
