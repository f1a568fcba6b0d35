/*
 * Covers the top of a window with a gradient band that keeps mouse presses from what lies under
 * it. The probe item waits until it is complete and in a window, then passes itself to its model,
 * which decides on installing and tearing down. The band belongs to the window's content and not
 * to the probe, so it can finish fading after the probe is gone. Which window buttons are disabled
 * is recorded as bits in a property of the window.
 */
#include <Quenda2/ui/TitlebarVeil.h>

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QTimer>

namespace quenda::ui {

namespace {

QList<QColor> veilColorsFrom(const QVariantList& values)
{
    QList<QColor> colors;
    for (const QVariant& value : values) {
        // A value that does not convert to a colour becomes an invalid QColor but keeps its place,
        // so the list keeps its length.
        colors << value.value<QColor>();
    }
    return colors;
}

QVariantList veilColorValues(const QList<QColor>& colors)
{
    QVariantList values;
    for (const QColor& color : colors) {
        values << QVariant::fromValue(color);
    }
    return values;
}

// The record of disabled buttons, kept on the window itself so every veil of it sees it.
constexpr const char* veiledButtonsProperty = "quendaVeiledWindowButtons";

int veiledButtonBit(TitlebarVeilWindowButton button)
{
    // Each button has its own bit, taken from the enumerator's value: value 2 gives 4. The values
    // must therefore be distinct and small enough for an int.
    return 1 << int(button);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TitlebarVeilGradient

TitlebarVeilGradient::TitlebarVeilGradient(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void TitlebarVeilGradient::setColors(const QList<QColor>& colors)
{
    // Setting an equal list neither repaints nor signals, so a binding that writes the same
    // colours again costs nothing.
    if (colors == colors_) {
        return;
    }
    colors_ = colors;
    update();
    emit colorsChanged();
}

QVariantList TitlebarVeilGradient::colorValues() const
{
    return veilColorValues(colors_);
}

void TitlebarVeilGradient::setColorValues(const QVariantList& values)
{
    setColors(veilColorsFrom(values));
}

// The rectangle is in scene coordinates, since paint maps the centre derived from it from the
// scene into the item.
void TitlebarVeilGradient::setLayoutRect(const QRectF& rect)
{
    if (rect == layoutRect_) {
        return;
    }
    layoutRect_ = rect;
    update();
    emit layoutRectChanged();
}

void TitlebarVeilGradient::paint(QPainter* painter)
{
    const QGradientStops stops = TitlebarVeilModel::gradientStops(colors_);
    // Without a window or any stops nothing is drawn and the item stays transparent.
    if (window() == nullptr || stops.isEmpty()) {
        return;
    }
    const TitlebarVeilGradientGeometry geometry = TitlebarVeilModel::gradientGeometry(layoutRect_);
    // Only the centre is mapped into the item; the radius is used as the model gives it.
    QRadialGradient gradient(mapFromScene(geometry.centre), geometry.radius);
    gradient.setStops(stops);
    // Beyond the radius the last stop's colour continues, so the whole item is filled.
    gradient.setSpread(QGradient::PadSpread);
    painter->fillRect(boundingRect(), gradient);
}

// ---------------------------------------------------------------------------------------------
// TitlebarVeilBand

TitlebarVeilBand::TitlebarVeilBand(QQuickItem* parent) : TitlebarVeilGradient(parent)
{
    setObjectName(QStringLiteral("titlebarVeilBand"));
    // A QQuickItem accepts no mouse buttons by default, and without this the press handlers below
    // would not be called.
    setAcceptedMouseButtons(Qt::AllButtons);
}

// Switches hover handling and the cursor together. While it is on, the band shows the arrow
// instead of the cursor of an item beneath it, such as a text field's; switching it off gives up
// the band's own cursor.
void TitlebarVeilBand::setFiltersHover(bool filters)
{
    setAcceptHoverEvents(filters);
    if (filters) {
        setCursor(Qt::ArrowCursor);
    } else {
        unsetCursor();
    }
}

// A press, its release and a double-click over the band end here: no window drag, no action.
void TitlebarVeilBand::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void TitlebarVeilBand::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void TitlebarVeilBand::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void TitlebarVeilBand::hoverEnterEvent(QHoverEvent* event)
{
    event->accept();
}

void TitlebarVeilBand::hoverMoveEvent(QHoverEvent* event)
{
    event->accept();
}

void TitlebarVeilBand::hoverLeaveEvent(QHoverEvent* event)
{
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// The window's buttons

bool TitlebarVeilWindowButtons::isEnabled(const QWindow* window, TitlebarVeilWindowButton button)
{
    if (window == nullptr) {
        return false;
    }
    // A window without the property reads as 0, so its buttons count as enabled until one is
    // disabled.
    return (window->property(veiledButtonsProperty).toInt() & veiledButtonBit(button)) == 0;
}

void TitlebarVeilWindowButtons::setEnabled(QWindow* window, TitlebarVeilWindowButton button, bool enabled)
{
    if (window == nullptr) {
        return;
    }
    int disabled = window->property(veiledButtonsProperty).toInt();
    // Changes one bit and keeps the rest: with 5 recorded, disabling the button of bit 2 gives 7,
    // and enabling the button of bit 1 then gives 6.
    disabled = enabled ? (disabled & ~veiledButtonBit(button)) : (disabled | veiledButtonBit(button));
    window->setProperty(veiledButtonsProperty, disabled);
}

// ---------------------------------------------------------------------------------------------
// TitlebarVeilProbeView

TitlebarVeilProbeView::TitlebarVeilProbeView(QQuickItem* parent) : QQuickItem(parent) {}

TitlebarVeilProbeView::~TitlebarVeilProbeView()
{
    // The model exists only after componentComplete, so a probe destroyed earlier has nothing to
    // tear down.
    if (model_) {
        model_->tearDown(*this);
    }
}

QVariantList TitlebarVeilProbeView::colorValues() const
{
    return veilColorValues(colors_);
}

void TitlebarVeilProbeView::setColorValues(const QVariantList& values)
{
    // Colours count only until the component is complete; later values are ignored without a
    // signal.
    if (created_) {
        return;
    }
    colors_ = veilColorsFrom(values);
    emit creationValuesChanged();
}

void TitlebarVeilProbeView::setReduceMotion(bool value)
{
    // The model receives this value once, when componentComplete creates it, so later changes are
    // refused.
    if (created_ || value == reduceMotion_) {
        return;
    }
    reduceMotion_ = value;
    emit creationValuesChanged();
}

void TitlebarVeilProbeView::setWindowHasToolbar(bool value)
{
    if (value == windowHasToolbar_) {
        return;
    }
    // Can change after creation, unlike the colours; tryInstall reads the value current at the
    // time it runs.
    windowHasToolbar_ = value;
    emit windowValuesChanged();
}

void TitlebarVeilProbeView::setToolbarHeight(double value)
{
    if (value == toolbarHeight_) {
        return;
    }
    toolbarHeight_ = value;
    emit windowValuesChanged();
}

TitlebarVeilProbeView::State TitlebarVeilProbeView::state() const
{
    // Before componentComplete there is no model yet, which reads as waiting.
    if (!model_) {
        return Waiting;
    }
    switch (model_->state()) {
    case TitlebarVeilState::waiting:
        return Waiting;
    case TitlebarVeilState::installed:
        return Installed;
    case TitlebarVeilState::tornDown:
        return TornDown;
    }
    return Waiting;
}

void TitlebarVeilProbeView::componentComplete()
{
    QQuickItem::componentComplete();
    // From here on the creation values are fixed and itemChange reacts to windows. A window the
    // probe entered earlier was passed over there, so it is picked up below.
    created_ = true;
    model_.emplace(reduceMotion_);
    if (window() != nullptr) {
        scheduleInstall();
    }
}

void TitlebarVeilProbeView::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange || !created_) {
        return;
    }
    if (value.window != nullptr) {
        scheduleInstall();
    } else if (model_ && model_->state() == TitlebarVeilState::installed) {
        // Out of its window (a Loader or a popup letting the veil go, before it is deleted): the
        // veil has left the hierarchy.
        model_->tearDown(*this);
        // Only an installed veil is torn down here, so leaving a window while still waiting
        // changes nothing.
        emit stateChanged();
    }
}

// From the event loop, so that the window and the popup around the probe are complete.
void TitlebarVeilProbeView::scheduleInstall()
{
    // The probe is the timer's context object, so a pending call is dropped if the probe is
    // deleted first.
    QTimer::singleShot(0, this, &TitlebarVeilProbeView::tryInstall);
}

void TitlebarVeilProbeView::tryInstall()
{
    if (!model_) {
        return;
    }
    // The probe may have left its window before the timer fired; the model is then given an empty
    // value.
    std::optional<TitlebarVeilWindow> reached;
    if (QQuickWindow* quickWindow = window()) {
        reached = TitlebarVeilWindow{windowHasToolbar_, toolbarHeight_, double(quickWindow->height())};
    }
    if (model_->movedToWindow(reached, *this)) {
        emit stateChanged();
    }
}

void TitlebarVeilProbeView::installBand(double height, int fadeMs)
{
    // The probe must be in a window here, as the pointer is used without a check. It is also
    // remembered, because window() no longer returns it once the probe has left, and the button
    // calls still need it.
    QQuickWindow* quickWindow = window();
    veiledWindow_ = quickWindow;
    bandHeight_ = height;
    QQuickItem* content = quickWindow->contentItem();
    // The window's content owns the band, so it goes with the window; the fade-out outlives the
    // probe.
    auto* band = new TitlebarVeilBand(content);
    band->setParent(content);
    band->setZ(bandZ);
    band->setColors(colors_);
    band->setOpacity(0);
    band_ = band;
    // Needs band_ set just above, or it would return without giving the band a size.
    followWindowSize();
    // The band follows the window's content, which follows the window's size.
    connect(content, &QQuickItem::widthChanged, this, [this] { followWindowSize(); });
    connect(content, &QQuickItem::heightChanged, this, [this] { followWindowSize(); });
    if (fadeMs <= 0) {
        band->setOpacity(1);
        return;
    }
    // No start value is set, so the fade runs from the current opacity, the 0 set above. As the
    // band's child, the animation goes with the band.
    auto* fade = new QPropertyAnimation(band, "opacity", band);
    fade->setDuration(fadeMs);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void TitlebarVeilProbeView::followWindowSize()
{
    // After fadeOutBand has cleared band_, size changes are ignored and a fading band keeps its
    // last size.
    if (!band_ || !veiledWindow_) {
        return;
    }
    const QQuickItem* content = veiledWindow_->contentItem();
    const QSizeF size(content->width(), content->height());
    band_->setPosition(QPointF(0, 0));
    // The band spans the full width at its fixed height: content of 800 by 600 with a height of 50
    // gives 800 by 50. The layout rectangle is still worked out from the full 800 by 600.
    band_->setSize(QSizeF(size.width(), bandHeight_));
    band_->setLayoutRect(TitlebarVeilModel::contentLayoutRect(size, bandHeight_));
}

std::vector<TitlebarVeilWindowButton> TitlebarVeilProbeView::windowButtons() const
{
    // The window manager decorates every normal window with all three.
    return {TitlebarVeilWindowButton::close, TitlebarVeilWindowButton::minimise, TitlebarVeilWindowButton::zoom};
}

bool TitlebarVeilProbeView::isWindowButtonEnabled(TitlebarVeilWindowButton button) const
{
    // Asks the remembered window, not window(); when that is null, the button reads as disabled.
    return TitlebarVeilWindowButtons::isEnabled(veiledWindow_, button);
}

void TitlebarVeilProbeView::setWindowButtonEnabled(TitlebarVeilWindowButton button, bool enabled)
{
    TitlebarVeilWindowButtons::setEnabled(veiledWindow_, button, enabled);
}

void TitlebarVeilProbeView::installHoverFilter()
{
    if (band_) {
        band_->setFiltersHover(true);
    }
}

void TitlebarVeilProbeView::removeHoverFilter()
{
    if (band_) {
        band_->setFiltersHover(false);
    }
}

void TitlebarVeilProbeView::fadeOutBand(int fadeMs)
{
    TitlebarVeilBand* band = band_;
    // Cleared first, so the probe is done with the band while it fades. removeHoverFilter no
    // longer finds it after this and has to run before.
    band_ = nullptr;
    if (band == nullptr) {
        return;
    }
    // Not under the probe: the band is the window's and its fade outlives the probe.
    const auto remove = [band] {
        // Leaves the scene at once but is deleted from the event loop: this can run inside the
        // finished signal of an animation the band owns, which an immediate delete would destroy
        // in mid-call.
        band->setParentItem(nullptr);
        band->deleteLater();
    };
    if (fadeMs <= 0) {
        band->setOpacity(0);
        remove();
        return;
    }
    // Starts from the present opacity, so a band only faded in to 0.4 goes from 0.4 to 0 without a
    // jump.
    auto* fade = new QPropertyAnimation(band, "opacity", band);
    fade->setDuration(fadeMs);
    fade->setEndValue(0.0);
    QObject::connect(fade, &QAbstractAnimation::finished, band, remove);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace quenda::ui
