#pragma once

// The items of the title-bar veil (TitlebarVeil.qml): a probe placed anywhere in a popup's
// hierarchy that, once it reaches a window with a toolbar band, lays a band over that band of the
// window's content. The band draws the popup backdrop's radial gradient (centred in the content
// below the band, so the two meet without a seam), swallows clicks, double-clicks and hover, and
// fades in and out. TitlebarVeilGradient is the same drawing for the popup's own backdrop.

#include <Quenda2/ui/TitlebarVeilModel.h>

#include <QColor>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QWindow;
class QQuickWindow;

namespace quenda::ui {

// A radial gradient of `colors` (from the centre outwards, evenly spaced) centred in
// `layoutRect` (window coordinates) with a radius of half its diagonal (at least 1); the first
// and last colours extend before and beyond it, so the whole item is covered.
class TitlebarVeilGradient : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList colors READ colorValues WRITE setColorValues NOTIFY colorsChanged)
    Q_PROPERTY(QRectF layoutRect READ layoutRect WRITE setLayoutRect NOTIFY layoutRectChanged)

public:
    explicit TitlebarVeilGradient(QQuickItem* parent = nullptr);

    QList<QColor> colors() const { return colors_; }
    void setColors(const QList<QColor>& colors);
    QVariantList colorValues() const;
    void setColorValues(const QVariantList& values);
    QRectF layoutRect() const { return layoutRect_; }
    void setLayoutRect(const QRectF& rect);

    void paint(QPainter* painter) override;

signals:
    void colorsChanged();
    void layoutRectChanged();

private:
    QList<QColor> colors_;
    QRectF layoutRect_;
};

// The band over the toolbar band: it answers every point inside it, so clicks and double-clicks
// stop here and do nothing, and while it filters hover nothing under it is hovered and the cursor
// stays the arrow.
class TitlebarVeilBand : public TitlebarVeilGradient {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit TitlebarVeilBand(QQuickItem* parent = nullptr);

    void setFiltersHover(bool filters);
    bool filtersHover() const { return acceptHoverEvents(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
};

// The window's standard buttons as the veils of that window have left them. The buttons are the
// window manager's and stay as it draws them; this record is what the veils disable and enable.
namespace TitlebarVeilWindowButtons {
bool isEnabled(const QWindow* window, TitlebarVeilWindowButton button);
void setEnabled(QWindow* window, TitlebarVeilWindowButton button, bool enabled);
} // namespace TitlebarVeilWindowButtons

class TitlebarVeilProbeView : public QQuickItem, private TitlebarVeilHost {
    Q_OBJECT
    QML_ELEMENT
    // Copied when the probe is created; later values have no effect.
    Q_PROPERTY(QVariantList colors READ colorValues WRITE setColorValues NOTIFY creationValuesChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY creationValuesChanged)
    // The window's toolbar band, as the popup's owner knows it.
    Q_PROPERTY(bool windowHasToolbar READ windowHasToolbar WRITE setWindowHasToolbar NOTIFY windowValuesChanged)
    Q_PROPERTY(double toolbarHeight READ toolbarHeight WRITE setToolbarHeight NOTIFY windowValuesChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QQuickItem* band READ band NOTIFY stateChanged)

public:
    enum State { Waiting, Installed, TornDown };
    Q_ENUM(State)

    // The band lies above everything else in the window's content, popups included.
    static constexpr double bandZ = 2000000;

    explicit TitlebarVeilProbeView(QQuickItem* parent = nullptr);
    ~TitlebarVeilProbeView() override;

    QVariantList colorValues() const;
    void setColorValues(const QVariantList& values);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool value);
    bool windowHasToolbar() const { return windowHasToolbar_; }
    void setWindowHasToolbar(bool value);
    double toolbarHeight() const { return toolbarHeight_; }
    void setToolbarHeight(double value);
    State state() const;
    QQuickItem* band() const { return band_; }

signals:
    void creationValuesChanged();
    void windowValuesChanged();
    void stateChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void scheduleInstall();
    void tryInstall();
    void followWindowSize();

    void installBand(double height, int fadeMs) override;
    std::vector<TitlebarVeilWindowButton> windowButtons() const override;
    bool isWindowButtonEnabled(TitlebarVeilWindowButton button) const override;
    void setWindowButtonEnabled(TitlebarVeilWindowButton button, bool enabled) override;
    void installHoverFilter() override;
    void removeHoverFilter() override;
    void fadeOutBand(int fadeMs) override;

    QList<QColor> colors_;
    bool reduceMotion_ = false;
    bool windowHasToolbar_ = true;
    double toolbarHeight_ = 0;
    bool created_ = false;
    std::optional<TitlebarVeilModel> model_;
    QPointer<QQuickWindow> veiledWindow_;
    QPointer<TitlebarVeilBand> band_;
    double bandHeight_ = 0;
};

} // namespace quenda::ui
