#pragma once

#include <SystemKit/accessibility/Element.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace ptsim {

class ProToolsInterface;
struct MenuItem;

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

// How the I/O Setup window behaves beyond how it is drawn: the ways a real one gets in the reader's
// way. A tab is named by its plain title ("Output", "Bus").
struct IOSetupBehaviour {
    // How Setup ▸ I/O opens it: at once, only at the second press of the item, or never.
    enum class Opening { atOnce, secondPress, never };
    // The ways it may be closed; a method left out does nothing (a button press then fails).
    enum class Closing {
        defaultButton,
        cancelButton,
        okButton,
        cancelTitledButton,
        closeButton,
        escape,
        commandPeriod,
        commandW
    };

    Opening opening = Opening::atOnce;
    // Every message to a row of a table takes this long on the tree's clock.
    std::chrono::nanoseconds rowLatency{0};
    // The tables fill this many rows per read of their AXRows, until all are there (0: all at once).
    int rowsPerRead = 0;
    // Tab presses are taken and the tab reads selected, but the table keeps the rows it showed first.
    bool tabSwitchIgnored = false;
    std::set<std::string> missingTabs;   // not in the window at all
    std::set<std::string> refusingTabs;  // their press fails
    std::set<std::string> neverSelected; // pressed, they never read selected
    std::set<std::string> withoutTable;  // pressed, they show no table
    std::set<Closing> closings{Closing::defaultButton,      Closing::cancelButton, Closing::okButton,
                               Closing::cancelTitledButton, Closing::closeButton,  Closing::escape,
                               Closing::commandPeriod,      Closing::commandW};
};

// How the Setup menu spells the item: "I/O…" or "I/O...".
enum class IOSetupMenuSpelling { ellipsis, threeDots };

inline constexpr std::string_view ioSetupWindowTitle = "I/O Setup";

// Opens the "I/O Setup" window in front over the open session's outputs and buses (a new
// session's without one), as they are when it opens, showing the Input tab. Its tabs Input,
// Output, Bus and Insert each press to show their own table; a row reads "<path> Active." (or
// "Inactive.") followed by two menu buttons, the path's format and its mapping. An open one is
// raised instead. None after Pro Tools quit.
std::optional<sk::ax::ElementId> openIOSetupWindow(ProToolsInterface& ui, IOSetupLayout layout = {},
                                                   IOSetupBehaviour behaviour = {});
// Setup ▸ "I/O…", opening the window drawn and behaving as given; Pro Tools' menus start with it.
MenuItem ioSetupMenuItem(IOSetupLayout layout = {}, IOSetupBehaviour behaviour = {});
// Makes Setup ▸ I/O (spelt as given, the other spelling gone) open the window drawn and behaving
// as given; replaces what an earlier call set. Presses count from here.
void setIOSetupMenu(ProToolsInterface& ui, IOSetupLayout layout = {}, IOSetupBehaviour behaviour = {},
                    IOSetupMenuSpelling spelling = IOSetupMenuSpelling::ellipsis);
// False when it is not open.
bool closeIOSetupWindow(ProToolsInterface& ui);

} // namespace ptsim
