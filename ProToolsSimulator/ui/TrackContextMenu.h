#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ptsim {

class ProToolsInterface;

inline constexpr std::string_view recallTrackPresetTitle = "Recall Track Preset";
// Where Pro Tools keeps track presets, below the user's home folder.
inline const std::filesystem::path trackPresetsFolder = "Documents/Pro Tools/Track Presets";
inline constexpr std::string_view trackPresetExtension = ".ptxp";
inline constexpr std::string_view moveToTitle = "Move to";
inline constexpr std::string_view moveToTopTitle = "Top";

// The context menu of a track's "Track name" pop-up in the Edit window, opened by the pop-up's
// AXShowMenu or by a right-click on it while its header is in view: an untitled AXDialog window
// at the pop-up (at the click) holding AXMenuItem entries. The menu holds the keyboard while open:
// typed characters move the highlight to the first entry beginning with what was typed in the last
// second, Up and Down Arrow move it round the ends, Right Arrow opens the submenu of the
// highlighted entry, Left Arrow and Escape close the innermost menu, Return chooses.
//
// "Recall Track Preset" lists the folders and preset files below the home folder's
// "Documents/Pro Tools/Track Presets", a folder opening a submenu of its own. Choosing a preset
// applies it to every selected track when the menu's track is selected (else to that track
// alone): its output, colour and inserts. A preset file is JSON:
//   {"output": "Bus 1-2", "color": "#RRGGBB" or an ARGB number, "plugIns": ["EQ3 7-Band", ...]}
// Plug-ins Pro Tools does not know are left out and announced by "Missing AAX Plugins (n)".
//
// "Move to" lists "Top" and then every folder track in session order, nested ones included.
// Choosing a folder moves the tracks the menu acts on (as for a preset), each with its members,
// in session order, to the end of that folder, also from a folder inside it; "Top" moves those
// inside folders to the top level, just above the top-level track that held the first of them
// (the folder they leave, when that one is at the top level). A folder cannot go into itself or
// into one of its own: such a choice moves nothing.
//
// AXShowMenu answers at once, once the menu is up: the tree answers an action after running it
// and cannot hold its answer back until the menu closes as Pro Tools does.
struct TrackContextMenuSwitches {
    // A submenu is an AXWindow child of its entry, or a new untitled AXDialog window.
    enum class SubmenuKind { childWindow, dialogWindow };
    enum class Notice { missingPlugIns, sessionNotes };

    std::filesystem::path homeFolder; // empty: no presets
    std::string recallTitle = std::string(recallTrackPresetTitle);
    SubmenuKind submenuKind = SubmenuKind::childWindow;
    bool highlightReadable = true;  // false: every menu's AXSelectedChildren fails to read
    bool showMenuOpens = true;      // false: AXShowMenu opens nothing; a right-click still does
    bool firstArrowRepeats = false; // the first Up or Down Arrow moves the highlight twice (a key repeat)
    // This notice opens over the menus once this many keys have reached them, and takes them away.
    std::optional<Notice> takingNotice;
    int takesAfterKeys = 0;
    // Notices Pro Tools puts up once a chosen preset was applied, each this long after the choice.
    struct LaterNotice {
        Notice notice = Notice::sessionNotes;
        std::chrono::nanoseconds after{0};
    };
    std::vector<LaterNotice> noticesAfterRecall;

    // "Move to" lists only the folders at the top level (nested ones cannot be reached).
    bool moveToTopLevelOnly = false;
    // Put before every folder entry's title in "Move to" ("• " gives "• Drums"); "Top" keeps its own.
    std::string moveToFolderPrefix;
    // Every Up or Down Arrow moves the highlight twice: the highlight never lands where it was sent.
    bool everyArrowRepeats = false;
    // The menus will not close: Escape and Left Arrow do nothing, and a choice is carried out
    // with the menus left open. A click elsewhere still closes them.
    bool menusStayOpen = false;
    // Once this many keys have reached the menus, `takeFocus` runs (with no lock of the menu's
    // held): a test brings another application to the front there. The menus stay open.
    int focusTakenAfterKeys = 0; // 0: never
    std::function<void()> takeFocus;
};

// Replaces what an earlier call set (the menus open stay as they are); counts start again.
void setTrackContextMenuSwitches(ProToolsInterface& ui, TrackContextMenuSwitches switches);

// Makes the interface's track name pop-ups open the menu, with the default switches. The
// interface calls it once, before its other handlers: an open menu takes every key and click,
// and no other handler sees a right-click.
void installTrackContextMenu(ProToolsInterface& ui);

// The plug-ins a recalled preset may insert; any other is missing.
const std::vector<std::string>& knownPlugIns();

} // namespace ptsim
