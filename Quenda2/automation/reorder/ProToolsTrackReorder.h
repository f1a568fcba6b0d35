#pragma once

// Moving tracks through Pro Tools' own track menu, PTSL having no command for it: a group into a
// folder (placement), and the session's tracks into the editor's order (the reorder): the tracks
// that must change folder for it moved straight there, then each move within a level made through
// a temporary folder "vMove" beside its anchor. Moves are judged only by the track list PTSL
// reports afterwards. Also the menu steps of the move gesture, which the track preset recall
// walks too: reading a menu's entries, matching the wanted one, reading and moving the highlight
// with the arrow keys, and the waits for menus and submenus. Main thread; nothing here throws:
// what cannot be done comes back as warnings or log lines.

#include <Quenda2/automation/reorder/TrackReorderPlan.h>
#include <Quenda2/automation/windows/DAWWindowOps.h>
#include <Quenda2/automation/windows/ProToolsMenuWindows.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/accessibility/Element.h>
#include <SystemKit/accessibility/Value.h>
#include <SystemKit/time/Clock.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

#include <QCoro/QCoroTask>

#include <cstddef>
#include <cstdint>
#include <map>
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
                         sk::Workspace& workspace = sk::Workspace::shared(),
                         const sk::Clock& clock = sk::systemClock());

    // The temporary folder a move goes through.
    inline static constexpr std::string_view anchorFolderName = "vMove";
    // The "Move to" entry of the top level.
    inline static constexpr std::string_view topLevelEntry = "Top";

    // Track name to parent folder name (empty: the top level).
    using FolderMap = std::map<std::string, std::string>;

    // --- Placement and the reorder ---
    // Moves the group into the folder and checks that every track arrived; the warnings for the
    // user, empty when the whole group landed.
    QCoro::Task<std::vector<std::string>> placeInFolders(std::vector<std::string> group, std::string folder);
    // Brings the session's tracks into the desired order (top to bottom) as Pro Tools lists them,
    // a folder's tracks within it: first the tracks change folder that the order needs, as few as
    // may be (none into or out of a routing folder), then every level is ordered, a folder the order
    // does not name moving with its tracks. The messages for the user, empty only when Pro Tools
    // lists the tracks as asked; otherwise they name the tracks standing elsewhere.
    QCoro::Task<std::vector<std::string>> reorderToEditorOrder(std::vector<std::string> desired);
    // Moves each track of the regrouping into the folder it names (empty: the top level) through
    // "Move to", one gesture per folder, and checks that the tracks arrived; the moves issued.
    QCoro::Task<std::int64_t> regroup(std::vector<TrackReorderPlan::Regroup> changes);
    // The levels whose order differs from the desired one; empty when Pro Tools already matches.
    static std::vector<TrackReorderPlan::Container> containersOutOfOrder(const std::vector<ptk::Track>& tracks,
                                                                         const std::vector<std::string>& desired);

    // --- Track-list polls: up to 25 reads, 40 ms apart; the map of the watched names at the
    // last read, none when a read failed ---
    QCoro::Task<std::optional<FolderMap>> waitUntilInside(std::vector<std::string> watched,
                                                          std::vector<std::string> group, std::string folder);
    QCoro::Task<std::optional<FolderMap>> waitUntilInAnchorFolder(std::vector<std::string> watched, std::string probe);
    QCoro::Task<std::optional<FolderMap>> waitUntilOutOfAnchorFolder(std::vector<std::string> watched,
                                                                     std::string probe);

    // --- Moves through the anchor folder ---
    // None: go ahead; else the refusal: `label` followed by " not applied — a Pro Tools dialog was open".
    QCoro::Task<std::optional<std::string>> dialogGuard(std::string label);
    // Plans one level's moves and carries them out; the number issued. For the top level the
    // session names are replaced by the order predicted after the moves.
    QCoro::Task<std::int64_t> moveContainer(std::string folder, std::vector<std::string> current,
                                            std::vector<std::string> desired, std::vector<std::string>& sessionNames);
    // The predicted order after the moves, each left through the `containerLabel` entry.
    QCoro::Task<std::vector<std::string>> performMoves(std::vector<TrackReorderPlan::Move> moves,
                                                       std::vector<std::string> predicted, std::string containerLabel);
    QCoro::Task<void> moveThroughAnchorFolder(std::vector<std::string> group, std::string anchor, bool moveAbove,
                                              bool leadIsFirst, std::string containerLabel);
    QCoro::Task<std::optional<std::string>> parentAfterMoveIn(std::string lead);
    QCoro::Task<std::optional<std::string>> parentAfterMoveOut(std::string lead);
    QCoro::Task<void> removeAnchorFolder();

    // --- The move gesture: select, scroll into view, track menu ▸ "Move to" ▸ destination ---
    QCoro::Task<void> moveViaTrackMenu(std::vector<std::string> group, std::string lead, bool leadIsFirst,
                                       std::string destination);
    // The track's name control once it holds still on screen; none after 10 attempts.
    QCoro::Task<std::optional<Element>> awaitTrackMenuControl(std::string trackName);
    QCoro::Task<void> chooseMoveToEntry(Element application, std::string destination, std::vector<Element> baseline,
                                        sk::ax::Point clickPoint, std::string lead);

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
    // An empty anchor folder left by an earlier run deleted and `tracks` read again; the messages
    // that end the reorder when the leftover is not an empty folder.
    QCoro::Task<std::optional<std::vector<std::string>>> clearLeftoverAnchorFolder(std::vector<ptk::Track>& tracks);

    ptk::PTSLClient& ptsl_;
    DAWWindowOps& windowOps_;
    sk::Sleeper& sleeper_;
    sk::Workspace& workspace_;
    const sk::Clock& clock_;
};

} // namespace quenda
