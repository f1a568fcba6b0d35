#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/reorder/ProToolsTrackReorder.h>
#include <Quenda2/automation/windows/ProToolsAXReaders.h>
#include <Quenda2/automation/windows/ProToolsMenuWindows.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/events/KeyEvent.h>
#include <SystemKit/events/LocalEventsSuppression.h>

#include <chrono>
#include <exception>
#include <utility>

// The move gesture walks Pro Tools' track menu with keys posted to the HID tap, which reach
// whatever application is in front. A check that Pro Tools is in front therefore comes before
// every key, not once before the walk: with another application in front the walk stops there
// without sending anything (a stray Return would act in that application), and the move simply
// does not land, which the callers see in the track list.
namespace quenda {

namespace {

using namespace std::chrono_literals;
using sk::log::pub;
using AX = AXUIAutomator;
using Element = sk::ax::Element;

constexpr int controlAttempts = 10;
constexpr auto betweenControlAttempts = 80ms;
constexpr auto betweenPositionReadings = 40ms;
constexpr int positionReadings = 26;
constexpr int stillReadings = 3;

// Keeps "AXShowMenu" from blocking while Pro Tools runs its menu; the menu is polled for instead.
constexpr auto showMenuTimeout = 50ms;
constexpr auto afterKey = 80ms;

// While the walk runs the user's own input would move the highlight under us: nothing of it passes.
constexpr auto walkSuppressionInterval = 500ms;
constexpr auto restoredSuppressionInterval = 250ms;

constexpr int trackMenuInventoryDepth = 1;
constexpr int trackMenuInventoryLimit = 60;
constexpr int submenuInventoryDepth = 2;
constexpr int submenuInventoryLimit = 80;

constexpr std::string_view moveToTitle = "Move to";
constexpr std::string_view moveToTypeAhead = "move";

long long millisecondsBetween(sk::MonotonicInstant from, sk::MonotonicInstant to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// True while Pro Tools is in front, so that a key sent now reaches it; else logs the key withheld.
bool keyMayGo(sk::Workspace& workspace, std::string_view key)
{
    if (ProToolsMenuWindows::proToolsInFront(workspace)) {
        return true;
    }
    automationLogger().error("reorder: Pro Tools lost focus before ", pub(std::string(key)),
                             " — stopping the move without sending keys into another app");
    return false;
}

// Types the text key by key, each only while Pro Tools is in front; false when it stopped.
bool typeWhileInFront(std::string_view text, sk::Workspace& workspace, sk::Sleeper& sleeper)
{
    const std::string what = "typing '" + std::string(text) + "'";
    for (const char character : text) {
        if (!keyMayGo(workspace, what)) {
            return false;
        }
        AX::typeText(std::string_view(&character, 1), std::nullopt, sleeper);
    }
    return true;
}

// One key, down and up with no modifiers, to the HID tap; false (nothing sent) when Pro Tools is
// not in front.
bool pressWhileInFront(sk::KeyCode key, std::string_view name, sk::Workspace& workspace)
{
    if (!keyMayGo(workspace, name)) {
        return false;
    }
    [[maybe_unused]] const AX::EventSource& source = AX::hidEventSource();
    AX::pressKey(key, sk::eventFlags::none);
    return true;
}

} // namespace

QCoro::Task<void> ProToolsTrackReorder::moveViaTrackMenu(std::vector<std::string> group, std::string lead,
                                                         bool leadIsFirst, std::string destination)
{
    // 1. The lead alone, so that the scroll keys bring it into view.
    std::vector<std::string> leadAlone;
    leadAlone.push_back(lead);
    std::exception_ptr failure;
    try {
        co_await ptsl_.selectTracksByName(std::move(leadAlone), ptk::PTSLSelectionMode::replace);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        automationLogger().error("reorder: couldn't select '", pub(lead), "': ", pub(sk::describe(failure)));
        co_return;
    }

    // 2. Scrolled into view, which brings Pro Tools to the front first.
    if (!co_await windowOps_.scrollIntoView(leadIsFirst)) {
        automationLogger().error("reorder: couldn't scroll '", pub(lead), "' into view — skipping this move");
        co_return;
    }

    // 3-4. Its name control, held still on screen.
    const sk::MonotonicInstant approachBegan = clock_.monotonicNow();
    const std::optional<Element> control = co_await awaitTrackMenuControl(lead);
    const std::optional<sk::ax::Point> position = control ? AX::axPosition(*control) : std::nullopt;
    const std::optional<sk::ax::Size> size = control ? AX::axSize(*control) : std::nullopt;
    if (!control || !position || !size) {
        automationLogger().error("reorder: no track menu control on screen for '", pub(lead), "'");
        co_return;
    }
    const sk::ax::Point clickPoint{position->x + size->width / 2, position->y + size->height / 2};

    // 5. The whole group selected: the menu moves the selection.
    try {
        co_await ptsl_.selectTracksByName(group, ptk::PTSLSelectionMode::replace);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        automationLogger().error("reorder: couldn't select the group: ", pub(sk::describe(failure)));
        co_return;
    }

    // 6-7. The menus open now, which the waits and the clean-up leave alone.
    const std::optional<Element> application =
        AX::axApplicationElement(ProToolsAX::proToolsBundleIdentifier(workspace_));
    if (!application) {
        co_return;
    }
    const std::vector<Element> baseline = menuWindows(*application);

    // 8. Nothing opens and nothing is typed with another application in front.
    const bool inFront =
        co_await ProToolsAX::activate(ProToolsAX::gestureActivationAttempts, ProToolsAX::gestureActivationWaitMs,
                                      ProToolsAX::gestureActivationPollMs, {}, workspace_, sleeper_);
    if (!inFront) {
        automationLogger().error("reorder: Pro Tools not frontmost — aborting this move without sending anything");
        co_return;
    }

    // 9-10. The track menu.
    const long long approachMs = millisecondsBetween(approachBegan, clock_.monotonicNow());
    const sk::MonotonicInstant menuBegan = clock_.monotonicNow();
    Element menuControl = *control;
    menuControl.setMessagingTimeout(showMenuTimeout);
    static_cast<void>(sk::ax::performAction(menuControl, sk::ax::action::showMenu));

    // 11-13. The walk, with the user's own input held back while it runs.
    [[maybe_unused]] const AX::EventSource& source = AX::hidEventSource();
    sk::setLocalEventsSuppression(sk::localEventsFilter::none, walkSuppressionInterval);
    co_await chooseMoveToEntry(*application, destination, baseline, clickPoint, lead);
    sk::setLocalEventsSuppression(sk::localEventsFilter::all, restoredSuppressionInterval);

    // 14-15. Whatever the walk left open is closed.
    co_await closeMenuWindows(*application, baseline);
    automationLogger().debug("reorder: '", pub(destination), "' gesture — scroll+settle ", pub(approachMs), "ms, menu ",
                             pub(millisecondsBetween(menuBegan, clock_.monotonicNow())), "ms");
}

QCoro::Task<std::optional<sk::ax::Element>> ProToolsTrackReorder::awaitTrackMenuControl(std::string trackName)
{
    for (int attempt = 0; attempt < controlAttempts; ++attempt) {
        if (attempt > 0) {
            co_await sleeper_.sleep(betweenControlAttempts);
        }
        const std::optional<std::vector<Element>> groups = windowOps_.trackGroup(trackName);
        if (!groups || groups->empty()) {
            continue;
        }
        const std::optional<Element> control = ProToolsAX::trackNameField(groups->front());
        if (!control) {
            ProToolsAX::logChannelStripInventory(groups->front(), trackName);
            continue;
        }
        // A control still moving (the scroll settling) would take the menu somewhere else.
        std::optional<sk::ax::Point> previous;
        int run = 0;
        for (int reading = 0; reading < positionReadings; ++reading) {
            co_await sleeper_.sleep(betweenPositionReadings);
            const std::optional<sk::ax::Point> now = AX::axPosition(*control);
            if (!now) {
                continue;
            }
            run = previous && previous->x == now->x && previous->y == now->y ? run + 1 : 1;
            previous = now;
            if (run >= stillReadings) {
                co_return control;
            }
        }
        co_return control;
    }
    co_return std::nullopt;
}

QCoro::Task<void> ProToolsTrackReorder::chooseMoveToEntry(Element application, std::string destination,
                                                          std::vector<Element> baseline, sk::ax::Point clickPoint,
                                                          std::string lead)
{
    // 1. The track menu, where the control was.
    const std::optional<Element> trackMenu = co_await awaitNewMenuWindow(application, baseline, clickPoint, false);
    if (!trackMenu) {
        automationLogger().error("reorder: the menu window never appeared for '", pub(lead), "'");
        co_return;
    }

    // 2. Its "Move to" entry.
    const std::optional<Element> moveTo = findLabelledElement(*trackMenu, moveToTitle);
    if (!moveTo) {
        automationLogger().error("reorder: no 'Move to' in the track menu — inventory follows");
        ProToolsAX::logInventory(*trackMenu, "track menu window", trackMenuInventoryDepth, trackMenuInventoryLimit);
        co_return;
    }

    // 3-4. Type-ahead onto "Move to", then into its submenu.
    if (!typeWhileInFront(moveToTypeAhead, workspace_, sleeper_)) {
        co_return;
    }
    co_await sleeper_.sleep(afterKey);
    if (!pressWhileInFront(sk::keyCode::rightArrow, "Right arrow", workspace_)) {
        co_return;
    }
    co_await sleeper_.sleep(afterKey);

    // 5. The submenu, as a child of the entry or as any further menu window.
    std::optional<Element> seen = co_await awaitSubmenuWindow(*moveTo, sleeper_);
    if (!seen) {
        std::vector<Element> known = baseline;
        known.push_back(*trackMenu);
        seen = co_await awaitNewMenuWindow(application, std::move(known), sk::ax::Point{0, 0}, true);
    }
    std::optional<std::pair<std::size_t, std::vector<std::string>>> entry;
    if (seen) {
        entry = menuEntry(*seen, destination);
    }

    // 6. Found: the highlight onto it, then Return, or Escape when it could not be put there.
    if (entry) {
        const bool commit = co_await moveHighlight(entry->first, entry->second, *seen, destination, "reorder");
        const bool sent = commit ? pressWhileInFront(sk::keyCode::returnKey, "Return", workspace_)
                                 : pressWhileInFront(sk::keyCode::escape, "Escape", workspace_);
        if (!sent) {
            co_return;
        }
        const bool closed = co_await awaitMenusClosed(application, baseline);
        if (commit && !closed) {
            automationLogger().notice("reorder: the menu did not close on its own after committing '", pub(destination),
                                      "'");
        }
        co_return;
    }

    // 7. Not among the entries read: "Top" can still be typed; a folder's name typed blind could
    // land the group in another folder, so any other destination is given up.
    if (destination == topLevelEntry) {
        if (seen) {
            automationLogger().notice("reorder: '", pub(destination),
                                      "' isn't among the 'Move to' entries that could be read — typing it instead");
        } else {
            automationLogger().notice("reorder: couldn't see the 'Move to' submenu — typing '", pub(destination),
                                      "' anyway");
        }
        if (!typeWhileInFront(destination, workspace_, sleeper_)) {
            co_return;
        }
        co_await sleeper_.sleep(afterKey);
        if (!pressWhileInFront(sk::keyCode::returnKey, "Return", workspace_)) {
            co_return;
        }
        if (!co_await awaitMenusClosed(application, baseline)) {
            automationLogger().notice("reorder: the menu did not close on its own after committing '", pub(destination),
                                      "'");
        }
        co_return;
    }
    automationLogger().error("reorder: '", pub(destination),
                             "' isn't a recognisable 'Move to' entry — not typing it, leaving the group where it is");
    if (seen) {
        ProToolsAX::logInventory(*seen, "'Move to' submenu", submenuInventoryDepth, submenuInventoryLimit);
    }
    if (!pressWhileInFront(sk::keyCode::escape, "Escape", workspace_)) {
        co_return;
    }
    co_await awaitMenusClosed(application, baseline);
}

} // namespace quenda
