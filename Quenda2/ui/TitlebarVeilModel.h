#pragma once

// The life of a title-bar veil: it waits until it reaches a window with a toolbar band it can
// cover, installs once (band, window buttons, hover filter), and is torn down when it leaves the
// popup's hierarchy. The host (the veil's item) does the drawing and the event work; the model
// decides when, in which order and with which durations.
//
// The window manager draws the real title bar here, so the band covers the top band of the
// window's content, the toolbar band. Its standard buttons also belong to the window manager: the
// veil records which of them it would disable (per window, so a second veil sees them disabled)
// and enables exactly those again; the buttons themselves stay as the window manager draws them.

#include <QColor>
#include <QGradientStops>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

namespace quenda::ui {

enum class TitlebarVeilState { waiting, installed, tornDown };
enum class TitlebarVeilWindowButton { close, minimise, zoom };

// What the veil learns of its window when it reaches one.
struct TitlebarVeilWindow {
    bool hasToolbar = false;
    // The height of the toolbar band the veil covers.
    double bandHeight = 0;
    double windowHeight = 0;
};

// The centre and radius of the radial gradient, in window coordinates.
struct TitlebarVeilGradientGeometry {
    QPointF centre;
    double radius = 1;

    bool operator==(const TitlebarVeilGradientGeometry&) const = default;
};

// The operations the model asks of the veil's item.
class TitlebarVeilHost {
public:
    virtual ~TitlebarVeilHost() = default;
    // Lays the band (at opacity 0) over the toolbar band and fades it in over `fadeMs`.
    virtual void installBand(double height, int fadeMs) = 0;
    // The window's standard buttons that exist, in the order close, minimise, zoom.
    virtual std::vector<TitlebarVeilWindowButton> windowButtons() const = 0;
    virtual bool isWindowButtonEnabled(TitlebarVeilWindowButton button) const = 0;
    virtual void setWindowButtonEnabled(TitlebarVeilWindowButton button, bool enabled) = 0;
    // From now on no hover (move, enter, leave, cursor change) reaches what lies under the band.
    virtual void installHoverFilter() = 0;
    virtual void removeHoverFilter() = 0;
    // Fades the band out over `fadeMs` and removes it from the window when the fade completes.
    virtual void fadeOutBand(int fadeMs) = 0;
};

class TitlebarVeilModel {
public:
    // The reduce-motion setting as the caller read it when the veil was created; later changes
    // are not followed.
    explicit TitlebarVeilModel(bool reduceMotion) : reduceMotion_(reduceMotion) {}

    // A band goes only over a window that has a toolbar band taller than 0 and shorter than a
    // third of the window's height.
    static bool acceptsBand(const std::optional<TitlebarVeilWindow>& window);
    static int fadeDuration(bool reduceMotion) { return reduceMotion ? 0 : 200; }

    // The content layout rectangle: the window's content below the band.
    static QRectF contentLayoutRect(QSizeF windowSize, double bandHeight);
    // Centred in the layout rectangle, radius half its diagonal but at least 1.
    static TitlebarVeilGradientGeometry gradientGeometry(const QRectF& layoutRect);
    // The colours from the centre outwards, evenly spaced from 0 to 1; one colour covers both
    // ends; none gives no gradient (nothing is drawn).
    static QGradientStops gradientStops(const QList<QColor>& colors);

    // The veil reached a window (or none). Installs when waiting and the window accepts a band;
    // returns whether it installed now. Installed or torn down, it changes nothing.
    bool movedToWindow(const std::optional<TitlebarVeilWindow>& window, TitlebarVeilHost& host);
    // The veil left the hierarchy: hover filter removed, the buttons it disabled enabled again,
    // then the band faded out and removed.
    void tearDown(TitlebarVeilHost& host);

    TitlebarVeilState state() const { return state_; }
    bool reduceMotion() const { return reduceMotion_; }
    const std::vector<TitlebarVeilWindowButton>& disabledWindowButtons() const { return disabledWindowButtons_; }

private:
    bool reduceMotion_;
    TitlebarVeilState state_ = TitlebarVeilState::waiting;
    bool hoverFilterInstalled_ = false;
    std::vector<TitlebarVeilWindowButton> disabledWindowButtons_;
};

} // namespace quenda::ui
