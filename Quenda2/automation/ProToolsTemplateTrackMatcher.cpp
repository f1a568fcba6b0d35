/*
 * Keeps references to the collaborators handed in, which must outlive the matcher, and offers the
 * one pause its coroutines can share.
 */
#include <Quenda2/automation/ProToolsTemplateTrackMatcher.h>

namespace quenda {

ProToolsTemplateTrackMatcher::ProToolsTemplateTrackMatcher(ptk::PTSLClient& ptsl, DAWWindowOps& windowOps,
                                                           sk::Sleeper& sleeper, const sk::Clock& clock,
                                                           sk::Workspace& workspace)
    : ptsl_(ptsl)
    , windowOps_(windowOps)
    , sleeper_(sleeper)
    , clock_(clock)
    , workspace_(workspace)
{
}

QCoro::Task<void> ProToolsTemplateTrackMatcher::pause(std::chrono::milliseconds duration)
{
    // Using the member token lets one stop request reach each pause made through here.
    co_await sleeper_.sleep(duration, stop_);
}

} // namespace quenda
