// What the Normalize window shows, read for tests and for the variants' switches.

#include <ProToolsSimulator/ui/NormalizeWindow.h>

#include <SystemKit/accessibility/Names.h>

namespace ptsim {

namespace ax = sk::ax;

// The caller must hold mutex_. A set open_ is not proof enough: the tree is asked for the window's
// role too, so once the element is gone from the tree the window counts as closed, even though
// open_ still holds its old ids.
bool NormalizeWindow::isOpenLocked() const
{
    return open_ && open_->tree->storedAttribute(open_->pid, open_->window, ax::attribute::role).has_value();
}

// The id is a snapshot. The lock is released on return, so the window may be gone by the time the
// caller uses it; the same goes for the other element readers.
std::optional<ax::ElementId> NormalizeWindow::window() const
{
    std::lock_guard lock(mutex_);
    return isOpenLocked() ? std::optional(open_->window) : std::nullopt;
}

// popUps_ keeps its records apart from open_, so each match is also checked against the window
// being open. An unknown identifier gives none.
std::optional<ax::ElementId> NormalizeWindow::popUp(const std::string& identifier) const
{
    std::lock_guard lock(mutex_);
    for (const PopUp& popUp : popUps_) {
        if (isOpenLocked() && popUp.identifier == identifier) {
            return popUp.element;
        }
    }
    return std::nullopt;
}

std::optional<ax::ElementId> NormalizeWindow::levelSlider() const
{
    std::lock_guard lock(mutex_);
    return isOpenLocked() ? std::optional<ax::ElementId>(open_->levelSlider) : std::nullopt;
}

std::optional<ax::ElementId> NormalizeWindow::measureSlider() const
{
    std::lock_guard lock(mutex_);
    return isOpenLocked() ? std::optional<ax::ElementId>(open_->measureSlider) : std::nullopt;
}

std::optional<ax::ElementId> NormalizeWindow::toggle() const
{
    std::lock_guard lock(mutex_);
    return isOpenLocked() ? std::optional<ax::ElementId>(open_->toggle) : std::nullopt;
}

std::optional<ax::ElementId> NormalizeWindow::plugInView() const
{
    std::lock_guard lock(mutex_);
    return isOpenLocked() ? std::optional<ax::ElementId>(open_->view) : std::nullopt;
}

std::optional<ax::ElementId> NormalizeWindow::renderButton() const
{
    std::lock_guard lock(mutex_);
    return isOpenLocked() ? std::optional<ax::ElementId>(open_->render) : std::nullopt;
}

// None has two causes here: the window is closed, or it is open with no menu showing.
std::optional<ax::ElementId> NormalizeWindow::menuWindow() const
{
    std::lock_guard lock(mutex_);
    return isOpenLocked() ? open_->menu : std::nullopt;
}

std::optional<ax::ElementId> NormalizeWindow::progressWindow() const
{
    std::lock_guard lock(mutex_);
    return isOpenLocked() ? open_->progress : std::nullopt;
}

// Unlike the element readers, this and the readers below do not ask whether the window is open, as
// the settings and counts live in the object itself. An unknown identifier reads as an empty
// string.
std::string NormalizeWindow::popUpValue(const std::string& identifier) const
{
    std::lock_guard lock(mutex_);
    for (const PopUp& popUp : popUps_) {
        if (popUp.identifier == identifier) {
            return popUp.value;
        }
    }
    return {};
}

double NormalizeWindow::level() const
{
    std::lock_guard lock(mutex_);
    return level_;
}

bool NormalizeWindow::rms() const
{
    std::lock_guard lock(mutex_);
    return rms_;
}

bool NormalizeWindow::useInPlaylist() const
{
    std::lock_guard lock(mutex_);
    return useInPlaylist_;
}

bool NormalizeWindow::levelEntryFocused() const
{
    std::lock_guard lock(mutex_);
    return entryFocused_;
}

int NormalizeWindow::renders() const
{
    std::lock_guard lock(mutex_);
    return renders_;
}

int NormalizeWindow::renderPresses() const
{
    std::lock_guard lock(mutex_);
    return renderPresses_;
}

} // namespace ptsim
