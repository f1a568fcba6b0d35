/*
 * Builds the I/O Setup window as elements of an accessibility tree and makes its tabs work.
 * Opening it copies the session's paths into a shared WindowState, adds the tabs and a scroll
 * area, then shows the Input table. A tab press locks that state, updates the selected marks and
 * normally swaps the single table in the scroll area for the pressed tab's own. When rows are to
 * arrive gradually, the table starts empty and a read hook moves them in from a pending list.
 * Whether a window is already open is decided by looking for its title in the application's window
 * list.
 */
#include <ProToolsSimulator/ui/IOSetupWindow.h>

#include <ProToolsSimulator/model/IOSetup.h>
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>
#include <ProToolsSimulator/ui/internal/IOSetupClosing.h>

#include <SystemKit/accessibility/Names.h>
#include <SystemKit/accessibility/TreeBackend.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace ptsim {

namespace ax = sk::ax;

namespace {

const WindowFrame ioSetupFrame{{320, 140}, {960, 560}};

struct TabLabels {
    const char* title;
    const char* tableTitle;
};
// Pro Tools' order: the Output tab is the window's second child and the Bus tab its third.
constexpr std::array<TabLabels, 4> tabLabels{
    {{"Input", "Input Setup"}, {"Output", "Output Setup"}, {"Bus", "Bus Setup"}, {"Insert", "Insert Setup"}}};
// Positions in tabLabels, by which showTable picks the paths to list; they must move with the
// array's order.
constexpr std::size_t outputTabIndex = 1;
constexpr std::size_t busTabIndex = 2;

const char* roleName(IOSetupLayout::TabRole role)
{
    switch (role) {
    case IOSetupLayout::TabRole::radioButton:
        return "AXRadioButton";
    case IOSetupLayout::TabRole::tab:
        return "AXTab";
    case IOSetupLayout::TabRole::button:
        return "AXButton";
    }
    // The switch covers each enumerator, so this is reached only by a value cast from outside the
    // enum.
    return "AXRadioButton";
}

// The title drawn on the tab, which may differ from the plain one: Output becomes "Output",
// "Output 1 of 1" or an empty string. The behaviour sets are matched against the plain title
// whatever is drawn.
std::string tabTitle(const TabLabels& tab, IOSetupLayout::TabTitles titles)
{
    switch (titles) {
    case IOSetupLayout::TabTitles::plain:
        return tab.title;
    case IOSetupLayout::TabTitles::paged:
        return std::string(tab.title) + " 1 of 1";
    case IOSetupLayout::TabTitles::untitled:
        return {};
    }
    return tab.title;
}

// The window's state, held by its tabs' press actions and its tables' read hooks (so it lives as
// long as they do); it holds the tree only weakly, so that nothing keeps the tree alive through
// its own callbacks.
struct WindowState : std::enable_shared_from_this<WindowState> {
    // Guards the fields below. The press actions, the read hook and the opening code take it
    // before they call in; show, press and their helpers don't lock it themselves, and must not,
    // as a std::mutex can't be locked twice by one thread.
    std::mutex mutex;
    std::weak_ptr<ax::TreeBackend> tree;
    ax::Pid pid = 0;
    IOSetupLayout layout;
    IOSetupBehaviour behaviour;
    IOSetup io;
    ax::ElementId scrollArea = 0;
    std::vector<std::optional<ax::ElementId>> tabs; // by tabLabels' index; none for a missing tab
    // The table now in the scroll area; none when the tab shown has no table. The read hook
    // compares its own table with this one to tell whether it is out of date.
    std::optional<ax::ElementId> table;
    // Set by press but not by show, so the Input table put up at opening doesn't count as a press.
    bool tabPressed = false;
    // Rows not yet in a table that fills as it is read, and the rows it lists so far.
    std::vector<IOPath> pendingRows;
    std::vector<ax::Element> listedRows;

    void show(std::size_t index);
    void press(std::size_t index);

private:
    void markSelected(ax::TreeBackend& tree, std::optional<std::size_t> index);
    void showTable(ax::TreeBackend& tree, std::size_t index);
    void fillOnRead(ax::TreeBackend& tree, ax::ElementId table);
    void addRow(ax::TreeBackend& tree, ax::ElementId table, const IOPath& path, std::vector<ax::Element>& rows);
};

bool named(const std::set<std::string>& tabs, std::size_t index)
{
    return tabs.contains(tabLabels[index].title);
}

// Used for the opening tab. Unlike press, it leaves tabPressed alone and consults neither
// neverSelected nor tabSwitchIgnored.
void WindowState::show(std::size_t index)
{
    if (const auto shared = tree.lock()) {
        markSelected(*shared, index);
        showTable(*shared, index);
    }
}

// Marks the tab first, then decides about the table. With tabSwitchIgnored, a window opened on
// Input and pressed on Output shows the outputs; a later press on Bus marks Bus as selected but
// leaves the outputs in place.
void WindowState::press(std::size_t index)
{
    const auto shared = tree.lock();
    if (!shared) {
        return;
    }
    ax::TreeBackend& t = *shared;
    const bool firstPress = !tabPressed;
    tabPressed = true;
    // No index means that no tab matches in markSelected, so the tab selected before loses its
    // mark too.
    markSelected(t, named(behaviour.neverSelected, index) ? std::nullopt : std::optional(index));
    // A window that ignores tab switches keeps the table of the first tab pressed.
    if (behaviour.tabSwitchIgnored && !firstPress) {
        return;
    }
    showTable(t, index);
}

void WindowState::showTable(ax::TreeBackend& t, std::size_t index)
{
    // The old table goes before anything else, so that a tab without a table leaves the scroll
    // area without one, and pressing the same tab again rebuilds its table.
    if (table) {
        t.removeElement(pid, *table);
        table.reset();
    }
    // Rows still waiting belong to the removed table and would otherwise turn up in the next one.
    pendingRows.clear();
    listedRows.clear();
    if (named(behaviour.withoutTable, index)) {
        return;
    }
    const std::string title = layout.titledTables ? tabLabels[index].tableTitle : "";
    table = t.addChild(pid, scrollArea, "AXTable", title);
    if (!table) {
        return; // the window went
    }
    // Input and Insert have no paths here, so their tables stay empty.
    const std::vector<IOPath>* paths = index == outputTabIndex ? &io.outputs
                                       : index == busTabIndex  ? &io.buses
                                                               : nullptr;
    // Gradual filling hangs on reads of AXRows. A layout that doesn't list rows gets all of them
    // at once below, whatever rowsPerRead says.
    if (behaviour.rowsPerRead > 0 && layout.tablesListRows) {
        if (paths) {
            pendingRows = *paths;
        }
        // Starts as an empty list, so the attribute exists before the first row is brought in.
        t.setAttribute(pid, *table, ax::attribute::rows, ax::Value::elements({}));
        fillOnRead(t, *table);
        return;
    }
    std::vector<ax::Element> rows;
    if (paths) {
        for (const IOPath& path : *paths) {
            addRow(t, *table, path, rows);
        }
    }
    if (layout.tablesListRows) {
        t.setAttribute(pid, *table, ax::attribute::rows, ax::Value::elements(rows));
    }
}

// Each read of the table's AXRows brings in the next few rows, as a table that draws its rows
// only once they are asked for.
void WindowState::fillOnRead(ax::TreeBackend& t, ax::ElementId tableId)
{
    // Held weakly, so the hook keeps no state alive and does nothing once the state is gone.
    // weak_from_this needs the state to be owned by a shared_ptr, as openIOSetupWindow makes it.
    const std::weak_ptr<WindowState> weak = weak_from_this();
    t.setReadHook(pid, tableId, ax::attribute::rows, [weak, tableId] {
        const auto self = weak.lock();
        if (!self) {
            return;
        }
        std::lock_guard lock(self->mutex);
        const auto shared = self->tree.lock();
        // A hook left from a table since replaced must not take rows meant for the new one.
        if (!shared || self->table != tableId || self->pendingRows.empty()) {
            return;
        }
        // The last batch may be short: five paths at two per read come in as 2, 2 and 1, after
        // which the hook returns early. rowsPerRead is above zero here, as showTable checked, so
        // the cast can't wrap.
        const auto count = std::min(self->pendingRows.size(), static_cast<std::size_t>(self->behaviour.rowsPerRead));
        for (std::size_t i = 0; i < count; ++i) {
            self->addRow(*shared, tableId, self->pendingRows[i], self->listedRows);
        }
        self->pendingRows.erase(self->pendingRows.begin(), self->pendingRows.begin() + static_cast<long>(count));
        // Writes the whole list so far, not just the new rows, because the attribute is replaced.
        shared->setAttribute(self->pid, tableId, ax::attribute::rows, ax::Value::elements(self->listedRows));
    });
}

void WindowState::markSelected(ax::TreeBackend& t, std::optional<std::size_t> index)
{
    // Writes the state of each tab present, not only the one chosen, so the earlier mark is
    // cleared in the same pass.
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (!tabs[i]) {
            continue;
        }
        const bool selected = index == i;
        switch (layout.selectedState) {
        case IOSetupLayout::SelectedState::value:
            t.setAttribute(pid, *tabs[i], ax::attribute::value, ax::Value(selected ? 1 : 0));
            break;
        case IOSetupLayout::SelectedState::selected:
            t.setAttribute(pid, *tabs[i], "AXSelected", ax::Value(selected));
            break;
        case IOSetupLayout::SelectedState::none:
            break;
        }
    }
}

// A row as Pro Tools draws it: the path's name cell, whose title tells its state, then the format
// and mapping pop-ups. A slow window is slow to answer about every row.
void WindowState::addRow(ax::TreeBackend& t, ax::ElementId tableId, const IOPath& path, std::vector<ax::Element>& rows)
{
    // A row that can't be added is left out, and the caller carries on with the next path.
    const auto row = t.addChild(pid, tableId, "AXRow");
    if (!row) {
        return;
    }
    if (behaviour.rowLatency > std::chrono::nanoseconds::zero()) {
        t.setAnswerDelay(pid, *row, behaviour.rowLatency);
    }
    // Listed before its cells are made, so a row whose cells fail is still in AXRows.
    rows.push_back(t.element(pid, *row));
    const auto nameCell = t.addChild(pid, *row, "AXCell");
    const auto formatCell = t.addChild(pid, *row, "AXCell");
    const auto mappingCell = t.addChild(pid, *row, "AXCell");
    if (!nameCell || !formatCell || !mappingCell) {
        return;
    }
    // The state is only in the title: an active path "Bus 1" gets the title "Bus 1 Active." and
    // the value "Bus 1".
    const auto name = t.addChild(pid, *nameCell, "AXTextField", path.name + (path.active ? " Active." : " Inactive."));
    if (name) {
        t.setAttribute(pid, *name, ax::attribute::value, ax::Value(path.name));
    }
    t.addChild(pid, *formatCell, "AXMenuButton", path.format);
    t.addChild(pid, *mappingCell, "AXMenuButton", path.mapping);
}

// Finds the window by its exact title among the application's windows. No window list gives the
// same result as no match.
std::optional<ax::ElementId> openWindow(ProToolsInterface& ui)
{
    const auto windows = ui.tree()->storedAttribute(ui.pid(), ax::Element::applicationId, ax::attribute::windows);
    const auto list = windows ? windows->elementList() : std::nullopt;
    if (!list) {
        return std::nullopt;
    }
    for (const ax::Element& window : *list) {
        if (ui.tree()->storedAttribute(ui.pid(), window.id(), ax::attribute::title)
            == ax::Value(std::string(ioSetupWindowTitle))) {
            return window.id();
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<ax::ElementId> openIOSetupWindow(ProToolsInterface& ui, IOSetupLayout layout, IOSetupBehaviour behaviour)
{
    // At most one such window is opened here. The one found keeps the layout, behaviour and paths
    // it was opened with, and the arguments of this call go unused.
    if (const auto open = openWindow(ui)) {
        ui.raiseWindow(*open);
        return open;
    }
    // Stands when no session is open; otherwise the session's setup is copied over it, and later
    // changes to the session don't reach this window.
    IOSetup io = IOSetup::defaults();
    ui.proTools().inspect([&io](const ProToolsState& state) {
        if (state.session) {
            io = state.session->io;
        }
    });
    const auto window = ui.addWindow(std::string(ioSetupWindowTitle), "AXStandardWindow", ioSetupFrame);
    if (!window) {
        return std::nullopt;
    }
    const std::shared_ptr<ax::TreeBackend>& tree = ui.tree();
    const ax::Pid pid = ui.pid();
    auto state = std::make_shared<WindowState>();
    state->tree = tree;
    state->pid = pid;
    state->layout = layout;
    state->behaviour = behaviour;
    state->io = std::move(io);

    ax::ElementId tabParent = *window;
    if (layout.tabsInTabGroup) {
        // If the group can't be added, the tabs go straight into the window.
        tabParent = tree->addChild(pid, *window, "AXTabGroup").value_or(*window);
    }
    // Sized up front so that a missing tab leaves a gap instead of shifting the later ones:
    // without Output, Bus is still at index 2.
    state->tabs.resize(tabLabels.size());
    for (std::size_t i = 0; i < tabLabels.size(); ++i) {
        if (named(behaviour.missingTabs, i)) {
            continue;
        }
        const auto tab =
            tree->addChild(pid, tabParent, roleName(layout.tabRole), tabTitle(tabLabels[i], layout.tabTitles));
        if (!tab) {
            continue;
        }
        state->tabs[i] = *tab;
        // A refusing tab has no press, so pressing it fails.
        if (!named(behaviour.refusingTabs, i)) {
            // The action owns a share of the state, which is what keeps it alive after this
            // function returns.
            tree->addAction(pid, *tab, ax::action::press, [state, i] {
                std::lock_guard lock(state->mutex);
                state->press(i);
            });
        }
    }
    // Must be set before the first show, which adds the table under it.
    state->scrollArea = tree->addChild(pid, *window, "AXScrollArea").value_or(*window);
    addIOSetupClosings(ui, *window, behaviour.closings);
    {
        std::lock_guard lock(state->mutex);
        state->show(0);
    }
    return window;
}

// Also false when the window was found but could not be removed.
bool closeIOSetupWindow(ProToolsInterface& ui)
{
    const auto open = openWindow(ui);
    return open && ui.removeElement(*open);
}

} // namespace ptsim
