#pragma once

#include <SystemKit/accessibility/Element.h>

#include <optional>
#include <string_view>

namespace ptsim {

class ProToolsInterface;

// How the I/O Setup window is drawn. Pro Tools releases differ in the role of the tab buttons,
// whether they sit in a tab group, how they are titled, where a tab says it is selected and
// whether the tables carry a title and list their rows.
struct IOSetupLayout {
    enum class TabRole { radioButton, tab, button };
    // "Output"; "Output 1 of 1" (a paged tab); no title at all.
    enum class TabTitles { plain, paged, untitled };
    // AXValue 1 or 0; AXSelected true or false; neither.
    enum class SelectedState { value, selected, none };

    TabRole tabRole = TabRole::radioButton;
    bool tabsInTabGroup = false;
    TabTitles tabTitles = TabTitles::plain;
    SelectedState selectedState = SelectedState::value;
    bool titledTables = true;   // "Output Setup", "Bus Setup"; else untitled
    bool tablesListRows = true; // AXRows; else the rows are only the table's children
};

inline constexpr std::string_view ioSetupWindowTitle = "I/O Setup";

// Opens the "I/O Setup" window in front over the open session's outputs and buses (a new
// session's without one), as they are when it opens, showing the Input tab. Its tabs Input,
// Output, Bus and Insert each press to show their own table; a row reads "<path> Active." (or
// "Inactive.") followed by two menu buttons, the path's format and its mapping. An open one is
// raised instead. None after Pro Tools quit.
std::optional<sk::ax::ElementId> openIOSetupWindow(ProToolsInterface& ui, IOSetupLayout layout = {});
// False when it is not open.
bool closeIOSetupWindow(ProToolsInterface& ui);

} // namespace ptsim
