#include <Quenda2/automation/tracks/ProToolsTrackPresetRecall.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/reorder/ProToolsTrackReorder.h>
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>
#include <Quenda2/automation/windows/ProToolsAXReaders.h>
#include <Quenda2/automation/windows/ProToolsMenuWindows.h>
#include <Quenda2/model/CoreError.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/events/KeyEvent.h>
#include <SystemKit/text/Text.h>

#include <chrono>
#include <exception>
#include <utility>

// The recall walks Pro Tools' track context menu with the keyboard: PTSL can select the tracks
// but cannot recall a preset. Its keys and the right-click can only go through the HID tap, to
// whatever application is in front, so each of them goes only after a check that Pro Tools still
// is; with another application in front nothing is sent and the recall fails with its menus
// closed. Every pause ignores cancellation: a half-walked menu must be closed, not abandoned.
namespace quenda {

namespace {

using namespace std::chrono_literals;
using sk::log::pub;
using AX = AXUIAutomator;
using Element = sk::ax::Element;

constexpr int recallMenuBarTimeoutMs = 15000;
constexpr int recallMenuBarPollMs = 500;
constexpr int settleBudgetMs = 10000;

// Keeps "AXShowMenu" from blocking while Pro Tools runs its menu; the menu is polled for instead.
constexpr auto showMenuTimeout = 50ms;
constexpr auto afterScrollToTrack = 400ms;
constexpr auto afterTyping = 80ms;
constexpr auto afterRightArrow = 80ms;

// The watch for notices after the commit, in 40 ms cycles.
constexpr auto noticeCyclePause = 40ms;
constexpr int quietCycles = 74;
constexpr int cyclesAfterNotice = 18;
constexpr int lastNoticeCycle = 150;

constexpr int contextMenuInventoryLimit = 60;
constexpr int submenuInventoryLimit = 80;

constexpr std::string_view recallItemTitle = "Recall Track Preset";
constexpr std::string_view typeAhead = "recall";
constexpr std::string_view typeAheadStep = "the Recall type-ahead";
constexpr std::string_view commitStep = "the commit";

std::string inSingleQuotes(std::string_view component)
{
    return "'" + std::string(component) + "'";
}

std::string lostFrontText(std::string_view step)
{
    return "Track preset: Pro Tools lost the front before " + std::string(step);
}

// None while Pro Tools is in front, so that a key sent now reaches it; else the failure's text.
std::optional<std::string> frontLostBefore(std::string_view step, sk::Workspace& workspace)
{
    if (ProToolsMenuWindows::proToolsInFront(workspace)) {
        return std::nullopt;
    }
    automationLogger().error("trackPreset: Pro Tools lost the front before ", pub(std::string(step)),
                             " — not sending keys to another app");
    return lostFrontText(step);
}

// The text of ensureMenuOpen's failure, none while the menu is open.
std::optional<std::string> menuGoneBefore(const Element& application, const std::vector<Element>& baseline,
                                          std::string_view step)
{
    try {
        ProToolsTrackPresetRecall::ensureMenuOpen(application, baseline, step);
    } catch (const CoreError& error) {
        return error.text();
    }
    return std::nullopt;
}

std::vector<std::string> entryLabels(const std::vector<Element>& entries)
{
    std::vector<std::string> labels;
    labels.reserve(entries.size());
    for (const Element& entry : entries) {
        labels.push_back(ProToolsMenuWindows::elementText(entry));
    }
    return labels;
}

// The first, in the group's order, of the tracks' pop-ups whose centres show below the Edit
// window's top band (every track is looked at); with the Edit window's frame unread, a pop-up is
// taken as it is.
std::optional<ProToolsTrackPresetRecall::VisibleButton> firstVisibleButton(const std::vector<std::string>& names,
                                                                           const Element& application)
{
    std::optional<ProToolsTrackPresetRecall::VisibleButton> first;
    for (const std::string& name : names) {
        const auto button = ProToolsTrackPresetRecall::visibleTrackNameButton(name, application);
        if (button && !first) {
            first = button;
        }
    }
    return first;
}

// AXShowMenu on the pop-up, else a right-click at its centre; the context menu that opened there.
QCoro::Task<std::optional<Element>> openContextMenu(const ProToolsTrackPresetRecall& recall, Element application,
                                                    std::vector<Element> baseline,
                                                    ProToolsTrackPresetRecall::VisibleButton button,
                                                    sk::Workspace& workspace)
{
    Element popUp = button.button;
    popUp.setMessagingTimeout(showMenuTimeout);
    static_cast<void>(sk::ax::performAction(popUp, sk::ax::action::showMenu));
    std::optional<Element> menu = co_await recall.awaitNewMenuWindow(application, baseline, button.centre, false);
    if (menu) {
        co_return menu;
    }
    // The click goes through the HID tap, to whatever is in front.
    if (!ProToolsMenuWindows::proToolsInFront(workspace)) {
        automationLogger().notice("trackPreset: right-click withheld — Pro Tools is not in front");
        co_return std::nullopt;
    }
    AX::rightClick(sk::eventFlags::none, sk::ScreenPoint{button.centre.x, button.centre.y});
    co_return co_await recall.awaitNewMenuWindow(std::move(application), std::move(baseline), button.centre, false);
}

// Closes the menus the recall opened, then fails with the text.
QCoro::Task<void> failWith(const ProToolsTrackPresetRecall& recall, Element application, std::vector<Element> baseline,
                           std::string text)
{
    co_await recall.closeMenus(std::move(application), std::move(baseline));
    throw CoreError::automationFailed(std::move(text));
}

} // namespace

QCoro::Task<void> ProToolsTrackPresetRecall::recall(std::string presetName, std::vector<std::string> trackNames)
{
    // 1. Nothing to recall onto.
    if (trackNames.empty()) {
        co_return;
    }
    // 2. Pro Tools in front and answering, nothing in the way.
    auto activating = frontResponsiveApplication();
    const Element application = co_await std::move(activating);
    // 3. The whole group selected: the preset goes onto every selected track.
    auto selecting = selectGroup(trackNames);
    co_await std::move(selecting);
    // 4-7. The context menu of the first header in view, else of the first track brought into view.
    const std::vector<Element> baseline = menuWindows(application);
    auto opening = openGroupContextMenu(application, baseline, trackNames);
    const Element contextMenu = co_await std::move(opening);
    // 8. The Recall item, and the way to the preset below it.
    auto finding = recallItemOf(contextMenu, application, baseline);
    const Element recallItem = co_await std::move(finding);
    const std::vector<std::string> path = menuPath(presetName);
    automationLogger().notice("trackPreset: menu path [Recall Track Preset ▸ ", pub(sk::text::joined(path, " ▸ ")),
                              "]");
    // 9. Type-ahead onto the Recall item, then into its submenu.
    auto typing = typeIntoRecallSubmenu(application, baseline);
    co_await std::move(typing);
    // 10. Down the path, one submenu per component.
    auto walking = walkMenuPath(application, baseline, contextMenu, recallItem, path);
    co_await std::move(walking);
    // 11. Commit.
    auto committing = commitRecall(application, baseline);
    co_await std::move(committing);
    // 12. Pro Tools' notices after the recall: closed as they come, until a quiet spell.
    auto watching = closeNoticesUntilQuiet(application);
    const std::vector<std::string> closedNotices = co_await std::move(watching);
    // 13. Close out.
    auto closing = closeOut(application, baseline, presetName, trackNames, closedNotices);
    co_await std::move(closing);
}

QCoro::Task<ProToolsTrackPresetRecall::Element> ProToolsTrackPresetRecall::frontResponsiveApplication()
{
    const std::stop_token noStop;
    const bool inFront =
        co_await ProToolsAX::activate(ProToolsAX::gestureActivationAttempts, ProToolsAX::gestureActivationWaitMs,
                                      ProToolsAX::gestureActivationPollMs, noStop, workspace_, sleeper_);
    if (!inFront) {
        throw CoreError::automationFailed("Track preset: Pro Tools is not frontmost");
    }
    const std::optional<Element> found =
        co_await windowOps_.waitForMenuBarPoll(recallMenuBarTimeoutMs, recallMenuBarPollMs);
    if (!found) {
        throw CoreError::automationFailed("Track preset: Pro Tools is not responsive");
    }
    const Element application = *found;
    ProToolsAX::dismissOrphanPopUpMenu(application, sleeper_, workspace_);
    ProToolsAX::dismissUnexpectedModal(application, {}, sleeper_, workspace_);
    co_return application;
}

QCoro::Task<void> ProToolsTrackPresetRecall::selectGroup(const std::vector<std::string>& trackNames)
{
    std::exception_ptr selectionFailure;
    try {
        co_await ptsl_.selectTracksByName(trackNames, ptk::PTSLSelectionMode::replace);
    } catch (...) {
        selectionFailure = std::current_exception();
    }
    if (selectionFailure) {
        throw CoreError::automationFailed("Track preset: couldn't select the group's "
                                          + std::to_string(trackNames.size())
                                          + " track(s): " + sk::describe(selectionFailure));
    }
}

QCoro::Task<ProToolsTrackPresetRecall::Element>
ProToolsTrackPresetRecall::openGroupContextMenu(const Element& application, const std::vector<Element>& baseline,
                                                const std::vector<std::string>& trackNames)
{
    std::optional<Element> contextMenu;
    if (const auto button = firstVisibleButton(trackNames, application)) {
        contextMenu = co_await openContextMenu(*this, application, baseline, *button, workspace_);
    }
    if (contextMenu) {
        co_return *contextMenu;
    }

    // Else bring the first track into view and try once more.
    const std::string noHeader = "Track preset: no header of [" + sk::text::joined(trackNames, ", ")
                                 + "] produced a context menu, even after Scroll To Track";
    try {
        co_await windowOps_.goToTrack(trackNames.front());
    } catch (...) {
        // The header may be in view all the same: the next look decides.
    }
    try {
        co_await ptsl_.selectTracksByName(trackNames, ptk::PTSLSelectionMode::replace);
    } catch (...) {
        // The first selection stands.
    }
    co_await sleeper_.sleep(afterScrollToTrack);
    const auto button = visibleTrackNameButton(trackNames.front(), application);
    if (!button) {
        throw CoreError::automationFailed(noHeader);
    }
    contextMenu = co_await openContextMenu(*this, application, baseline, *button, workspace_);
    if (!contextMenu) {
        throw CoreError::automationFailed(noHeader);
    }
    co_return *contextMenu;
}

QCoro::Task<ProToolsTrackPresetRecall::Element>
ProToolsTrackPresetRecall::recallItemOf(const Element& contextMenu, const Element& application,
                                        const std::vector<Element>& baseline)
{
    const std::optional<Element> recallItem = menuItem(contextMenu, recallItemTitle);
    if (!recallItem) {
        ProToolsAX::logInventory(contextMenu, "track context menu", 1, contextMenuInventoryLimit);
        std::string text = "Track preset: no 'Recall Track Preset' in the track's context menu";
        co_await failWith(*this, application, baseline, std::move(text));
    }
    co_return *recallItem;
}

QCoro::Task<void> ProToolsTrackPresetRecall::typeIntoRecallSubmenu(const Element& application,
                                                                   const std::vector<Element>& baseline)
{
    if (auto failure = menuGoneBefore(application, baseline, typeAheadStep)) {
        co_await failWith(*this, application, baseline, std::move(*failure));
    }
    if (auto failure = frontLostBefore(typeAheadStep, workspace_)) {
        co_await failWith(*this, application, baseline, std::move(*failure));
    }
    AX::typeText(typeAhead, std::nullopt, sleeper_);
    co_await sleeper_.sleep(afterTyping);
    if (auto failure = frontLostBefore(typeAheadStep, workspace_)) {
        co_await failWith(*this, application, baseline, std::move(*failure));
    }
    AX::pressKey(sk::keyCode::rightArrow, sk::eventFlags::none);
    co_await sleeper_.sleep(afterRightArrow);
}

QCoro::Task<void> ProToolsTrackPresetRecall::walkMenuPath(const Element& application,
                                                          const std::vector<Element>& baseline,
                                                          const Element& contextMenu, const Element& recallItem,
                                                          const std::vector<std::string>& path)
{
    std::vector<Element> menuStack{contextMenu};
    Element currentItem = recallItem;
    for (std::size_t level = 0; level < path.size(); ++level) {
        const std::string& component = path[level];
        const std::string step = inSingleQuotes(component);
        if (auto failure = menuGoneBefore(application, baseline, step)) {
            co_await failWith(*this, application, baseline, std::move(*failure));
        }
        std::optional<Element> submenu = co_await ProToolsTrackReorder::awaitSubmenuWindow(currentItem, sleeper_);
        if (!submenu) {
            std::vector<Element> known = baseline;
            known.insert(known.end(), menuStack.begin(), menuStack.end());
            const sk::ax::Point anywhere{0, 0};
            submenu = co_await awaitNewMenuWindow(application, known, anywhere, true);
        }
        if (!submenu) {
            std::string text =
                "Track preset: couldn't read the submenu that should list '" + component + "' — not typing it blind";
            co_await failWith(*this, application, baseline, std::move(text));
        }
        const std::vector<Element> entries = ProToolsTrackReorder::menuItems(*submenu);
        const std::vector<std::string> labels = entryLabels(entries);
        const std::optional<std::size_t> index = ProToolsTrackReorder::matchingMenuItem(component, labels);
        if (!index) {
            ProToolsAX::logInventory(*submenu, "Recall Track Preset submenu", 1, submenuInventoryLimit);
            std::string text =
                "Track preset: '" + component + "' isn't among the Recall submenu's entries — not typing it blind";
            co_await failWith(*this, application, baseline, std::move(text));
        }
        const bool placed = co_await ProToolsTrackReorder::moveHighlight(*index, labels, *submenu, component,
                                                                         "trackPreset", sleeper_, workspace_);
        if (!placed) {
            // It refuses keys with another application in front: say so rather than blame the menu.
            std::string text = lostFrontText(step);
            if (ProToolsMenuWindows::proToolsInFront(workspace_)) {
                text = "Track preset: couldn't put the highlight on '" + component + "'";
            }
            co_await failWith(*this, application, baseline, std::move(text));
        }
        if (level + 1 == path.size()) {
            break;
        }
        if (auto failure = frontLostBefore(step, workspace_)) {
            co_await failWith(*this, application, baseline, std::move(*failure));
        }
        AX::pressKey(sk::keyCode::rightArrow, sk::eventFlags::none);
        co_await sleeper_.sleep(afterRightArrow);
        menuStack.push_back(*submenu);
        currentItem = entries[*index];
    }
}

QCoro::Task<void> ProToolsTrackPresetRecall::commitRecall(const Element& application,
                                                          const std::vector<Element>& baseline)
{
    if (auto failure = menuGoneBefore(application, baseline, commitStep)) {
        co_await failWith(*this, application, baseline, std::move(*failure));
    }
    if (auto failure = frontLostBefore(commitStep, workspace_)) {
        co_await failWith(*this, application, baseline, std::move(*failure));
    }
    AX::pressKey(sk::keyCode::returnKey, sk::eventFlags::none);
}

QCoro::Task<std::vector<std::string>> ProToolsTrackPresetRecall::closeNoticesUntilQuiet(const Element& application)
{
    std::vector<std::string> closedNotices;
    const auto closeNotices = [&] {
        const std::vector<std::string> closed = ProToolsAX::dismissAcknowledgementDialogs(application);
        closedNotices.insert(closedNotices.end(), closed.begin(), closed.end());
        ProToolsAX::hideFocusStealingCompanion(workspace_);
        return !closed.empty();
    };
    bool quiet = !closeNotices();
    int last = 0;
    for (int cycle = 1;; ++cycle) {
        co_await sleeper_.sleep(noticeCyclePause);
        if (cycle >= lastNoticeCycle) {
            break;
        }
        if (closeNotices()) {
            last = cycle;
            quiet = false;
        } else if (cycle >= quietCycles && (quiet || cycle - last >= cyclesAfterNotice)) {
            break;
        }
    }
    co_return closedNotices;
}

QCoro::Task<void> ProToolsTrackPresetRecall::closeOut(const Element& application,
                                                      const std::vector<Element>& baseline,
                                                      const std::string& presetName,
                                                      const std::vector<std::string>& trackNames,
                                                      const std::vector<std::string>& closedNotices)
{
    for (const std::string& notice : closedNotices) {
        automationLogger().notice("trackPreset: closed Pro Tools' '", pub(notice), "' notice while recalling '",
                                  pub(presetName), "'");
    }
    const bool closedByThemselves = co_await awaitMenusClosed(application, baseline);
    if (!closedByThemselves) {
        automationLogger().notice("trackPreset: the menu did not close on its own after committing '", pub(presetName),
                                  "'");
    }
    co_await closeMenus(application, baseline);
    co_await windowOps_.awaitQuiescence(settleBudgetMs);
    automationLogger().notice("trackPreset: recalled '", pub(presetName), "' onto ",
                              pub(static_cast<long>(trackNames.size())), " track(s) [",
                              pub(sk::text::joined(trackNames, " | ")), "]");
}

} // namespace quenda
