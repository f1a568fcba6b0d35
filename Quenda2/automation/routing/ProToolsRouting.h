#pragma once

#include <Quenda2/automation/routing/DAWRouting.h>
#include <Quenda2/automation/windows/DAWWindowOps.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/accessibility/Element.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

#include <QCoro/QCoroTask>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenda {

// Routes tracks through Pro Tools' own output pop-up: the first track's pop-up is clicked (with
// Shift+Option when every named track is selected), the menu's "Search Outputs" entry opened, the
// route typed and its entry chosen, then the pop-up read back; each failed step leads to a clean
// retry, five attempts in all. Main thread; keeps nothing between calls.
class ProToolsRouting final : public DAWRouting {
public:
    enum class RouteValueMatch { exact, canonical, none };

    // `ptsl` may be null: the tracks are then not selected, and only the first can change.
    ProToolsRouting(DAWWindowOps& windowOps, ptk::PTSLClient* ptsl, sk::Sleeper& sleeper = sk::systemSleeper(),
                    sk::Workspace& workspace = sk::Workspace::shared());

    // DAWRouting
    QCoro::Task<void> apply(std::vector<std::string> trackNames, std::string route) override;
    QCoro::Task<bool> isRouted(std::vector<std::string> trackNames, std::string route) override;

    // True when every name went into Pro Tools' track selection through PTSL (two or more names
    // and a client); the choice may then go to all of them.
    QCoro::Task<bool> selectTracks(std::vector<std::string> trackNames);

    // --- Steps, public for tests ---
    // In the open Search Outputs window: clicks the route's entry and confirms it.
    bool performRouteSelection(const std::string& typedRoute, const std::string& requestedRoute);
    bool isRoutingMenuOpen(double x, double y);
    RouteValueMatch allTracksRouted(const std::string& requestedRoute, const std::vector<std::string>& trackNames);
    // For log lines: the focused window's title, "unreadable" or "Pro Tools not running".
    std::string frontWindowTitle();

    static std::optional<std::size_t> routeEntryIndex(const std::vector<std::string>& titles,
                                                      std::string_view requestedRoute, std::string_view typedRoute);
    static RouteValueMatch matchRouteValue(const std::optional<std::string>& value, std::string_view requestedRoute);
    static std::string canonicalRouteValue(std::string_view text);
    static std::string asciiOnly(std::string_view text);

private:
    std::optional<sk::ax::Element> proToolsApplication();

    DAWWindowOps& windowOps_;
    ptk::PTSLClient* ptsl_;
    sk::Sleeper& sleeper_;
    sk::Workspace& workspace_;
};

// "exact", "canonical", "none".
std::string_view logName(ProToolsRouting::RouteValueMatch match);

} // namespace quenda
