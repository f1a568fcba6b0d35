/*
 * Builds the controls of a simulated bounce dialog as accessibility elements (a file name field,
 * pop-up buttons and check boxes) and turns input on them into bounce settings. Writes and presses
 * arrive through callbacks registered on the elements, while keys and clicks come in through `key`
 * and `mouse`. These entry points take `mutex_` and return early when the dialog is closed; the
 * element callbacks also compare the dialog's generation, so an element left from an earlier
 * dialog has no effect. Every accepted change goes both to the element tree and to the bounce
 * runner's dialog settings, which have to stay in step.
 */
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>
#include <ProToolsSimulator/ui/internal/BounceMixState.h>
#include <ProToolsSimulator/ui/internal/OutputMenuState.h>
#include <ProToolsSimulator/ui/internal/StoredTree.h>

#include <SystemKit/accessibility/Names.h>
#include <SystemKit/events/KeyboardLayout.h>

#include <algorithm>
#include <utility>

namespace ptsim {

namespace ax = sk::ax;

namespace {

constexpr double itemHeight = 20;

// Table order matters twice: menus list their items in this order, and `labelOf` falls back to the
// first entry. The static is built once, on first use, so the returned reference stays valid.
const std::vector<std::pair<AudioContainer, std::string>>& fileTypes()
{
    static const std::vector<std::pair<AudioContainer, std::string>> types{
        {AudioContainer::wav, "WAV"}, {AudioContainer::aiff, "AIFF"}, {AudioContainer::mp3, "MP3"}};
    return types;
}

const std::vector<std::pair<BounceLayout, std::string>>& fileFormats()
{
    static const std::vector<std::pair<BounceLayout, std::string>> formats{
        {BounceLayout::interleaved, "Interleaved"},
        {BounceLayout::multipleMono, "Multiple mono"},
        {BounceLayout::mono, "Mono"}};
    return formats;
}

const std::vector<std::pair<SampleFormat, std::string>>& bitDepths()
{
    static const std::vector<std::pair<SampleFormat, std::string>> depths{
        {SampleFormat::pcm16, "16 Bit"}, {SampleFormat::pcm24, "24 Bit"}, {SampleFormat::float32, "32 Bit Float"}};
    return depths;
}

const std::vector<std::pair<int, std::string>>& sampleRates()
{
    static const std::vector<std::pair<int, std::string>> rates{{44100, "44.1 kHz"},   {48000, "48 kHz"},
                                                                {88200, "88.2 kHz"},   {96000, "96 kHz"},
                                                                {176400, "176.4 kHz"}, {192000, "192 kHz"}};
    return rates;
}

// A key that isn't in the table gets the first entry's label, so the table must not be empty.
template <class Key> std::string labelOf(const std::vector<std::pair<Key, std::string>>& table, Key key)
{
    const auto found = std::find_if(table.begin(), table.end(), [&](const auto& entry) { return entry.first == key; });
    return found == table.end() ? table.front().second : found->second;
}

// The reverse of `labelOf`, but without a fallback: an unknown label gives nullopt, which lets
// `pressItem` keep the setting it already had.
template <class Key>
std::optional<Key> keyOf(const std::vector<std::pair<Key, std::string>>& table, const std::string& label)
{
    const auto found =
        std::find_if(table.begin(), table.end(), [&](const auto& entry) { return entry.second == label; });
    return found == table.end() ? std::nullopt : std::optional<Key>(found->first);
}

template <class Key> std::vector<std::string> labels(const std::vector<std::pair<Key, std::string>>& table)
{
    std::vector<std::string> all;
    for (const auto& entry : table) {
        all.push_back(entry.second);
    }
    return all;
}

// Returns a reference into the settings passed in, so a change through it lasts only if the caller
// stores those settings afterwards. Any name other than "Offline" and "Add MP3" selects the bypass
// tick, so a further check box needs its own branch here.
bool& tickOf(BounceMixSettings& settings, const std::string& name)
{
    if (name == "Offline") {
        return settings.offline;
    }
    return name == "Add MP3" ? settings.addMp3 : settings.bypassEffects;
}

} // namespace

std::string fileTypeLabel(AudioContainer container)
{
    return labelOf(fileTypes(), container);
}

std::string fileFormatLabel(BounceLayout layout)
{
    return labelOf(fileFormats(), layout);
}

std::string bitDepthLabel(SampleFormat format)
{
    return labelOf(bitDepths(), format);
}

std::string sampleRateLabel(int rate)
{
    // Looks the rate up before calling `labelOf`, because that function's fallback would be the
    // first entry, "44.1 kHz". An unlisted rate such as 22050 shows "48 kHz" instead.
    const auto& rates = sampleRates();
    const bool listed = std::any_of(rates.begin(), rates.end(), [&](const auto& entry) { return entry.first == rate; });
    return listed ? labelOf(rates, rate) : "48 kHz";
}

// Needs `dialog_` to exist with its generation already set, since the callbacks copy that number.
// The field is 300 wide whatever width the frame asks for; only the frame's position and height
// are used.
void BounceMixState::addField(ax::ElementId parent, const WindowFrame& frame, const std::string& name)
{
    ax::TreeBackend& tree = *ui_.tree();
    const ax::Pid pid = ui_.pid();
    const ax::ElementId field = tree.addChild(pid, parent, "AXTextField").value_or(0);
    tree.setAttribute(pid, field, "AXDescription", "File Name");
    tree.setAttribute(pid, field, ax::attribute::position, frame.position);
    tree.setAttribute(pid, field, ax::attribute::size, ax::Size{300, frame.size.height});
    tree.setAttribute(pid, field, ax::attribute::focused, false);
    const std::uint64_t generation = dialog_->generation;
    // Text, selection and focus are the attributes a client may write here. Each callback holds a
    // weak pointer, so the tree doesn't keep this object alive, and a write that comes after it is
    // gone reports an invalid element.
    for (const std::string& attribute : {std::string(ax::attribute::value), std::string(ax::attribute::selectedText),
                                         std::string(ax::attribute::focused)}) {
        tree.setSettable(pid, field, attribute);
        tree.setWriteCallback(
            pid, field, attribute, [weak = weak_from_this(), generation, attribute](const ax::Value& value) {
                const auto self = weak.lock();
                return self ? self->writeField(generation, attribute, value) : ax::Status::invalidElement;
            });
    }
    dialog_->field = field;
    // Must match the position and size given to the element above, because `mouse` tests clicks
    // against this copy rather than asking the tree.
    dialog_->fieldFrame = {frame.position, {300, frame.size.height}};
    dialog_->text = EditableText(name);
    showFieldLocked();
}

// Every change to the text has to end here: it publishes value, selection and length together and
// copies the text into the settings as the file name. Call it with `mutex_` held and a dialog
// present.
void BounceMixState::showFieldLocked()
{
    ax::TreeBackend& tree = *ui_.tree();
    const EditableText& text = dialog_->text;
    tree.setAttribute(ui_.pid(), dialog_->field, ax::attribute::value, text.value());
    tree.setAttribute(ui_.pid(), dialog_->field, ax::attribute::selectedText, text.selectedText());
    tree.setAttribute(ui_.pid(), dialog_->field, "AXNumberOfCharacters", static_cast<double>(text.characterCount()));
    BounceRunner& bounces = ui_.proTools().bounces();
    // Reads the current settings and replaces just the name, so choices made with the pop-ups and
    // check boxes survive each edit.
    BounceMixSettings settings = bounces.dialogSettings();
    settings.fileName = text.value();
    bounces.setDialogSettings(settings);
}

// The status tells the client what happened: invalid element for a closed or replaced dialog,
// illegal argument for a value of the wrong type, success otherwise, even when the configured
// behaviour leaves the text alone.
ax::Status BounceMixState::writeField(std::uint64_t generation, std::string_view attribute, const ax::Value& value)
{
    std::lock_guard lock(mutex_);
    if (!isOpenLocked() || dialog_->generation != generation) {
        return ax::Status::invalidElement;
    }
    // Focus is handled before the file name behaviour is looked at, so a field that ignores text
    // writes can still be focused this way and then typed into.
    if (attribute == ax::attribute::focused) {
        const auto focus = value.boolean();
        if (!focus) {
            return ax::Status::illegalArgument;
        }
        dialog_->focused = *focus;
        ui_.tree()->setAttribute(ui_.pid(), dialog_->field, ax::attribute::focused, *focus);
        return ax::Status::success;
    }
    const auto text = value.text();
    if (!text) {
        return ax::Status::illegalArgument;
    }
    if (behaviour_.fileName != FileNameField::takesWrites) {
        return ax::Status::success; // taken, and nothing changes
    }
    // A write to the value replaces the whole text, whereas a write to the selected text replaces
    // only the selection.
    if (attribute == ax::attribute::value) {
        dialog_->text.setValue(*text);
    } else {
        dialog_->text.replaceSelection(*text);
    }
    showFieldLocked();
    return ax::Status::success;
}

// Applies one key press to the field's text and returns whether it counted as typing. Select-all
// returns false because it moves only the selection. The caller checks focus first and holds
// `mutex_`.
bool BounceMixState::typeLocked(const sk::PostedEvent& event)
{
    EditableText& text = dialog_->text;
    const sk::KeyCode code = event.keyCode;
    const bool command = (event.flags & sk::eventFlags::command) != 0;
    const bool control = (event.flags & sk::eventFlags::control) != 0;
    bool typed = false;
    // An event with key code 0 that carries text is inserted as that text, without consulting the
    // keyboard layout. With no text, code 0 falls through and is treated like any other key.
    if (code == 0 && !event.text.empty()) {
        text.replaceSelection(event.text);
        typed = true;
    } else if (code == sk::keyCode::a && command) {
        text.selectAll();
    } else if (code == sk::keyCode::deleteKey) {
        text.deleteBackward();
        // Reached by keys without Command or Control, so other shortcuts insert nothing. The
        // character depends on the current layout and the event's modifier flags; a key that
        // yields no character leaves the text as it was.
        typed = true;
    } else if (!command && !control) {
        if (const auto character = sk::KeyboardLayout::current()->character(code, event.flags)) {
            text.replaceSelection(*character);
            typed = true;
        }
    }
    showFieldLocked();
    // Comes after the field is published, so the settings already hold the new name when the value
    // stops being readable. Selecting all does not trigger it.
    if (typed && behaviour_.fileName == FileNameField::unreadableAfterTyping) {
        ui_.tree()->setUnreadable(ui_.pid(), dialog_->field, ax::attribute::value, ax::Status::cannotComplete);
    }
    return typed;
}

// Adds the button showing the current setting; its menu elements are created only when it is
// pressed. The mix source has no label table, so its value is the setting's own text and no items
// are filled in here.
void BounceMixState::addPopUp(ax::ElementId parent, PopUpKind kind, const WindowFrame& frame,
                              const BounceMixSettings& now)
{
    PopUp popUp;
    popUp.kind = kind;
    std::string value;
    std::string description;
    switch (kind) {
    case PopUpKind::fileType:
        popUp.items = labels(fileTypes());
        value = fileTypeLabel(now.container);
        description = "File Type";
        break;
    case PopUpKind::fileFormat:
        popUp.items = labels(fileFormats());
        value = fileFormatLabel(now.layout);
        description = "Format";
        break;
    case PopUpKind::bitDepth:
        popUp.items = labels(bitDepths());
        value = bitDepthLabel(now.sampleFormat);
        description = "Bit Depth";
        break;
    case PopUpKind::sampleRate:
        popUp.items = labels(sampleRates());
        value = sampleRateLabel(now.sampleRate);
        description = "Sample Rate";
        break;
    case PopUpKind::mixSource:
        value = now.mixSource;
        description = "Bounce Source";
        break;
    }
    ax::TreeBackend& tree = *ui_.tree();
    const ax::Pid pid = ui_.pid();
    popUp.element = tree.addChild(pid, parent, "AXPopUpButton").value_or(0);
    tree.setAttribute(pid, popUp.element, "AXDescription", description);
    tree.setAttribute(pid, popUp.element, ax::attribute::value, value);
    placeElement(tree, pid, popUp.element, frame);
    // Taken before the push at the end, so it is the position the new entry will have: 0 for the
    // first pop-up. The callbacks find their pop-up by this index, so entries must not be removed
    // or reordered while the dialog lives.
    const std::size_t index = dialog_->popUps.size();
    tree.addAction(pid, popUp.element, ax::action::press,
                   [weak = weak_from_this(), generation = dialog_->generation, index] {
                       if (const auto self = weak.lock()) {
                           self->pressPopUp(generation, index);
                       }
                   });
    dialog_->popUps.push_back(std::move(popUp));
}

void BounceMixState::pressPopUp(std::uint64_t generation, std::size_t index)
{
    std::lock_guard lock(mutex_);
    if (!isOpenLocked() || dialog_->generation != generation) {
        return;
    }
    PopUp& popUp = dialog_->popUps.at(index);
    if (popUp.menu || popUp.menuComing) {
        return; // open already
    }
    // Keeps at most one menu open or on its way: opening one pop-up closes another's menu and
    // cancels its pending one.
    closeMenusLocked();
    if (behaviour_.menuDelay <= std::chrono::nanoseconds::zero()) {
        showMenuLocked(index);
        return;
    }
    // Marks the menu as pending, which makes a second press do nothing and gives
    // `closeMenusLocked` something to cancel.
    popUp.menuComing = true;
    ui_.runLater(behaviour_.menuDelay, [weak = weak_from_this(), generation, index] {
        const auto self = weak.lock();
        if (!self) {
            return;
        }
        // The dialog may have closed, been replaced or had its menus closed during the delay, so
        // everything is checked again under the lock. A cleared `menuComing` means the menu is no
        // longer wanted.
        std::lock_guard lock(self->mutex_);
        if (self->isOpenLocked() && self->dialog_->generation == generation
            && self->dialog_->popUps.at(index).menuComing) {
            self->dialog_->popUps.at(index).menuComing = false;
            self->showMenuLocked(index);
        }
    });
}

// Adds the menu beneath the button's element and stacks its items from the button's top edge, each
// as wide as the button. For a button at y 100 the items sit at 100, 120 and 140.
void BounceMixState::showMenuLocked(std::size_t index)
{
    ax::TreeBackend& tree = *ui_.tree();
    const ax::Pid pid = ui_.pid();
    PopUp& popUp = dialog_->popUps.at(index);
    const auto frame = frameOf(tree, pid, popUp.element);
    const auto menu = tree.addChild(pid, popUp.element, std::string(ax::role::menu));
    if (!menu || !frame) {
        return;
    }
    popUp.menu = *menu;
    const auto current = tree.storedAttribute(pid, popUp.element, ax::attribute::value);
    double y = frame->position.y;
    for (const std::string& title : popUp.items) {
        // Skipping before `y` advances means a left-out item leaves no gap: the next one takes its
        // place.
        if (behaviour_.missingItems.contains(title)) {
            continue;
        }
        const ax::ElementId item = tree.addChild(pid, *menu, "AXMenuItem", title).value_or(0);
        tree.setAttribute(pid, item, "AXEnabled", true);
        placeElement(tree, pid, item, WindowFrame{{frame->position.x, y}, {frame->size.width, itemHeight}});
        // The tick mark goes to the item matching the value the button shows, which `pressItem`
        // updates, so the next opening marks the latest choice.
        if (current == ax::Value(title)) {
            tree.setAttribute(pid, item, ax::attribute::menuItemMarkChar, "\u2713");
        }
        tree.addAction(pid, item, ax::action::press,
                       [weak = weak_from_this(), generation = dialog_->generation, index, title] {
                           if (const auto self = weak.lock()) {
                               self->pressItem(generation, index, title);
                           }
                       });
        y += itemHeight;
    }
}

// Also cancels menus still waiting for their delay, by clearing the flag the delayed callback
// checks. Does nothing when no menu is open or pending.
void BounceMixState::closeMenusLocked()
{
    for (PopUp& popUp : dialog_->popUps) {
        popUp.menuComing = false;
        if (popUp.menu) {
            ui_.tree()->removeElement(ui_.pid(), *popUp.menu);
            popUp.menu.reset();
        }
    }
}

// Acts only while the item's menu is open, so a press on an item held from a closed menu is
// ignored.
void BounceMixState::pressItem(std::uint64_t generation, std::size_t index, const std::string& title)
{
    std::lock_guard lock(mutex_);
    if (!isOpenLocked() || dialog_->generation != generation || !dialog_->popUps.at(index).menu) {
        return;
    }
    closeMenusLocked();
    // Checked after closing the menu, so an ignored press looks normal to the client except that
    // neither the button's value nor the settings change.
    if (behaviour_.itemPressIgnored) {
        return;
    }
    const PopUp& popUp = dialog_->popUps.at(index);
    ui_.tree()->setAttribute(ui_.pid(), popUp.element, ax::attribute::value, title);
    BounceRunner& bounces = ui_.proTools().bounces();
    BounceMixSettings settings = bounces.dialogSettings();
    switch (popUp.kind) {
    case PopUpKind::fileType:
        settings.container = keyOf(fileTypes(), title).value_or(settings.container);
        break;
    case PopUpKind::fileFormat:
        settings.layout = keyOf(fileFormats(), title).value_or(settings.layout);
        break;
    case PopUpKind::bitDepth:
        settings.sampleFormat = keyOf(bitDepths(), title).value_or(settings.sampleFormat);
        break;
    case PopUpKind::sampleRate:
        settings.sampleRate = keyOf(sampleRates(), title).value_or(settings.sampleRate);
        break;
    case PopUpKind::mixSource:
        settings.mixSource = title;
        break;
    }
    bounces.setDialogSettings(settings);
}

// Behaviour is looked up by `name`, not by the visible title, which can differ for "Bypass
// Effects". An empty title leaves that box out, just as `missing` does, and its setting then keeps
// the value it had.
void BounceMixState::addCheckBox(ax::ElementId parent, const std::string& name, const WindowFrame& frame, bool ticked)
{
    const auto wanted = behaviour_.checkBoxes.find(name);
    const CheckBoxShown shown = wanted == behaviour_.checkBoxes.end() ? CheckBoxShown::shown : wanted->second;
    const std::string title = name == "Bypass Effects" ? behaviour_.bypassTitle : name;
    if (shown == CheckBoxShown::missing || title.empty()) {
        return;
    }
    ax::TreeBackend& tree = *ui_.tree();
    const ax::Pid pid = ui_.pid();
    const ax::ElementId box = tree.addChild(pid, parent, "AXCheckBox", title).value_or(0);
    tree.setAttribute(pid, box, ax::attribute::value, ticked ? 1.0 : 0.0);
    tree.setAttribute(pid, box, "AXEnabled", true);
    placeElement(tree, pid, box, frame);
    if (shown == CheckBoxShown::unreadable) {
        tree.setUnreadable(pid, box, ax::attribute::value, ax::Status::cannotComplete);
    }
    // Boxes left out above never reach this point, so the index counts only those added. The
    // stored name stays the internal one, which `tickOf` needs to find the setting.
    const std::size_t index = dialog_->boxes.size();
    tree.addAction(pid, box, ax::action::press, [weak = weak_from_this(), generation = dialog_->generation, index] {
        if (const auto self = weak.lock()) {
            self->pressCheckBox(generation, index);
        }
    });
    dialog_->boxes.push_back({name, box, shown});
}

void BounceMixState::pressCheckBox(std::uint64_t generation, std::size_t index)
{
    std::lock_guard lock(mutex_);
    if (!isOpenLocked() || dialog_->generation != generation) {
        return;
    }
    const CheckBox& box = dialog_->boxes.at(index);
    if (box.shown == CheckBoxShown::stuck) {
        return;
    }
    BounceRunner& bounces = ui_.proTools().bounces();
    BounceMixSettings settings = bounces.dialogSettings();
    // Refers into the local copy of the settings, so the flip reaches the bounce runner only
    // through `setDialogSettings`.
    bool& ticked = tickOf(settings, box.name);
    ticked = !ticked;
    bounces.setDialogSettings(settings);
    ui_.tree()->setAttribute(ui_.pid(), box.element, ax::attribute::value, ticked ? 1.0 : 0.0);
}

// Returns true for every key event while the dialog is open, including those it ignores, and false
// once it is closed, so the caller knows whether the key was taken.
bool BounceMixState::key(const sk::PostedEvent& event)
{
    std::optional<BounceMixSettings> confirmed;
    {
        std::lock_guard lock(mutex_);
        if (!isOpenLocked()) {
            return false;
        }
        if (event.type != sk::EventType::keyDown) {
            return true; // a modal dialog holds the keyboard
        }
        const bool menuOpen = std::any_of(dialog_->popUps.begin(), dialog_->popUps.end(),
                                          [](const PopUp& popUp) { return popUp.menu || popUp.menuComing; });
        const sk::KeyCode code = event.keyCode;
        // Escape undoes one layer at a time: with a menu open or pending, the first press closes
        // it and the next dismisses the dialog.
        if (code == sk::keyCode::escape) {
            if (menuOpen) {
                closeMenusLocked();
            } else {
                endLocked(Ending::dismissed);
            }
            return true;
        }
        if (menuOpen) {
            return true;
        }
        const bool hasDefault = behaviour_.confirm == BounceConfirmButton::bounceDefault
                                || behaviour_.confirm == BounceConfirmButton::okDefault;
        // Return and Enter confirm only when the configured button is a default one; otherwise
        // they are swallowed and never reach the text field.
        if (code == sk::keyCode::returnKey || code == sk::keyCode::keypadEnter) {
            if (hasDefault) {
                confirmed = endLocked(Ending::confirmed);
            }
        } else if (dialog_->focused) {
            typeLocked(event);
        }
    }
    // Runs after the block above has released `mutex_`, using the settings `endLocked` handed
    // back, since the dialog has ended by then.
    if (confirmed) {
        startConfirmedBounce(*confirmed);
    }
    return true;
}

// Takes every mouse event while the dialog is open, but only a left press in the dialog's own
// window does anything. Such a press closes any menu, and inside the field it gives focus, which
// `key` requires before typing. A press elsewhere in the window doesn't take focus away.
bool BounceMixState::mouse(const sk::PostedEvent& event, ax::ElementId window)
{
    std::lock_guard lock(mutex_);
    if (!isOpenLocked()) {
        return false;
    }
    if (event.type != sk::EventType::leftMouseDown || window != dialog_->window) {
        return true; // a modal dialog holds Pro Tools
    }
    closeMenusLocked();
    if (frameContains(dialog_->fieldFrame, {event.location.x, event.location.y})) {
        dialog_->focused = true;
        ui_.tree()->setAttribute(ui_.pid(), dialog_->field, ax::attribute::focused, true);
    }
    return true;
}

} // namespace ptsim
