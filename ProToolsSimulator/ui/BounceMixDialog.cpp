/*
 * Simulates the bounce dialog and the menu items leading to it, as elements in an accessibility
 * tree. A menu press or a direct open call builds the window from the runner's stored dialog
 * settings, filling in a name and a source where those are empty. Confirming closes the window
 * first, then turns the settings and the session's selection into a bounce job. Each interface has
 * one shared state object, found through a registry, and its mutex guards the open dialog, the
 * chosen behaviour and the cached menu items. Methods ending in Locked expect that mutex to be
 * held already.
 */
#include <ProToolsSimulator/ui/BounceMixDialog.h>

#include <ProToolsSimulator/simulator/BounceRun.h>
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>
#include <ProToolsSimulator/ui/internal/BounceMixState.h>
#include <ProToolsSimulator/ui/internal/PerInterface.h>
#include <ProToolsSimulator/ui/internal/StoredTree.h>

#include <SystemKit/accessibility/Names.h>

#include <utility>

namespace ptsim {

namespace ax = sk::ax;

namespace {

constexpr const char* dialogTitle = "Bounce Mix";
// Position, then size. The rows, pop-ups, boxes and buttons are all placed in the same coordinates
// as this position, not relative to the window.
const WindowFrame dialogFrame{{1320, 200}, {560, 400}};
constexpr double margin = 20;
constexpr double rowHeight = 24;
constexpr double buttonWidth = 90;

const std::vector<std::string>& selectAllPath()
{
    static const std::vector<std::string> path{"Edit", "Select All"};
    return path;
}

// Each path lists the titles from the menu bar downwards, so the Disk spellings pass through a
// submenu and have three entries. The first spelling breaks out to the final return, which also
// covers a value outside the enum.
std::vector<std::string> bouncePath(BounceMenuSpelling spelling)
{
    switch (spelling) {
    case BounceMenuSpelling::bounceMixEllipsis:
        break;
    case BounceMenuSpelling::bounceMixFullStops:
        return {"File", "Bounce Mix..."};
    case BounceMenuSpelling::bounceToDiskEllipsis:
        return {"File", "Bounce to", "Disk\u2026"};
    case BounceMenuSpelling::bounceToDiskFullStops:
        return {"File", "Bounce to", "Disk..."};
    }
    return {"File", "Bounce Mix\u2026"};
}

// setBehaviour walks this list to hide whatever isn't chosen, so a new spelling has to be added
// here as well as in bouncePath.
const std::vector<BounceMenuSpelling>& allSpellings()
{
    static const std::vector<BounceMenuSpelling> spellings{
        BounceMenuSpelling::bounceMixEllipsis, BounceMenuSpelling::bounceMixFullStops,
        BounceMenuSpelling::bounceToDiskEllipsis, BounceMenuSpelling::bounceToDiskFullStops};
    return spellings;
}

bool sessionOpen(const ProToolsState& state)
{
    return state.session.has_value();
}

// The interfaces' dialogs, so that a menu press or a test's switch finds the one its interface holds.
PerInterface<BounceMixState>& installed()
{
    // One registry for the whole process, built on first use and keyed by interface.
    static PerInterface<BounceMixState> dialogs;
    return dialogs;
}

// The state is looked up at the moment of the press, not captured, so an item can be made before
// the dialog is installed. Until then a press does nothing.
MenuItem bounceItem(std::vector<std::string> path)
{
    return MenuItem::command(
        std::move(path),
        [](ProToolsInterface& ui) {
            if (const auto state = installed().find(ui)) {
                state->bounceItemPressed();
            }
        },
        sessionOpen);
}

} // namespace

MenuItem bounceMixMenuItem()
{
    return bounceItem(bouncePath(BounceMenuSpelling::bounceMixEllipsis));
}

MenuItem selectAllMenuItem()
{
    return MenuItem::command(
        selectAllPath(),
        [](ProToolsInterface& ui) {
            if (const auto state = installed().find(ui)) {
                state->selectAllPressed();
            }
        },
        sessionOpen);
}

// Covers zero to the end of the clips: with clips ending at 480000, in is 0 and out is 480000.
// Without a session the state is left as it is.
void selectWholeSession(ProToolsState& state)
{
    if (!state.session) {
        return;
    }
    TimelineSelection& selection = state.session->selection;
    selection.playStart = 0;
    selection.in = 0;
    selection.out = state.session->clipsEnd();
}

// The state has to be owned by a shared_ptr, because its delayed and tree callbacks use
// weak_from_this. The two handlers hold strong references, so the state lives at least as long as
// they do.
void installBounceMixDialog(ProToolsInterface& ui)
{
    auto state = std::make_shared<BounceMixState>(ui);
    installed().set(ui, state);
    ui.addKeyHandler([state](const sk::PostedEvent& event) { return state->key(event); });
    ui.addMouseHandler(
        [state](const sk::PostedEvent& event, ax::ElementId window) { return state->mouse(event, window); });
}

void setBounceMixBehaviour(ProToolsInterface& ui, BounceMixBehaviour behaviour)
{
    if (const auto state = installed().find(ui)) {
        state->setBehaviour(std::move(behaviour));
    }
}

// Empty when nothing is installed, when a dialog is already open, or when the window can't be
// made.
std::optional<ax::ElementId> openBounceMixDialog(ProToolsInterface& ui)
{
    const auto state = installed().find(ui);
    return state ? state->open() : std::nullopt;
}

std::optional<ax::ElementId> bounceMixDialog(const ProToolsInterface& ui)
{
    const auto state = installed().find(ui);
    return state ? state->window() : std::nullopt;
}

// Makes the File menu match the requested spellings. With bounceMixFullStops chosen and nothing in
// alsoShown, "Bounce Mix..." is added if absent and keeps its title and press, while the other
// spellings present are blanked and can't be pressed.
void BounceMixState::setBehaviour(BounceMixBehaviour behaviour)
{
    const std::vector<std::string> chosen = bouncePath(behaviour.spelling);
    const std::optional<std::vector<std::string>> also =
        behaviour.alsoShown ? std::optional(bouncePath(*behaviour.alsoShown)) : std::nullopt;
    std::lock_guard lock(mutex_);
    behaviour_ = std::move(behaviour);
    // Missing items are added before the loop below, which skips any spelling it can't find in the
    // tree.
    for (const auto& path : {std::optional(chosen), also}) {
        if (path && !menuItemElementLocked(*path)) {
            ui_.addMenuItem(bounceItem(*path));
        }
    }
    ax::TreeBackend& tree = *ui_.tree();
    const std::weak_ptr<BounceMixState> weak = weak_from_this();
    // Only the chosen spellings show: an untitled item reads as a separator that no path reaches.
    // Presses are wired here so that a refused one fails as a hung menu's would.
    for (const BounceMenuSpelling spelling : allSpellings()) {
        const std::vector<std::string> path = bouncePath(spelling);
        // This lookup must come before the title changes. It caches the element under its full
        // path, which is how a blanked item is found again when a later call shows it.
        const auto item = menuItemElementLocked(path);
        if (!item) {
            continue;
        }
        const bool shown = path == chosen || path == also;
        // Only the chosen spelling can refuse. A different spelling in alsoShown stays pressable.
        const bool refused = path == chosen && behaviour_.menuPressRefused;
        tree.setAttribute(ui_.pid(), *item, ax::attribute::title, shown ? path.back() : std::string());
        if (shown && !refused) {
            // A weak reference keeps the tree's action from prolonging the state's life.
            tree.addAction(ui_.pid(), *item, ax::action::press, [weak] {
                if (const auto self = weak.lock()) {
                    self->bounceItemPressed();
                }
            });
        } else {
            tree.removeAction(ui_.pid(), *item, ax::action::press);
        }
    }
    if (const auto item = menuItemElementLocked(selectAllPath())) {
        if (behaviour_.selectAllPressRefused) {
            tree.removeAction(ui_.pid(), *item, ax::action::press);
        } else {
            tree.addAction(ui_.pid(), *item, ax::action::press, [weak] {
                if (const auto self = weak.lock()) {
                    self->selectAllPressed();
                }
            });
        }
    }
}

// Walks down by title, stepping through the menu child between levels: for File, Bounce to, Disk
// it goes menu bar, File, its menu, Bounce to, its menu, Disk. A hit is cached and later returned
// without consulting titles. A miss is not cached, so an item added afterwards can still be found.
std::optional<ax::ElementId> BounceMixState::menuItemElementLocked(const std::vector<std::string>& path)
{
    if (const auto known = menuItems_.find(path); known != menuItems_.end()) {
        return known->second;
    }
    const ax::TreeBackend& tree = *ui_.tree();
    std::optional<ax::ElementId> current = ui_.menuBar();
    for (std::size_t level = 0; current && level < path.size(); ++level) {
        if (level > 0) {
            current = childWith(tree, ui_.pid(), *current, ax::attribute::role, {std::string(ax::role::menu)});
        }
        if (current) {
            current = childWith(tree, ui_.pid(), *current, ax::attribute::title, {path[level]});
        }
    }
    if (current) {
        menuItems_[path] = *current;
    }
    return current;
}

// A press is dropped without a session, when the behaviour says not to open, while a delayed
// opening is pending, or when the dialog is already up.
void BounceMixState::bounceItemPressed()
{
    std::lock_guard lock(mutex_);
    bool hasSession = false;
    ui_.proTools().inspect([&](const ProToolsState& state) { hasSession = sessionOpen(state); });
    if (!hasSession || !behaviour_.opens || opening_ || isOpenLocked()) {
        return;
    }
    // A zero or negative delay opens the dialog within the press itself.
    if (behaviour_.openingDelay <= std::chrono::nanoseconds::zero()) {
        openLocked();
        return;
    }
    // Set until the delayed call runs, so with a 200 ms delay a second press at 100 ms doesn't
    // queue another opening.
    opening_ = true;
    ui_.runLater(behaviour_.openingDelay, [weak = weak_from_this()] {
        if (const auto self = weak.lock()) {
            std::lock_guard lock(self->mutex_);
            self->opening_ = false;
            // open() ignores opening_, so it may have put a dialog up during the delay. A session
            // closed meanwhile is caught inside openLocked.
            if (!self->isOpenLocked()) {
                self->openLocked();
            }
        }
    });
}

// Touches only the session, so it doesn't take mutex_. It reports no session events.
void BounceMixState::selectAllPressed()
{
    ui_.proTools().runUserCommand([](ProToolsState& state) {
        selectWholeSession(state);
        return std::vector<SessionEvent>{};
    });
}

// Goes straight to openLocked, so neither the opens switch nor the opening delay applies here.
std::optional<ax::ElementId> BounceMixState::open()
{
    std::lock_guard lock(mutex_);
    if (isOpenLocked() || !openLocked()) {
        return std::nullopt;
    }
    return dialog_->window;
}

std::optional<ax::ElementId> BounceMixState::window()
{
    std::lock_guard lock(mutex_);
    return isOpenLocked() ? std::optional<ax::ElementId>(dialog_->window) : std::nullopt;
}

// Asking also tidies up: a window with no stored role no longer exists, and its dialog is
// forgotten. Call this before using dialog_ from an earlier lock, as the window may have gone
// since.
bool BounceMixState::isOpenLocked()
{
    if (dialog_ && !ui_.tree()->storedAttribute(ui_.pid(), dialog_->window, ax::attribute::role)) {
        dialog_.reset(); // closed behind Pro Tools' back, or Pro Tools quit
    }
    return dialog_.has_value();
}

// The caller must have checked that no dialog is open, since dialog_ is overwritten. False means
// no window was made.
bool BounceMixState::openLocked()
{
    BounceRunner& bounces = ui_.proTools().bounces();
    BounceMixSettings settings = bounces.dialogSettings();
    std::optional<std::string> sessionName;
    std::vector<std::string> sources;
    ui_.proTools().inspect([&](const ProToolsState& state) {
        if (!state.session) {
            return;
        }
        sessionName = state.session->name;
        for (const std::vector<IOPath>* paths : {&state.session->io.outputs, &state.session->io.buses}) {
            for (const IOPath& path : *paths) {
                // Outputs come before buses, and a repeated name keeps its first place. Outputs A,
                // B and buses B, C give A, B, C, so the default source is the first output if
                // there is one.
                if (std::find(sources.begin(), sources.end(), path.name) == sources.end()) {
                    sources.push_back(path.name);
                }
            }
        }
    });
    if (!sessionName || ui_.hasQuit()) {
        return false;
    }
    if (settings.fileName.empty()) {
        settings.fileName = *sessionName;
    }
    if (settings.mixSource.empty() && !sources.empty()) {
        settings.mixSource = sources.front();
    }
    // Stored back because confirming reads the settings from the runner, not from this local copy.
    // Without this, a default name or source would be displayed but not bounced.
    bounces.setDialogSettings(settings);
    const auto window = ui_.addWindow(dialogTitle, "AXDialog", dialogFrame);
    if (!window) {
        return false;
    }
    ax::TreeBackend& tree = *ui_.tree();
    tree.setAttribute(ui_.pid(), *window, "AXModal", true);
    Dialog dialog;
    // A fresh number for each dialog lets a button action left from an earlier one recognise that
    // it is out of date.
    dialog.generation = ++generations_;
    dialog.window = *window;
    dialog.text = EditableText(settings.fileName);
    // Must be in place before the controls are built: addButtons reads the generation from dialog_
    // and records its buttons there.
    dialog_ = std::move(dialog);

    const double x = dialogFrame.position.x + margin;
    const double width = dialogFrame.size.width - 2 * margin;
    double y = dialogFrame.position.y + 30;
    // Hands out rows from the top with 8 between them. Starting at y 230, the name row is at 230,
    // the format block at 262, the source at 382, the options at 414 and the buttons at 506.
    const auto row = [&](double height) {
        const WindowFrame frame{{x, y}, {width, height}};
        y += height + 8;
        return frame;
    };
    // The file name, six levels down.
    const WindowFrame nameRow = row(rowHeight);
    ax::ElementId parent = *window;
    // Five nested groups share one frame, and the field itself is the sixth level. Only the
    // outermost has a title.
    for (const char* title : {"File", "", "", "", ""}) {
        parent = addGroup(parent, title, nameRow);
    }
    addField(parent, nameRow, settings.fileName);
    // The format, three levels down.
    const WindowFrame formatRows = row(4 * (rowHeight + 4));
    const ax::ElementId format = addGroup(addGroup(*window, "Format", formatRows), "", formatRows);
    double popUpY = formatRows.position.y;
    for (const PopUpKind kind :
         {PopUpKind::fileType, PopUpKind::fileFormat, PopUpKind::bitDepth, PopUpKind::sampleRate}) {
        addPopUp(format, kind, {{x, popUpY}, {200, rowHeight}}, settings);
        popUpY += rowHeight + 4;
    }
    // The mix source, four levels down.
    const WindowFrame sourceRow = row(rowHeight);
    const ax::ElementId source =
        addGroup(addGroup(addGroup(*window, "Mix Source", sourceRow), "", sourceRow), "", sourceRow);
    addPopUp(source, PopUpKind::mixSource, {sourceRow.position, {200, rowHeight}}, settings);
    // Has to follow the mix source's addPopUp directly, because back() is whichever pop-up is last
    // in the list.
    dialog_->popUps.back().items = sources;
    // The options, three levels down.
    const WindowFrame optionRows = row(3 * (rowHeight + 4));
    const ax::ElementId options = addGroup(addGroup(*window, "Options", optionRows), "", optionRows);
    double boxY = optionRows.position.y;
    for (const auto& [name, ticked] : std::vector<std::pair<std::string, bool>>{
             {"Offline", settings.offline}, {"Add MP3", settings.addMp3}, {"Bypass Effects", settings.bypassEffects}}) {
        addCheckBox(options, name, {{x, boxY}, {200, rowHeight}}, ticked);
        boxY += rowHeight + 4;
    }
    addButtons(*window, row(rowHeight));
    return true;
}

ax::ElementId BounceMixState::addGroup(ax::ElementId parent, const std::string& title, const WindowFrame& frame)
{
    ax::TreeBackend& tree = *ui_.tree();
    const ax::ElementId group = tree.addChild(ui_.pid(), parent, "AXGroup", title).value_or(0);
    tree.setAttribute(ui_.pid(), group, ax::attribute::position, frame.position);
    tree.setAttribute(ui_.pid(), group, ax::attribute::size, frame.size);
    return group;
}

void BounceMixState::addButtons(ax::ElementId window, const WindowFrame& frame)
{
    ax::TreeBackend& tree = *ui_.tree();
    const ax::Pid pid = ui_.pid();
    const ax::ElementId row = addGroup(addGroup(window, "Buttons", frame), "", frame);
    const BounceConfirmButton confirm = behaviour_.confirm;
    // The enum folds two choices together, the button's title and whether it is the default.
    // okWithoutDefault gives an OK button with no AXDefaultButton link on the window.
    const bool ok = confirm == BounceConfirmButton::okDefault || confirm == BounceConfirmButton::okWithoutDefault;
    const bool isDefault = confirm == BounceConfirmButton::bounceDefault || confirm == BounceConfirmButton::okDefault;
    const double right = frame.position.x + frame.size.width;
    const auto button = [&](const std::string& title, double x, Ending ending) {
        const ax::ElementId element = tree.addChild(pid, row, "AXButton", title).value_or(0);
        tree.setAttribute(pid, element, ax::attribute::position, ax::Point{x, frame.position.y});
        tree.setAttribute(pid, element, ax::attribute::size, ax::Size{buttonWidth, rowHeight});
        tree.setAttribute(pid, element, "AXEnabled", true);
        tree.addAction(pid, element, ax::action::press,
                       [weak = weak_from_this(), generation = dialog_->generation, ending] {
                           const auto self = weak.lock();
                           if (!self) {
                               return;
                           }
                           std::optional<BounceMixSettings> confirmed;
                           {
                               // The lock covers only the check and the closing. It is released
                               // before the bounce starts, which needs nothing but the copied
                               // settings.
                               std::lock_guard lock(self->mutex_);
                               if (!self->isOpenLocked() || self->dialog_->generation != generation) {
                                   return;
                               }
                               confirmed = self->endLocked(ending);
                           }
                           if (confirmed) {
                               self->startConfirmedBounce(*confirmed);
                           }
                       });
        return element;
    };
    // With the row's right edge at 1860, the confirm button starts at 1770 and Cancel at 1670,
    // leaving a gap of 10.
    dialog_->confirm = button(ok ? "OK" : "Bounce", right - buttonWidth, Ending::confirmed);
    dialog_->cancel = button("Cancel", right - 2 * buttonWidth - 10, Ending::dismissed);
    const ax::ElementId close = tree.addChild(pid, window, "AXButton").value_or(0);
    tree.setAttribute(pid, close, ax::attribute::subrole, "AXCloseButton");
    tree.setAttribute(pid, close, ax::attribute::position,
                      ax::Point{dialogFrame.position.x + 8, dialogFrame.position.y + 4});
    tree.setAttribute(pid, close, ax::attribute::size, ax::Size{14, 14});
    tree.addAction(pid, close, ax::action::press, [weak = weak_from_this(), generation = dialog_->generation] {
        if (const auto self = weak.lock()) {
            std::lock_guard lock(self->mutex_);
            if (self->isOpenLocked() && self->dialog_->generation == generation) {
                // The result can be ignored, as a dismissal never yields settings.
                self->endLocked(Ending::dismissed);
            }
        }
    });
    dialog_->close = close;
    const auto link = [&](std::string_view attribute, ax::ElementId element) {
        tree.setAttribute(pid, window, attribute, ax::Element(nullptr, pid, element));
    };
    if (isDefault) {
        link("AXDefaultButton", dialog_->confirm);
    }
    link("AXCancelButton", dialog_->cancel);
    link("AXCloseButton", close);
}

// Runs after the dialog has closed and without mutex_. With no session or an empty file name,
// nothing starts.
void BounceMixState::startConfirmedBounce(const BounceMixSettings& settings)
{
    std::optional<Session> session = ui_.proTools().session();
    if (!session || settings.fileName.empty()) {
        return;
    }
    BounceJob job;
    job.settings.fileName = settings.fileName;
    job.settings.container = settings.container;
    job.settings.sampleFormat = settings.sampleFormat;
    job.settings.sampleRate = settings.sampleRate;
    job.settings.layout = settings.layout;
    job.settings.sources = {settings.mixSource};
    job.settings.bypassInserts = settings.bypassEffects;
    // The extra MP3 is dropped when the main file is already one.
    job.settings.addMp3 = settings.addMp3 && settings.container != AudioContainer::mp3;
    // A selection from 48000 to 96000 bounces just that range. With an empty selection the range
    // runs from 0 to the end of the clips.
    const bool selected = !session->selection.isEmpty();
    job.settings.start = selected ? session->selection.in : 0;
    job.settings.end = selected ? session->selection.out : session->clipsEnd();
    job.folder = session->bouncedFolder();
    job.offline = settings.offline;
    if (job.settings.end <= job.settings.start) {
        return; // nothing to bounce
    }
    // The session is moved away here, so the folder and range have to be read from it beforehand.
    ui_.proTools().bounces().start(std::move(*session), std::move(job));
}

// Needs an open dialog. Settings come back only for a confirmation that really closed it: when the
// behaviour forbids closing, the window stays and no bounce follows.
std::optional<BounceMixSettings> BounceMixState::endLocked(Ending ending)
{
    if (!behaviour_.closes) {
        return std::nullopt;
    }
    // Copied first, because the reset destroys the dialog that holds the id.
    const ax::ElementId window = dialog_->window;
    dialog_.reset();
    ui_.removeElement(window);
    if (ending != Ending::confirmed) {
        return std::nullopt;
    }
    return ui_.proTools().bounces().dialogSettings();
}

} // namespace ptsim
