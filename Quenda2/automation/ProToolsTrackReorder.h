#pragma once

// Moving tracks through Pro Tools' own track menu, PTSL having no command for it. This part: the
// menu steps of the move gesture, which the track preset recall walks too: reading a menu's
// entries, matching the wanted one, reading and moving the highlight with the arrow keys, and
// the waits for menus and submenus. Main thread; nothing here throws.

#include <Quenda2/automation/DAWWindowOps.h>
#include <Quenda2/automation/ProToolsMenuWindows.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/accessibility/Element.h>
#include <SystemKit/accessibility/Value.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

#include <QCoro/QCoroTask>

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenda {

class ProToolsTrackReorder {
public:
    using Element = sk::ax::Element;

    ProToolsTrackReorder(ptk::PTSLClient& ptsl, DAWWindowOps& windowOps, sk::Sleeper& sleeper = sk::systemSleeper(),
                         sk::Workspace& workspace = sk::Workspace::shared());

    inline static constexpr int submenuWindowPauses = 49;
    inline static constexpr int highlightRounds = 3;

    // --- Menus (shared with the other walks of Pro Tools' menus) ---
    static std::vector<Element> menuWindows(const Element& application);
    QCoro::Task<std::optional<Element>> awaitNewMenuWindow(Element application, std::vector<Element> baseline,
                                                           sk::ax::Point point, bool acceptAny,
                                                           std::stop_token stop = {}) const;
    QCoro::Task<bool> awaitMenusClosed(Element application, std::vector<Element> baseline,
                                       std::stop_token stop = {}) const;
    // Logs as "reorder".
    QCoro::Task<void> closeMenuWindows(Element application, std::vector<Element> baseline,
                                       std::stop_token stop = {}) const;
    static std::optional<Element> findLabelledElement(const Element& root, std::string_view text,
                                                      std::stop_token stop = {});

    // --- Entries and highlight ---
    // The submenu Pro Tools shows as an "AXWindow" child of the entry that opened it: checked at
    // once and after each 40 ms pause, 49 pauses at most; a stop cuts the pauses, not the checks.
    static QCoro::Task<std::optional<Element>> awaitSubmenuWindow(Element entry, sk::Sleeper& sleeper,
                                                                  std::stop_token stop = {});
    // The menu's "AXMenuItem" children that are not disabled and have a text, in order.
    static std::vector<Element> menuItems(const Element& menu);
    // Trimmed of spaces and tabs: the first equal title, else the first equal ignoring case, else
    // the one title that ends with the wanted text (ignoring case, no locale) after a character
    // that is neither a letter nor a digit. None otherwise, also for two such endings.
    static std::optional<std::size_t> matchingMenuItem(std::string_view wanted, const std::vector<std::string>& titles);
    // The wanted entry's index and the menu's titles as read.
    static std::optional<std::pair<std::size_t, std::vector<std::string>>> menuEntry(const Element& menu,
                                                                                     std::string_view wanted);
    // The highlighted entry (the first of "AXSelectedChildren") among the titles: equal, else equal
    // ignoring case; none when it cannot be read or matches none.
    static std::optional<std::size_t> selectedMenuItems(const Element& menu, const std::vector<std::string>& titles);
    // Puts the highlight on entry `wanted` with Up and Down arrows (80 ms after each), the first
    // round the short way round the menu, then up to two correcting rounds. True when it is there
    // or can no longer be read (commit on the count); false when three rounds did not get it
    // there, or when Pro Tools was not in front before a key (the keys go through the HID tap,
    // so nothing is sent then). `label` begins the log lines.
    static QCoro::Task<bool> moveHighlight(std::size_t wanted, std::vector<std::string> titles, Element menu,
                                           std::string wantedTitle, std::string label, sk::Sleeper& sleeper,
                                           sk::Workspace& workspace, std::stop_token stop = {});
    QCoro::Task<bool> moveHighlight(std::size_t wanted, std::vector<std::string> titles, Element menu,
                                    std::string wantedTitle, std::string label, std::stop_token stop = {}) const;

private:
    // For the moves themselves, which use these steps.
    [[maybe_unused]] ptk::PTSLClient& ptsl_;
    [[maybe_unused]] DAWWindowOps& windowOps_;
    sk::Sleeper& sleeper_;
    sk::Workspace& workspace_;
};

} // namespace quenda
