/*
 * Computes where windows go and stores their frames as text. Placing a window reads the kept
 * frame, picks the screen that frame belongs to, adds the decorations, fits the result onto the
 * available area and takes the decorations off again. Keeping a window goes the other way, from
 * its geometry to text under a key. The store is a plain pointer that is not owned here, so it
 * must stay valid until it is replaced or set to null.
 */
#include <Quenda2/shell/WindowPlacement.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSizeF>
#include <QWindow>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace quenda::shell::windowPlacement {

namespace {

sk::UserDefaults* store = nullptr;

// Moves [start, start + length) inside [areaStart, areaEnd); the length already fits.
double movedInside(double start, double length, double areaStart, double areaEnd)
{
    // In an area from 0 to 100, a length of 30 starting at 90 moves to 70, and one starting at -5
    // moves to 0. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp does not allow.
    return std::clamp(start, areaStart, std::max(areaStart, areaEnd - length));
}

} // namespace

QRectF fittedOnScreen(const QRectF& frame, const QRectF& area)
{
    // An area without a positive width and height gives nothing to fit to.
    if (!area.isValid()) {
        return frame;
    }
    const double width = std::min(frame.width(), area.width());
    const double height = std::min(frame.height(), area.height());
    return {movedInside(frame.x(), width, area.left(), area.right()),
            movedInside(frame.y(), height, area.top(), area.bottom()), width, height};
}

QRectF centredOnScreen(const QSizeF& size, const QRectF& area)
{
    // A size of 400 by 300 on an area of 1000 by 800 at the origin starts at 300, 250.
    const QPointF centre = area.center();
    return fittedOnScreen({centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()},
                          area);
}

std::string encoded(const QRectF& frame)
{
    const auto whole = [](double value) { return std::to_string(static_cast<long long>(std::lround(value))); };
    return whole(frame.x()) + " " + whole(frame.y()) + " " + whole(frame.width()) + " " + whole(frame.height());
}

std::optional<QRectF> decoded(std::string_view text)
{
    std::vector<long long> numbers;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while (at != end) {
        if (*at == ' ') {
            ++at;
            continue;
        }
        long long number = 0;
        const auto [next, error] = std::from_chars(at, end, number);
        // A number must end at a space or at the end of the text, so "12.5" is refused as a whole
        // rather than read as 12.
        if (error != std::errc() || (next != end && *next != ' ')) {
            return std::nullopt;
        }
        numbers.push_back(number);
        at = next;
    }
    // Positions may be negative, as on a screen left of or above the primary one; sizes must be
    // positive.
    if (numbers.size() != 4 || numbers[2] <= 0 || numbers[3] <= 0) {
        return std::nullopt;
    }
    return QRectF(static_cast<double>(numbers[0]), static_cast<double>(numbers[1]), static_cast<double>(numbers[2]),
                  static_cast<double>(numbers[3]));
}

void setStore(sk::UserDefaults* defaults)
{
    store = defaults;
}

std::optional<QRectF> keptFrame(std::string_view key)
{
    if (store == nullptr) {
        return std::nullopt;
    }
    const std::optional<std::string> text = store->string(key);
    return text ? decoded(*text) : std::nullopt;
}

void keepFrame(std::string_view key, const QRectF& frame)
{
    // An empty frame is not written, so the one kept earlier stays.
    if (store != nullptr && frame.isValid()) {
        store->setString(std::string(key), encoded(frame));
    }
}

std::optional<QRectF> availableAreaFor(const QWindow& window, const QRectF& frame)
{
    QScreen* screen = QGuiApplication::screenAt(frame.center().toPoint());
    // No screen lies under the centre, for example when the frame was kept on a monitor that is no
    // longer connected.
    if (screen == nullptr) {
        screen = window.screen();
    }
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return std::nullopt;
    }
    return QRectF(screen->availableGeometry());
}

QRectF fittedContent(const QRectF& rect, const QMargins& margins, const QRectF& area)
{
    // Content at y 0 under a 30 pixel title bar has its outer frame at -30. On an area starting at
    // 0 that frame moves to 0, and the content comes back at 30.
    const QRectF outer = rect.adjusted(-margins.left(), -margins.top(), margins.right(), margins.bottom());
    return fittedOnScreen(outer, area).adjusted(margins.left(), margins.top(), -margins.right(), -margins.bottom());
}

void placeWindow(QWindow& window, std::string_view key)
{
    const QRectF present(window.geometry());
    const std::optional<QRectF> kept = keptFrame(key);
    const std::optional<QRectF> area = availableAreaFor(window, kept.value_or(present));
    if (!area) {
        // With no screen to fit to, a kept frame is set unchanged, and without one the window
        // stays as it is.
        if (kept) {
            window.setGeometry(kept->toRect());
        }
        return;
    }
    const QMargins margins = window.frameMargins();
    // No minimum beyond the screen, or the window could not be fitted onto it.
    const QSize room(std::max(0, int(area->width()) - margins.left() - margins.right()),
                     std::max(0, int(area->height()) - margins.top() - margins.bottom()));
    // Each dimension is only ever lowered: a minimum of 900 by 700 with room for 800 by 750
    // becomes 800 by 700.
    window.setMinimumSize(window.minimumSize().boundedTo(room));
    const QRectF placed = kept ? fittedContent(*kept, margins, *area)
                               : fittedContent(centredOnScreen(present.size(), *area), margins, *area);
    window.setGeometry(placed.toRect());
}

void keepWindow(const QWindow& window, std::string_view key)
{
    // These states' geometry is not the normal one to reopen with, so the frame kept before stays.
    if ((window.windowStates() & (Qt::WindowMinimized | Qt::WindowFullScreen)) != 0) {
        return;
    }
    keepFrame(key, QRectF(window.geometry()));
}

} // namespace quenda::shell::windowPlacement
