#pragma once

#include <ProToolsSimulator/ui/MenuBar.h>

#include <SystemKit/accessibility/Element.h>

#include <chrono>
#include <vector>

namespace ptsim {

class ProToolsInterface;

// How Track > Scroll to Track and its dialog behave. The defaults are Pro Tools' own: the item
// "Scroll to Track…" opens at once a dialog known by its text "Scroll To Track", with a text field
// for the track's name, OK (the default button), Cancel and a close button. Confirming it (OK,
// Return or keypad Enter) brings the named track into view in the Edit window.
struct ScrollToTrackBehaviour {
    enum class Field {
        textField,   // an AXTextField
        secondChild, // the dialog's second child takes the name, but not as an AXTextField
        none,        // the text alone: nothing to type into, no button, no close button
    };

    // The item reads "Scroll to Track..." (three full stops), as some releases spell it.
    bool threeFullStops = false;
    Field field = Field::textField;
    // The dialog names its default button (AXDefaultButton).
    bool defaultButton = true;
    // An "OK" button shows; without it the dialog names no default button either, and Return
    // still confirms it.
    bool okButton = true;
    // False: the item is pressed and nothing opens.
    bool opens = true;
    // The dialog opens this long after the press, on the interface's clock; presses meanwhile
    // open nothing more.
    std::chrono::nanoseconds openingDelay{0};
    // How many dialogs one press opens, each in front of the one before.
    int copies = 1;
    // Return and keypad Enter reach the dialog and change nothing.
    bool ignoresReturn = false;
    // No key and no button does anything: the dialog stays until Pro Tools closes it.
    bool ignoresEverything = false;
};

// The Track menu's item as Pro Tools starts with it.
std::vector<MenuItem> scrollToTrackMenuItems();

// From now on the interface's item and the dialogs it opens behave as `behaviour` says.
void setScrollToTrackBehaviour(ProToolsInterface& ui, ScrollToTrackBehaviour behaviour);

// Opens the dialog now as the item would (its copies too, without the delay); the dialogs' elements,
// oldest first. For tests of the dialog itself.
std::vector<sk::ax::ElementId> openScrollToTrackDialog(ProToolsInterface& ui,
                                                       const ScrollToTrackBehaviour& behaviour = {});

} // namespace ptsim
