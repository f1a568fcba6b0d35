#pragma once

// Small windows and controls put beside the simulated Pro Tools' own, for the window operations'
// tests: a progress window, a window that covers others, an Audio IO section in a track header
// and the Edit window's counter cluster. Each is the least the operations look at.

#include <ProToolsSimulator/ui/ProToolsInterface.h>

#include <SystemKit/accessibility/Names.h>
#include <SystemKit/accessibility/TreeBackend.h>
#include <SystemKit/accessibility/Value.h>

#include <optional>
#include <string>
#include <vector>

namespace quenda::test {

// A window in front of Pro Tools' others showing an AXProgressIndicator `depth` levels below its
// top (0: the window itself is one).
inline sk::ax::ElementId addProgressWindow(ptsim::ProToolsInterface& ui, const std::string& title, int depth = 1)
{
    const auto window = *ui.addWindow(title, "AXDialog", {{400, 300}, {300, 100}});
    if (depth == 0) {
        ui.tree()->setAttribute(ui.pid(), window, sk::ax::attribute::role, sk::ax::Value("AXProgressIndicator"));
        return window;
    }
    sk::ax::ElementId parent = window;
    for (int level = 1; level < depth; ++level) {
        parent = *ui.tree()->addChild(ui.pid(), parent, "AXGroup");
    }
    ui.tree()->addChild(ui.pid(), parent, "AXProgressIndicator");
    return window;
}

// A progress indicator inside an existing window (the Edit or Mix window).
inline void addProgressIndicator(ptsim::ProToolsInterface& ui, sk::ax::ElementId window)
{
    ui.tree()->addChild(ui.pid(), window, "AXProgressIndicator");
}

// A window at `frame` whose AXMinimized the automation may write (or not).
inline sk::ax::ElementId addCoveringWindow(ptsim::ProToolsInterface& ui, const std::string& title,
                                           ptsim::WindowFrame frame, bool minimisable = true,
                                           const std::string& subrole = "AXStandardWindow")
{
    const auto window = *ui.addWindow(title, subrole, frame);
    ui.tree()->setAttribute(ui.pid(), window, sk::ax::attribute::minimized, sk::ax::Value(false));
    ui.tree()->setSettable(ui.pid(), window, sk::ax::attribute::minimized, minimisable);
    return window;
}

inline std::optional<bool> isMinimised(ptsim::ProToolsInterface& ui, sk::ax::ElementId window)
{
    const auto value = ui.tree()->storedAttribute(ui.pid(), window, sk::ax::attribute::minimized);
    return value ? value->boolean() : std::nullopt;
}

// An "Audio IO" group in a track's header holding pop-ups at these positions, in child order.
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
