#pragma once

#include <ProToolsSimulator/ui/MenuBar.h>
#include <ProToolsSimulator/ui/SessionWindows.h>

#include <SystemKit/accessibility/TreeBackend.h>
#include <SystemKit/events/EventPosting.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ptsim {

class ProTools;
class ProToolsInterface;

// Pro Tools' Color Palette window, opened and closed by Window ▸ "Color Palette". It holds the
// "None" control, the "Apply to" pop-up ("Tracks" or "Clips in Tracks") and the palette itself,
// "Color Palette View": 3 rows of as many cells as the palette has columns. A cell, pressed or
// clicked, gives the selected tracks (or their clips) that cell's colour from the palette
// GetColorPalette reports; "None" gives them the None colour. The window stays open until the
// menu item closes it.
//
// Releases of Pro Tools expose the window differently; the options model the variants the
// automation must cope with. Cells are laid out so that Pro Tools' fixed geometry (first centre
// 20 right of and 65 below the window's corner, 23 × 17 apart) hits them. Safe from any thread.
class ColorPaletteWindow final : public std::enable_shared_from_this<ColorPaletteWindow> {
public:
    // How the "Apply to" pop-up can be recognised.
    enum class ApplyToMark {
        identifier,    // AXIdentifier "CPSl", no title or description
        selectorTitle, // AXTitle "ColorPaletteSelectorView"
        applyTitle,    // AXTitle "Apply to:"
        description,   // only AXDescription "Apply to"
        absent,        // no such pop-up
    };
    // What a write of the pop-up's AXValue does.
    enum class ApplyToWrites {
        stick,   // settable; "Tracks" or "Clips in Tracks" is taken
        refused, // not settable
        ignored, // settable and reported taken, and the value stays as it was
    };

    struct Options {
        sk::ax::Point position{400, 300};
        // The palette element titled "Color Palette View"; without it the palette is drawn all the same.
        bool hasView = true;
        bool viewHasRows = true;  // AXRows of AXRow elements holding the cells
        bool viewHasFrame = true; // AXPosition and AXSize of the view
        // Where the palette is drawn, relative to the window's corner; absent: where the fixed geometry hits.
        std::optional<WindowFrame> viewFrame;
        std::string cellRole = "AXCell"; // or "AXButton"
        bool cellsPressable = true;      // AXPress on a cell
        bool cellsHaveFrames = true;     // AXPosition and AXSize of each cell
        ApplyToMark applyToMark = ApplyToMark::identifier;
        std::string applyTo = "Tracks";
        ApplyToWrites applyToWrites = ApplyToWrites::stick;
        bool decoyPopUp = false;           // another pop-up before the selector, which must be passed over
        std::string noneRole = "AXButton"; // or "AXStaticText", ...
        std::string noneTitle = "None";
        bool nonePressable = true;
    };

    static constexpr int rows = 3;

    ColorPaletteWindow();
    explicit ColorPaletteWindow(Options options);
    ColorPaletteWindow(const ColorPaletteWindow&) = delete;
    ColorPaletteWindow& operator=(const ColorPaletteWindow&) = delete;

    // Window ▸ "Color Palette", toggling this window; it keeps the window alive.
    static MenuItem menuItem(std::shared_ptr<ColorPaletteWindow> palette);
    void toggle(ProToolsInterface& ui);

    static int columns(); // as many as the palette GetColorPalette reports holds per row
    // The palette index of a cell: (row − 1) × columns + column.
    static int paletteIndex(int row, int column);

    // The elements while the window is open.
    std::optional<sk::ax::ElementId> window() const;
    std::optional<sk::ax::ElementId> view() const;
    std::optional<sk::ax::ElementId> cell(int row, int column) const;
    std::optional<sk::ax::ElementId> applyToPopUp() const;
    std::optional<sk::ax::ElementId> noneControl() const;
    // The window's frame and that of the drawn palette, on the screen.
    WindowFrame frame() const;
    WindowFrame paletteFrame() const;

    // What the "Apply to" pop-up reads; set as the user choosing from it.
    std::string applyTo() const;
    void setApplyTo(std::string value);
    // Presses and menus shown on the pop-up (the automation must make none).
    std::size_t applyToGestures() const;
    // Where button presses reached the window, in order.
    std::vector<sk::ax::Point> clicks() const;

private:
    struct Open {
        std::shared_ptr<sk::ax::TreeBackend> tree;
        sk::ax::Pid pid = 0;
        sk::ax::ElementId window = 0;
        std::optional<sk::ax::ElementId> view;
        std::optional<sk::ax::ElementId> applyTo;
        std::optional<sk::ax::ElementId> none;
        std::vector<std::vector<sk::ax::ElementId>> cells; // [row − 1][column − 1]
    };

    void openLocked(ProToolsInterface& ui);
    bool isOpenLocked() const;
    // Gives the selected tracks, or their clips, the colour of the palette index; none: None.
    void colour(std::optional<int> index);
    bool mouse(const sk::PostedEvent& event, sk::ax::ElementId window);
    sk::ax::Status writeApplyTo(const sk::ax::Value& value);

    const Options options_;
    mutable std::mutex mutex_;
    ProTools* proTools_ = nullptr;
    const ProToolsInterface* handlerAddedTo_ = nullptr;
    std::optional<Open> open_;
    std::string applyTo_;
    std::size_t applyToGestures_ = 0;
    std::vector<sk::ax::Point> clicks_;
};

} // namespace ptsim
