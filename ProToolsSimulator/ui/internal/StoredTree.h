#pragma once

#include <ProToolsSimulator/ui/SessionWindows.h>

#include <SystemKit/accessibility/Names.h>
#include <SystemKit/accessibility/TreeBackend.h>

#include <optional>
#include <vector>

namespace ptsim {

// Reads of the simulator's own tree as it stores it (no answer delays, no unreadable switches):
// what its windows and menus look up about their own elements.
inline std::vector<sk::ax::ElementId> childIds(const sk::ax::TreeBackend& tree, sk::ax::Pid pid,
                                               sk::ax::ElementId parent)
{
    std::vector<sk::ax::ElementId> ids;
    const auto children = tree.storedAttribute(pid, parent, sk::ax::attribute::children);
    for (const sk::ax::Element& child :
         children ? children->elementList().value_or(std::vector<sk::ax::Element>{}) : std::vector<sk::ax::Element>{}) {
        ids.push_back(child.id());
    }
    return ids;
}

inline std::optional<WindowFrame> frameOf(const sk::ax::TreeBackend& tree, sk::ax::Pid pid, sk::ax::ElementId element)
{
    const auto position = tree.storedAttribute(pid, element, sk::ax::attribute::position);
    const auto size = tree.storedAttribute(pid, element, sk::ax::attribute::size);
    if (!position || !size || !position->point() || !size->size()) {
        return std::nullopt;
    }
    return WindowFrame{*position->point(), *size->size()};
}

} // namespace ptsim
