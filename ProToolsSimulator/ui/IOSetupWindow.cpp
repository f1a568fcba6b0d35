#include <ProToolsSimulator/ui/IOSetupWindow.h>

#include <ProToolsSimulator/model/IOSetup.h>
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>

#include <SystemKit/accessibility/Names.h>
#include <SystemKit/accessibility/TreeBackend.h>

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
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
    return "AXRadioButton";
}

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

// The window's state, held by its tabs' press actions (so it lives as long as they do); it holds
// the tree only weakly, so that nothing keeps the tree alive through its own callbacks.
struct WindowState {
    std::mutex mutex;
    std::weak_ptr<ax::TreeBackend> tree;
    ax::Pid pid = 0;
    IOSetupLayout layout;
    IOSetup io;
    ax::ElementId scrollArea = 0;
    std::vector<ax::ElementId> tabs;
    std::optional<ax::ElementId> table;

    void show(std::size_t index);

private:
    void markSelected(ax::TreeBackend& tree, std::size_t index);
    void addRow(ax::TreeBackend& tree, ax::ElementId table, const IOPath& path, std::vector<ax::Element>& rows);
};

void WindowState::show(std::size_t index)
{
    const auto shared = tree.lock();
    if (!shared) {
        return;
    }
    ax::TreeBackend& t = *shared;
    markSelected(t, index);
    if (table) {
        t.removeElement(pid, *table);
    }
    const std::string title = layout.titledTables ? tabLabels[index].tableTitle : "";
    table = t.addChild(pid, scrollArea, "AXTable", title);
    if (!table) {
        return; // the window went
    }
    const std::vector<IOPath>* paths = index == outputTabIndex ? &io.outputs
                                       : index == busTabIndex  ? &io.buses
                                                               : nullptr;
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

void WindowState::markSelected(ax::TreeBackend& t, std::size_t index)
{
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        switch (layout.selectedState) {
        case IOSetupLayout::SelectedState::value:
            t.setAttribute(pid, tabs[i], ax::attribute::value, ax::Value(i == index ? 1 : 0));
            break;
        case IOSetupLayout::SelectedState::selected:
            t.setAttribute(pid, tabs[i], "AXSelected", ax::Value(i == index));
            break;
        case IOSetupLayout::SelectedState::none:
            break;
        }
    }
}

// A row as Pro Tools draws it: the path's name cell, whose title tells its state, then the format
// and mapping pop-ups.
void WindowState::addRow(ax::TreeBackend& t, ax::ElementId tableId, const IOPath& path, std::vector<ax::Element>& rows)
{
    const auto row = t.addChild(pid, tableId, "AXRow");
    if (!row) {
        return;
    }
    rows.push_back(t.element(pid, *row));
    const auto nameCell = t.addChild(pid, *row, "AXCell");
    const auto formatCell = t.addChild(pid, *row, "AXCell");
    const auto mappingCell = t.addChild(pid, *row, "AXCell");
    if (!nameCell || !formatCell || !mappingCell) {
        return;
    }
    const auto name = t.addChild(pid, *nameCell, "AXTextField", path.name + (path.active ? " Active." : " Inactive."));
    if (name) {
        t.setAttribute(pid, *name, ax::attribute::value, ax::Value(path.name));
    }
    t.addChild(pid, *formatCell, "AXMenuButton", path.format);
    t.addChild(pid, *mappingCell, "AXMenuButton", path.mapping);
}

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

std::optional<ax::ElementId> openIOSetupWindow(ProToolsInterface& ui, IOSetupLayout layout, IOSetupBehaviour)
{
    if (const auto open = openWindow(ui)) {
        ui.raiseWindow(*open);
        return open;
    }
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
    state->io = std::move(io);

    ax::ElementId tabParent = *window;
    if (layout.tabsInTabGroup) {
        tabParent = tree->addChild(pid, *window, "AXTabGroup").value_or(*window);
    }
    for (std::size_t i = 0; i < tabLabels.size(); ++i) {
        const auto tab =
            tree->addChild(pid, tabParent, roleName(layout.tabRole), tabTitle(tabLabels[i], layout.tabTitles));
        if (!tab) {
            continue;
        }
        state->tabs.push_back(*tab);
        tree->addAction(pid, *tab, ax::action::press, [state, i] {
            std::lock_guard lock(state->mutex);
            state->show(i);
        });
    }
    state->scrollArea = tree->addChild(pid, *window, "AXScrollArea").value_or(*window);
    {
        std::lock_guard lock(state->mutex);
        state->show(0);
    }
    return window;
}

bool closeIOSetupWindow(ProToolsInterface& ui)
{
    const auto open = openWindow(ui);
    return open && ui.removeElement(*open);
}

} // namespace ptsim
