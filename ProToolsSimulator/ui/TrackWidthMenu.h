#pragma once

#include <ProToolsSimulator/ui/MenuBar.h>

#include <set>
#include <string>
#include <vector>

namespace ptsim {

class ProToolsInterface;

// The buttons of Pro Tools' confirmations: "OK" (with "Cancel"), "Yes" (with "No"), or both "OK"
// and "Yes" (with "Cancel"), either of which confirms.
enum class ConfirmationButtons { ok, yes, okAndYes };

// How Track ▸ Change Track Width ▸ "Mono" / "Stereo" behave. The defaults are Pro Tools' own when
// it asks nothing: the selected audio, auxiliary and instrument tracks take the width at once.
struct TrackWidthBehaviour {
    // Confirmations mentioning the "channel width", asked one after another before the change;
    // answering one brings the next, cancelling one leaves every width as it was.
    int confirmations = 0;
    ConfirmationButtons buttons = ConfirmationButtons::ok;
    // Every answer brings another confirmation: the change never comes.
    bool keepsAsking = false;
    // Tracks that keep their width whatever is chosen.
    std::set<std::string> unchanged;
};

// Confirmations mentioning "automation" that Pro Tools shows after a Paste (over PTSL or not),
// one after another, each answered bringing the next.
struct PasteConfirmations {
    int perPaste = 1;
    ConfirmationButtons buttons = ConfirmationButtons::ok;
    // Only after these pastes (1 = the first from now on); empty: after every paste.
    std::set<int> pastes;
};

// The Track menu's "Change Track Width" submenu as Pro Tools starts with it.
std::vector<MenuItem> trackWidthMenuItems();

// From now on the interface's submenu behaves as `behaviour` says.
void setTrackWidthBehaviour(ProToolsInterface& ui, TrackWidthBehaviour behaviour);

// From now on Pro Tools asks after pastes as `confirmations` says (once set, for the life of the
// interface; perPaste 0 stops the asking).
void setPasteConfirmations(ProToolsInterface& ui, PasteConfirmations confirmations);

} // namespace ptsim
