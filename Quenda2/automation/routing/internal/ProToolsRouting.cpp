#include <Quenda2/automation/routing/ProToolsRouting.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>
#include <Quenda2/model/CoreError.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <chrono>
#include <exception>
#include <utility>

// Routing through Pro Tools' output pop-up. PTSL cannot set a track's output, so the run works
// the pop-up as a user would, testing each step's outcome before the next: a key pressed into a
// closed menu lands in the Edit window, where keypad Enter opens New Memory Location. Keys go to
// Pro Tools' process; the click and the typing can only go through the HID tap, so each of them
// goes only while Pro Tools is in front.
namespace quenda {

namespace {

using namespace std::chrono_literals;
using sk::log::pub;
using AX = AXUIAutomator;
using Match = ProToolsRouting::RouteValueMatch;

constexpr long maxAttempts = 5;
constexpr int arrowUpPresses = 10;
constexpr int menuTests = 10;
constexpr int searchWindowLooks = 12;
constexpr int entrySearchDepth = 12;
constexpr std::size_t windowsDescribed = 6;

constexpr auto afterPreparation = 150ms;
constexpr auto afterFailedStep = 400ms;
constexpr auto menuPoll = 100ms;
constexpr auto afterArrows = 100ms;
constexpr auto searchPoll = 100ms;
constexpr auto beforeTyping = 150ms;
constexpr auto afterTyping = 200ms;
constexpr auto afterChoice = 200ms;

constexpr std::string_view searchOutputsTitle = "Search Outputs";

const std::vector<std::string>& sparedDuringAttempts()
{
    static const std::vector<std::string> titles{"Search Outputs", "Scroll To Track"};
    return titles;
}

std::string attemptText(long attempt)
{
    return std::to_string(attempt) + "/" + std::to_string(maxAttempts);
}

std::optional<std::string> frontmostBundleIdentifier(sk::Workspace& workspace)
{
    const std::optional<sk::RunningApplication> front = workspace.frontmostApplication();
    if (!front || front->bundleIdentifier.empty()) {
        return std::nullopt;
    }
    return front->bundleIdentifier;
}

bool proToolsInFront(sk::Workspace& workspace)
{
    // The edition being driven, not any Pro Tools: keys for one must never reach the other.
    return ProToolsAX::drivenProToolsIsFrontmost(workspace);
}

// The process of the Pro Tools being driven, when the workspace lists it.
std::optional<sk::ProcessId> proToolsPid(sk::Workspace& workspace)
{
    const auto running = workspace.runningApplications(ProToolsAX::proToolsBundleIdentifier(workspace));
    if (running.empty() || running.front().pid <= 0) {
        return std::nullopt;
    }
    return static_cast<sk::ProcessId>(running.front().pid);
}

std::optional<sk::ax::Element> proToolsApplicationIn(sk::Workspace& workspace)
{
    return AX::axApplicationElement(ProToolsAX::proToolsBundleIdentifier(workspace));
}

// Logs that a burst meant for Pro Tools was not sent because another application is in front.
void logWithheld(std::string_view operation, std::string_view what, sk::Workspace& workspace)
{
    automationLogger().notice(pub(operation), ": ", pub(what), " withheld — Pro Tools is not in front (frontmost=",
                              pub(frontmostBundleIdentifier(workspace).value_or("?")), ")");
}

// Presses the key `times` times for Pro Tools: to its process when the workspace gives its pid,
// else through the HID tap only while it is in front. False when withheld (logged).
bool pressKeysForProTools(sk::Workspace& workspace, sk::KeyCode key, int times, std::string_view operation,
                          std::string_view what)
{
    std::optional<sk::ProcessId> target = proToolsPid(workspace);
    if (!target && !proToolsInFront(workspace)) {
        logWithheld(operation, what, workspace);
        return false;
    }
    for (int press = 0; press < times; ++press) {
        AX::pressKey(key, sk::eventFlags::none, target);
    }
    return true;
}

// "Edit: Song<AXStandardWindow> | <AXDialog>": the first windows, for a menu that never opened.
std::string describeWindows(const sk::ax::Element& application)
{
    std::vector<std::string> descriptions;
    for (const sk::ax::Element& window : AX::axWindows(application)) {
        if (descriptions.size() == windowsDescribed) {
            break;
        }
        const std::string kind = AX::axSubrole(window).value_or(AX::axRole(window).value_or("?"));
        descriptions.push_back(AX::axTitle(window).value_or("") + "<" + kind + ">");
    }
    return sk::text::joined(descriptions, " | ");
}

struct PopUpCentre {
    double x = 0;
    double y = 0;
};

std::optional<PopUpCentre> centreOf(const std::optional<sk::ax::Element>& popUp)
{
    if (!popUp) {
        return std::nullopt;
    }
    const auto position = AX::axPosition(*popUp);
    const auto size = AX::axSize(*popUp);
    if (!position || !size) {
        return std::nullopt;
    }
    return PopUpCentre{position->x + size->width / 2, position->y + size->height / 2};
}

std::string pointText(PopUpCentre point)
{
    return "(" + sk::text::formatDouble(point.x) + ", " + sk::text::formatDouble(point.y) + ")";
}

// One run of the attempt loop: what the run keeps between attempts and the steps of one attempt.
class RoutingRun {
public:
    struct Request {
        std::string typedRoute;
        std::string firstTrack;
        std::vector<std::string> trackNames;
        std::string requestedRoute;
        PopUpCentre callerPoint;
        // Every name is in Pro Tools' selection, so a Shift+Option click reaches them all.
        bool allSelected = false;
    };

    RoutingRun(ProToolsRouting& routing, DAWWindowOps& windowOps, sk::Sleeper& sleeper, sk::Workspace& workspace,
               Request request)
        : routing_(routing)
        , windowOps_(windowOps)
        , sleeper_(sleeper)
        , workspace_(workspace)
        , request_(std::move(request))
    {
    }

    QCoro::Task<void> applyRouting()
    {
        for (long attempt = 1;; ++attempt) {
            co_await prepare();
            if (co_await runAttempt(attempt)) {
                co_return;
            }
            co_await sleeper_.sleep(afterFailedStep);
            if (attempt == maxAttempts) {
                throw CoreError::invalidState("Failed to set routing to '" + request_.typedRoute + "' after "
                                              + std::to_string(maxAttempts) + " attempts");
            }
        }
    }

private:
    // Closes what an earlier step may have left open and leaves the keyboard focus in the Edit window.
    QCoro::Task<void> prepare()
    {
        windowOps_.dismissScrollToTrackDialog();
        if (const auto application = proToolsApplicationIn(workspace_)) {
            ProToolsAX::dismissOrphanPopUpMenu(*application, sleeper_, workspace_);
            ProToolsAX::dismissUnexpectedModal(*application, sparedDuringAttempts(), sleeper_, workspace_);
        }
        pressKeysForProTools(workspace_, sk::keyCode::escape, 1, "applyRouting", "Escape");
        co_await sleeper_.sleep(afterPreparation);
    }

    // True when the run is done; false after a failed step (logged; the caller pauses and retries).
    QCoro::Task<bool> runAttempt(long attempt)
    {
        const std::string ofFive = attemptText(attempt);
        const std::string& first = request_.firstTrack;

        // 1. Nothing to do when every track already shows the route.
        const Match already = routing_.allTracksRouted(request_.requestedRoute, request_.trackNames);
        if (already != Match::none) {
            automationLogger().notice("applyRouting: all ", pub(static_cast<long>(request_.trackNames.size())),
                                      " track(s) already routed to '", pub(request_.requestedRoute), "' (",
                                      pub(logName(already)), ") — skipping attempt ", pub(attempt));
            co_return true;
        }

        // 2-3. Where to click: the pop-up as it is now, else where apply found it.
        const auto popUp = windowOps_.routingPopUp(first);
        const auto live = centreOf(popUp);
        const PopUpCentre point = live.value_or(request_.callerPoint);
        const std::string popUpValue = (popUp ? AX::axStringValue(*popUp) : std::nullopt).value_or("nil");
        automationLogger().notice("applyRouting: attempt ", pub(ofFive), " track='", pub(first), "' → '",
                                  pub(request_.typedRoute), "'; click=", pub(pointText(point)),
                                  " source=", pub(live ? "live-AX" : "caller-fallback"), " frontWindow='",
                                  pub(routing_.frontWindowTitle()), "' popUpValue='", pub(popUpValue), "'");

        // 4. The click goes through the HID tap: only into Pro Tools' Edit window.
        if (!co_await windowOps_.ensureEditWindowFrontmost()) {
            automationLogger().notice("applyRouting: Edit window is not in front (attempt ", pub(ofFive),
                                      ") — not clicking into another window");
            co_return false;
        }
        if (!proToolsInFront(workspace_)) {
            logWithheld("applyRouting", "click (attempt " + ofFive + ")", workspace_);
            co_return false;
        }

        // 5. Shift+Option applies the choice to every selected track; without a selection of all
        // the names it would reach whatever else is selected, so the click is then a plain one.
        const sk::EventFlags flags =
            request_.allSelected ? (sk::eventFlags::shift | sk::eventFlags::option) : sk::eventFlags::none;
        AX::click(flags, sk::ScreenPoint{point.x, point.y});

        // 6. No key goes into a menu that did not open.
        bool open = false;
        for (int test = 0; test < menuTests && !open; ++test) {
            co_await sleeper_.sleep(menuPoll);
            open = routing_.isRoutingMenuOpen(point.x, point.y);
        }
        if (!open) {
            const auto application = proToolsApplicationIn(workspace_);
            automationLogger().notice(
                "applyRouting: routing menu did not open after Shift+Option-click (attempt ", pub(ofFive),
                ") — retrying without keystrokes; frontmost=", pub(frontmostBundleIdentifier(workspace_).value_or("?")),
                " windows=[", pub(application ? describeWindows(*application) : std::string()), "]");
            co_return false;
        }

        // 7. To the top of the menu, then the entry below it, which opens Search Outputs.
        if (!pressKeysForProTools(workspace_, sk::keyCode::upArrow, arrowUpPresses, "applyRouting",
                                  "Up Arrow (attempt " + ofFive + ")")) {
            co_return false;
        }
        co_await sleeper_.sleep(afterArrows);
        if (!pressKeysForProTools(workspace_, sk::keyCode::downArrow, 1, "applyRouting",
                                  "Down Arrow (attempt " + ofFive + ")")) {
            co_return false;
        }
        co_await sleeper_.sleep(afterArrows);

        // 8. Keypad Enter in the Edit window would open New Memory Location.
        if (!routing_.isRoutingMenuOpen(point.x, point.y)) {
            automationLogger().notice("applyRouting: routing menu closed under the arrow keys (attempt ", pub(ofFive),
                                      ") — keypad Enter withheld, retrying");
            co_return false;
        }

        // 9-10. Choose, and wait for Search Outputs.
        if (!pressKeysForProTools(workspace_, sk::keyCode::keypadEnter, 1, "applyRouting",
                                  "keypad Enter (attempt " + ofFive + ")")) {
            co_return false;
        }
        if (!co_await searchOutputsOpens()) {
            if (const auto application = proToolsApplicationIn(workspace_)) {
                ProToolsAX::cancelNewMemoryLocationDialog(
                    *application, "applyRouting attempt " + std::to_string(attempt) + " keypad Enter");
            }
            automationLogger().notice("applyRouting: Search Outputs window did not open (attempt ", pub(ofFive), ")");
            co_return false;
        }

        // 11. The typing goes through the HID tap too.
        co_await sleeper_.sleep(beforeTyping);
        if (!proToolsInFront(workspace_)) {
            logWithheld("applyRouting", "typing (attempt " + ofFive + ")", workspace_);
            co_return false;
        }
        AX::typeUnicodeText(request_.typedRoute);
        co_await sleeper_.sleep(afterTyping);

        // 12-13. Choose the entry; a second miss in this run means the session has no such route.
        if (!proToolsInFront(workspace_)) {
            logWithheld("applyRouting", "entry click (attempt " + ofFive + ")", workspace_);
            co_return false;
        }
        const bool chosen = routing_.performRouteSelection(request_.typedRoute, request_.requestedRoute);
        co_await sleeper_.sleep(afterChoice);
        if (!chosen) {
            if (entryMissedBefore_) {
                if (const auto application = proToolsApplicationIn(workspace_)) {
                    ProToolsAX::dismissUnexpectedModal(*application, {}, sleeper_, workspace_);
                }
                throw CoreError::invalidState("'" + request_.typedRoute + "' is not an output or bus in this session");
            }
            entryMissedBefore_ = true;
        }

        // 14. Verify what the first track's pop-up shows now.
        const auto after = windowOps_.routingPopUp(first);
        const std::optional<std::string> shown = after ? AX::axStringValue(*after) : std::nullopt;
        const Match match = ProToolsRouting::matchRouteValue(shown, request_.requestedRoute);
        if (match == Match::none) {
            automationLogger().notice("Routing verification failed (attempt ", pub(ofFive), ")");
            co_return false;
        }
        if (match == Match::canonical) {
            automationLogger().notice("applyRouting: '", pub(first), "' verified against '",
                                      pub(request_.requestedRoute), "' only after canonicalisation (pop-up reads '",
                                      pub(shown.value_or("nil")), "')");
        }
        if (!request_.allSelected && request_.trackNames.size() > 1) {
            throw CoreError::invalidState("'" + request_.typedRoute + "' was set on '" + first
                                          + "' only — the other track(s) couldn't be selected");
        }
        co_return true;
    }

    // Up to 12 looks, 100 ms apart, for Pro Tools' Search Outputs window.
    QCoro::Task<bool> searchOutputsOpens()
    {
        for (int look = 0; look < searchWindowLooks; ++look) {
            co_await sleeper_.sleep(searchPoll);
            const auto application = proToolsApplicationIn(workspace_);
            if (application && AX::axWindowTitled(*application, searchOutputsTitle)) {
                co_return true;
            }
        }
        co_return false;
    }

    ProToolsRouting& routing_;
    DAWWindowOps& windowOps_;
    sk::Sleeper& sleeper_;
    sk::Workspace& workspace_;
    Request request_;
    bool entryMissedBefore_ = false;
};

} // namespace

QCoro::Task<bool> ProToolsRouting::selectTracks(std::vector<std::string> trackNames)
{
    if (trackNames.size() < 2 || ptsl_ == nullptr) {
        co_return false;
    }
    std::exception_ptr failure;
    try {
        co_await ptsl_->selectTracksByName(trackNames, ptk::PTSLSelectionMode::replace);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        automationLogger().notice(
            "ProToolsRouting.selectTracks: PTSL multi-select failed, routing focused track only: ",
            pub(sk::describe(failure)));
        co_return false;
    }
    co_return true;
}

bool ProToolsRouting::performRouteSelection(const std::string& typedRoute, const std::string& requestedRoute)
{
    const auto application = proToolsApplication();
    const auto window = application ? AX::axWindowTitled(*application, searchOutputsTitle) : std::nullopt;
    if (!window) {
        automationLogger().error("performRouteSelection: no Search Outputs window for '", pub(requestedRoute), "'");
        return false;
    }
    std::vector<sk::ax::Element> entries;
    AXElementSearch::collectParenthesisedTitles(entrySearchDepth, false, entries, *window);
    std::vector<std::string> titles;
    titles.reserve(entries.size());
    for (const sk::ax::Element& entry : entries) {
        titles.push_back(AX::axTitle(entry).value_or(""));
    }
    const std::optional<std::size_t> index = routeEntryIndex(titles, requestedRoute, typedRoute);
    const auto position = index ? AX::axPosition(entries[*index]) : std::nullopt;
    if (!position) {
        automationLogger().error("performRouteSelection: route entry '", pub(requestedRoute), "' not found");
        return false;
    }
    // The click goes through the HID tap, to whichever application is in front.
    if (!proToolsInFront(workspace_)) {
        logWithheld("performRouteSelection", "click on '" + requestedRoute + "'", workspace_);
        return false;
    }
    AX::click(sk::eventFlags::none, sk::ScreenPoint{position->x, position->y});
    return pressKeysForProTools(workspace_, sk::keyCode::returnKey, 1, "performRouteSelection", "Return");
}

QCoro::Task<void> ProToolsRouting::apply(std::vector<std::string> trackNames, std::string route)
{
    if (trackNames.empty()) {
        throw CoreError::invalidState("trackNames cannot be empty");
    }
    const std::string typedRoute = sk::text::trimmingWhitespace(asciiOnly(route));
    const std::string firstTrack = trackNames.front();

    co_await windowOps_.disableIndexView();
    co_await windowOps_.goToTrack(firstTrack);

    std::optional<PopUpCentre> centre = centreOf(windowOps_.routingPopUp(firstTrack));
    if (!centre) {
        co_await windowOps_.setIOView();
        centre = centreOf(windowOps_.routingPopUp(firstTrack));
    }
    if (!centre) {
        throw CoreError::invalidState("Could not locate routing button for track '" + firstTrack + "'");
    }

    const bool allSelected = co_await selectTracks(trackNames);
    std::vector<sk::ax::Element> minimised = co_await windowOps_.minimiseCoveringWindows(centre->x, centre->y);

    std::exception_ptr failure;
    try {
        RoutingRun run(*this, windowOps_, sleeper_, workspace_,
                       {typedRoute, firstTrack, trackNames, route, *centre, allSelected});
        co_await run.applyRouting();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        windowOps_.dismissScrollToTrackDialog();
        if (const auto application = proToolsApplication()) {
            ProToolsAX::dismissOrphanPopUpMenu(*application, sleeper_, workspace_);
            ProToolsAX::dismissUnexpectedModal(*application, {}, sleeper_, workspace_);
        }
    }
    // Given back by a task of its own, which the run does not wait for.
    sk::TaskHandle<void>::start(
        [&windowOps = windowOps_, windows = std::move(minimised)](std::stop_token) -> QCoro::Task<void> {
            co_await windowOps.restoreMinimisedWindows(windows);
        });
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace quenda
