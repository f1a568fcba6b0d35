#pragma once

// What the tests of the track name pop-up's menu read of it: the pop-up, Pro Tools' open menus
// as the automation tells them (untitled AXDialog windows), their entries, the highlight and the
// submenu hanging from an entry.

#include <ProToolsSimulator/tests/ui/InterfaceFixture.h>

#include <optional>
#include <string>
#include <vector>

namespace ptsim::test {

class TrackMenuTest : public InterfaceTest {
protected:
    ax::Element popUp(const std::string& track) const
    {
        const auto group = ui->headerGroup(SessionWindows::Kind::edit, track);
        const auto found = group ? childTitled(element(*group), "Track name") : std::nullopt;
        EXPECT_TRUE(found) << track;
        return found.value_or(app());
    }

    std::vector<ax::Element> menuWindows() const
    {
        std::vector<ax::Element> found;
        for (const ax::Element& window :
             ax::elementListAttribute(app(), ax::attribute::windows).value_or(std::vector<ax::Element>{})) {
            if (ax::textAttribute(window, ax::attribute::subrole) == "AXDialog"
                && ax::textAttribute(window, ax::attribute::title).value_or("").empty()) {
                found.push_back(window);
            }
        }
        return found;
    }

    std::vector<std::string> titles(const ax::Element& menu) const { return childTitles(menu, "AXMenuItem"); }

    // The one highlighted entry's title; none when the highlight cannot be read or is not one entry.
    std::optional<std::string> highlighted(const ax::Element& menu) const
    {
        const auto selected = ax::elementListAttribute(menu, "AXSelectedChildren");
        return selected && selected->size() == 1 ? ax::textAttribute(selected->front(), ax::attribute::title)
                                                 : std::nullopt;
    }

    // The submenu hanging from an entry of `menu` as its AXWindow child.
    std::optional<ax::Element> childSubmenu(const ax::Element& menu, const std::string& entry) const
    {
        const auto item = childTitled(menu, entry);
        if (!item) {
            return std::nullopt;
        }
        for (const ax::Element& child : children(*item)) {
            if (ax::textAttribute(child, ax::attribute::role) == std::string(ax::role::window)) {
                return child;
            }
        }
        return std::nullopt;
    }
};

} // namespace ptsim::test
