#pragma once

// Where a window opens on this desktop. The window manager keeps no frame between runs and lets
// a window grow past the screen, so the program does both itself: every frame a window is given
// is fitted onto the available area of the screen it opens on, and the Settings window's frame is
// kept in the user defaults when it closes or the program quits. The main window keeps none: it
// opens in the middle of its screen on every start. Frames are in screen coordinates with y
// growing downwards.

#include <QMargins>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <string>
#include <string_view>

class QWindow;

namespace sk {
class UserDefaults;
}

namespace quenda::shell::windowPlacement {

// The defaults key of the Settings window's kept frame.
inline constexpr std::string_view settingsWindowFrameKey = "settingsWindowFrame";

// No larger than the area, then moved inside it; a frame that already fits is left as it is.
QRectF fittedOnScreen(const QRectF& frame, const QRectF& area);
// `size` centred on the area and fitted onto it: where a window opens with no kept frame.
QRectF centredOnScreen(const QSizeF& size, const QRectF& area);

// "x y width height" in whole pixels; none for a stored text that is no such frame (or is empty).
std::string encoded(const QRectF& frame);
std::optional<QRectF> decoded(std::string_view text);

// The process's store of kept frames (the application's defaults; none until set: nothing is
// kept or restored).
void setStore(sk::UserDefaults* defaults);
std::optional<QRectF> keptFrame(std::string_view key);
void keepFrame(std::string_view key, const QRectF& frame);

// The available area of the screen a frame opens on: the one under its centre, else the
// window's own, else the primary screen; none without a screen.
std::optional<QRectF> availableAreaFor(const QWindow& window, const QRectF& frame);
// A window's own rectangle (its content, as QWindow::geometry) is what is kept: set back with
// setGeometry it lands where it was, whatever the window manager's decorations measure.
// Restores the kept rectangle fitted onto its screen, or centres the window's present size on its
// screen when nothing is kept; the window's minimum is lowered to what the screen has room for.
void placeWindow(QWindow& window, std::string_view key);
// Keeps the window's rectangle unless it is minimised or full screen.
void keepWindow(const QWindow& window, std::string_view key);
// The content rectangle `rect` of a window with these decorations, moved and shrunk so that
// the whole window (decorations included) fits the area.
QRectF fittedContent(const QRectF& rect, const QMargins& margins, const QRectF& area);

} // namespace quenda::shell::windowPlacement
