#pragma once

#include <string>
#include <string_view>

namespace ptsim {

class ProToolsInterface;

inline constexpr std::string_view searchOutputsTitle = "Search Outputs";

// How a track's output pop-up in the Edit window answers, and the "Search Outputs" window it
// leads to. A plain click opens the routing menu for the clicked track, a Shift+Option click for
// it and every selected track. Up and Down Arrow move the menu's highlight; keypad Enter on the
// entry below the top opens "Search Outputs", whose typed text filters its entries, each titled
// "<route> (<format>)" for the session's outputs and buses; a click on an entry then Return sets
// the output of the menu's tracks and closes the window. Escape closes the menu or the window.
struct OutputMenuBehaviour {
    // An untitled AXDialog window at the click, or an AXMenu child of the application.
    enum class MenuKind { dialogWindow, applicationMenu };

    MenuKind menuKind = MenuKind::dialogWindow;
    bool menuOpens = true;          // false: a click on the pop-up opens nothing
    bool closesUnderArrows = false; // the menu closes at the first arrow key
    // false: keypad Enter closes the menu and goes on to the Edit window (where it opens a New
    // Memory Location dialog) instead of opening Search Outputs.
    bool searchOpens = true;
    // The window lists no entry for the typed route this many times it opens (-1: every time).
    int entryMissingTimes = 0;
    // This many confirmed choices are not applied: the pop-up keeps what it showed.
    int ignoredChoices = 0;
};

// Replaces what an earlier call set; counts start again.
void setOutputMenuBehaviour(ProToolsInterface& ui, OutputMenuBehaviour behaviour);

// Makes the interface's output pop-ups answer clicks and its menu and window take keys, with the
// default behaviour. The interface calls it once, before its own key handlers, so that keys meant
// for the menu or the window never reach the Edit window's shortcuts.
void installOutputMenu(ProToolsInterface& ui);

} // namespace ptsim
