#include <Quenda2/signin/AccountRequest.h>

#include <Quenda2/signin/SignInRules.h>

#include <SystemKit/concurrency/Cancellation.h>

namespace quenda::signin::detail {

bool beginAccountRequest(const AccountRequestScreen& screen, const AuthManaging* manager)
{
    if (!screen.screen || manager == nullptr) {
        return false;
    }
    screen.setBusy(true);
    return true;
}

void checkAccountRequestStillWanted(const std::stop_token& stop)
{
    sk::throwIfCancelled(stop);
}

void endAccountRequest(const AccountRequestScreen& screen, const std::exception_ptr& failure)
{
    // The success steps may have taken the screen away (the sheet closes, the flow leaves).
    if (!screen.screen) {
        return;
    }
    if (failure && !sk::isCancellation(failure)) {
        screen.showFailure(failureSentence(failure));
    }
    screen.setBusy(false);
}

} // namespace quenda::signin::detail
