#include <ProToolsSimulator/ui/IOSetupWindow.h>

#include <ProToolsSimulator/ui/MenuBar.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>
#include <ProToolsSimulator/ui/internal/IOSetupClosing.h>

#include <SystemKit/accessibility/Names.h>
#include <SystemKit/events/KeyEvent.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ptsim {

namespace ax = sk::ax;
using Closing = IOSetupBehaviour::Closing;

namespace {

constexpr const char* setupMenu = "Setup";
constexpr const char* ioSetupEllipsisTitle = "I/O…";
constexpr const char* threeDotsTitle = "I/O...";

// What the menu item opens, and how many presses it has had.
struct IOSetupMenuState {
    std::mutex mutex;
    IOSetupLayout layout;
    IOSetupBehaviour behaviour;
    int presses = 0;
};

std::optional<ax::ElementId> childOf(const ax::TreeBackend& tree, ax::Pid pid, ax::ElementId parent,
                                     const std::vector<std::string>& titles, std::string_view role = {})
{
    const auto children = tree.storedAttribute(pid, parent, ax::attribute::children);
    for (const ax::Element& child :
         children ? children->elementList().value_or(std::vector<ax::Element>{}) : std::vector<ax::Element>{}) {
        const auto childRole = tree.storedAttribute(pid, child.id(), ax::attribute::role);
        if (!role.empty()) {
            if (childRole && childRole->text() == std::string(role)) {
                return child.id();
            }
            continue;
        }
        const auto title = tree.storedAttribute(pid, child.id(), ax::attribute::title);
        const std::string text = title ? title->text().value_or("") : "";
        for (const std::string& wanted : titles) {
            if (text == wanted) {
                return child.id();
            }
        }
    }
    return std::nullopt;
}

// The item's element, under whichever spelling it has now.
std::optional<ax::ElementId> ioMenuItemElement(ProToolsInterface& ui)
{
    const auto bar = ui.menuBar();
    const ax::TreeBackend& tree = *ui.tree();
    const auto setup = bar ? childOf(tree, ui.pid(), *bar, {setupMenu}) : std::nullopt;
    const auto menu = setup ? childOf(tree, ui.pid(), *setup, {}, ax::role::menu) : std::nullopt;
    return menu ? childOf(tree, ui.pid(), *menu, {ioSetupEllipsisTitle, threeDotsTitle}) : std::nullopt;
}

// Held by a key handler of the interface, so it goes when the interface goes; the window's
// buttons hold it weakly and stop closing anything then.
struct InterfaceHandle {
    ProToolsInterface* ui;
};

bool close(const std::weak_ptr<InterfaceHandle>& handle, ax::ElementId window)
{
    const auto alive = handle.lock();
    return alive && alive->ui->removeElement(window);
}

std::optional<Closing> closingForKey(const sk::PostedEvent& event)
{
    const bool command = (event.flags & sk::eventFlags::command) != 0;
    if (event.keyCode == sk::keyCode::escape && !command) {
        return Closing::escape;
    }
    if (event.keyCode == sk::keyCode::period && command) {
        return Closing::commandPeriod;
    }
    if (event.keyCode == sk::keyCode::w && command) {
        return Closing::commandW;
    }
    return std::nullopt;
}

} // namespace

MenuItem ioSetupMenuItem(IOSetupLayout layout, IOSetupBehaviour behaviour)
{
    auto state = std::make_shared<IOSetupMenuState>();
    state->layout = layout;
    state->behaviour = std::move(behaviour);
    return MenuItem::command({setupMenu, ioSetupEllipsisTitle}, [state](ProToolsInterface& ui) {
        IOSetupLayout layout;
        IOSetupBehaviour behaviour;
        {
            std::lock_guard lock(state->mutex);
            ++state->presses;
            const auto opening = state->behaviour.opening;
            if (opening == IOSetupBehaviour::Opening::never
                || (opening == IOSetupBehaviour::Opening::secondPress && state->presses < 2)) {
                return;
            }
            layout = state->layout;
            behaviour = state->behaviour;
        }
        openIOSetupWindow(ui, layout, std::move(behaviour));
    });
}

void setIOSetupMenu(ProToolsInterface& ui, IOSetupLayout layout, IOSetupBehaviour behaviour,
                    IOSetupMenuSpelling spelling)
{
    // The item keeps the path it was made with; only its title changes with the spelling.
    ui.addMenuItem(ioSetupMenuItem(layout, std::move(behaviour)));
    if (const auto item = ioMenuItemElement(ui)) {
        ui.tree()->setAttribute(
            ui.pid(), *item, ax::attribute::title,
            ax::Value(std::string(spelling == IOSetupMenuSpelling::ellipsis ? ioSetupEllipsisTitle : threeDotsTitle)));
    }
}

void addIOSetupClosings(ProToolsInterface& ui, ax::ElementId window, const std::set<Closing>& closings)
{
    const auto handle = std::make_shared<InterfaceHandle>(InterfaceHandle{&ui});
    const std::weak_ptr<InterfaceHandle> weak = handle;
    ax::TreeBackend& tree = *ui.tree();
    const ax::Pid pid = ui.pid();
    // All in one group after the tables, so that no button stands where a reader looks for a tab
    // by its place among the window's children.
    const auto group = tree.addChild(pid, window, "AXGroup");
    if (!group) {
        return;
    }
    // A button whose closing is not offered has no press, so pressing it fails.
    const auto button = [&](const std::string& title, Closing closing) {
        const auto id = tree.addChild(pid, *group, "AXButton", title);
        if (id && closings.contains(closing)) {
            tree.addAction(pid, *id, ax::action::press, [weak, window] { close(weak, window); });
        }
        return id;
    };
    if (const auto closeButton = button("", Closing::closeButton)) {
        tree.setAttribute(pid, *closeButton, ax::attribute::subrole, ax::Value("AXCloseButton"));
        tree.setAttribute(pid, window, "AXCloseButton", ax::Value(tree.element(pid, *closeButton)));
    }
    // The buttons the window names as its default and cancel buttons are not the titled ones, so
    // that each way out can be offered alone.
    if (const auto defaultButton = button("", Closing::defaultButton)) {
        tree.setAttribute(pid, window, "AXDefaultButton", ax::Value(tree.element(pid, *defaultButton)));
    }
    if (const auto cancelButton = button("", Closing::cancelButton)) {
        tree.setAttribute(pid, window, "AXCancelButton", ax::Value(tree.element(pid, *cancelButton)));
    }
    button("OK", Closing::okButton);
    button("Cancel", Closing::cancelTitledButton);
    // Keys reach a window that is no dialog through the interface's key handlers; this one is the
    // window's while it is open and focused.
    ui.addKeyHandler([handle, window, closings](const sk::PostedEvent& event) {
        const auto closing = closingForKey(event);
        if (!closing || !closings.contains(*closing)) {
            return false;
        }
        ProToolsInterface& ui = *handle->ui;
        const auto focused = ui.tree()->storedAttribute(ui.pid(), ax::Element::applicationId, "AXFocusedWindow");
        const auto focusedWindow = focused ? focused->element() : std::nullopt;
        if (!focusedWindow || focusedWindow->id() != window) {
            return false;
        }
        return ui.removeElement(window);
    });
}

} // namespace ptsim
