/*
 * Simulates the Normalize plug-in window: it builds the accessibility elements, keeps the settings
 * they show and starts the render. Presses, keys and clicks change the settings under mutex_, and
 * showLocked then copies them to the tree. The settings belong to the object and not to the open
 * window, so they survive closing and reopening. Methods ending in Locked expect the caller to
 * hold mutex_. Windows are raised and removed only after it is released, which is why many methods
 * copy what they need into locals first. Actions and handlers hold weak pointers, so they do
 * nothing once the object is gone.
 */
#include <ProToolsSimulator/ui/NormalizeWindow.h>

#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/EditableText.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>

#include <SystemKit/accessibility/Names.h>
#include <SystemKit/events/KeyEvent.h>
#include <SystemKit/events/KeyboardLayout.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace ptsim {

namespace ax = sk::ax;

// The render itself lives beside the window (NormalizeRender.cpp).
void renderNormalized(ProTools& proTools, double level, bool rms, bool perChannel);

namespace {

// Stands in for "no answer while the menu is open"; takeMenuLocked sets the delay back to zero.
constexpr auto silentUntilMenuCloses = std::chrono::hours(1);

// The level entry inside the plug-in view, around the spot the automation clicks.
constexpr double entryLeft = 370;
// These bounds count from the corner of the plug-in view, not from the window. The view starts 30
// right and 150 down, so the entry covers x 400 to 460 and y 180 to 200 within the window.
constexpr double entryRight = 430;
constexpr double entryTop = 30;
constexpr double entryBottom = 50;

// finishRender compares the chosen value with "mono mode" to decide on scaling per channel, so the
// two texts must stay the same.
const std::vector<std::string> inputModes{"mono mode", "multi-input mode"};
const std::vector<std::string> sources{"clip by clip", "entire selection"};
const std::vector<std::string> files{"create individual files", "create continuous file"};

} // namespace

NormalizeWindow::NormalizeWindow() : NormalizeWindow(Options{}) {}

NormalizeWindow::NormalizeWindow(Options options)
    : options_(std::move(options))
    , useInPlaylist_(options_.useInPlaylist)
    , rms_(options_.rms)
    , level_(options_.level)
{
    // Leaves one entry out of a menu. The starting value is not filtered, so a pop-up can show a
    // value its menu does not offer.
    const auto entries = [this](const std::vector<std::string>& all) {
        std::vector<std::string> kept;
        std::copy_if(all.begin(), all.end(), std::back_inserter(kept),
                     [this](const std::string& entry) { return entry != options_.missingEntry; });
        return kept;
    };
    // The order matters: finishRender reads the input mode from index 0, and the press actions
    // find their pop-up by index.
    popUps_ = {
        PopUp{"nmin", entries(inputModes), options_.inputMode},
        PopUp{"src ", entries(sources), options_.source},
        PopUp{"file", entries(files), options_.file},
    };
}

// The command owns a shared pointer, so the menu item keeps the window object alive. The actions
// and handlers made later hold only weak ones.
MenuItem NormalizeWindow::menuItem(std::shared_ptr<NormalizeWindow> normalize)
{
    return MenuItem::command({"AudioSuite", "Other", "Normalize"},
                             [normalize = std::move(normalize)](ProToolsInterface& ui) { normalize->open(ui); });
}

// Any level that is not finite reads as minus infinity; -3.26 reads "-3.3 dB".
std::string NormalizeWindow::levelText(double level)
{
    if (!std::isfinite(level)) {
        return "-INF dB";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dB", level);
    return text;
}

// A peak of 0.5 gives about -6.02. Silent or empty input gives minus infinity, which the render
// takes as a sign to leave the samples alone.
double NormalizeWindow::peakDBFS(const std::vector<float>& samples)
{
    float peak = 0;
    for (const float sample : samples) {
        peak = std::max(peak, std::abs(sample));
    }
    return peak > 0 ? 20 * std::log10(static_cast<double>(peak)) : -std::numeric_limits<double>::infinity();
}

// For the samples 1 and 0 the mean square is 0.5 and the result about -3.01, where the peak would
// read 0. Empty input skips the division and gives minus infinity, as silence does.
double NormalizeWindow::rmsDBFS(const std::vector<float>& samples)
{
    double sum = 0;
    for (const float sample : samples) {
        sum += static_cast<double>(sample) * sample;
    }
    const double rms = samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
    return rms > 0 ? 20 * std::log10(rms) : -std::numeric_limits<double>::infinity();
}

void NormalizeWindow::open(ProToolsInterface& ui)
{
    bool addHandlers = false;
    std::optional<ax::ElementId> raise;
    {
        std::lock_guard lock(mutex_);
        if (isOpenLocked()) {
            raise = open_->window;
        } else {
            // Handlers stay with the interface after the window closes, so reopening on the same
            // interface must not add them again, or each key would be handled twice.
            addHandlers = handlersAddedTo_ != &ui;
            handlersAddedTo_ = &ui;
            openLocked(ui);
        }
    }
    if (raise) {
        ui.raiseWindow(*raise);
    }
    if (addHandlers) {
        // Works only when a shared pointer owns this object; otherwise the weak pointer is empty
        // and the handlers pass every event on.
        const std::weak_ptr<NormalizeWindow> weak = weak_from_this();
        ui.addKeyHandler([weak](const sk::PostedEvent& event) {
            const auto self = weak.lock();
            return self && self->key(event);
        });
        ui.addMouseHandler([weak](const sk::PostedEvent& event, ax::ElementId window) {
            const auto self = weak.lock();
            return self && self->mouse(event, window);
        });
    }
}

// Called with mutex_ held. When the window cannot be added, open_ stays empty and the object still
// counts as closed.
void NormalizeWindow::openLocked(ProToolsInterface& ui)
{
    const WindowFrame frame{options_.position, {520, 260}};
    const auto window = ui.addWindow(title, "AXFloatingWindow", frame);
    if (!window) {
        return;
    }
    Open shown;
    shown.tree = ui.tree();
    shown.pid = ui.pid();
    shown.ui = &ui;
    shown.window = *window;
    ax::TreeBackend& tree = *shown.tree;
    const ax::Pid pid = shown.pid;
    const std::weak_ptr<NormalizeWindow> weak = weak_from_this();
    // Wraps an action so that it runs only while the object still exists, and keeps it alive for
    // the length of the call.
    const auto with = [weak](auto&& action) {
        return [weak, action] {
            if (const auto self = weak.lock()) {
                action(*self);
            }
        };
    };

    if (const auto close = tree.addChild(pid, *window, "AXButton")) {
        tree.setAttribute(pid, *close, ax::attribute::subrole, ax::Value("AXCloseButton"));
        tree.setAttribute(pid, *window, "AXCloseButton", ax::Value(tree.element(pid, *close)));
        tree.addAction(pid, *close, ax::action::press, [weak, &ui, id = *window] {
            if (const auto self = weak.lock()) {
                std::optional<ax::ElementId> menu;
                {
                    std::lock_guard lock(self->mutex_);
                    // Has to come before open_ is reset, because the menu's id and the tree are
                    // read from there.
                    menu = self->takeMenuLocked();
                    self->open_.reset();
                    self->entryFocused_ = false;
                }
                // No window is passed to take the focus back, since this one is removed next.
                closeMenu(&ui, menu, std::nullopt);
                ui.removeElement(id);
            }
        });
    }
    // Pro Tools nests the controls a level or two down in the plug-in's groups.
    const auto controls = tree.addChild(pid, *window, "AXGroup").value_or(*window);
    for (std::size_t index = 0; index < popUps_.size(); ++index) {
        if (const auto id = tree.addChild(pid, controls, "AXPopUpButton")) {
            // The pop-ups outlive the window, so each opening overwrites the element ids of the
            // one before.
            popUps_[index].element = *id;
            tree.setAttribute(pid, *id, ax::attribute::identifier, ax::Value(popUps_[index].identifier));
            tree.addAction(pid, *id, ax::action::press,
                           with([index](NormalizeWindow& self) { self.pressPopUp(index); }));
        }
    }
    if (const auto id = tree.addChild(pid, controls, "AXCheckBox", "Use In Playlist")) {
        shown.toggle = *id;
        tree.setAttribute(pid, *id, ax::attribute::identifier, ax::Value("rpla"));
        tree.addAction(pid, *id, ax::action::press, with([](NormalizeWindow& self) {
                           std::lock_guard lock(self.mutex_);
                           self.useInPlaylist_ = !self.useInPlaylist_;
                           self.showLocked();
                       }));
    }
    if (const auto id = tree.addChild(pid, controls, "AXSlider", "RMS/Peak Control")) {
        shown.measureSlider = *id;
        const auto step = [](bool toRMS) {
            return [toRMS](NormalizeWindow& self) {
                std::lock_guard lock(self.mutex_);
                self.rms_ = toRMS;
                self.showLocked();
            };
        };
        // Decrement selects RMS and increment Peak, in line with the slider values 0 and 1 that
        // showLocked writes. Repeating a step changes nothing.
        tree.addAction(pid, *id, ax::action::decrement, with(step(true)));
        tree.addAction(pid, *id, ax::action::increment, with(step(false)));
    }
    if (const auto id = tree.addChild(pid, controls, "AXSlider", "dB Control")) {
        // This slider gets no actions: it only displays the level, which is typed into the entry
        // in the plug-in view.
        shown.levelSlider = *id;
    }
    if (const auto id = tree.addChild(pid, *window, "AXGroup", "Plug-In View")) {
        shown.view = *id;
        tree.setAttribute(pid, *id, ax::attribute::identifier, ax::Value("pivw"));
        // mouse() computes the same corner to place clicks, so the offsets 30 and 150 must change
        // in both places.
        const ax::Point corner{options_.position.x + 30, options_.position.y + 150};
        tree.setAttribute(pid, *id, ax::attribute::position, ax::Value(corner));
        tree.setAttribute(pid, *id, ax::attribute::size, ax::Value(options_.viewSize));
    }
    if (const auto id = tree.addChild(pid, *window, "AXButton", "Render")) {
        shown.render = *id;
        tree.addAction(pid, *id, ax::action::press, with([](NormalizeWindow& self) { self.pressRender(); }));
    }
    // Stored before showLocked runs, which does nothing while open_ is empty.
    open_ = std::move(shown);
    showLocked();
}

void NormalizeWindow::showLocked()
{
    if (!open_) {
        return;
    }
    ax::TreeBackend& tree = *open_->tree;
    const ax::Pid pid = open_->pid;
    for (const PopUp& popUp : popUps_) {
        tree.setAttribute(pid, popUp.element, ax::attribute::value, ax::Value(popUp.value));
    }
    tree.setAttribute(pid, open_->toggle, ax::attribute::value,
                      ax::Value(useInPlaylist_ ? "Selected" : "Not Selected"));
    tree.setAttribute(pid, open_->measureSlider, ax::attribute::valueDescription, ax::Value(rms_ ? "RMS" : "Peak"));
    tree.setAttribute(pid, open_->measureSlider, ax::attribute::value, ax::Value(rms_ ? 0.0 : 1.0));
    tree.setAttribute(pid, open_->levelSlider, ax::attribute::valueDescription, ax::Value(levelText(level_)));
    tree.setAttribute(pid, open_->levelSlider, ax::attribute::value, ax::Value(level_));
}

// Takes the lock twice, because the menu window is added without it. The second part checks open_
// again, as the window may have been closed in between. A press while a menu is already open is
// ignored.
void NormalizeWindow::pressPopUp(std::size_t index)
{
    ProToolsInterface* ui = nullptr;
    std::vector<std::string> entries;
    {
        std::lock_guard lock(mutex_);
        if (!isOpenLocked() || open_->menu) {
            return;
        }
        ui = open_->ui;
        entries = popUps_[index].entries;
    }
    const ax::Point corner{options_.position.x + 40, options_.position.y + 60};
    const auto menu = ui->addWindow("", "AXMenuWindow", {corner, {200, 20.0 * static_cast<double>(entries.size())}});
    if (!menu) {
        return;
    }
    std::lock_guard lock(mutex_);
    if (!open_) {
        return;
    }
    ax::TreeBackend& tree = *open_->tree;
    const ax::Pid pid = open_->pid;
    // The menu and the index of its pop-up are set and cleared together; takeMenuLocked reads the
    // index whenever a menu is set.
    open_->menu = menu;
    open_->menuOf = index;
    // Pressing a pop-up is answered only once its menu closes.
    tree.setAnswerDelay(pid, popUps_[index].element, silentUntilMenuCloses);
    const auto list = tree.addChild(pid, *menu, "AXMenu").value_or(*menu);
    const std::weak_ptr<NormalizeWindow> weak = weak_from_this();
    for (const std::string& entry : entries) {
        if (const auto item = tree.addChild(pid, list, "AXMenuItem", entry)) {
            tree.addAction(pid, *item, ax::action::press, [weak, index, entry] {
                if (const auto self = weak.lock()) {
                    self->choose(index, entry);
                }
            });
        }
    }
}

// Stores the choice and shows it before the menu window goes, so the new value is already in the
// tree when the focus returns.
void NormalizeWindow::choose(std::size_t index, std::string entry)
{
    ProToolsInterface* ui = nullptr;
    std::optional<ax::ElementId> menu;
    std::optional<ax::ElementId> window;
    {
        std::lock_guard lock(mutex_);
        if (!open_) {
            return;
        }
        popUps_[index].value = std::move(entry);
        ui = open_->ui;
        window = open_->window;
        menu = takeMenuLocked();
        showLocked();
    }
    closeMenu(ui, menu, window);
}

// Called with mutex_ held. Clearing the menu here means only one caller gets its id, so a choice
// and an Escape cannot both remove it. The pop-up's answer delay ends at the same time.
std::optional<ax::ElementId> NormalizeWindow::takeMenuLocked()
{
    if (!open_ || !open_->menu) {
        return std::nullopt;
    }
    const ax::ElementId menu = *open_->menu;
    open_->tree->setAnswerDelay(open_->pid, popUps_[*open_->menuOf].element, std::chrono::nanoseconds::zero());
    open_->menu.reset();
    open_->menuOf.reset();
    return menu;
}

// Called without mutex_. Does nothing when there is no menu to close, so callers may pass on
// whatever takeMenuLocked gave them.
void NormalizeWindow::closeMenu(ProToolsInterface* ui, std::optional<ax::ElementId> menu,
                                std::optional<ax::ElementId> window)
{
    if (ui == nullptr || !menu) {
        return;
    }
    ui->removeElement(*menu);
    // The menu's going hands the focus back to the window.
    if (window) {
        ui->raiseWindow(*window);
    }
}

void NormalizeWindow::pressRender()
{
    ProToolsInterface* ui = nullptr;
    bool showsProgress = false;
    {
        std::lock_guard lock(mutex_);
        // A progress window marks a render under way, and further presses are neither counted nor
        // acted on until it is gone.
        if (!isOpenLocked() || open_->progress) {
            return;
        }
        ++renderPresses_;
        ui = open_->ui;
        showsProgress = options_.showsProgress;
    }
    if (!showsProgress) {
        finishRender();
        return;
    }
    const auto progress = ui->addWindow(progressTitle, "AXFloatingWindow", {{600, 400}, {300, 80}});
    {
        std::lock_guard lock(mutex_);
        if (open_) {
            open_->progress = progress;
        }
    }
    // With renderNeverEnds nothing clears open_->progress, so the progress window stays up and
    // later presses of Render are ignored.
    if (progress && !options_.renderNeverEnds) {
        const std::weak_ptr<NormalizeWindow> weak = weak_from_this();
        ui->runLater(options_.renderTime, [weak] {
            if (const auto self = weak.lock()) {
                self->finishRender();
            }
        });
    }
}

// Reads the settings when the render ends, not when it was pressed, so a change made while the
// progress window shows still counts. If the window was closed meanwhile, nothing is rendered.
void NormalizeWindow::finishRender()
{
    ProToolsInterface* ui = nullptr;
    std::optional<ax::ElementId> progress;
    double level = 0;
    bool rms = false;
    bool perChannel = false;
    {
        std::lock_guard lock(mutex_);
        if (!open_) {
            return;
        }
        ui = open_->ui;
        progress = open_->progress;
        open_->progress.reset();
        level = level_;
        rms = rms_;
        perChannel = popUps_[0].value == "mono mode";
        ++renders_;
        // The level was copied above, so this render still uses the old one. With a drift after 2
        // renders and a level of -3, the second render writes at -3 and the window then shows -2.
        // It happens once, as the count only grows.
        if (options_.levelDriftsAfterRenders && renders_ == *options_.levelDriftsAfterRenders) {
            level_ += 1;
            showLocked();
        }
    }
    if (!options_.rendersNothing) {
        renderNormalized(ui->proTools(), level, rms, perChannel);
    }
    // Removed only after renderNormalized has returned, so the progress window stays up while the
    // files are written.
    if (progress) {
        ui->removeElement(*progress);
    }
}

// Returns true when the key is used up here. The first locked part only deals with Escape on an
// open menu, because closeMenu needs the mutex released; the second handles the level entry and
// checks the state afresh.
bool NormalizeWindow::key(const sk::PostedEvent& event)
{
    ProToolsInterface* ui = nullptr;
    std::optional<ax::ElementId> menu;
    std::optional<ax::ElementId> window;
    {
        std::lock_guard lock(mutex_);
        if (!isOpenLocked() || event.type != sk::EventType::keyDown) {
            return false;
        }
        const sk::KeyCode code = event.keyCode;
        if (open_->menu) {
            if (code == sk::keyCode::escape) {
                ui = open_->ui;
                window = open_->window;
                menu = takeMenuLocked();
            }
        }
    }
    if (menu) {
        closeMenu(ui, menu, window);
        return true;
    }
    {
        std::lock_guard lock(mutex_);
        if (!isOpenLocked()) {
            return false;
        }
        if (open_->menu) {
            return true; // an open menu holds the keyboard
        }
        const sk::KeyCode code = event.keyCode;
        // Without focus in the entry, keys are left to others even though the window is open.
        if (!entryFocused_) {
            return false;
        }
        if (code == sk::keyCode::escape) {
            // Gives up the focus and leaves the level as it was.
            entryFocused_ = false;
        } else if (code == sk::keyCode::returnKey || code == sk::keyCode::keypadEnter) {
            // An upper-case copy, so that "inf" in any case is found. A minus sign is not
            // required: "inf" and "-INF" both set minus infinity.
            std::string text = entryText_;
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
            if (text.find("INF") != std::string::npos) {
                level_ = -std::numeric_limits<double>::infinity();
            } else {
                char* end = nullptr;
                const double typed = std::strtod(entryText_.c_str(), &end);
                // The number must take up the whole text: "-3x" or an empty entry leaves the level
                // unchanged. "-3.26" becomes -32.6, rounds to -33 and is kept as -3.3, while "6"
                // is held at 0.
                if (!entryText_.empty() && end == entryText_.c_str() + entryText_.size()) {
                    // The plug-in keeps one decimal and stops at full scale.
                    level_ = std::min(0.0, std::round(typed * 10) / 10);
                }
            }
            // Return ends the entry whether or not the text could be read, and showing the level
            // again is harmless when it did not change.
            entryFocused_ = false;
            showLocked();
        } else if (code == sk::keyCode::deleteKey) {
            if (!entryText_.empty()) {
                entryText_.pop_back();
            }
        } else if (code == 0 && !event.text.empty()) {
            // An event with key code 0 that carries text is taken at its word; other keys go
            // through the current keyboard layout with their modifier flags.
            entryText_ += utf8(event.text);
        } else if (const auto character = sk::KeyboardLayout::current()->character(code, event.flags)) {
            entryText_ += *character;
        }
        // A focused entry uses up every key press, including those that yield no character.
        return true;
    }
}

bool NormalizeWindow::mouse(const sk::PostedEvent& event, ax::ElementId window)
{
    ProToolsInterface* ui = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (!isOpenLocked() || window != open_->window) {
            return false;
        }
        if (event.type != sk::EventType::leftMouseDown) {
            // Other mouse events on this window are used up without effect.
            return true;
        }
        const ax::Point corner{options_.position.x + 30, options_.position.y + 150};
        const double x = event.location.x - corner.x;
        const double y = event.location.y - corner.y;
        // The entry sits where it does on the measured layout only.
        const bool measured = options_.viewSize.width == 453 && options_.viewSize.height == 80;
        // A click outside the entry takes the focus away. For a window at 100, 100 the view's
        // corner is 130, 250, so a click at 520, 290 lands at 390, 40 and focuses the entry.
        entryFocused_ = measured && x >= entryLeft && x < entryRight && y >= entryTop && y < entryBottom;
        // Each left click starts with an empty text, so typing not yet confirmed with Return is
        // dropped.
        entryText_.clear();
        ui = open_->ui;
    }
    // A click brings the window forward and gives it the focus.
    ui->raiseWindow(window);
    return true;
}

} // namespace ptsim
