/*
 * Carries the public calls of the simulated application to one shared Impl, which holds the tree,
 * the pid, ProTools and the state of menus, windows and dialogs. Calls that read or change that
 * state take Impl's mutex, and many also check quit, so that they answer false or nothing
 * afterwards. sync() and finish() are called once the lock is released. Calls that only change how
 * the tree answers, such as its delay or an unreadable attribute, go to the tree without the lock.
 */
#include <ProToolsSimulator/ui/ProToolsInterface.h>

#include <ProToolsSimulator/ui/BounceMixDialog.h>
#include <ProToolsSimulator/ui/BounceProgressPanel.h>
#include <ProToolsSimulator/ui/OutputMenu.h>
#include <ProToolsSimulator/ui/TrackContextMenu.h>
#include <ProToolsSimulator/ui/TrackHeightKeys.h>
#include <ProToolsSimulator/ui/internal/ProToolsInterfaceImpl.h>

#include <SystemKit/accessibility/Names.h>

namespace ptsim {

namespace ax = sk::ax;

// Impl gets this as a raw pointer while the object is still being built. The installers run in the
// body because the methods they call go through impl_, which must exist by then.
ProToolsInterface::ProToolsInterface(std::shared_ptr<ax::TreeBackend> tree, ax::Pid pid, ProTools& proTools,
                                     InterfaceGeometry geometry)
    : impl_(std::make_shared<Impl>(std::move(tree), pid, proTools, geometry, this))
{
    installTrackContextMenu(*this); // first: its open menu holds keys and clicks, and it takes right-clicks
    installOutputMenu(*this);       // before the Edit window's own key handlers
    installTrackHeightKeys(*this);
    installBounceMixDialog(*this); // a modal dialog: it holds every key while open
    installBounceProgressPanel(*this);
    impl_->start();
}

ProToolsInterface::~ProToolsInterface()
{
    // The tree's callbacks hold Impl weakly, so after this their lock() fails, except in one
    // already running, which keeps Impl alive until it returns.
    impl_->stop(false);
}

ProTools& ProToolsInterface::proTools()
{
    return impl_->proTools;
}

ax::Pid ProToolsInterface::pid() const
{
    return impl_->pid;
}

bool ProToolsInterface::addMenuItem(MenuItem item)
{
    bool added = false;
    {
        std::lock_guard lock(impl_->mutex);
        // Copied before the move below, since the path is still needed once the item has gone to
        // the menu.
        const std::vector<std::string> path = item.path;
        added = !impl_->quit && impl_->menu->add(std::move(item));
        // Adding can succeed for a path that is already known, as when an item replaces another;
        // the lookup keeps such a path from being listed twice, so it has to come before
        // push_back.
        if (added && !impl_->menuItemLocked(path)) {
            impl_->menuPaths.push_back(path); // a new item, not one taking a path over
        }
    }
    if (added) {
        impl_->sync(); // its enabled state
    }
    return added;
}

const std::shared_ptr<ax::TreeBackend>& ProToolsInterface::tree() const
{
    return impl_->tree;
}

const sk::Clock& ProToolsInterface::clock() const
{
    return impl_->tree->clock();
}

void ProToolsInterface::runLater(std::chrono::nanoseconds delay, std::function<void()> change)
{
    // The due time is fixed now: a delay of 200 ms asked for at 5 s falls due at 5.2 s, however
    // late the tree gets to it. Nothing here ties the change to this object's life, so a caller
    // that captures the interface needs its own guard, such as the weak pointer the Scroll to
    // Track item uses.
    impl_->tree->scheduleChange(impl_->pid, clock().monotonicNow() + delay, std::move(change));
}

std::optional<ax::ElementId> ProToolsInterface::addWindow(const std::string& title, const std::string& subrole,
                                                          WindowFrame frame)
{
    std::lock_guard lock(impl_->mutex);
    if (impl_->quit) {
        return std::nullopt;
    }
    ax::TreeBackend& tree = *impl_->tree;
    const auto window = tree.addChild(impl_->pid, ax::Element::applicationId, std::string(ax::role::window), title);
    // When the tree refuses the window, neither raised nor the focus has changed yet.
    if (!window) {
        return std::nullopt;
    }
    tree.setAttribute(impl_->pid, *window, ax::attribute::subrole, ax::Value(subrole));
    tree.setAttribute(impl_->pid, *window, ax::attribute::position, ax::Value(frame.position));
    tree.setAttribute(impl_->pid, *window, ax::attribute::size, ax::Value(frame.size));
    tree.moveChild(impl_->pid, *window, 0);
    // Set before showFocusLocked, which takes no argument and goes by the stored state.
    impl_->raised = *window;
    impl_->showFocusLocked();
    return window;
}

bool ProToolsInterface::raiseWindow(ax::ElementId window)
{
    std::lock_guard lock(impl_->mutex);
    // The role comes from the tree, so an element that is no window, such as a button, gets false
    // and the focus stays where it was.
    if (impl_->quit
        || impl_->tree->storedAttribute(impl_->pid, window, ax::attribute::role)
               != ax::Value(std::string(ax::role::window))) {
        return false;
    }
    impl_->raiseLocked(window);
    return true;
}

void ProToolsInterface::addKeyHandler(KeyHandler handler)
{
    std::lock_guard lock(impl_->mutex);
    // Handlers are only appended and this class offers no way to remove one, so what a handler
    // captures must stay valid for as long as keys can arrive.
    impl_->keyHandlers.push_back(std::move(handler));
}

void ProToolsInterface::addMouseHandler(MouseHandler handler)
{
    std::lock_guard lock(impl_->mutex);
    impl_->mouseHandlers.push_back(std::move(handler));
}

bool ProToolsInterface::scrollTrackIntoView(const std::string& name)
{
    std::lock_guard lock(impl_->mutex);
    return !impl_->quit && impl_->windows->scrollIntoView(name);
}

bool ProToolsInterface::isTrackInView(const std::string& name) const
{
    std::lock_guard lock(impl_->mutex);
    return !impl_->quit && impl_->windows->isInView(name);
}

std::optional<ax::ElementId> ProToolsInterface::openDialog(DialogSpec spec, DialogCallback onClose)
{
    return impl_->openDialog(std::move(spec), std::move(onClose));
}

bool ProToolsInterface::closeDialog(ax::ElementId dialog)
{
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->dialogLocked(dialog) == nullptr) {
            return false;
        }
    }
    // Outside the lock, because closing runs the dialog's onClose, which may call back into this
    // interface. The empty outcome stands for a close by Pro Tools itself.
    impl_->finish(dialog, std::nullopt);
    return true;
}

std::vector<ax::ElementId> ProToolsInterface::openDialogs() const
{
    std::lock_guard lock(impl_->mutex);
    std::vector<ax::ElementId> open;
    for (const auto& dialog : impl_->dialogs) {
        open.push_back(dialog->element());
    }
    return open;
}

std::optional<ax::ElementId> ProToolsInterface::menuBar() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->quit ? std::nullopt : impl_->menu->element();
}

std::optional<ax::ElementId> ProToolsInterface::window(SessionWindows::Kind kind) const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->quit ? std::nullopt : impl_->windows->window(kind);
}

std::optional<ax::ElementId> ProToolsInterface::headerGroup(SessionWindows::Kind kind,
                                                            const std::string& trackName) const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->quit ? std::nullopt : impl_->windows->headerGroup(kind, trackName);
}

void ProToolsInterface::setMenuBarUnreadable(bool unreadable)
{
    impl_->tree->setUnreadable(impl_->pid, ax::Element::applicationId, ax::attribute::menuBar,
                               unreadable ? ax::Status::cannotComplete : ax::Status::success);
}

void ProToolsInterface::setAnswerDelay(std::chrono::nanoseconds delay)
{
    impl_->tree->setAnswerDelay(impl_->pid, delay);
}

void ProToolsInterface::setBusyUntil(sk::MonotonicInstant instant)
{
    impl_->tree->setBusyUntil(impl_->pid, instant);
}

// With a 64-bit count, half the maximum is about 146 years, and a delay of up to about as much
// again still fits.
void ProToolsInterface::loseAnswers()
{
    // Far enough that no time-out reaches it, near enough that adding a delay cannot overflow.
    setBusyUntil(sk::MonotonicInstant(std::chrono::nanoseconds::max() / 2));
}

bool ProToolsInterface::removeElement(ax::ElementId element)
{
    // The element leaves the tree first, so that the dialog clean-up below sees what is gone,
    // including a dialog that went along with its window.
    const bool removed = impl_->tree->removeElement(impl_->pid, element);
    std::lock_guard lock(impl_->mutex);
    if (!impl_->quit) {
        impl_->forgetGoneDialogsLocked();
        impl_->showFocusLocked();
    }
    return removed;
}

void ProToolsInterface::quit()
{
    // The interface object stays valid afterwards: calls such as addWindow and menuBar see quit
    // and return an absent value.
    impl_->stop(true);
}

bool ProToolsInterface::hasQuit() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->quit;
}

void ProToolsInterface::key(const sk::PostedEvent& event)
{
    impl_->key(event);
}

void ProToolsInterface::mouse(const sk::PostedEvent& event, ax::ElementId window)
{
    impl_->mouse(event, window);
}

bool ProToolsInterface::setViewSwitch(const std::vector<std::string>& path, bool on)
{
    {
        std::lock_guard lock(impl_->mutex);
        // After quit() the index is absent, so that case shares the false answer with an unknown
        // path. A known path that does not toggle, such as Track > Delete, is refused too.
        const auto index = impl_->quit ? std::nullopt : impl_->menuItemLocked(path);
        if (!index || !impl_->menu->item(*index).toggles) {
            return false;
        }
        impl_->menu->setOn(*index, on);
    }
    // Brings the windows in step with the new mark, after the lock has been released.
    impl_->sync();
    return true;
}

void ProToolsInterface::setEditWindowSwitches(const EditWindowSwitches& switches)
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->windows->setSwitches(switches);
    }
    impl_->sync();
}

EditWindowSwitches ProToolsInterface::editWindowSwitches() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->windows->switches();
}

void ProToolsInterface::setDeleteMenuItem(DeleteMenuItem item)
{
    std::lock_guard lock(impl_->mutex);
    if (!impl_->quit && impl_->deleteMenuItem) {
        // Without a title the item reads as a separator: no path reaches it.
        impl_->tree->setAttribute(impl_->pid, *impl_->deleteMenuItem, ax::attribute::title, deleteMenuTitle(item));
    }
}

std::optional<ax::ElementId> ProToolsInterface::addCoveringWindow(const std::string& title, const std::string& subrole,
                                                                  WindowFrame frame, bool minimisable)
{
    // Called with no lock held, since addWindow takes the mutex itself.
    const auto window = addWindow(title, subrole, frame);
    if (!window) {
        return std::nullopt;
    }
    ax::TreeBackend& tree = *impl_->tree;
    tree.setAttribute(impl_->pid, *window, ax::attribute::minimized, false);
    tree.setSettable(impl_->pid, *window, ax::attribute::minimized);
    // Impl owns a reference to the tree and the tree keeps this callback, so a strong pointer here
    // would make the two keep each other alive.
    const std::weak_ptr<Impl> weak = impl_;
    tree.setWriteCallback(impl_->pid, *window, ax::attribute::minimized,
                          [weak, id = *window, minimisable](const ax::Value& value) {
                              const auto minimise = value.boolean();
                              const auto self = weak.lock();
                              if (!minimisable || !self) {
                                  return ax::Status::cannotComplete;
                              }
                              // This tests whether the value was a boolean at all, not whether it
                              // is true: a written false passes, while text gets illegalArgument.
                              // A window that is not minimisable has already answered
                              // cannotComplete, whatever was written.
                              if (!minimise) {
                                  return ax::Status::illegalArgument;
                              }
                              std::lock_guard lock(self->mutex);
                              self->tree->setAttribute(self->pid, id, ax::attribute::minimized, *minimise);
                              // Only the raised window gives up the focus; minimising one behind
                              // it leaves the focus alone. Writing false does not set raised
                              // again, so a window that comes back needs raiseWindow to be
                              // focused.
                              if (*minimise && self->raised == id) {
                                  self->raised.reset();
                                  self->showFocusLocked();
                              }
                              return ax::Status::success;
                          });
    return window;
}

void ProToolsInterface::setFocusedWindowUnreadable(bool unreadable)
{
    impl_->tree->setUnreadable(impl_->pid, ax::Element::applicationId, "AXFocusedWindow",
                               unreadable ? ax::Status::cannotComplete : ax::Status::success);
}

bool ProToolsInterface::setTitleUnreadable(ax::ElementId window, bool unreadable)
{
    return impl_->tree->setUnreadable(impl_->pid, window, ax::attribute::title,
                                      unreadable ? ax::Status::cannotComplete : ax::Status::success);
}

} // namespace ptsim
