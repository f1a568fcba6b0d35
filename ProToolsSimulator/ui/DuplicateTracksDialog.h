#pragma once

#include <ProToolsSimulator/model/Track.h>
#include <ProToolsSimulator/ui/MenuBar.h>

#include <SystemKit/accessibility/Element.h>

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ptsim {

class ProToolsInterface;

// How Track ▸ Duplicate… and its "Duplicate Tracks" dialog behave. The defaults are Pro Tools'
// own: the item (enabled with a track selected) opens at once a dialog titled "Duplicate Tracks"
// with the count field ("1"), the eight option checkboxes (all clear) in nested groups, OK (the
// default button) and Cancel (AXCancelButton). OK shows a progress indicator and, after the
// closing delay, makes the copies of the selected tracks and closes; Return confirms at once.
struct DuplicateTracksBehaviour {
    // How the count field takes a value written to its AXValue.
    enum class CountField {
        settable, // as written
        refused,  // AXValue is not settable: only focusing it and typing fill it
        ignored,  // the write reports success and the field keeps its text
        locked,   // neither writes nor keys change it (no key reaches the dialog)
    };
    enum class Button {
        shown,
        missing,    // not there (for OK: Return still confirms)
        pressFails, // AXPress fails
        untitled,   // for Cancel: no title, found only through the dialog's AXCancelButton
    };

    // The item reads "Duplicate..." (three full stops), as some releases spell it.
    bool threeFullStops = false;
    // The item's AXPress fails.
    bool itemPressFails = false;
    // False: the item is pressed and nothing opens.
    bool opens = true;
    // The dialog opens this long after the press, on the interface's clock.
    std::chrono::nanoseconds openingDelay{0};

    CountField countField = CountField::settable;
    std::string initialCount = "1";
    // Another text field, listed before the count field among the dialog's children (five groups
    // down) but shown below it: only the screen order tells the count field apart.
    bool decoyField = false;
    // Title -> AXValue (0 clear, 1 ticked, 2 mixed) where it differs from clear.
    std::map<std::string, int> ticks;
    std::set<std::string> missingCheckBoxes;
    std::set<std::string> failingCheckBoxes; // their AXPress fails
    Button ok = Button::shown;
    Button cancel = Button::shown;
    // Return and keypad Enter reach the dialog and change nothing.
    bool ignoresReturn = false;

    // After OK, the dialog shows a progress indicator this long, then makes the copies and closes.
    std::chrono::nanoseconds closingDelay = std::chrono::milliseconds(1500);
    // After OK, the progress indicator stays and nothing is made: only Cancel closes it.
    bool neverCloses = false;
    // Pro Tools' mistakes: copies more (or fewer) than the count, copies of another type.
    int extraCopies = 0;
    std::optional<TrackType> copyType;
    // An audio track of this name is added at the end of the session as the copies are made, as
    // another program (or the user) would meanwhile.
    std::optional<std::string> trackAddedMeanwhile;
};

// The eight options, in the dialog's order.
const std::vector<std::string>& duplicateOptionTitles();

// The Track menu's item as Pro Tools starts with it.
std::vector<MenuItem> duplicateTracksMenuItems();

// From now on the interface's item and the dialogs it opens behave as `behaviour` says.
void setDuplicateTracksBehaviour(ProToolsInterface& ui, DuplicateTracksBehaviour behaviour);

// Opens the dialog now as the item would (without the delay): its element. For tests of the
// dialog itself.
std::optional<sk::ax::ElementId> openDuplicateTracksDialog(ProToolsInterface& ui,
                                                           const DuplicateTracksBehaviour& behaviour = {});

} // namespace ptsim
