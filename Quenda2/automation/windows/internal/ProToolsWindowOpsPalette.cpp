/*
 * Drives Pro Tools' Color Palette window through accessibility: opens it, sets what its 'Apply to'
 * pop-up acts on, picks a colour cell or None, and closes it again. Both picking methods open the
 * window first and then, unless the target is importSelection, try to align the pop-up; they
 * differ in what they do when that fails. Accessibility presses are tried before mouse clicks, and
 * a click is posted only while Pro Tools is in front. A true result from picking means a press was
 * accepted or a click was posted, not that a colour was seen to change. Picking leaves the window
 * open, so closing it is a separate call.
 */
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/windows/ProToolsAXReaders.h>
#include <Quenda2/routing/ProToolsPalette.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>

#include <chrono>
#include <cstdint>
#include <span>

namespace quenda {

namespace {

using sk::log::pub;
using AX = AXUIAutomator;

constexpr std::string_view paletteWindowTitle = "Color Palette";
const std::vector<std::string> paletteMenuPath{"Window", "Color Palette"};

// Pro Tools' fixed palette geometry, for when the window shows no usable palette element: the
// first cell's centre lies this far from the window's corner, and cells are this far apart.
constexpr double firstCellDx = 20;
constexpr double firstCellDy = 65;
constexpr double columnPitch = 23;
constexpr double rowPitch = 17;
// Used only when the table is cut into a grid: it divides the table's height and is the highest
// row accepted there.
constexpr int paletteRows = 3;

// The result is compared with the pop-up's text character for character. Every target but
// clipsInTracks gives "Tracks", importSelection included, so callers must rule that one out before
// they get here.
std::string wantedValue(PaletteApplyTarget target)
{
    return target == PaletteApplyTarget::clipsInTracks ? "Clips in Tracks" : "Tracks";
}

// Click points are worked out from the size, so a missing or zero-sized frame must be turned down:
// half of nothing would put the click on the element's corner instead of inside it.
bool isUsable(const std::optional<sk::ax::Size>& size)
{
    return size && size->width > 0 && size->height > 0;
}

} // namespace

QCoro::Task<std::optional<sk::ax::Element>> ProToolsWindowOps::openColorPalette(std::stop_token stop)
{
    ProToolsAX::activateRunningProTools(workspace_);
    // Waits up to 15 seconds, polling every 500 ms, for Pro Tools to answer with its menu bar; the
    // searches below need the application element this yields.
    const std::optional<sk::ax::Element> application = co_await waitForMenuBarPoll(15000, 500, stop);
    if (!application) {
        co_return std::nullopt;
    }
    // The menu item toggles the window, so pressing it while the palette is already open would
    // close it.
    if (!AX::axWindowTitled(*application, paletteWindowTitle)) {
        const auto item = AX::axMenuItemAtPath(paletteMenuPath, *application);
        if (!item || !sk::ax::performAction(*item, sk::ax::action::press)) {
            automationLogger().error("openColorPalette: Window \u25B8 Color Palette not found");
            co_return std::nullopt;
        }
    }
    // The window opens some time after the press; 30 looks, 100 ms apart.
    for (int look = 0; look < 30; ++look) {
        // The look comes before the pause, so a palette that was already open is returned without
        // any waiting; one that never comes costs about three seconds.
        if (auto window = AX::axWindowTitled(*application, paletteWindowTitle)) {
            co_return window;
        }
        co_await sleeper_.sleep(std::chrono::milliseconds(100), stop);
    }
    automationLogger().error("openColorPalette: Color Palette window never appeared");
    co_return std::nullopt;
}

// Row and column count from 1. The result tells only whether the cell was pressed or clicked; a
// pop-up that could not be aligned shows in the log but not in the return value.
QCoro::Task<bool> ProToolsWindowOps::colorSelection(int row, int column, PaletteApplyTarget target,
                                                    std::stop_token stop)
{
    const std::optional<sk::ax::Element> window = co_await openColorPalette(stop);
    if (!window) {
        co_return false;
    }
    bool confirmed = true;
    if (target != PaletteApplyTarget::importSelection) {
        confirmed = co_await alignApplyToPopUp(target, *window, stop);
    }
    // The cell is clicked even when the pop-up could not be aligned: the caller verifies colours.
    const bool clicked = clickPaletteCell(*window, row, column, stop);
    automationLogger().debug("colorSelection: cell ", pub(row), "_", pub(column), " target=", pub(logName(target)),
                             " confirmed=", pub(confirmed), " clicked=", pub(clicked));
    co_return clicked;
}

// True only when the pop-up was actually read showing the wanted text. False covers both a pop-up
// that was not found and one that reads something else or nothing, so a caller that must tell
// these apart has to read it again.
QCoro::Task<bool> ProToolsWindowOps::alignApplyToPopUp(PaletteApplyTarget target, sk::ax::Element window,
                                                       std::stop_token stop)
{
    const std::optional<sk::ax::Element> popUp = ProToolsAX::paletteApplyPopUp(window, stop);
    if (!popUp) {
        automationLogger().notice("colorSelection: 'Apply to' not identified \u2014 selection decides");
        co_return false;
    }
    const std::string wanted = wantedValue(target);
    if (AX::axStringValue(*popUp) == wanted) {
        co_return true;
    }
    if (sk::ax::isAttributeSettable(*popUp, sk::ax::attribute::value)) {
        // An accepted write does not prove the pop-up changed, so the return value is only logged
        // and the reading taken 300 ms later decides.
        const bool accepted = sk::ax::setAttributeValue(*popUp, sk::ax::attribute::value, sk::ax::Value(wanted));
        co_await sleeper_.sleep(std::chrono::milliseconds(300), stop);
        if (AX::axStringValue(*popUp) == wanted) {
            automationLogger().debug("colorSelection: 'Apply to' aligned via AXValue write");
            co_return true;
        }
        automationLogger().notice("colorSelection: 'Apply to' AXValue write accepted=", pub(accepted),
                                  " but did not stick");
    } else {
        automationLogger().notice("colorSelection: 'Apply to' kAXValue is not settable");
    }
    // The pop-up is never pressed or clicked: its menu would take the keys and clicks that follow.
    // Only watch whether it comes to read the wanted value on its own.
    std::optional<std::string> value;
    // Eight readings with 250 ms after each miss, about two seconds in all. The value is declared
    // outside the loop so that the last reading can go into the log.
    for (int read = 0; read < 8; ++read) {
        value = AX::axStringValue(*popUp);
        if (value == wanted) {
            co_return true;
        }
        co_await sleeper_.sleep(std::chrono::milliseconds(250), stop);
    }
    const std::string shown = value.value_or("nil");
    automationLogger().notice("colorSelection: 'Apply to' reads '", pub(shown), "', wanted '", pub(wanted),
                              "' \u2014 no gesture taken, clicking anyway");
    co_return false;
}

// Tries four ways in order: a press on the cell, a click in the middle of the cell's frame, a
// click in the table's computed grid, and a click at a fixed offset from the window's corner. Once
// a click is withheld because Pro Tools is not in front, the method gives up, since the remaining
// ways would click too.
bool ProToolsWindowOps::clickPaletteCell(const sk::ax::Element& window, int row, int column, std::stop_token stop)
{
    // A click follows an activation nobody waited for; posted while another application is in
    // front it would land in that application's window.
    const auto clickIfFrontmost = [this](sk::ScreenPoint point) {
        if (!proToolsIsFrontmost()) {
            automationLogger().error("clickPaletteCell: Pro Tools is not frontmost \u2014 not clicking");
            return false;
        }
        AX::click(sk::eventFlags::none, point);
        return true;
    };

    if (const auto view = AXElementSearch::findColorPaletteView(4, window, stop)) {
        std::optional<sk::ax::Element> cell;
        const auto rows = AX::axRows(*view);
        // The lower bound matters as much as the upper: row 0 would pass the size test and then
        // index with -1 turned into a huge number. A cell outside the table leaves the optional
        // empty, and the grid is tried next.
        if (rows && row >= 1 && static_cast<std::size_t>(row) <= rows->size()) {
            const std::vector<sk::ax::Element> cells = AX::axChildren((*rows)[static_cast<std::size_t>(row - 1)]);
            if (column >= 1 && static_cast<std::size_t>(column) <= cells.size()) {
                cell = cells[static_cast<std::size_t>(column - 1)];
            }
        }
        if (cell) {
            // The press addresses the element itself and not a point on the screen, so it needs no
            // look at which application is in front.
            if (sk::ax::performAction(*cell, sk::ax::action::press)) {
                automationLogger().debug("clickPaletteCell: ", pub(row), "_", pub(column), " via AX table");
                return true;
            }
            const auto position = AX::axPosition(*cell);
            const auto size = AX::axSize(*cell);
            if (position && isUsable(size)) {
                if (!clickIfFrontmost({position->x + size->width / 2, position->y + size->height / 2})) {
                    return false;
                }
                automationLogger().debug("clickPaletteCell: ", pub(row), "_", pub(column), " via the cell's own frame");
                return true;
            }
        }
        const auto origin = AX::axPosition(*view);
        const auto size = AX::axSize(*view);
        if (origin && isUsable(size)) {
            // The caller's cell lies in the stored palette's rows, so the grid is cut as they are.
            const int columns = defaults_ ? ProToolsPalette::columnsPerRow(*defaults_)
                                          : ProToolsPalette::columnsPerRow(std::span<const std::uint32_t>{});
            // Keeps the point inside the table. For a column of 1 or more it also rules out
            // dividing by zero columns.
            if (columns >= column && row <= paletteRows) {
                // Subtracting a half aims at the middle of the cell. With the table at x 100, 230
                // wide and 23 columns, column 3 gives 100 + 2.5 * 230 / 23 = 125.
                const double x = origin->x + (column - 0.5) * size->width / columns;
                const double y = origin->y + (row - 0.5) * size->height / paletteRows;
                if (!clickIfFrontmost({x, y})) {
                    return false;
                }
                automationLogger().debug("clickPaletteCell: ", pub(row), "_", pub(column), " via the table's grid");
                return true;
            }
        }
    }
    // Reached when no table was found, when its frame is unusable, or when the cell lies outside
    // the grid.
    const auto corner = AX::axPosition(window);
    if (!corner) {
        return false;
    }
    // The first cell needs no pitch, hence the minus one. For a window at (100, 50), row 2, column
    // 3 gives x = 100 + 20 + 2 * 23 = 166 and y = 50 + 65 + 17 = 132.
    const double x = corner->x + firstCellDx + (column - 1) * columnPitch;
    const double y = corner->y + firstCellDy + (row - 1) * rowPitch;
    if (!clickIfFrontmost({x, y})) {
        return false;
    }
    automationLogger().debug("clickPaletteCell: ", pub(row), "_", pub(column), " via V1's fixed geometry");
    return true;
}

// Stricter than picking a cell: a pop-up known to read another target ends the call before
// anything is pressed.
QCoro::Task<bool> ProToolsWindowOps::colorSelectionNone(PaletteApplyTarget target, std::stop_token stop)
{
    const std::optional<sk::ax::Element> window = co_await openColorPalette(stop);
    if (!window) {
        co_return false;
    }
    if (target != PaletteApplyTarget::importSelection) {
        const bool confirmed = co_await alignApplyToPopUp(target, *window, stop);
        if (!confirmed) {
            // None on the wrong target would take the colour off what the caller never meant to
            // touch; only a pop-up seen reading something else stops it.
            const std::string wanted = wantedValue(target);
            // The pop-up is looked up and read afresh because the failed alignment does not say
            // why it failed. If it is missing or has no readable value, None is still pressed.
            if (const auto popUp = ProToolsAX::paletteApplyPopUp(*window, stop)) {
                const std::optional<std::string> value = AX::axStringValue(*popUp);
                if (value && *value != wanted) {
                    automationLogger().error("colorSelectionNone: 'Apply to' reads '", pub(*value), "', not '",
                                             pub(wanted), "' \u2014 None NOT pressed");
                    co_return false;
                }
            }
        }
    }
    const AXElementSearch::TextSet roles{"AXButton", "AXRadioButton", "AXCheckBox"};
    const std::optional<sk::ax::Element> none = AXElementSearch::findNoneItem(6, *window, roles, stop);
    if (!none) {
        ProToolsAX::logInventory(*window, "colorSelectionNone", 4, 60);
        automationLogger().error("colorSelectionNone: no 'None' control in the Color Palette window");
        co_return false;
    }
    if (sk::ax::performAction(*none, sk::ax::action::press)) {
        automationLogger().debug("colorSelectionNone: pressed");
        co_return true;
    }
    const auto position = AX::axPosition(*none);
    const auto size = AX::axSize(*none);
    // Unlike a colour cell, None has no fallback position computed from the window, so without a
    // usable frame the call fails.
    if (!position || !isUsable(size)) {
        automationLogger().error("colorSelectionNone: the 'None' control took neither a press nor a click");
        co_return false;
    }
    if (!proToolsIsFrontmost()) {
        automationLogger().error("colorSelectionNone: Pro Tools is not frontmost \u2014 not clicking");
        co_return false;
    }
    AX::click(sk::eventFlags::none, {position->x + size->width / 2, position->y + size->height / 2});
    automationLogger().debug("colorSelectionNone: clicked at the control's own frame");
    co_return true;
}

// True means the palette was not seen open, which includes Pro Tools not answering within the
// wait; false means it was still there after the last look.
QCoro::Task<bool> ProToolsWindowOps::closeColorPalette(std::stop_token stop)
{
    const std::optional<sk::ax::Element> application = co_await waitForMenuBarPoll(15000, 500, stop);
    if (!application || !AX::axWindowTitled(*application, paletteWindowTitle)) {
        co_return true;
    }
    // Comes after the check above, so Pro Tools is not brought forward when there is nothing to
    // close.
    ProToolsAX::activateRunningProTools(workspace_);
    // The menu item toggles the window; whether the press took is seen by the window going.
    if (const auto item = AX::axMenuItemAtPath(paletteMenuPath, *application)) {
        sk::ax::performAction(*item, sk::ax::action::press);
    }
    for (int look = 0; look < 10; ++look) {
        if (!AX::axWindowTitled(*application, paletteWindowTitle)) {
            co_return true;
        }
        // No pause follows the tenth look, as nothing would be checked after it; a window that
        // stays open costs nine pauses, about 900 ms.
        if (look + 1 < 10) {
            co_await sleeper_.sleep(std::chrono::milliseconds(100), stop);
        }
    }
    automationLogger().error(
        "closeColorPalette: the Color Palette window is still open \u2014 later clicks may land in it");
    co_return false;
}

} // namespace quenda
