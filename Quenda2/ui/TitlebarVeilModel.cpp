/*
 * Decides when a veil appears and goes, and computes the numbers its gradient is drawn with. State
 * runs one way, from waiting through installed to torn down, and the host does the actual work
 * when asked. movedToWindow installs at most once; tearDown undoes exactly what that install
 * recorded, so the two share the list of disabled buttons and the hover flag.
 */
#include <Quenda2/ui/TitlebarVeilModel.h>

#include <algorithm>
#include <cmath>

namespace quenda::ui {

bool TitlebarVeilModel::acceptsBand(const std::optional<TitlebarVeilWindow>& window)
{
    if (!window || !window->hasToolbar) {
        return false;
    }
    // Both comparisons are strict: a window 600 high takes a band of 199 but not one of 200.
    return window->bandHeight > 0 && window->windowHeight / 3.0 > window->bandHeight;
}

QRectF TitlebarVeilModel::contentLayoutRect(QSizeF windowSize, double bandHeight)
{
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
    const double top = std::clamp(bandHeight, 0.0, std::max(0.0, windowSize.height()));
    return QRectF(0, top, std::max(0.0, windowSize.width()), std::max(0.0, windowSize.height() - top));
}

TitlebarVeilGradientGeometry TitlebarVeilModel::gradientGeometry(const QRectF& layoutRect)
{
    const double radius = std::hypot(layoutRect.width(), layoutRect.height()) * 0.5;
    return {layoutRect.center(), std::max(radius, 1.0)};
}

QGradientStops TitlebarVeilModel::gradientStops(const QList<QColor>& colors)
{
    QGradientStops stops;
    if (colors.size() == 1) {
        stops << QGradientStop(0, colors.front()) << QGradientStop(1, colors.front());
        return stops;
    }
    // Three colours land at 0, 0.5 and 1. A single colour has returned above, since size - 1 would
    // divide by zero here.
    for (qsizetype i = 0; i < colors.size(); ++i) {
        stops << QGradientStop(double(i) / double(colors.size() - 1), colors.at(i));
    }
    return stops;
}

bool TitlebarVeilModel::movedToWindow(const std::optional<TitlebarVeilWindow>& window, TitlebarVeilHost& host)
{
    if (state_ != TitlebarVeilState::waiting || !acceptsBand(window)) {
        return false;
    }
    // Set before the host is called, so a call coming back in during the install returns false.
    state_ = TitlebarVeilState::installed;
    host.installBand(window->bandHeight, fadeDuration(reduceMotion_));
    for (const TitlebarVeilWindowButton button : host.windowButtons()) {
        // A button already disabled is not recorded, so tearDown leaves it as this veil found it.
        if (host.isWindowButtonEnabled(button)) {
            disabledWindowButtons_.push_back(button);
        }
    }
    for (const TitlebarVeilWindowButton button : disabledWindowButtons_) {
        host.setWindowButtonEnabled(button, false);
    }
    host.installHoverFilter();
    hoverFilterInstalled_ = true;
    return true;
}

void TitlebarVeilModel::tearDown(TitlebarVeilHost& host)
{
    const bool wasInstalled = state_ == TitlebarVeilState::installed;
    // Also reached from waiting: a veil torn down early can no longer install. A second call finds
    // nothing left to undo.
    state_ = TitlebarVeilState::tornDown;
    if (hoverFilterInstalled_) {
        host.removeHoverFilter();
        hoverFilterInstalled_ = false;
    }
    for (const TitlebarVeilWindowButton button : disabledWindowButtons_) {
        host.setWindowButtonEnabled(button, true);
    }
    disabledWindowButtons_.clear();
    if (wasInstalled) {
        host.fadeOutBand(fadeDuration(reduceMotion_));
    }
}

} // namespace quenda::ui
