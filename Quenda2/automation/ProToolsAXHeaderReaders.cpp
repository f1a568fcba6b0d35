/*
 * Answers the lookups declared here with "nothing found", as false, an empty vector or an empty
 * optional, without reading the element or the stop token.
 */
#include <Quenda2/automation/ProToolsAXReaders.h>

namespace quenda::ProToolsAX {

// --- Stubs until the track header readers land ---

bool isTrackHeaderTitle(const std::optional<std::string>&)
{
    return false;
}

// An empty list rather than an error, so a loop over the result simply does nothing.
std::vector<sk::ax::Element> audioIOPopUps(const sk::ax::Element&, std::stop_token)
{
    return {};
}

std::optional<sk::ax::Element> outputPopUp(const sk::ax::Element&, std::stop_token)
{
    return std::nullopt;
}

std::optional<sk::ax::Element> trackNameField(const sk::ax::Element&)
{
    return std::nullopt;
}

std::optional<sk::ax::Element> monoPanSlider(const sk::ax::Element&, std::stop_token)
{
    return std::nullopt;
}

} // namespace quenda::ProToolsAX
