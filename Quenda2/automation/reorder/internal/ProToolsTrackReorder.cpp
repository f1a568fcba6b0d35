/*
 * Chooses one entry of a Pro Tools menu: it reads the entries offered, matches the wanted title to
 * one and walks the highlight there with arrow keys. In a move gesture, the submenu is awaited
 * first, then menuEntry gives an index with the titles it was counted in, and moveHighlight takes
 * both. That index counts the entries menuItems keeps, so reading, matching and walking have to
 * share one list. Nothing here commits the choice: moveHighlight only answers whether the caller
 * may press Return. Waiting for menu windows to open or close is handed on to ProToolsMenuWindows.
 */
#include <Quenda2/automation/reorder/ProToolsTrackReorder.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/model/TextRules.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/events/KeyEvent.h>
#include <SystemKit/text/Text.h>

#include <QChar>
#include <QString>

#include <chrono>

namespace quenda {

namespace {

using namespace std::chrono_literals;
using sk::log::pub;
using AX = AXUIAutomator;

constexpr auto checkPause = 40ms;
// Waited after every arrow, so that the menu can follow before the next key or the next reading of
// its highlight.
constexpr auto afterArrow = 80ms;
constexpr std::string_view selectedChildren = "AXSelectedChildren";
constexpr std::string_view enabled = "AXEnabled";

// One element per code point, so that a step back of one element is a whole character, even one of
// several UTF-8 bytes or two UTF-16 units.
std::u32string characters(std::string_view text)
{
    const QList<uint> ucs4 = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

// Whether `title` ends with `wanted` (both lower-cased without locale rules) right after a
// character that is neither a letter nor a digit.
bool endsAfterBreak(const std::string& title, const std::string& wanted)
{
    const std::u32string whole = characters(sk::text::lowercased(title));
    const std::u32string ending = characters(sk::text::lowercased(wanted));
    // A title no longer than the ending is refused, so at least one character stands before it and
    // the index below cannot underflow. For "Drums", the title "1: Drums" has 8 - 5 - 1 = 2, the
    // space, and matches; "BigDrums" has the letter g there and does not.
    if (ending.size() >= whole.size() || !whole.ends_with(ending)) {
        return false;
    }
    const char32_t before = whole[whole.size() - ending.size() - 1];
    return !QChar::isLetterOrNumber(before);
}

} // namespace

ProToolsTrackReorder::ProToolsTrackReorder(ptk::PTSLClient& ptsl, DAWWindowOps& windowOps, sk::Sleeper& sleeper,
                                           sk::Workspace& workspace, const sk::Clock& clock)
    : ptsl_(ptsl)
    , windowOps_(windowOps)
    , sleeper_(sleeper)
    , workspace_(workspace)
    , clock_(clock)
{
}

std::vector<sk::ax::Element> ProToolsTrackReorder::menuWindows(const Element& application)
{
    return ProToolsMenuWindows::menuWindows(application);
}

QCoro::Task<std::optional<sk::ax::Element>>
ProToolsTrackReorder::awaitNewMenuWindow(Element application, std::vector<Element> baseline, sk::ax::Point point,
                                         bool acceptAny, std::stop_token stop) const
{
    return ProToolsMenuWindows::awaitNewMenuWindow(std::move(application), std::move(baseline), point, acceptAny,
                                                   sleeper_, std::move(stop));
}

QCoro::Task<bool> ProToolsTrackReorder::awaitMenusClosed(Element application, std::vector<Element> baseline,
                                                         std::stop_token stop) const
{
    return ProToolsMenuWindows::awaitMenusClosed(std::move(application), std::move(baseline), sleeper_,
                                                 std::move(stop));
}

QCoro::Task<void> ProToolsTrackReorder::closeMenuWindows(Element application, std::vector<Element> baseline,
                                                         std::stop_token stop) const
{
    return ProToolsMenuWindows::closeMenus(std::move(application), std::move(baseline), "reorder", sleeper_, workspace_,
                                           std::move(stop));
}

std::optional<sk::ax::Element> ProToolsTrackReorder::findLabelledElement(const Element& root, std::string_view text,
                                                                         std::stop_token stop)
{
    return ProToolsMenuWindows::findLabelledElement(root, text, std::move(stop));
}

// The entry is held by value because the coroutine reads its children again after each pause; the
// sleeper is a reference and must outlive the task.
QCoro::Task<std::optional<sk::ax::Element>>
ProToolsTrackReorder::awaitSubmenuWindow(Element entry, sk::Sleeper& sleeper, std::stop_token stop)
{
    for (int pauses = 0;; ++pauses) {
        for (const Element& child : AX::axChildren(entry)) {
            if (AX::axRole(child) == "AXWindow") {
                co_return child;
            }
        }
        // Tested after the look and before the pause, so the last pause is still followed by a
        // look: a limit of 3 means 4 looks and 3 pauses.
        if (pauses == submenuWindowPauses) {
            co_return std::nullopt;
        }
        co_await sleeper.sleep(checkPause, stop);
    }
}

// Keeps the menu's own order. moveHighlight turns differences between these indices into key
// presses, so an entry kept here that the arrows pass over would make the walk overshoot.
std::vector<sk::ax::Element> ProToolsTrackReorder::menuItems(const Element& menu)
{
    std::vector<Element> items;
    for (const Element& child : AX::axChildren(menu)) {
        if (AX::axRole(child) != "AXMenuItem") {
            continue;
        }
        if (sk::ax::boolAttribute(child, enabled) == false) {
            continue;
        }
        if (ProToolsMenuWindows::elementText(child).empty()) {
            continue;
        }
        items.push_back(child);
    }
    return items;
}

// Each pass covers the whole list before a looser one begins, so an exact title further down wins
// over an earlier one that differs in case: "drums" in ["Drums", "drums"] gives 1. The index holds
// for `titles` too, as trimming drops no entry.
std::optional<std::size_t> ProToolsTrackReorder::matchingMenuItem(std::string_view wanted,
                                                                  const std::vector<std::string>& titles)
{
    const std::string target = sk::text::trimmingWhitespace(wanted);
    std::vector<std::string> trimmed;
    trimmed.reserve(titles.size());
    for (const std::string& title : titles) {
        trimmed.push_back(sk::text::trimmingWhitespace(title));
    }
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
        if (trimmed[i] == target) {
            return i;
        }
    }
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
        if (equalIgnoringCase(trimmed[i], target)) {
            return i;
        }
    }
    std::optional<std::size_t> suffix;
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
        if (endsAfterBreak(trimmed[i], target)) {
            // Two titles with the same ending, such as "A: Drums" and "B: Drums" for "Drums",
            // leave the choice open, so none is made.
            if (suffix) {
                return std::nullopt;
            }
            suffix = i;
        }
    }
    return suffix;
}

// Index and titles come from one reading of the menu and belong together; a second reading could
// count differently.
std::optional<std::pair<std::size_t, std::vector<std::string>>> ProToolsTrackReorder::menuEntry(const Element& menu,
                                                                                                std::string_view wanted)
{
    std::vector<std::string> titles;
    for (const Element& item : menuItems(menu)) {
        titles.push_back(ProToolsMenuWindows::elementText(item));
    }
    const auto index = matchingMenuItem(wanted, titles);
    if (!index) {
        return std::nullopt;
    }
    return std::pair{*index, std::move(titles)};
}

// The highlight is found by its text, so of two entries with equal titles the first is reported.
// None means that it could not be read or is not among `titles`.
std::optional<std::size_t> ProToolsTrackReorder::selectedMenuItems(const Element& menu,
                                                                   const std::vector<std::string>& titles)
{
    const auto selected = sk::ax::elementListAttribute(menu, selectedChildren);
    if (!selected || selected->empty()) {
        return std::nullopt;
    }
    const std::string text = ProToolsMenuWindows::elementText(selected->front());
    if (text.empty()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < titles.size(); ++i) {
        if (titles[i] == text) {
            return i;
        }
    }
    for (std::size_t i = 0; i < titles.size(); ++i) {
        if (equalIgnoringCase(titles[i], text)) {
            return i;
        }
    }
    return std::nullopt;
}

// True lets the caller commit: the highlight was read on the wanted entry, or could not be read
// and the presses were merely counted. False means that Pro Tools lost the front or that the
// rounds ran out.
QCoro::Task<bool> ProToolsTrackReorder::moveHighlight(std::size_t wanted, std::vector<std::string> titles, Element menu,
                                                      std::string wantedTitle, std::string label, sk::Sleeper& sleeper,
                                                      sk::Workspace& workspace, std::stop_token stop)
{
    const auto count = static_cast<long>(titles.size());
    const auto target = static_cast<long>(wanted);
    const std::optional<std::size_t> start = selectedMenuItems(menu, titles);
    automationLogger().debug(pub(label), ": '", pub(wantedTitle), "' is entry ", pub(target), " of ", pub(count),
                             "; highlight ", pub(start ? std::to_string(*start) : std::string("unreadable")));
    // Without a first reading no correction is possible, so there is one round, counted from entry
    // 0.
    const int rounds = start ? highlightRounds : 1;
    long current = start ? static_cast<long>(*start) : 0;
    for (int round = 1; round <= rounds; ++round) {
        long distance = target - current;
        // The first round takes the shorter way round the menu's ends: from 1 to 8 of 10 the
        // distance 7 becomes -3, three presses up through 0 and 9. Corrections use the plain
        // distance, so they do not depend on the menu wrapping.
        if (round == 1 && start && count > 0) {
            distance = ((distance % count) + count) % count;
            if (2 * distance > count) {
                distance -= count;
            }
        }
        const sk::KeyCode key = distance > 0 ? sk::keyCode::downArrow : sk::keyCode::upArrow;
        // At distance 0 no key is sent, but the highlight is still read below.
        for (long press = 0; press < (distance > 0 ? distance : -distance); ++press) {
            // The arrows go through the HID tap, to whatever is in front: each one only while
            // Pro Tools is, and none after it lost the front (the caller then backs out).
            if (!ProToolsMenuWindows::proToolsInFront(workspace)) {
                automationLogger().error(pub(label), ": Pro Tools lost the front — not moving the highlight to '",
                                         pub(wantedTitle), "'");
                co_return false;
            }
            AX::pressKey(key, sk::eventFlags::none);
            co_await sleeper.sleep(afterArrow, stop);
        }
        if (!start) {
            co_return true;
        }
        const std::optional<std::size_t> now = selectedMenuItems(menu, titles);
        if (!now) {
            automationLogger().notice(pub(label), ": the submenu stopped reporting its highlight — committing '",
                                      pub(wantedTitle), "' on the count");
            co_return true;
        }
        if (*now == wanted) {
            co_return true;
        }
        automationLogger().notice(pub(label), ": the highlight is on '", pub(titles[*now]), "', not '",
                                  pub(wantedTitle), "' — correcting (round ", pub(static_cast<long>(round)), ")");
        // The next round starts from where the highlight really is, not from where the presses
        // should have put it.
        current = static_cast<long>(*now);
    }
    automationLogger().error(pub(label), ": couldn't put the highlight on '", pub(wantedTitle), "' — not committing");
    co_return false;
}

QCoro::Task<bool> ProToolsTrackReorder::moveHighlight(std::size_t wanted, std::vector<std::string> titles, Element menu,
                                                      std::string wantedTitle, std::string label,
                                                      std::stop_token stop) const
{
    return moveHighlight(wanted, std::move(titles), std::move(menu), std::move(wantedTitle), std::move(label), sleeper_,
                         workspace_, std::move(stop));
}

} // namespace quenda
