#pragma once

#include <ProToolsSimulator/ui/IOSetupWindow.h>

#include <SystemKit/accessibility/Element.h>

#include <set>

namespace ptsim {

// Gives the I/O Setup window its ways out: the buttons its AXDefaultButton and AXCancelButton name,
// buttons titled "OK" and "Cancel", the AXCloseButton, and Escape, Command-period and Command-W
// while it is the focused window. Only the closings given close it; any other button's press
// fails and any other of those keys does nothing.
void addIOSetupClosings(ProToolsInterface& ui, sk::ax::ElementId window,
                        const std::set<IOSetupBehaviour::Closing>& closings);

} // namespace ptsim
