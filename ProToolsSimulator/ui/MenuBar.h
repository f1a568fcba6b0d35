#pragma once

#include <ProToolsSimulator/commands/Context.h>

#include <SystemKit/accessibility/TreeBackend.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ptsim {

class ProToolsInterface;

// One item of Pro Tools' menu bar, named by its path of titles from the menu bar down, e.g.
// {"View", "Edit Window Views", "I/O"}. The menus on the way are made as needed, in the order
// their first item was added, so a later issue gives Pro Tools a command by adding one item.
struct MenuItem {
    std::vector<std::string> path;
    // Read under ProTools' lock after every change of state; empty: always enabled.
    std::function<bool(const ProToolsState&)> enabled;
    // What AXPress on the enabled item does, with no lock held; empty: nothing (an inert item).
    std::function<void(ProToolsInterface&)> press;
    // A view switch: shows "✓" while on, and each press turns it over before `press` runs.
    bool toggles = false;
    bool initiallyOn = false;

    static MenuItem inert(std::vector<std::string> path);
    static MenuItem command(std::vector<std::string> path, std::function<void(ProToolsInterface&)> press,
                            std::function<bool(const ProToolsState&)> enabled = {});
    static MenuItem viewSwitch(std::vector<std::string> path, bool initiallyOn);
};

// The AXMenuBar of one application in a tree: AXMenuBarItem, AXMenu, AXMenuItem (AXTitle,
// AXEnabled, AXMenuItemMarkChar while marked). Not locked: its owner serialises the calls.
class MenuBar {
public:
    // Called with an item's index when it is pressed (from the tree's action, no lock held).
    using PressHandler = std::function<void(std::size_t item)>;

    MenuBar(sk::ax::TreeBackend& tree, sk::ax::Pid pid, PressHandler onPress);

    // Adds the item's elements. An item already at that path takes the new behaviour (a later
    // issue giving an inert item its effect). False for an empty title or a submenu's path.
    bool add(MenuItem item);
    // Re-reads every item's enabled state (under ProTools' lock).
    std::vector<bool> enabledStates(const ProToolsState& state) const;
    // Puts the states read into the tree, where they changed.
    void showEnabled(const std::vector<bool>& enabled);

    std::optional<sk::ax::ElementId> element() const { return bar_; }
    const MenuItem& item(std::size_t index) const { return items_.at(index).item; }
    bool isEnabled(std::size_t index) const { return items_.at(index).enabled; }
    bool isOn(std::size_t index) const { return items_.at(index).on; }
    void setOn(std::size_t index, bool on);

private:
    struct Entry {
        MenuItem item;
        sk::ax::ElementId element = 0;
        bool enabled = true;
        bool on = false;
    };

    // The AXMenu under `parent` (a bar item or a submenu's item), made when missing.
    sk::ax::ElementId menuOf(sk::ax::ElementId parent);
    bool replace(sk::ax::ElementId element, MenuItem item);
    std::optional<sk::ax::ElementId> childTitled(sk::ax::ElementId parent, const std::string& title) const;

    sk::ax::TreeBackend& tree_;
    sk::ax::Pid pid_;
    PressHandler onPress_;
    std::optional<sk::ax::ElementId> bar_;
    std::vector<Entry> items_;
    // Every element made, with its parent and title, to find a path's menus again.
    struct Made {
        sk::ax::ElementId parent;
        std::string title;
        sk::ax::ElementId element;
    };
    std::vector<Made> made_;
};

} // namespace ptsim
