#include <ProToolsSimulator/ui/ScrollToTrackDialog.h>

#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>
#include <ProToolsSimulator/ui/internal/StoredTree.h>

#include <SystemKit/accessibility/Names.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace ptsim {

namespace {

namespace ax = sk::ax;

// The path the menu bar knows the item by; a release spelling it with full stops only shows
// another title on the same item.
const std::vector<std::string>& itemPath()
{
    static const std::vector<std::string> path{"Track", "Scroll to Track\u2026"};
    return path;
}
constexpr const char* ellipsisTitle = "Scroll to Track\u2026";
constexpr const char* fullStopsTitle = "Scroll to Track...";
constexpr const char* marker = "Scroll To Track";
// A field Pro Tools draws itself: it takes text, but does not present itself as a text field.
constexpr const char* drawnFieldRole = "AXUnknown";

bool sessionOpen(const ProToolsState& state)
{
    return state.session.has_value();
}

// The item's element, whichever title it shows now.
std::optional<ax::ElementId> menuItemElement(ProToolsInterface& ui)
{
    return menuBarItem(*ui.tree(), ui.pid(), ui.menuBar(), "Track", {ellipsisTitle, fullStopsTitle});
}

DialogSpec dialogShown(const ScrollToTrackBehaviour& behaviour)
{
    DialogSpec shown;
    shown.title = marker;
    shown.texts = {marker};
    shown.ignoresReturn = behaviour.ignoresReturn;
    shown.ignoresKeys = behaviour.ignoresEverything;
    if (behaviour.field == ScrollToTrackBehaviour::Field::none) {
        shown.defaultButton.clear();
        shown.cancelButton.clear();
        shown.closeButton = false;
        return shown;
    }
    shown.fields = {{"Track name", ""}};
    return shown;
}

// Changes what a freshly opened dialog shows beyond what a DialogSpec says.
void adjust(ProToolsInterface& ui, ax::ElementId dialog, const ScrollToTrackBehaviour& behaviour)
{
    ax::TreeBackend& tree = *ui.tree();
    const ax::Pid pid = ui.pid();
    const std::vector<ax::ElementId> children = childIds(tree, pid, dialog);
    if (behaviour.field == ScrollToTrackBehaviour::Field::secondChild && children.size() > 1) {
        tree.setAttribute(pid, children[1], ax::attribute::role, drawnFieldRole);
    }
    if (behaviour.ignoresEverything) {
        for (const ax::ElementId child : children) {
            if (storedText(tree, pid, child, ax::attribute::role) == "AXButton") {
                tree.addAction(pid, child, ax::action::press); // pressed, and nothing happens
            }
        }
    }
    const auto ok = tree.storedAttribute(pid, dialog, "AXDefaultButton");
    if (!behaviour.defaultButton || !behaviour.okButton) {
        tree.setAttribute(pid, dialog, "AXDefaultButton", ax::Value());
    }
    if (!behaviour.okButton && ok && ok->element()) {
        // The dialog keeps its default outcome: Return still confirms it.
        ui.removeElement(ok->element()->id());
    }
}

std::optional<ax::ElementId> openOne(ProToolsInterface& ui, const ScrollToTrackBehaviour& behaviour)
{
    ProToolsInterface* target = &ui;
    const auto dialog = ui.openDialog(dialogShown(behaviour), [target](const DialogResult& result) {
        // Runs while the interface stands: a dialog closing with it runs no callback.
        if (result.outcome == DialogOutcome::defaultButton && !result.fieldValues.empty()) {
            target->scrollTrackIntoView(result.fieldValues.front());
        }
    });
    if (dialog) {
        adjust(ui, *dialog, behaviour);
    }
    return dialog;
}

// What the item's press holds: the behaviour, and whether a late dialog is on its way (presses
// meanwhile open nothing more, as Pro Tools is busy making it).
struct Held {
    explicit Held(ScrollToTrackBehaviour behaviour) : behaviour(std::move(behaviour)) {}
    const ScrollToTrackBehaviour behaviour;
    std::atomic<bool> opening = false;
};

// The item's press: the behaviour lives as long as the menu holds the item, and a late opening
// finds it gone once the interface went.
MenuItem menuItem(ScrollToTrackBehaviour behaviour)
{
    auto held = std::make_shared<Held>(std::move(behaviour));
    return MenuItem::command(
        itemPath(),
        [held](ProToolsInterface& ui) {
            const ScrollToTrackBehaviour& wanted = held->behaviour;
            if (!wanted.opens) {
                return;
            }
            if (wanted.openingDelay <= std::chrono::nanoseconds::zero()) {
                openScrollToTrackDialog(ui, wanted);
                return;
            }
            if (held->opening.exchange(true)) {
                return;
            }
            ui.runLater(wanted.openingDelay, [target = &ui, weak = std::weak_ptr<Held>(held)] {
                if (const auto alive = weak.lock()) {
                    alive->opening = false;
                    openScrollToTrackDialog(*target, alive->behaviour);
                }
            });
        },
        sessionOpen);
}

} // namespace

std::vector<MenuItem> scrollToTrackMenuItems()
{
    return {menuItem({})};
}

void setScrollToTrackBehaviour(ProToolsInterface& ui, ScrollToTrackBehaviour behaviour)
{
    const bool fullStops = behaviour.threeFullStops;
    ui.addMenuItem(menuItem(std::move(behaviour)));
    if (const auto item = menuItemElement(ui)) {
        ui.tree()->setAttribute(ui.pid(), *item, ax::attribute::title, fullStops ? fullStopsTitle : ellipsisTitle);
    }
}

std::vector<ax::ElementId> openScrollToTrackDialog(ProToolsInterface& ui, const ScrollToTrackBehaviour& behaviour)
{
    std::vector<ax::ElementId> opened;
    for (int copy = 0; copy < behaviour.copies; ++copy) {
        if (const auto dialog = openOne(ui, behaviour)) {
            opened.push_back(*dialog);
        }
    }
    return opened;
}

} // namespace ptsim
