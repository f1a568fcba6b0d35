/*
 * Gives the Scroll to Track operations fixed results: no dialog is found, recognised, in front,
 * dismissed or confirmed, and goToTrack completes without sending anything.
 */
#include <Quenda2/automation/ProToolsWindowOps.h>

namespace quenda {

// --- Stubs until Scroll to Track lands ---

QCoro::Task<void> ProToolsWindowOps::goToTrack(std::string, std::stop_token)
{
    co_return;
}

bool ProToolsWindowOps::dismissScrollToTrackDialog()
{
    return false;
}

std::optional<sk::ax::Element> ProToolsWindowOps::scrollToTrackDialog()
{
    return std::nullopt;
}

bool ProToolsWindowOps::isScrollToTrackDialog(const sk::ax::Element&)
{
    return false;
}

bool ProToolsWindowOps::scrollToTrackDialogIsFront()
{
    return false;
}

QCoro::Task<void> ProToolsWindowOps::closeKeyboardNotices(sk::ax::Element, std::string)
{
    co_return;
}

// Element and texts come by value, so the coroutine frame owns them and the caller's temporaries
// may end before the task does.
QCoro::Task<bool> ProToolsWindowOps::confirmScrollToTrackDialog(sk::ax::Element, std::string, std::string)
{
    co_return false;
}

} // namespace quenda
