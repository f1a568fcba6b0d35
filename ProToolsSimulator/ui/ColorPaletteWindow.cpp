/*
 * Builds the palette window in the accessibility tree and turns presses and clicks on it into
 * colours for the selected tracks or their clips. The menu item toggles the window; opening it
 * creates the elements and their callbacks, and the first opening adds a mouse handler to the
 * interface. Element presses name their cell directly, while clicks are resolved by geometry
 * alone, and both end in colour(), which edits the session in a user command. One mutex guards the
 * open window's elements, the chosen target and the recorded gestures and clicks. Callbacks hold
 * the palette weakly, so a shared_ptr must own it before it is opened.
 */
#include <ProToolsSimulator/ui/ColorPaletteWindow.h>

#include <ProToolsSimulator/model/ColorPalette.h>
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>

#include <SystemKit/accessibility/Names.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace ptsim {

namespace ax = sk::ax;

namespace {

constexpr const char* windowTitle = "Color Palette";
// The two values an automation write may give the pop-up; colour() compares against the second to
// choose between clips and tracks.
constexpr const char* tracksTarget = "Tracks";
constexpr const char* clipsTarget = "Clips in Tracks";
constexpr std::string_view descriptionAttribute = "AXDescription";

// Pro Tools' cell pitch and the first cell's centre, from the window's corner.
constexpr double columnPitch = 23;
constexpr double rowPitch = 17;
constexpr double firstCentreX = 20;
constexpr double firstCentreY = 65;

// Relative to the window's corner; onScreen() adds the window's position. The same noneFrame
// places the None element and decides which clicks hit it, so the two agree.
const WindowFrame noneFrame{{10, 28}, {50, 20}};
const WindowFrame applyToFrame{{70, 28}, {140, 20}};
const WindowFrame decoyFrame{{220, 28}, {100, 20}};

// The right and bottom edges are outside, so a point on the border between two adjoining frames
// belongs to one of them only.
bool contains(const WindowFrame& frame, const ax::Point& point)
{
    return point.x >= frame.position.x && point.x < frame.position.x + frame.size.width && point.y >= frame.position.y
           && point.y < frame.position.y + frame.size.height;
}

WindowFrame onScreen(const ax::Point& corner, const WindowFrame& relative)
{
    return {{corner.x + relative.position.x, corner.y + relative.position.y}, relative.size};
}

} // namespace

ColorPaletteWindow::ColorPaletteWindow() : ColorPaletteWindow(Options{}) {}

// applyTo_ starts from the member options_, not the parameter, which has already been moved from.
// This relies on options_ being declared before applyTo_.
ColorPaletteWindow::ColorPaletteWindow(Options options) : options_(std::move(options)), applyTo_(options_.applyTo) {}

MenuItem ColorPaletteWindow::menuItem(std::shared_ptr<ColorPaletteWindow> palette)
{
    return MenuItem::command({"Window", windowTitle},
                             [palette = std::move(palette)](ProToolsInterface& ui) { palette->toggle(ui); });
}

int ColorPaletteWindow::columns()
{
    return static_cast<int>(trackPalette().size()) / rows;
}

// Rows and columns count from 1, and so does the index, which leaves 0 free for None in colour().
// With 24 columns, row 2, column 3 would be 24 + 3 = 27.
int ColorPaletteWindow::paletteIndex(int row, int column)
{
    return (row - 1) * columns() + column;
}

// Closes the window if it is still in the tree, otherwise opens a new one. State changes under the
// lock; removing the window and adding the mouse handler wait until it is released.
void ColorPaletteWindow::toggle(ProToolsInterface& ui)
{
    std::optional<ax::ElementId> closing;
    bool addHandler = false;
    {
        std::lock_guard lock(mutex_);
        // Set before any element exists, so that colour() has a target from the first press on.
        proTools_ = &ui.proTools();
        if (isOpenLocked()) {
            closing = open_->window;
            open_.reset();
        } else {
            // The handler outlives a closed window, and mouse() turns events away while nothing is
            // open, so reopening on the same interface adds no other.
            addHandler = handlerAddedTo_ != &ui;
            handlerAddedTo_ = &ui;
            openLocked(ui);
        }
    }
    if (closing) {
        ui.removeElement(*closing);
    }
    if (addHandler) {
        const std::weak_ptr<ColorPaletteWindow> weak = weak_from_this();
        ui.addMouseHandler([weak](const sk::PostedEvent& event, ax::ElementId window) {
            const auto self = weak.lock();
            return self && self->mouse(event, window);
        });
    }
}

WindowFrame ColorPaletteWindow::frame() const
{
    return {options_.position, {560, 140}};
}

WindowFrame ColorPaletteWindow::paletteFrame() const
{
    const WindowFrame fixed{{firstCentreX - columnPitch / 2, firstCentreY - rowPitch / 2},
                            {columnPitch * columns(), rowPitch * rows}};
    return onScreen(options_.position, options_.viewFrame.value_or(fixed));
}

// The caller holds mutex_ throughout, and open_ is assigned last, so other threads see either no
// new window or a complete one. A child that cannot be added leaves its optional empty and the
// rest is still built.
void ColorPaletteWindow::openLocked(ProToolsInterface& ui)
{
    const auto window = ui.addWindow(windowTitle, "AXFloatingWindow", frame());
    if (!window) {
        return;
    }
    Open shown;
    shown.tree = ui.tree();
    shown.pid = ui.pid();
    shown.window = *window;
    ax::TreeBackend& tree = *shown.tree;
    const ax::Pid pid = shown.pid;
    const std::weak_ptr<ColorPaletteWindow> weak = weak_from_this();
    const auto place = [&](ax::ElementId id, const WindowFrame& relative) {
        const WindowFrame placed = onScreen(options_.position, relative);
        tree.setAttribute(pid, id, ax::attribute::position, ax::Value(placed.position));
        tree.setAttribute(pid, id, ax::attribute::size, ax::Value(placed.size));
    };

    if (const auto none = tree.addChild(pid, *window, options_.noneRole, options_.noneTitle)) {
        shown.none = none;
        place(*none, noneFrame);
        // Without this action the control can still be clicked, since mouse() goes by its frame.
        if (options_.nonePressable) {
            tree.addAction(pid, *none, ax::action::press, [weak] {
                if (const auto self = weak.lock()) {
                    self->colour(std::nullopt);
                }
            });
        }
    }
    if (options_.decoyPopUp) {
        if (const auto decoy = tree.addChild(pid, *window, "AXPopUpButton", "Saturation")) {
            tree.setAttribute(pid, *decoy, ax::attribute::value, ax::Value("100%"));
            place(*decoy, decoyFrame);
        }
    }
    if (options_.applyToMark != ApplyToMark::absent) {
        std::string title;
        if (options_.applyToMark == ApplyToMark::selectorTitle) {
            title = "ColorPaletteSelectorView";
        } else if (options_.applyToMark == ApplyToMark::applyTitle) {
            title = "Apply to:";
        }
        if (const auto popUp = tree.addChild(pid, *window, "AXPopUpButton", title)) {
            shown.applyTo = popUp;
            if (options_.applyToMark == ApplyToMark::identifier) {
                tree.setAttribute(pid, *popUp, ax::attribute::identifier, ax::Value("CPSl"));
            } else if (options_.applyToMark == ApplyToMark::description) {
                tree.setAttribute(pid, *popUp, descriptionAttribute, ax::Value("Apply to"));
            }
            // Takes the current target rather than the one in the options, so a choice made
            // earlier survives closing and reopening.
            tree.setAttribute(pid, *popUp, ax::attribute::value, ax::Value(applyTo_));
            place(*popUp, applyToFrame);
            // Both gestures are only counted: no menu opens and the value stays as it is.
            for (const std::string_view action : {ax::action::press, ax::action::showMenu}) {
                tree.addAction(pid, *popUp, action, [weak] {
                    if (const auto self = weak.lock()) {
                        std::lock_guard lock(self->mutex_);
                        ++self->applyToGestures_;
                    }
                });
            }
            // When writes are refused, the value is not made settable and gets no callback. The
            // other two modes share writeApplyTo(), which tells them apart.
            if (options_.applyToWrites != ApplyToWrites::refused) {
                tree.setSettable(pid, *popUp, ax::attribute::value);
                tree.setWriteCallback(pid, *popUp, ax::attribute::value, [weak](const ax::Value& value) {
                    const auto self = weak.lock();
                    return self ? self->writeApplyTo(value) : ax::Status::invalidElement;
                });
            }
        }
    }

    const WindowFrame drawn = paletteFrame();
    // Cell sizes follow the drawn frame, so a viewFrame from the options stretches or shrinks the
    // cells, and mouse() divides that same frame.
    const double cellWidth = drawn.size.width / columns();
    const double cellHeight = drawn.size.height / rows;
    if (options_.hasView) {
        if (const auto view = tree.addChild(pid, *window, "AXTable", "Color Palette View")) {
            shown.view = view;
            if (options_.viewHasFrame) {
                tree.setAttribute(pid, *view, ax::attribute::position, ax::Value(drawn.position));
                tree.setAttribute(pid, *view, ax::attribute::size, ax::Value(drawn.size));
            }
            if (options_.viewHasRows) {
                std::vector<ax::Element> rowElements;
                for (int row = 1; row <= rows; ++row) {
                    const auto rowElement = tree.addChild(pid, *view, "AXRow");
                    if (!rowElement) {
                        break;
                    }
                    rowElements.emplace_back(nullptr, pid, *rowElement);
                    // This reference is good only until the next row is appended, as the outer
                    // vector may then reallocate.
                    std::vector<ax::ElementId>& cells = shown.cells.emplace_back();
                    for (int column = 1; column <= columns(); ++column) {
                        const auto cell = tree.addChild(pid, *rowElement, options_.cellRole);
                        if (!cell) {
                            break;
                        }
                        cells.push_back(*cell);
                        // Each cell is described by its place, so row 2, column 3 reads "2_3".
                        tree.setAttribute(pid, *cell, descriptionAttribute,
                                          ax::Value(std::to_string(row) + "_" + std::to_string(column)));
                        if (options_.cellsHaveFrames) {
                            const ax::Point corner{drawn.position.x + (column - 1) * cellWidth,
                                                   drawn.position.y + (row - 1) * cellHeight};
                            tree.setAttribute(pid, *cell, ax::attribute::position, ax::Value(corner));
                            tree.setAttribute(pid, *cell, ax::attribute::size,
                                              ax::Value(ax::Size{cellWidth, cellHeight}));
                        }
                        if (options_.cellsPressable) {
                            const int index = paletteIndex(row, column);
                            tree.addAction(pid, *cell, ax::action::press, [weak, index] {
                                if (const auto self = weak.lock()) {
                                    self->colour(index);
                                }
                            });
                        }
                    }
                }
                tree.setAttribute(pid, *view, ax::attribute::rows, ax::Value::elements(rowElements));
            }
        }
    }
    open_ = std::move(shown);
}

// The caller holds mutex_. open_ alone is not enough, because the window may have left the tree by
// another way than toggle(); a stored role shows that the element still exists.
bool ColorPaletteWindow::isOpenLocked() const
{
    return open_ && open_->tree->storedAttribute(open_->pid, open_->window, ax::attribute::role).has_value();
}

std::optional<ax::ElementId> ColorPaletteWindow::window() const
{
    std::lock_guard lock(mutex_);
    return isOpenLocked() ? std::optional(open_->window) : std::nullopt;
}

std::optional<ax::ElementId> ColorPaletteWindow::view() const
{
    std::lock_guard lock(mutex_);
    return isOpenLocked() ? open_->view : std::nullopt;
}

// Row and column count from 1. Checking against the cells actually built covers values out of
// range as well as a view that was made without rows.
std::optional<ax::ElementId> ColorPaletteWindow::cell(int row, int column) const
{
    std::lock_guard lock(mutex_);
    if (!isOpenLocked() || row < 1 || static_cast<std::size_t>(row) > open_->cells.size()) {
        return std::nullopt;
    }
    const auto& cells = open_->cells[static_cast<std::size_t>(row - 1)];
    if (column < 1 || static_cast<std::size_t>(column) > cells.size()) {
        return std::nullopt;
    }
    return cells[static_cast<std::size_t>(column - 1)];
}

std::optional<ax::ElementId> ColorPaletteWindow::applyToPopUp() const
{
    std::lock_guard lock(mutex_);
    return isOpenLocked() ? open_->applyTo : std::nullopt;
}

std::optional<ax::ElementId> ColorPaletteWindow::noneControl() const
{
    std::lock_guard lock(mutex_);
    return isOpenLocked() ? open_->none : std::nullopt;
}

std::string ColorPaletteWindow::applyTo() const
{
    std::lock_guard lock(mutex_);
    return applyTo_;
}

// Keeps the value even while the window is closed, and updates the pop-up if it is there. The text
// is not checked here; colour() treats anything but "Clips in Tracks" as tracks.
void ColorPaletteWindow::setApplyTo(std::string value)
{
    std::lock_guard lock(mutex_);
    applyTo_ = std::move(value);
    if (isOpenLocked() && open_->applyTo) {
        open_->tree->setAttribute(open_->pid, *open_->applyTo, ax::attribute::value, ax::Value(applyTo_));
    }
}

std::size_t ColorPaletteWindow::applyToGestures() const
{
    std::lock_guard lock(mutex_);
    return applyToGestures_;
}

std::vector<ax::Point> ColorPaletteWindow::clicks() const
{
    std::lock_guard lock(mutex_);
    return clicks_;
}

// Text other than the two targets is rejected even when writes are ignored; a valid one then
// reports success without changing anything. It takes no lock itself, because setApplyTo() does
// and the options are constant.
ax::Status ColorPaletteWindow::writeApplyTo(const ax::Value& value)
{
    const auto text = value.text();
    if (!text || (*text != tracksTarget && *text != clipsTarget)) {
        return ax::Status::illegalArgument;
    }
    if (options_.applyToWrites == ApplyToWrites::stick) {
        setApplyTo(*text);
    }
    return ax::Status::success;
}

// Returns true for any event on the open window, including one that hits neither None nor the
// palette, and records its position either way. The hit is worked out under the lock, but colour()
// is called after it because it locks mutex_ itself.
bool ColorPaletteWindow::mouse(const sk::PostedEvent& event, ax::ElementId window)
{
    const ax::Point point{event.location.x, event.location.y};
    std::optional<int> index;
    bool none = false;
    {
        std::lock_guard lock(mutex_);
        if (!isOpenLocked() || window != open_->window) {
            return false;
        }
        clicks_.push_back(point);
        const WindowFrame drawn = paletteFrame();
        // None is tested first, so it wins where a custom viewFrame overlaps it.
        if (contains(onScreen(options_.position, noneFrame), point)) {
            none = true;
        } else if (contains(drawn, point)) {
            const int column =
                1 + static_cast<int>(std::floor((point.x - drawn.position.x) * columns() / drawn.size.width));
            const int row = 1 + static_cast<int>(std::floor((point.y - drawn.position.y) * rows / drawn.size.height));
            // Clamping keeps a point at the far edge on the last row or column should
            // floating-point rounding carry it one further.
            index = paletteIndex(std::clamp(row, 1, rows), std::clamp(column, 1, columns()));
        }
    }
    if (none) {
        colour(std::nullopt);
    } else if (index) {
        colour(index);
    }
    return true;
}

// Copies the target and the Pro Tools pointer out under the lock and runs the command without it,
// so mutex_ is never held while the session is edited. Without an open session nothing changes.
void ColorPaletteWindow::colour(std::optional<int> index)
{
    ProTools* proTools = nullptr;
    bool clips = false;
    {
        std::lock_guard lock(mutex_);
        proTools = proTools_;
        clips = applyTo_ == clipsTarget;
    }
    if (proTools == nullptr) {
        return;
    }
    // No index, or one for which the palette has no colour, falls back to the None colour.
    const std::uint32_t argb = index ? paletteColour(*index).value_or(noneColour) : noneColour;
    // The lambda captures locals by reference, so it depends on being run before runUserCommand()
    // returns.
    proTools->runUserCommand([&](ProToolsState& state) -> std::vector<SessionEvent> {
        if (!state.session) {
            return {};
        }
        std::set<std::string> selected;
        for (Track& track : state.session->tracks) {
            if (!track.selected) {
                continue;
            }
            selected.insert(track.id);
            if (!clips) {
                // None is stored as index 0. This branch is for tracks only: when clips are the
                // target, the tracks keep both their index and their colour.
                track.colorIndex = index.value_or(0);
                track.argb = argb;
            }
        }
        if (clips) {
            for (Clip& clip : state.session->clips) {
                // Clips are matched by their track's id, so each clip on a selected track is
                // coloured, whether or not the clip itself is selected.
                if (selected.count(clip.trackId) != 0) {
                    clip.argb = argb;
                }
            }
        }
        return {};
    });
}

} // namespace ptsim
