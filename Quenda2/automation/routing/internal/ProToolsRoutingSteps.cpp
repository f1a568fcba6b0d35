/*
 * Works out from the accessibility tree, and from titles passed in, whether tracks already show a
 * route and where a route stands in a list. isRouted hands over to allTracksRouted, which reads
 * the text of each track's output pop-up and gives it to matchRouteValue; that compares the raw
 * text first and then the reduced forms from canonicalRouteValue. The weakest track decides the
 * answer for the whole set. The menu and window reads look the application element up afresh at
 * each call, so neither relies on an earlier one.
 */
#include <Quenda2/automation/routing/ProToolsRouting.h>

#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>

#include <SystemKit/text/Text.h>

#include <utility>

// The reads the routing run decides on: how a shown output compares with the requested route,
// which Search Outputs entry is the route's, whether the routing menu is open.
namespace quenda {

namespace {

using AX = AXUIAutomator;

constexpr int menuSearchDepth = 3;
// An untitled dialog counts as the open menu when the click point lies within this margin of it.
constexpr double menuFrameMargin = 4;

bool endsWith(std::string_view text, std::string_view suffix)
{
    // The size test has to come first: the subtraction is unsigned, so for a shorter text it would
    // wrap and substr would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool beginsWith(std::string_view text, std::string_view prefix)
{
    // substr cuts the count down to what the text holds, so a text shorter than the prefix simply
    // compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

// The first index whose title passes the test.
template <class Test> std::optional<std::size_t> firstIndex(const std::vector<std::string>& titles, const Test& test)
{
    for (std::size_t index = 0; index < titles.size(); ++index) {
        if (test(titles[index])) {
            return index;
        }
    }
    return std::nullopt;
}

// An untitled dialog window with a readable frame holding the point (its frame grown by the margin).
bool untitledDialogHolds(const sk::ax::Element& window, double x, double y)
{
    // A title that cannot be read counts the same as an empty one.
    if (AX::axSubrole(window) != "AXDialog" || !AX::axTitle(window).value_or("").empty()) {
        return false;
    }
    const auto position = AX::axPosition(window);
    const auto size = AX::axSize(window);
    if (!position || !size) {
        return false;
    }
    // The grown frame is half-open: a window at x 100 with width 200 holds points from 96 up to,
    // but not including, 304.
    const double minX = position->x - menuFrameMargin;
    const double minY = position->y - menuFrameMargin;
    const double maxX = position->x + size->width + menuFrameMargin;
    const double maxY = position->y + size->height + menuFrameMargin;
    return x >= minX && x < maxX && y >= minY && y < maxY;
}

} // namespace

std::string_view logName(ProToolsRouting::RouteValueMatch match)
{
    switch (match) {
    case ProToolsRouting::RouteValueMatch::exact:
        return "exact";
    case ProToolsRouting::RouteValueMatch::canonical:
        return "canonical";
    case ProToolsRouting::RouteValueMatch::none:
        break;
    }
    return "none";
}

ProToolsRouting::ProToolsRouting(DAWWindowOps& windowOps, ptk::PTSLClient* ptsl, sk::Sleeper& sleeper,
                                 sk::Workspace& workspace)
    : windowOps_(windowOps)
    , ptsl_(ptsl)
    , sleeper_(sleeper)
    , workspace_(workspace)
{
}

std::optional<sk::ax::Element> ProToolsRouting::proToolsApplication()
{
    return AX::axApplicationElement(ProToolsAX::proToolsBundleIdentifier(workspace_));
}

QCoro::Task<bool> ProToolsRouting::isRouted(std::vector<std::string> trackNames, std::string route)
{
    // A canonical match is enough here, and an empty track list gives false. The parameters are
    // taken by value so that the coroutine owns its copies.
    co_return allTracksRouted(route, trackNames) != RouteValueMatch::none;
}

bool ProToolsRouting::isRoutingMenuOpen(double x, double y)
{
    const auto application = proToolsApplication();
    if (!application) {
        return false;
    }
    for (const sk::ax::Element& child : AX::axChildren(*application)) {
        const std::optional<std::string> role = AX::axRole(child);
        // The menu bar holds menus of its own, which the search below could take for an open
        // routing menu.
        if (role == "AXMenuBar") {
            continue;
        }
        if (role == "AXMenu" || AXElementSearch::findMenu(menuSearchDepth, child)) {
            return true;
        }
    }
    for (const sk::ax::Element& window : AX::axWindows(*application)) {
        if (untitledDialogHolds(window, x, y)) {
            return true;
        }
    }
    return false;
}

ProToolsRouting::RouteValueMatch ProToolsRouting::allTracksRouted(const std::string& requestedRoute,
                                                                  const std::vector<std::string>& trackNames)
{
    // Without this an empty list would skip the loop, leave allExact true and be reported as an
    // exact match.
    if (trackNames.empty()) {
        return RouteValueMatch::none;
    }
    bool allExact = true;
    for (const std::string& name : trackNames) {
        const auto popUp = windowOps_.routingPopUp(name);
        // A missing pop-up and an unreadable value end the same way: one track that cannot be
        // checked makes the whole answer none.
        const std::optional<std::string> value = popUp ? AX::axStringValue(*popUp) : std::nullopt;
        if (!value) {
            return RouteValueMatch::none;
        }
        const RouteValueMatch match = matchRouteValue(value, requestedRoute);
        if (match == RouteValueMatch::none) {
            return RouteValueMatch::none;
        }
        // One canonical track lowers the result for good: exact, canonical, exact gives canonical.
        allExact = allExact && match == RouteValueMatch::exact;
    }
    return allExact ? RouteValueMatch::exact : RouteValueMatch::canonical;
}

std::string ProToolsRouting::frontWindowTitle()
{
    const auto application = proToolsApplication();
    if (!application) {
        return "Pro Tools not running";
    }
    const auto window = ProToolsAX::focusedWindow(*application);
    const std::optional<std::string> title = window ? AX::axTitle(*window) : std::nullopt;
    // Both a missing focused window and a window without a readable title end up as "unreadable".
    return title.value_or("unreadable");
}

std::optional<std::size_t> ProToolsRouting::routeEntryIndex(const std::vector<std::string>& titles,
                                                            std::string_view requestedRoute,
                                                            std::string_view typedRoute)
{
    // The name must be followed at once by " (", so that "Bus 1" does not take "Bus 10 (Stereo)".
    const std::string requested = std::string(requestedRoute) + " (";
    // A title that starts with the name beats an earlier one that only contains it: for "Bus 1",
    // the list "Main Bus 1 (Stereo)", "Bus 1 (Stereo)" gives index 1.
    if (auto index = firstIndex(titles, [&](const std::string& t) { return beginsWith(t, requested); })) {
        return index;
    }
    if (auto index = firstIndex(titles, [&](const std::string& t) { return t.find(requested) != std::string::npos; })) {
        return index;
    }
    // An empty typed route would turn into the search text " (", which fits nearly any entry with
    // a format in brackets.
    if (typedRoute.empty()) {
        return std::nullopt;
    }
    const std::string typed = std::string(typedRoute) + " (";
    return firstIndex(titles, [&](const std::string& t) { return t.find(typed) != std::string::npos; });
}

ProToolsRouting::RouteValueMatch ProToolsRouting::matchRouteValue(const std::optional<std::string>& value,
                                                                  std::string_view requestedRoute)
{
    if (!value) {
        return RouteValueMatch::none;
    }
    if (*value == requestedRoute) {
        return RouteValueMatch::exact;
    }
    const std::string shown = canonicalRouteValue(*value);
    // Two different names without any ASCII characters both reduce to nothing, so an empty form
    // must not count as equal.
    if (shown.empty()) {
        return RouteValueMatch::none;
    }
    return shown == canonicalRouteValue(requestedRoute) ? RouteValueMatch::canonical : RouteValueMatch::none;
}

std::string ProToolsRouting::canonicalRouteValue(std::string_view text)
{
    std::string trimmed = sk::text::trimmingWhitespace(text);
    // Some Pro Tools versions mark the shown output with one trailing arrow.
    if (endsWith(trimmed, " <") || endsWith(trimmed, " >")) {
        // Both suffixes are two bytes long. The first trim is what brings an arrow followed by
        // blanks to the end, where the test can see it.
        trimmed.resize(trimmed.size() - 2);
    }
    // Trimmed again because dropping the arrow or non-ASCII characters can leave blanks at the
    // ends: "Bus 1  <" becomes "Bus 1 " and then "Bus 1".
    return sk::text::trimmingWhitespace(asciiOnly(trimmed));
}

std::string ProToolsRouting::asciiOnly(std::string_view text)
{
    // Every byte of a multi-byte UTF-8 sequence is 0x80 or above, so keeping the bytes below
    // keeps exactly the scalars up to 127.
    std::string ascii;
    ascii.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test without
        // the cast.
        if (static_cast<unsigned char>(c) <= 127) {
            ascii.push_back(c);
        }
    }
    return ascii;
}

} // namespace quenda
