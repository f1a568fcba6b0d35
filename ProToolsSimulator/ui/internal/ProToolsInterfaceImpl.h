#pragma once

#include <ProToolsSimulator/ui/ProToolsInterface.h>

#include <SystemKit/accessibility/TreeBackend.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ptsim {

// What the interface holds, under one lock. The tree's callbacks and ProTools' observer reach it
// through weak pointers, so a late one finds it gone instead of a freed object.
struct ProToolsInterface::Impl : std::enable_shared_from_this<Impl> {
    Impl(std::shared_ptr<sk::ax::TreeBackend> tree, sk::ax::Pid pid, ProTools& proTools, InterfaceGeometry geometry,
         ProToolsInterface* owner)
        : tree(std::move(tree))
        , pid(pid)
        , proTools(proTools)
        , geometry(geometry)
        , owner(owner)
    {
    }

    // Builds the menu bar and windows; callbacks hold the Impl weakly, so a late one finds it gone.
    void start();
    void stop(bool removeApplication);
    void sync();
    // Under mutex: AXFocusedWindow and AXFocusedUIElement of the application element.
    void showFocusLocked();
    // Under mutex: forgets dialogs whose elements went from outside.
    void forgetGoneDialogsLocked();
    ModalDialog* dialogLocked(sk::ax::ElementId element);

    void pressMenuItem(std::size_t index);
    // Closes a dialog with the outcome of one of its buttons (or closedByProTools without one),
    // then runs its callback with no lock held.
    void finish(sk::ax::ElementId dialog, std::optional<std::size_t> button,
                DialogOutcome otherwise = DialogOutcome::closedByProTools);
    sk::ax::Status writeField(sk::ax::ElementId dialog, std::size_t field, std::string_view attribute,
                              const sk::ax::Value& value);
    std::optional<sk::ax::ElementId> openDialog(DialogSpec spec, DialogCallback onClose);
    void key(const sk::PostedEvent& event);
    void mouse(const sk::PostedEvent& event, sk::ax::ElementId window);

    // --- The Edit window's side ---
    // Under mutex: a menu item's index by its path; whether a view switch is on.
    std::optional<std::size_t> menuItemLocked(const std::vector<std::string>& path) const;
    bool isViewOnLocked(const std::vector<std::string>& path) const;
    // Under mutex: brings a window to the front of the list and focuses it.
    void raiseLocked(sk::ax::ElementId window);
    // The Edit window's shortcuts: Control-P and Control-; move the track selection, Delete deletes.
    bool editWindowKey(const sk::PostedEvent& event);
    // Under mutex: the Track menu's delete item, found once the menu bar is built.
    std::optional<sk::ax::ElementId> findDeleteMenuItemLocked() const;

    const std::shared_ptr<sk::ax::TreeBackend> tree;
    const sk::ax::Pid pid;
    ProTools& proTools;
    const InterfaceGeometry geometry;

    mutable std::mutex mutex;
    ProToolsInterface* owner;
    bool quit = false;
    std::optional<std::size_t> observer;
    std::unique_ptr<MenuBar> menu;
    std::unique_ptr<SessionWindows> windows;
    std::vector<std::unique_ptr<ModalDialog>> dialogs; // front last
    std::optional<sk::ax::ElementId> raised;           // the window last raised
    std::vector<KeyHandler> keyHandlers;
    std::vector<std::vector<std::string>> menuPaths; // by the menu bar's item index
    std::optional<sk::ax::ElementId> deleteMenuItem;
    std::vector<MouseHandler> mouseHandlers;
};

} // namespace ptsim
