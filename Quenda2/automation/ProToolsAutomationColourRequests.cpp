/*
 * Both colour operations end in CoreError::notImplemented, but the error reaches the caller
 * differently: from the call itself for requestTrackColour, from awaiting the task for
 * applyColourRequests.
 */
#include <Quenda2/automation/ProToolsAutomation.h>

#include <Quenda2/model/CoreError.h>

namespace quenda {

void ProToolsAutomation::requestTrackColour(const Instrument&, const std::string&, bool,
                                            const std::vector<std::string>&, const std::vector<std::uint32_t>&,
                                            ColourRequests&)
{
    throw CoreError::notImplemented("requestTrackColour");
}

QCoro::Task<void> ProToolsAutomation::applyColourRequests(ColourRequests, std::string, std::vector<std::string>,
                                                          std::vector<std::uint32_t>, std::vector<std::string>&,
                                                          std::stop_token)
{
    throw CoreError::notImplemented("applyColourRequests");
    // Makes this function a coroutine although it is not reached; without it the throw would leave
    // the call directly instead of being kept in the task.
    co_return;
}

} // namespace quenda
