/*
 * Finds, awaits, searches and closes the menus that Pro Tools opens as windows. A menu is
 * recognised by its shape, an AXDialog without a title, and a new one by comparison with a
 * baseline. The caller takes that baseline with menuWindows before the click that opens a menu;
 * taken later, it would contain the menu and hide it from the waiting and closing tasks. Entries
 * inside an open menu are then picked by their text. Nothing is remembered here between calls.
 */
#include <Quenda2/automation/windows/ProToolsMenuWindows.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/windows/ProToolsAXReaders.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/events/KeyEvent.h>
#include <SystemKit/text/Text.h>

#include <QLocale>
#include <QString>

#include <algorithm>
#include <chrono>

namespace quenda::ProToolsMenuWindows {

namespace {

using namespace std::chrono_literals;
using sk::log::pub;
using AX = AXUIAutomator;

constexpr auto checkPause = 40ms;
constexpr auto afterEscape = 200ms;
constexpr double frameMargin = 4;
constexpr int labelledSearchDepth = 4;

// A subrole that can't be read fails the test, while a title that can't be read counts as no
// title.
bool isMenuWindow(const Element& window)
{
    const std::optional<std::string> subrole = sk::ax::textAttribute(window, sk::ax::attribute::subrole);
    if (subrole != "AXDialog") {
        return false;
    }
    const std::optional<std::string> title = sk::ax::textAttribute(window, sk::ax::attribute::title);
    return !title || title->empty();
}

// The platform's rectangle test: the lower edges belong to the rectangle, the upper ones do not.
bool frameHolds(const sk::ax::Point& position, const sk::ax::Size& size, const sk::ax::Point& point)
{
    // With the margin of 4, a window at x 100 that is 50 wide holds x from 96 up to, but not
    // including, 154.
    const double left = position.x - frameMargin;
    const double top = position.y - frameMargin;
    const double right = position.x + size.width + frameMargin;
    const double bottom = position.y + size.height + frameMargin;
    return left < right && top < bottom && point.x >= left && point.x < right && point.y >= top && point.y < bottom;
}

// A frame that can't be read holds no point, so awaitNewMenuWindow takes such a menu only with
// acceptAny.
bool holdsPoint(const Element& window, const sk::ax::Point& point)
{
    if (!isMenuWindow(window)) {
        return false;
    }
    const auto position = AX::axPosition(window);
    const auto size = AX::axSize(window);
    return position && size && frameHolds(*position, *size, point);
}

// The view need not end in a null byte, so its length goes along. Lower-casing follows the default
// locale, so which letters fold together can depend on the user's settings.
QString foldedCase(std::string_view text)
{
    return QLocale().toLower(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace

// The value is asked for only when the title can't be read; a title that reads as empty is
// returned as it is.
std::string elementText(const Element& element)
{
    if (auto title = AX::axTitle(element)) {
        return *title;
    }
    return AX::axStringValue(element).value_or("");
}

// The Pro Tools being driven, by its process: Escape into the other edition would close its menu.
bool proToolsInFront(sk::Workspace& workspace)
{
    return ProToolsAX::drivenProToolsIsFrontmost(workspace);
}

std::vector<Element> menuWindows(const Element& application)
{
    std::vector<Element> menus;
    for (const Element& window : AX::axWindows(application)) {
        if (isMenuWindow(window)) {
            menus.push_back(window);
        }
    }
    return menus;
}

// Windows are compared as elements, not by title or place, so a menu already open in the baseline
// is not reported even if it has moved.
std::vector<Element> newMenuWindows(const Element& application, const std::vector<Element>& baseline)
{
    std::vector<Element> fresh;
    for (const Element& window : menuWindows(application)) {
        if (std::find(baseline.begin(), baseline.end(), window) == baseline.end()) {
            fresh.push_back(window);
        }
    }
    return fresh;
}

// The application and baseline are taken by value because the task suspends between looks, when
// the caller's own may be gone; the sleeper is a reference and has to outlive the task. With
// acceptAny the first new menu wins wherever it is.
QCoro::Task<std::optional<Element>> awaitNewMenuWindow(Element application, std::vector<Element> baseline,
                                                       sk::ax::Point point, bool acceptAny, sk::Sleeper& sleeper,
                                                       std::stop_token stop)
{
    for (int pauses = 0;; ++pauses) {
        for (const Element& window : newMenuWindows(application, baseline)) {
            if (acceptAny || holdsPoint(window, point)) {
                co_return window;
            }
        }
        // Tested after the look, so there is one look more than there are pauses: 3 pauses would
        // give 4 looks.
        if (pauses == newMenuWindowPauses) {
            co_return std::nullopt;
        }
        // A pause cut short by a stop is not an answer: the next check follows at once.
        co_await sleeper.sleep(checkPause, stop);
    }
}

QCoro::Task<bool> awaitMenusClosed(Element application, std::vector<Element> baseline, sk::Sleeper& sleeper,
                                   std::stop_token stop)
{
    for (int pauses = 0;; ++pauses) {
        if (newMenuWindows(application, baseline).empty()) {
            co_return true;
        }
        if (pauses == menusClosedPauses) {
            co_return false;
        }
        co_await sleeper.sleep(checkPause, stop);
    }
}

// A menu that stays open is reported in the log alone. The presses end as soon as the menus are
// gone, because a further Escape would reach whatever Pro Tools has behind them.
QCoro::Task<void> closeMenus(Element application, std::vector<Element> baseline, std::string label,
                             sk::Sleeper& sleeper, sk::Workspace& workspace, std::stop_token stop)
{
    if (newMenuWindows(application, baseline).empty()) {
        co_return;
    }
    for (int presses = 0; presses < escapePresses; ++presses) {
        if (presses > 0 && newMenuWindows(application, baseline).empty()) {
            break;
        }
        // Escape goes through the HID tap: into another application it would close that one's
        // dialog or stop its work, so it goes only while Pro Tools is in front, looked at each time.
        if (!proToolsInFront(workspace)) {
            automationLogger().error(pub(label),
                                     ": Pro Tools lost focus with a menu open — not pressing Escape into another app");
            break;
        }
        AX::pressKey(sk::keyCode::escape, sk::eventFlags::none);
        co_await sleeper.sleep(afterEscape, stop);
    }
    // Looked at again however the loop ended: the last Escape may have closed the menu, and a lost
    // focus may have left it open.
    const std::vector<Element> left = newMenuWindows(application, baseline);
    if (left.empty()) {
        co_return;
    }
    std::vector<std::string> descriptions;
    descriptions.reserve(left.size());
    for (const Element& window : left) {
        descriptions.push_back(ProToolsAX::describeWithActions(window));
    }
    automationLogger().error(pub(label), ": ", pub(static_cast<long>(left.size())),
                             " menu window(s) would not close — [", pub(sk::text::joined(descriptions, " | ")), "]");
}

// Three passes, from strict to loose: equal text, then text that starts with the wanted one, then
// text that contains it in either case. Among 'Bus 10' and 'Bus 1', a search for 'Bus 1' takes the
// second, although the first starts the same way. Within a pass the earliest collected element
// wins.
std::optional<Element> findLabelledElement(const Element& root, std::string_view text, std::stop_token stop)
{
    // An entry's text is its title whenever that reads, even empty (a separator's), so the
    // collection tests that text rather than falling back to the value of an empty title.
    const auto isLabelled = [](const Element& element) {
        return !elementText(element).empty() && AX::axPosition(element).has_value() && AX::axSize(element).has_value();
    };
    std::vector<Element> labelled;
    AXElementSearch::collectDescendants(labelledSearchDepth, true, labelled, root, isLabelled, stop);
    // Read once here, so that the passes compare the same words without asking the application
    // again for each element.
    std::vector<std::string> texts;
    texts.reserve(labelled.size());
    for (const Element& element : labelled) {
        texts.push_back(elementText(element));
    }
    for (std::size_t i = 0; i < labelled.size(); ++i) {
        if (texts[i] == text) {
            return labelled[i];
        }
    }
    for (std::size_t i = 0; i < labelled.size(); ++i) {
        if (texts[i].starts_with(text)) {
            return labelled[i];
        }
    }
    const QString wanted = foldedCase(text);
    for (std::size_t i = 0; i < labelled.size(); ++i) {
        if (foldedCase(texts[i]).contains(wanted)) {
            return labelled[i];
        }
    }
    return std::nullopt;
}

} // namespace quenda::ProToolsMenuWindows
