/*
 * Gives the fixed answers of the reader functions: false, an empty optional, an empty vector or an
 * empty string, and the logging calls write nothing. The arguments are unnamed and unread, so the
 * results do not depend on them.
 */
#include <Quenda2/automation/ProToolsAXReaders.h>

namespace quenda::ProToolsAX {

// --- Stubs until the readers land ---

bool isActivationStateTitle(const std::optional<std::string>&)
{
    return false;
}

bool tabTitleMatches(const std::optional<std::string>&, std::string_view)
{
    return false;
}

std::optional<sk::ax::Element> findIOSetupTab(const sk::ax::Element&, std::string_view, int)
{
    return std::nullopt;
}

// The empty optional is a third answer, neither selected nor unselected; testing the optional
// itself only tells whether there is an answer.
std::optional<bool> isTabSelected(const sk::ax::Element&)
{
    return std::nullopt;
}

std::optional<sk::ax::Element> ioSetupTable(const sk::ax::Element&, std::string_view, std::stop_token)
{
    return std::nullopt;
}

std::vector<IORouteRow> ioRouteRows(const sk::ax::Element&, std::stop_token)
{
    return {};
}

std::optional<IORouteRow> ioRouteRow(const sk::ax::Element&, std::stop_token)
{
    return std::nullopt;
}

void logInventory(const sk::ax::Element&, std::string_view, int, int) {}

void logChannelStripInventory(const sk::ax::Element&, std::string_view) {}

std::string describeWithActions(const sk::ax::Element&)
{
    return {};
}

std::string elementSummary(const sk::ax::Element&)
{
    return {};
}

} // namespace quenda::ProToolsAX
