#pragma once

// What the simulated Pro Tools never shows by itself, put beside its own windows for the window
// operations' tests: an Audio IO section in a group other than a track header, and a counter
// cluster nested deeper than the Edit window's own. Each is the least the operations look at.

#include <ProToolsSimulator/ui/ProToolsInterface.h>

#include <SystemKit/accessibility/Names.h>
#include <SystemKit/accessibility/TreeBackend.h>
#include <SystemKit/accessibility/Value.h>

#include <optional>
#include <string>
#include <vector>

namespace quenda::test {

// Whether a window is minimised, as its AXMinimized stands (none when it has no such attribute).
inline std::optional<bool> isMinimised(ptsim::ProToolsInterface& ui, sk::ax::ElementId window)
{
    const auto value = ui.tree()->storedAttribute(ui.pid(), window, sk::ax::attribute::minimized);
    return value ? value->boolean() : std::nullopt;
}

// An "Audio IO" group under `header` holding pop-ups at these positions, in child order.
inline std::vector<sk::ax::ElementId> addAudioIO(ptsim::ProToolsInterface& ui, sk::ax::ElementId header,
                                                 const std::vector<sk::ax::Point>& popUps)
{
    const auto section = *ui.tree()->addChild(ui.pid(), header, "AXGroup", "Audio IO");
    std::vector<sk::ax::ElementId> ids;
    for (const sk::ax::Point& position : popUps) {
        const auto popUp = *ui.tree()->addChild(ui.pid(), section, "AXPopUpButton", "Audio IO pop-up");
        ui.tree()->setAttribute(ui.pid(), popUp, sk::ax::attribute::position, sk::ax::Value(position));
        ui.tree()->setAttribute(ui.pid(), popUp, sk::ax::attribute::size, sk::ax::Value(sk::ax::Size{60, 18}));
        ids.push_back(popUp);
    }
    return ids;
}

// The Edit window's "Counter Display Cluster" with its "Main Counter" field showing `text`.
inline sk::ax::ElementId addCounterCluster(ptsim::ProToolsInterface& ui, sk::ax::ElementId editWindow,
                                           const std::string& text)
{
    const auto cluster = *ui.tree()->addChild(ui.pid(), editWindow, "AXGroup", "Counter Display Cluster");
    const auto field = *ui.tree()->addChild(ui.pid(), cluster, "AXTextField", "Main Counter");
    ui.tree()->setAttribute(ui.pid(), field, sk::ax::attribute::value, sk::ax::Value(text));
    return field;
}

} // namespace quenda::test
