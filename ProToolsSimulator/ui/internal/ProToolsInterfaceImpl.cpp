/*
 * Runs one simulated Pro Tools interface: it builds the menu bar and windows, mirrors the session
 * state into them, and sends keys, clicks, presses and field writes to the open dialogs or to the
 * registered handlers. State flows one way round: a user's change goes through
 * `proTools.runUserCommand`, and the state observer then calls `sync()`, which redraws from a
 * fresh view. One non-recursive mutex guards the menu, windows, dialogs and focus; methods ending
 * in Locked need it held, and the others must be called without it. Menu presses, dialog close
 * callbacks and input handlers are copied out under the lock and run after it is released.
 * `start()` must come first, since it creates the menu and windows that the rest use.
 */
#include <ProToolsSimulator/ui/internal/ProToolsInterfaceImpl.h>

#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/Notices.h>
#include <ProToolsSimulator/ui/ProToolsMenus.h>

#include <SystemKit/accessibility/Names.h>
#include <SystemKit/events/KeyboardLayout.h>

#include <algorithm>
#include <string>

namespace ptsim {

namespace ax = sk::ax;

void ProToolsInterface::Impl::start()
{
    // The Impl must already be owned by a shared_ptr here. Otherwise this pointer is empty and
    // each callback set up below silently does nothing.
    const std::weak_ptr<Impl> weak = weak_from_this();
    {
        std::lock_guard lock(mutex);
        menu = std::make_unique<MenuBar>(*tree, pid, [weak](std::size_t index) {
            if (const auto self = weak.lock()) {
                self->pressMenuItem(index);
            }
        });
        for (MenuItem& item : proToolsMenuItems()) {
            // The path is copied before the item is moved into the menu, and kept only if the menu
            // accepts the item. That keeps `menuPaths` in step with the menu's own indexes, which
            // `menuItemLocked` relies on.
            std::vector<std::string> path = item.path;
            if (menu->add(std::move(item))) {
                menuPaths.push_back(std::move(path));
            }
        }
        deleteMenuItem = findDeleteMenuItemLocked();
        // This takes the mutex itself, so the windows may call it only when the interface is not
        // already holding the lock, for example not from inside `windows->update`.
        const auto raise = [weak](ax::ElementId id) {
            if (const auto self = weak.lock()) {
                std::lock_guard lock(self->mutex);
                self->raiseLocked(id);
            }
        };
        // A change made in the windows (a pan slider moved) goes to the state model, as a user
        // command, and comes back to the windows through the observer.
        const auto changeTrack = [weak](const std::string& trackId, const std::function<void(Track&)>& change) {
            // No interface lock is taken around the command, because the observer it sets off runs
            // `sync()`, which locks the mutex. An id that matches no track, or a closed session,
            // leaves the state as it was.
            if (const auto self = weak.lock()) {
                self->proTools.runUserCommand([&](ProToolsState& state) {
                    if (state.session) {
                        for (Track& track : state.session->tracks) {
                            if (track.id == trackId) {
                                change(track);
                            }
                        }
                    }
                    return std::vector<SessionEvent>{};
                });
            }
        };
        windows = std::make_unique<SessionWindows>(*tree, pid, geometry.edit, geometry.mix, raise, changeTrack);
        keyHandlers.push_back([weak](const sk::PostedEvent& event) {
            const auto self = weak.lock();
            return self && self->editWindowKey(event);
        });
        observer = proTools.addStateObserver([weak] {
            if (const auto self = weak.lock()) {
                self->sync();
            }
        });
    }
    // The observer reports only changes, so this call draws the state that already exists. It
    // stands outside the block above because `sync()` locks the same mutex.
    sync();
    // Pro Tools' own answer to a keypad Enter in the Edit window.
    if (owner != nullptr) {
        openNewMemoryLocationOnKeypadEnter(*owner);
    }
}

// Ends the interface's work for good: once `quit` is set, late keys, clicks, menu presses, syncs
// and new dialogs return early. Dialogs still open are dropped without running their close
// callbacks here, and a later `finish` finds none of them.
void ProToolsInterface::Impl::stop(bool removeApplication)
{
    std::lock_guard lock(mutex);
    if (observer) {
        proTools.removeStateObserver(*observer);
        observer.reset();
    }
    quit = true;
    owner = nullptr;
    dialogs.clear();
    if (removeApplication) {
        tree->removeApplication(pid);
    }
}

// Copies what it needs out of the state inside `inspect` and touches the tree only afterwards. The
// interface mutex is taken first and Pro Tools' state is read beneath it, so code running inside a
// state command or `inspect` must not wait for this mutex.
void ProToolsInterface::Impl::sync()
{
    std::lock_guard lock(mutex);
    if (quit) {
        return;
    }
    // Stays empty when no session is open, and the windows are updated with that empty view too.
    std::optional<SessionView> view;
    std::vector<bool> enabled;
    proTools.inspect([&](const ProToolsState& state) {
        if (state.session) {
            view = SessionView::of(*state.session);
        }
        enabled = menu->enabledStates(state);
    });
    windows->update(view, isViewOnLocked({"View", "Edit Window Views", "I/O"}));
    menu->showEnabled(enabled);
    // Gone dialogs are dropped before focus is worked out, since `showFocusLocked` takes the last
    // dialog in the list as the front one and would otherwise point at a removed element.
    forgetGoneDialogsLocked();
    showFocusLocked();
}

void ProToolsInterface::Impl::forgetGoneDialogsLocked()
{
    // A stored role serves as the sign that an element still exists. A dialog dropped here was not
    // closed through `finish`, so its close callback is not called.
    std::erase_if(dialogs, [&](const std::unique_ptr<ModalDialog>& dialog) {
        return !tree->storedAttribute(pid, dialog->element(), ax::attribute::role);
    });
}

// Recomputes both focus attributes from scratch, so it has to be called after each change to
// `dialogs`, `raised` or a dialog's focused field. An open dialog outranks a raised window.
void ProToolsInterface::Impl::showFocusLocked()
{
    std::optional<ax::ElementId> window;
    std::optional<ax::ElementId> focused;
    if (!dialogs.empty()) {
        const ModalDialog& front = *dialogs.back();
        // A sheet is not a window of its own: its parent is reported as the focused window while
        // the sheet, or its focused field, is the focused element. Any other dialog fills both
        // roles unless one of its fields has focus.
        window = front.isSheet() ? front.parent() : front.element();
        focused = front.element();
        if (const auto field = front.focusedField()) {
            focused = dialogs.back()->fields()[*field].element;
        }
    } else {
        // `raised` can outlive its window, so its role is checked first. If it has gone, focus
        // falls back to the Edit window, and with no Edit window both attributes get an empty
        // value.
        const bool raisedStands = raised && tree->storedAttribute(pid, *raised, ax::attribute::role).has_value();
        window = raisedStands ? raised : windows->window(SessionWindows::Kind::edit);
        focused = window;
    }
    const auto value = [&](const std::optional<ax::ElementId>& id) {
        return id ? ax::Value(ax::Element(nullptr, pid, *id)) : ax::Value();
    };
    tree->setAttribute(pid, ax::Element::applicationId, "AXFocusedWindow", value(window));
    tree->setAttribute(pid, ax::Element::applicationId, "AXFocusedUIElement", value(focused));
}

ModalDialog* ProToolsInterface::Impl::dialogLocked(ax::ElementId element)
{
    for (const auto& dialog : dialogs) {
        if (dialog->element() == element) {
            return dialog.get();
        }
    }
    return nullptr;
}

// The index is the menu bar's own item index. A disabled item does nothing, and a switch is
// flipped before its press function runs, so that function sees the new setting.
void ProToolsInterface::Impl::pressMenuItem(std::size_t index)
{
    std::function<void(ProToolsInterface&)> press;
    ProToolsInterface* target = nullptr;
    bool toggled = false;
    {
        std::lock_guard lock(mutex);
        if (quit || !menu->isEnabled(index)) {
            return;
        }
        if (menu->item(index).toggles) {
            menu->setOn(index, !menu->isOn(index));
            toggled = true;
        }
        // Copied out so that the function runs unlocked and can call back into the interface, for
        // instance to open a dialog.
        press = menu->item(index).press;
        target = owner;
    }
    if (press && target != nullptr) {
        press(*target);
    }
    // The switch lives in the menu bar and not in Pro Tools' state, so flipping it does not by
    // itself set off the observer.
    if (toggled) {
        sync(); // the windows show the view
    }
}

// Dialogs are looked up by element id and not by pointer, because the dialog may have closed
// between the event and this call. A second call for the same id finds nothing, so the close
// callback runs at most once. A missing or out-of-range button gives the `otherwise` outcome with
// an empty title.
void ProToolsInterface::Impl::finish(ax::ElementId element, std::optional<std::size_t> button, DialogOutcome otherwise)
{
    DialogCallback callback;
    DialogResult result;
    {
        std::lock_guard lock(mutex);
        const auto found = std::find_if(dialogs.begin(), dialogs.end(),
                                        [&](const auto& dialog) { return dialog->element() == element; });
        if (found == dialogs.end()) {
            return;
        }
        ModalDialog& dialog = **found;
        if (button && *button < dialog.buttons().size()) {
            const ModalDialog::Button& pressed = dialog.buttons()[*button];
            result = dialog.result(pressed.outcome, pressed.title);
        } else {
            result = dialog.result(otherwise, {});
        }
        // The result and the callback are both taken before `erase`, which destroys the dialog
        // that `dialog` refers to. Focus then moves to whatever is left in the list.
        callback = dialog.onClose();
        dialog.remove();
        dialogs.erase(found);
        showFocusLocked();
    }
    if (callback) {
        callback(result);
    }
}

ax::Status ProToolsInterface::Impl::writeField(ax::ElementId element, std::size_t field, std::string_view attribute,
                                               const ax::Value& value)
{
    std::lock_guard lock(mutex);
    ModalDialog* dialog = dialogLocked(element);
    if (dialog == nullptr || field >= dialog->fields().size()) {
        return ax::Status::invalidElement;
    }
    if (attribute == ax::attribute::focused) {
        const auto focus = value.boolean();
        if (!focus) {
            return ax::Status::illegalArgument;
        }
        // Clearing focus counts only for the field that has it: writing false to field 1 while
        // field 0 is focused succeeds and changes nothing.
        if (*focus) {
            dialog->setFocusedField(field);
        } else if (dialog->focusedField() == field) {
            dialog->setFocusedField(std::nullopt);
        }
        showFocusLocked();
        return ax::Status::success;
    }
    const auto text = value.text();
    if (!text) {
        return ax::Status::illegalArgument;
    }
    EditableText& edited = dialog->fields()[field].text;
    if (attribute == ax::attribute::value) {
        edited.setValue(*text);
    } else {
        // `openDialog` registers three attributes, so what reaches this branch is a selected-text
        // write, which replaces the selection instead of the whole value.
        edited.replaceSelection(*text);
    }
    dialog->showField(field);
    return ax::Status::success;
}

// Returns the new dialog's element, or nothing after quitting, when a sheet has no window to hang
// from, or when the dialog could not be built. The close callback is not called in those cases.
std::optional<ax::ElementId> ProToolsInterface::Impl::openDialog(DialogSpec spec, DialogCallback onClose)
{
    std::lock_guard lock(mutex);
    if (quit) {
        return std::nullopt;
    }
    ax::ElementId parent = ax::Element::applicationId;
    // Each dialog already open shifts the next by 20 points right and down: with two open, the
    // third is placed 40 points along both axes from the configured origin. A sheet replaces this
    // position below.
    ax::Point position{geometry.dialog.x + 20.0 * static_cast<double>(dialogs.size()),
                       geometry.dialog.y + 20.0 * static_cast<double>(dialogs.size())};
    if (spec.kind == DialogKind::sheet) {
        // A sheet hangs from the top of its window, inside its frame, so clicks on it reach that window.
        const auto edit = windows->window(SessionWindows::Kind::edit);
        const auto on = raised ? raised : edit;
        if (!on) {
            return std::nullopt;
        }
        const auto frame = tree->storedAttribute(pid, *on, ax::attribute::position);
        if (!frame || !frame->point()) {
            return std::nullopt;
        }
        parent = *on;
        position = {frame->point()->x + 200, frame->point()->y + 22};
    }
    const std::vector<std::string> attributes{std::string(ax::attribute::value),
                                              std::string(ax::attribute::selectedText),
                                              std::string(ax::attribute::focused)};
    auto dialog = std::make_unique<ModalDialog>(*tree, pid, parent, position, std::move(spec), std::move(onClose));
    if (!dialog->isBuilt()) {
        return std::nullopt;
    }
    const ax::ElementId id = dialog->element();
    if (!dialog->isSheet()) {
        tree->moveChild(pid, id, 0); // a new window opens in front of the others
    }
    const std::weak_ptr<Impl> weak = weak_from_this();
    // A spec with `pressesFail` gets no press action on its buttons at all. The callbacks hold the
    // id and index instead of a dialog pointer, so a press after closing ends quietly in `finish`.
    for (std::size_t i = 0; i < dialog->buttons().size() && !dialog->spec().pressesFail; ++i) {
        tree->addAction(pid, dialog->buttons()[i].element, ax::action::press, [weak, id, i] {
            if (const auto self = weak.lock()) {
                self->finish(id, i);
            }
        });
    }
    for (std::size_t i = 0; i < dialog->fields().size(); ++i) {
        for (const std::string& attribute : attributes) {
            tree->setWriteCallback(
                pid, dialog->fields()[i].element, attribute, [weak, id, i, attribute](const ax::Value& value) {
                    const auto self = weak.lock();
                    return self ? self->writeField(id, i, attribute, value) : ax::Status::invalidElement;
                });
        }
    }
    // Callbacks are in place before the dialog joins the list, but the mutex is held throughout,
    // so a press or write arriving early waits and then finds the dialog.
    dialogs.push_back(std::move(dialog));
    showFocusLocked();
    return id;
}

void ProToolsInterface::Impl::key(const sk::PostedEvent& event)
{
    if (event.type != sk::EventType::keyDown) {
        return; // editing happens on key-down; key-ups change nothing
    }
    std::optional<std::pair<ax::ElementId, std::size_t>> press;
    std::optional<ax::ElementId> escaped;
    std::vector<KeyHandler> handlers;
    {
        std::lock_guard lock(mutex);
        if (quit) {
            return;
        }
        // Handlers are consulted only while no dialog is open, which keeps Edit window shortcuts
        // such as Delete from acting behind a dialog. They run on a copy, unlocked, since
        // `editWindowKey` takes the mutex itself.
        if (dialogs.empty()) {
            handlers = keyHandlers;
        }
    }
    for (const KeyHandler& handler : handlers) {
        if (handler(event)) {
            return;
        }
    }
    {
        std::lock_guard lock(mutex);
        // The lock was released while the handlers ran, so both conditions are tested again before
        // `dialogs.back()` is used.
        if (quit || dialogs.empty()) {
            return;
        }
        ModalDialog& dialog = *dialogs.back();
        const sk::KeyCode code = event.keyCode;
        const bool isReturn = code == sk::keyCode::returnKey || code == sk::keyCode::keypadEnter;
        const bool isSpace = code == sk::keyCode::space || (code == 0 && event.text == u" ");
        if (dialog.spec().ignoresKeys || (isReturn && dialog.spec().ignoresReturn)) {
            return;
        }
        // With `spacePressesDefault` set, a space is never typed into a field, even when the
        // dialog has no default button to press.
        if (isSpace && dialog.spec().spacePressesDefault) {
            if (const auto button = dialog.buttonWithOutcome(DialogOutcome::defaultButton)) {
                press.emplace(dialog.element(), *button);
            }
        } else if (isReturn) {
            const auto field = dialog.focusedField();
            if (const auto button = dialog.buttonWithOutcome(DialogOutcome::defaultButton)) {
                press.emplace(dialog.element(), *button);
            } else if (field && dialog.spec().commitsField) {
                // The default button wins over committing a field. This callback runs with the
                // mutex held, so it must not call interface methods that lock it; the field is
                // shown again afterwards because the callback is handed its text.
                dialog.spec().commitsField(*field, dialog.fields()[*field].text);
                dialog.showField(*field);
            }
        } else if (code == sk::keyCode::escape) {
            if (const auto button = dialog.buttonWithOutcome(DialogOutcome::cancelButton)) {
                press.emplace(dialog.element(), *button);
            } else if (dialog.escapeCloses()) {
                escaped = dialog.element();
            }
        } else if (const auto field = dialog.focusedField()) {
            EditableText& text = dialog.fields()[*field].text;
            const bool command = (event.flags & sk::eventFlags::command) != 0;
            const bool control = (event.flags & sk::eventFlags::control) != 0;
            // An event with key code 0 that carries text is inserted whole. Other keys are turned
            // into a character by the current keyboard layout, and combinations with Command or
            // Control type nothing, apart from Command-A, which selects all.
            if (code == 0 && !event.text.empty()) {
                text.replaceSelection(event.text);
            } else if (code == sk::keyCode::deleteKey) {
                text.deleteBackward();
            } else if (code == sk::keyCode::a && command) {
                text.selectAll();
            } else if (!command && !control) {
                if (const auto character = sk::KeyboardLayout::current()->character(code, event.flags)) {
                    text.replaceSelection(*character);
                }
            }
            dialog.showField(*field);
        }
    }
    // Closing waits until here because `finish` locks the mutex and runs the dialog's callback.
    if (press) {
        finish(press->first, press->second);
    } else if (escaped) {
        finish(*escaped, std::nullopt, DialogOutcome::escaped);
    }
}

void ProToolsInterface::Impl::mouse(const sk::PostedEvent& event, ax::ElementId window)
{
    const bool secondary = event.type == sk::EventType::rightMouseDown;
    if (event.type != sk::EventType::leftMouseDown && !secondary) {
        return;
    }
    const ax::Point point{event.location.x, event.location.y};
    std::optional<std::pair<ax::ElementId, std::size_t>> press;
    bool takenByDialog = false;
    std::vector<MouseHandler> handlers;
    {
        std::lock_guard lock(mutex);
        if (quit) {
            return;
        }
        handlers = mouseHandlers;
        if (secondary && !dialogs.empty()) {
            return; // a modal dialog holds Pro Tools, and its buttons take no right-click
        }
        // Searches from the front dialog backwards. A click counts for a dialog if it landed on
        // the dialog's own window or, for a sheet, on the parent window, which is the one that
        // receives the event.
        for (auto dialog = dialogs.rbegin(); dialog != dialogs.rend(); ++dialog) {
            ModalDialog& shown = **dialog;
            if (shown.element() != window && !(shown.isSheet() && shown.parent() == window)) {
                continue;
            }
            takenByDialog = true;
            if (const auto button = shown.buttonAt(point)) {
                press.emplace(shown.element(), *button);
                break;
            }
            if (const auto field = shown.fieldAt(point)) {
                shown.setFocusedField(*field);
                showFocusLocked();
                break;
            }
        }
    }
    if (press) {
        finish(press->first, press->second);
        return;
    }
    // A click that hits a dialog's window, or the window under a sheet, but no button or field is
    // swallowed, so the handlers do not see it.
    if (takenByDialog) {
        return;
    }
    for (const MouseHandler& handler : handlers) {
        if (handler(event, window)) {
            return;
        }
    }
}

std::optional<std::size_t> ProToolsInterface::Impl::menuItemLocked(const std::vector<std::string>& path) const
{
    const auto found = std::find(menuPaths.begin(), menuPaths.end(), path);
    if (found == menuPaths.end()) {
        return std::nullopt;
    }
    // The position in `menuPaths` is the menu bar's index, because `start()` records a path only
    // for an item the menu accepted.
    return static_cast<std::size_t>(found - menuPaths.begin());
}

bool ProToolsInterface::Impl::isViewOnLocked(const std::vector<std::string>& path) const
{
    const auto index = menuItemLocked(path);
    // A path that matches no item reads as switched off.
    return index && menu->isOn(*index);
}

void ProToolsInterface::Impl::raiseLocked(ax::ElementId window)
{
    tree->moveChild(pid, window, 0);
    // Set before the focus update, which reads it. While a dialog is open the window moves to the
    // front but focus stays with the dialog.
    raised = window;
    showFocusLocked();
}

// Runs as a key handler without the mutex, since its commands set off the observer and so
// `sync()`. Returning true consumes the key.
bool ProToolsInterface::Impl::editWindowKey(const sk::PostedEvent& event)
{
    const auto held = [&](sk::EventFlags flag) { return (event.flags & flag) != 0; };
    const bool otherModifier = held(sk::eventFlags::command) || held(sk::eventFlags::option);
    const sk::KeyCode code = event.keyCode;
    if ((code == sk::keyCode::p || code == sk::keyCode::semicolon) && held(sk::eventFlags::control) && !otherModifier) {
        std::optional<std::string> selected;
        proTools.runUserCommand([&](ProToolsState& state) {
            selected = selectAdjacentTrack(state, code == sk::keyCode::semicolon);
            return std::vector<SessionEvent>{};
        });
        // Scrolling comes after the command, when `sync()` can have shown the new selection. The
        // mutex is taken only now, so `quit` has to be checked. With no track selected there is no
        // scrolling, but the key is still consumed.
        if (selected) {
            std::lock_guard lock(mutex);
            if (!quit) {
                windows->scrollIntoView(*selected);
            }
        }
        return true;
    }
    if (code == sk::keyCode::deleteKey && !held(sk::eventFlags::control) && !held(sk::eventFlags::shift)
        && !otherModifier) {
        // The fault switch is read before the command and passed in by value, so the command does
        // not have to query `proTools` while it runs.
        const bool withMembers = proTools.faults().folderDeletionTakesMembers();
        proTools.runUserCommand(
            [withMembers](ProToolsState& state) { return deleteSelectedTracksOrFolders(state, withMembers); });
        return true;
    }
    return false;
}

std::optional<ax::ElementId> ProToolsInterface::Impl::findDeleteMenuItemLocked() const
{
    // Finds the first child with the given role and title; a child without either attribute is
    // skipped. The lookups below chain from bar to Track entry to menu to item, and a missing link
    // ends the chain with no result.
    const auto childTitled = [&](ax::ElementId parent, std::string_view role,
                                 const std::string& title) -> std::optional<ax::ElementId> {
        const auto children = tree->storedAttribute(pid, parent, ax::attribute::children);
        for (const ax::Element& child :
             children ? children->elementList().value_or(std::vector<ax::Element>{}) : std::vector<ax::Element>{}) {
            const auto childRole = tree->storedAttribute(pid, child.id(), ax::attribute::role);
            const auto childTitle = tree->storedAttribute(pid, child.id(), ax::attribute::title);
            if (childRole && childRole->text() == std::string(role) && childTitle
                && childTitle->text().value_or("") == title) {
                return child.id();
            }
        }
        return std::nullopt;
    };
    const auto bar = menu->element();
    const auto track = bar ? childTitled(*bar, "AXMenuBarItem", "Track") : std::nullopt;
    const auto trackMenu = track ? childTitled(*track, ax::role::menu, "") : std::nullopt;
    return trackMenu ? childTitled(*trackMenu, "AXMenuItem", "Delete") : std::nullopt;
}

} // namespace ptsim
