/*
 * Looks up elements by walking the children lists stored in the tree and comparing their text.
 * `childIds` and `storedText` do the reading, `childWith` combines them, and `menuBarItem` chains
 * `childWith` from the bar down to an item. Nothing is cached or locked here, so a result
 * describes the tree only at the time of the call. Missing data gives an empty list or no value.
 */
#pragma once

#include <ProToolsSimulator/ui/SessionWindows.h>

#include <SystemKit/accessibility/Names.h>
#include <SystemKit/accessibility/TreeBackend.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ptsim {

// Reads of the simulator's own tree as it stores it (no answer delays, no unreadable switches):
// what its windows and menus look up about their own elements.
inline std::vector<sk::ax::ElementId> childIds(const sk::ax::TreeBackend& tree, sk::ax::Pid pid,
                                               sk::ax::ElementId parent)
{
    std::vector<sk::ax::ElementId> ids;
    const auto children = tree.storedAttribute(pid, parent, sk::ax::attribute::children);
    // An element with no children attribute, or one that is not an element list, yields no ids.
    for (const sk::ax::Element& child :
         children ? children->elementList().value_or(std::vector<sk::ax::Element>{}) : std::vector<sk::ax::Element>{}) {
        ids.push_back(child.id());
    }
    return ids;
}

inline std::optional<std::string> storedText(const sk::ax::TreeBackend& tree, sk::ax::Pid pid, sk::ax::ElementId id,
                                             std::string_view attribute)
{
    const auto value = tree.storedAttribute(pid, id, attribute);
    // No value means either that the attribute is absent or that it holds something other than
    // text.
    return value ? value->text() : std::nullopt;
}

// The first child whose text in `attribute` is one of `texts`.
inline std::optional<sk::ax::ElementId> childWith(const sk::ax::TreeBackend& tree, sk::ax::Pid pid,
                                                  sk::ax::ElementId parent, std::string_view attribute,
                                                  const std::vector<std::string>& texts)
{
    for (const sk::ax::ElementId child : childIds(tree, pid, parent)) {
        const auto text = storedText(tree, pid, child, attribute);
        if (text && std::find(texts.begin(), texts.end(), *text) != texts.end()) {
            return child;
        }
    }
    return std::nullopt;
}

// An item of the menu bar's menu `menuTitle`, under whichever of `titles` it shows now.
inline std::optional<sk::ax::ElementId> menuBarItem(const sk::ax::TreeBackend& tree, sk::ax::Pid pid,
                                                    std::optional<sk::ax::ElementId> menuBar,
                                                    const std::string& menuTitle,
                                                    const std::vector<std::string>& titles)
{
    namespace ax = sk::ax;
    // Three steps down: the bar entry by title, the menu beneath it by role, then the item by
    // title. If one step finds nothing, the later ones are skipped.
    const auto entry = menuBar ? childWith(tree, pid, *menuBar, ax::attribute::title, {menuTitle}) : std::nullopt;
    const auto menu =
        entry ? childWith(tree, pid, *entry, ax::attribute::role, {std::string(ax::role::menu)}) : std::nullopt;
    return menu ? childWith(tree, pid, *menu, ax::attribute::title, titles) : std::nullopt;
}

inline std::optional<WindowFrame> frameOf(const sk::ax::TreeBackend& tree, sk::ax::Pid pid, sk::ax::ElementId element)
{
    const auto position = tree.storedAttribute(pid, element, sk::ax::attribute::position);
    const auto size = tree.storedAttribute(pid, element, sk::ax::attribute::size);
    // Both attributes must be present and of the right kind; a position without a size gives no
    // frame.
    if (!position || !size || !position->point() || !size->size()) {
        return std::nullopt;
    }
    return WindowFrame{*position->point(), *size->size()};
}

} // namespace ptsim
