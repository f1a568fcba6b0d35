#pragma once

#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/ui/MenuBar.h>

#include <SystemKit/accessibility/Element.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ptsim {

class ProTools;
class ProToolsInterface;

// How a text field of these dialogs takes an entry committed with Return while it has the focus.
// A commit it refuses (text that is not a value of the field) puts the old value back as well.
enum class FieldCommit {
    keeps,         // takes the entry
    revertsOnce,   // the first commit puts the old value back; later ones take the entry
    revertsAlways, // every commit puts the old value back
};

// How one control shows itself in its dialog.
enum class ControlShown {
    shown,
    missing,         // not in the dialog at all
    withoutGeometry, // there, but with neither AXPosition nor AXSize (a click where it is drawn still reaches it)
};

// The dialog's confirm button.
enum class ConfirmButton {
    apply, // "Apply"
    ok,    // "OK" instead
    none,  // no confirm button at all
};

// How Event ▸ Time Operations ▸ Change Meter... and its dialog behave. The defaults are Pro Tools'
// own: the item (enabled with a session open) opens at once a modal window (subrole AXDialog)
// titled "Time Operations" holding, by AXIdentifier, the text fields "stbr" (start bar, "1"),
// "nmnu" (numerator) and "nmde" (denominator), showing the session's meter, the pop-up "actp"
// (extent, "Next Bar Line"), and "Apply". A click on a field focuses it, Command-A selects all,
// typing replaces the selection, Return commits the focused field (a field refusing what was typed
// shows its old value again). AXPress on Apply (a click on it is not modelled) sets the session's
// meter from bar 1 to the numerator and denominator the fields read, and leaves the dialog open;
// nothing changes unless both are positive whole numbers and the start bar reads 1 (a field the
// dialog lacks counts as holding the session's value). Escape closes the dialog.
struct ChangeMeterBehaviour {
    // False: the item is not in the Event menu (its path reaches nothing).
    bool menuItem = true;
    // False: the item is pressed and nothing opens.
    bool opens = true;
    // The dialog opens this long after the press, on the interface's clock; presses meanwhile
    // open nothing more.
    std::chrono::nanoseconds openingDelay{0};
    std::string title = "Time Operations";
    // By AXIdentifier ("stbr", "nmnu", "nmde", "actp"), where a control differs from shown.
    std::map<std::string, ControlShown> controls;
    // By AXIdentifier ("stbr", "nmnu", "nmde"), where a field differs from keeps.
    std::map<std::string, FieldCommit> commits;
    ConfirmButton confirm = ConfirmButton::apply;
    std::string extent = "Next Bar Line";
};

// How Event ▸ Tempo Operations ▸ Constant... and its dialog behave. The defaults are Pro Tools'
// own: the item (enabled with a session open) opens at once a modal window (subrole AXDialog)
// titled "Tempo Operations" holding three text fields, top to bottom: the start ("1|1|000"), the
// tempo as a whole number ("120", no point) and the tempo field itself ("120.0000", four places),
// and "Apply". Fields take clicks and keys as in the Change Meter dialog; a committed tempo shows
// with four places. AXPress on Apply gives the session the constant tempo the tempo field reads
// (a finite number above 0, else nothing changes) and leaves the dialog open; Escape closes it.
struct TempoOperationsBehaviour {
    bool menuItem = true;
    bool opens = true;
    std::chrono::nanoseconds openingDelay{0};
    std::string title = "Tempo Operations";
    // The tempo field ("120.0000"); the other two are always shown.
    ControlShown tempoField = ControlShown::shown;
    FieldCommit tempoCommit = FieldCommit::keeps;
    ConfirmButton confirm = ConfirmButton::apply;
};

// The Event menu's two items as Pro Tools starts with them.
std::vector<MenuItem> timeOperationsMenuItems();

// From now on the interface's item and the dialogs it opens behave as `behaviour` says.
void setChangeMeterBehaviour(ProToolsInterface& ui, ChangeMeterBehaviour behaviour);
void setTempoOperationsBehaviour(ProToolsInterface& ui, TempoOperationsBehaviour behaviour);

// Opens the dialog now as the item would (without the delay): its element, none without a
// session or after quit(). For tests of the dialog itself.
std::optional<sk::ax::ElementId> openChangeMeterDialog(ProToolsInterface& ui,
                                                       const ChangeMeterBehaviour& behaviour = {});
std::optional<sk::ax::ElementId> openTempoOperationsDialog(ProToolsInterface& ui,
                                                           const TempoOperationsBehaviour& behaviour = {});

// The open session's meter from bar 1 and its constant tempo (4/4 and 120 in a new session), as
// the one state model holds them; none without a session.
std::optional<TimeSignature> sessionMeter(const ProTools& proTools);
std::optional<double> sessionTempo(const ProTools& proTools);
// Sets them as a user's edit would (a test starting from another meter or tempo); false without a
// session.
bool setSessionMeter(ProTools& proTools, TimeSignature meter);
bool setSessionTempo(ProTools& proTools, double tempo);

} // namespace ptsim
