/*
 * Builds a menu bar in the accessibility tree from items given as title paths, and keeps each
 * item's enabled and checked state in step with its element. Adding an item walks its path, reuses
 * the menus already made and creates the rest. A press reports the item's index to the handler
 * given at construction. Indexes stay valid because items are appended or replaced in place, never
 * removed.
 */
#include <ProToolsSimulator/ui/MenuBar.h>

#include <SystemKit/accessibility/Names.h>

namespace ptsim {

namespace ax = sk::ax;

namespace {

constexpr const char* checkMark = "\u2713";
constexpr std::string_view enabledAttribute = "AXEnabled";

} // namespace

MenuItem MenuItem::inert(std::vector<std::string> path)
{
    return MenuItem{std::move(path), {}, {}, false, false};
}

MenuItem MenuItem::command(std::vector<std::string> path, std::function<void(ProToolsInterface&)> press,
                           std::function<bool(const ProToolsState&)> enabled)
{
    return MenuItem{std::move(path), std::move(enabled), std::move(press), false, false};
}

MenuItem MenuItem::viewSwitch(std::vector<std::string> path, bool initiallyOn)
{
    return MenuItem{std::move(path), {}, {}, true, initiallyOn};
}

MenuBar::MenuBar(ax::TreeBackend& tree, ax::Pid pid, PressHandler onPress)
    : tree_(tree)
    , pid_(pid)
    , onPress_(std::move(onPress))
{
    // Without a bar element, add refuses each item.
    bar_ = tree_.addChild(pid_, ax::Element::applicationId, std::string(ax::role::menuBar));
}

// Searches the bar's own records, not the tree, so a title changed in the tree later doesn't
// affect the lookup.
std::optional<ax::ElementId> MenuBar::childTitled(ax::ElementId parent, const std::string& title) const
{
    for (const Made& made : made_) {
        if (made.parent == parent && made.title == title) {
            return made.element;
        }
    }
    return std::nullopt;
}

ax::ElementId MenuBar::menuOf(ax::ElementId parent)
{
    // Menus are remembered under an empty title, which no item has.
    if (const auto menu = childTitled(parent, {})) {
        return *menu;
    }
    const auto menu = tree_.addChild(pid_, parent, std::string(ax::role::menu)).value_or(0);
    made_.push_back({parent, {}, menu});
    return menu;
}

// For {"View", "Edit Window Views", "I/O"}, level 0 finds or makes View on the bar, level 1 does
// the same for the submenu's item in View's menu, and level 2 adds I/O in the submenu's own menu.
// Only the last element becomes an entry in items_.
bool MenuBar::add(MenuItem item)
{
    if (!bar_ || item.path.empty() || item.path.front().empty()) {
        return false;
    }
    ax::ElementId current = *bar_;
    for (std::size_t level = 0; level < item.path.size(); ++level) {
        const std::string& title = item.path[level];
        const ax::ElementId parent = level == 0 ? *bar_ : menuOf(current);
        if (title.empty()) {
            return false;
        }
        if (const auto existing = childTitled(parent, title)) {
            if (level + 1 == item.path.size()) {
                return replace(*existing, std::move(item));
            }
            current = *existing;
            continue;
        }
        const bool last = level + 1 == item.path.size();
        const std::string role = level == 0 ? "AXMenuBarItem" : "AXMenuItem";
        const auto element = tree_.addChild(pid_, parent, role, title);
        if (!element) {
            return false;
        }
        made_.push_back({parent, title, *element});
        tree_.setAttribute(pid_, *element, enabledAttribute, true);
        if (!last) {
            // Opening a menu is not modelled: its items are always there to read.
            tree_.addAction(pid_, *element, ax::action::press);
        }
        current = *element;
    }
    // Taken before the entry is appended, so it is the position the entry will have and the number
    // the press action reports.
    const std::size_t index = items_.size();
    tree_.addAction(pid_, current, ax::action::press, [handler = onPress_, index] { handler(index); });
    // Starts as enabled, matching the AXEnabled written above; showEnabled relies on the two
    // agreeing, since it writes only differences.
    Entry entry{std::move(item), current, true, false};
    entry.on = entry.item.toggles && entry.item.initiallyOn;
    items_.push_back(std::move(entry));
    setOn(index, items_.back().on);
    return true;
}

// Keeps the element, its index and its press action, so the handler reaches the new behaviour
// through the same index. The checked state starts over from the new item, while the enabled state
// stays until the next showEnabled.
bool MenuBar::replace(ax::ElementId element, MenuItem item)
{
    for (std::size_t index = 0; index < items_.size(); ++index) {
        if (items_[index].element == element) {
            items_[index].item = std::move(item);
            setOn(index, items_[index].item.toggles && items_[index].item.initiallyOn);
            return true;
        }
    }
    return false; // a submenu's title, not an item
}

// One value per item in items_ order, as showEnabled expects. This half only reads the state and
// leaves the tree alone, so the two can run under different locks.
std::vector<bool> MenuBar::enabledStates(const ProToolsState& state) const
{
    std::vector<bool> enabled;
    enabled.reserve(items_.size());
    for (const Entry& entry : items_) {
        enabled.push_back(!entry.item.enabled || entry.item.enabled(state));
    }
    return enabled;
}

void MenuBar::showEnabled(const std::vector<bool>& enabled)
{
    // The list may be older than the items: one added since it was read has no value in it and
    // keeps its present state.
    for (std::size_t i = 0; i < items_.size() && i < enabled.size(); ++i) {
        if (items_[i].enabled != enabled[i]) {
            items_[i].enabled = enabled[i];
            tree_.setAttribute(pid_, items_[i].element, enabledAttribute, static_cast<bool>(enabled[i]));
        }
    }
}

void MenuBar::setOn(std::size_t index, bool on)
{
    // Throws std::out_of_range for an index that no item has.
    Entry& entry = items_.at(index);
    entry.on = on;
    tree_.setAttribute(pid_, entry.element, ax::attribute::menuItemMarkChar, on ? ax::Value(checkMark) : ax::Value());
}

} // namespace ptsim
