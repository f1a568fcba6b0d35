#pragma once

// Pro Tools' pop-up menus as the accessibility tree shows them: untitled "AXDialog" windows of
// the application. Waiting for one to open or for them to go, finding an entry by its text, and
// closing what is left with Escape. Shared by every operation that walks a Pro Tools menu; each
// passes the word its log lines begin with. Main thread; nothing throws and nothing is cached.

#include <SystemKit/accessibility/Element.h>
#include <SystemKit/accessibility/Value.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

#include <QCoro/QCoroTask>

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace quenda::ProToolsMenuWindows {

using Element = sk::ax::Element;

// Budgets: pauses between checks, not time.
inline constexpr int newMenuWindowPauses = 61;
inline constexpr int menusClosedPauses = 25;
inline constexpr int escapePresses = 3;

// "AXTitle" when it reads as text (even empty), else "AXValue" when it does, else empty.
std::string elementText(const Element& element);

// Whether the frontmost application is one of Pro Tools' editions, looked at now.
bool proToolsInFront(sk::Workspace& workspace);

// Windows with subrole "AXDialog" and no readable, non-empty title, in "AXWindows" order.
std::vector<Element> menuWindows(const Element& application);
// The menu windows that equal none of the baseline's, in "AXWindows" order.
std::vector<Element> newMenuWindows(const Element& application, const std::vector<Element>& baseline);

// Checks at once and after each 40 ms pause, 61 pauses at most. With `acceptAny` the first new
// menu window; otherwise the first whose frame, grown by 4 points each side, holds `point`. A
// stop on `stop` cuts the pauses short, not the checks.
QCoro::Task<std::optional<Element>> awaitNewMenuWindow(Element application, std::vector<Element> baseline,
                                                       sk::ax::Point point, bool acceptAny, sk::Sleeper& sleeper,
                                                       std::stop_token stop = {});
// True once no new menu window is open; false when one still is after 25 pauses of 40 ms.
QCoro::Task<bool> awaitMenusClosed(Element application, std::vector<Element> baseline, sk::Sleeper& sleeper,
                                   std::stop_token stop = {});
// Presses Escape while new menu windows are open, at most three times with 200 ms after each,
// and only while Pro Tools is in front, looked at before each press (the key goes through the
// HID tap, to whatever is frontmost). Logs, after `label` and ": ", a lost front and the menu
// windows left open.
QCoro::Task<void> closeMenus(Element application, std::vector<Element> baseline, std::string label,
                             sk::Sleeper& sleeper, sk::Workspace& workspace, std::stop_token stop = {});

// The first element within 4 levels of `root` (the root included, labelled ones searched too)
// with a non-empty text and a readable frame whose text equals `text`; else begins with it; else
// contains it, ignoring case as the user's language does. A stop ends the search's descent.
std::optional<Element> findLabelledElement(const Element& root, std::string_view text, std::stop_token stop = {});

} // namespace quenda::ProToolsMenuWindows
