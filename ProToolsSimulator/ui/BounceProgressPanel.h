#pragma once

#include <SystemKit/accessibility/Element.h>

#include <chrono>
#include <optional>
#include <string>

namespace ptsim {

class ProToolsInterface;

enum class ProgressPanelShown {
    shown,
    gapOnce, // half way through the render it goes for `gap`, then comes back
    never,   // the render still takes its time
};

// How the panel's Cancel button answers AXPress.
enum class ProgressCancel {
    stops,   // the render stops
    ignored, // the press succeeds and nothing happens
    refused, // the press fails
};

// How Pro Tools shows a render under way, from ExportMix or the Bounce Mix dialog. The defaults are
// Pro Tools' own: while it renders, a window titled "Pro Tools" (subrole AXDialog) in front of the
// others, holding the static text "Bouncing…" and a "Cancel" button. Cancel's AXPress, or Escape
// while the panel is Pro Tools' focused window, stops the render: nothing of it stays on disk.
struct BounceProgressBehaviour {
    ProgressPanelShown panel = ProgressPanelShown::shown;
    std::chrono::nanoseconds gap = std::chrono::milliseconds(500);
    std::string title = "Pro Tools";
    std::string subrole = "AXDialog";    // or "AXFloatingWindow"
    std::string text = "Bouncing\u2026"; // or "Time Remaining 0:05"
    ProgressCancel cancel = ProgressCancel::stops;
    // The Mix window holds a static text "Bouncing" while the render runs.
    bool mixWindowText = false;
};

// Makes the interface show the renders of its Pro Tools, with the default behaviour. The
// interface calls it once, before its own key handlers.
void installBounceProgressPanel(ProToolsInterface& ui);
// Takes effect from the next render.
void setBounceProgressBehaviour(ProToolsInterface& ui, BounceProgressBehaviour behaviour);
// The panel's window while it shows.
std::optional<sk::ax::ElementId> bounceProgressPanel(const ProToolsInterface& ui);

} // namespace ptsim
