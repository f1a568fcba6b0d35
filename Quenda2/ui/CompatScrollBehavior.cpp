/*
 * Applies scroll settings to a target item by writing its properties by name. Setters emit
 * settingsChanged, which the constructor connects to apply(); changes of the target's own sizes
 * lead there too. Nothing is written until componentComplete has run and a target is set. Flashing
 * the indicators is a separate path, driven by the trigger and by completion.
 */
#include <Quenda2/ui/CompatScrollBehavior.h>

#include <uikit-helpers/compat/CompatibilityModifiers.h>

namespace quenda::ui {
namespace {

// Flickable's enumerations, by value (their type is not public).
constexpr int compatFlickHorizontal = 0x1;
// The two direction values are separate bits, so both axes together give 0x3.
constexpr int compatFlickVertical = 0x2;
constexpr int compatDragAndOvershootBounds = 0x3;

// Automatic leaves the switch and shares the final return, which also catches a value outside the
// enumeration.
uikit::CompatibleScrollBounceBehavior compatKitBounce(CompatScrollBehavior::Bounce bounce)
{
    switch (bounce) {
    case CompatScrollBehavior::Always:
        return uikit::CompatibleScrollBounceBehavior::always;
    case CompatScrollBehavior::BasedOnSize:
        return uikit::CompatibleScrollBounceBehavior::basedOnSize;
    case CompatScrollBehavior::Automatic:
        break;
    }
    return uikit::CompatibleScrollBounceBehavior::automatic;
}

} // namespace

CompatScrollBehavior::CompatScrollBehavior(QObject* parent) : QObject(parent)
{
    // This connection is what makes the generated setters take effect, as they only emit the
    // signal.
    connect(this, &CompatScrollBehavior::settingsChanged, this, &CompatScrollBehavior::apply);
}

void CompatScrollBehavior::setTarget(QQuickItem* target)
{
    if (target_ == target) {
        return;
    }
    // Without this, size changes of the former target would go on calling apply() for the new one.
    if (target_) {
        disconnect(target_, nullptr, this, nullptr);
    }
    target_ = target;
    if (target) {
        // The content's and the view's sizes decide a bounce based on size.
        for (const char* signal : {SIGNAL(contentWidthChanged()), SIGNAL(contentHeightChanged())}) {
            // The content size signals are looked up by name because a plain QQuickItem lacks
            // them; the check skips such targets. SIGNAL puts a code character before the
            // signature, so signal + 1 is the bare text. The string-based connect needs apply() to
            // stay a declared slot.
            if (target->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(signal + 1)) >= 0) {
                connect(target, signal, this, SLOT(apply()));
            }
        }
        connect(target, &QQuickItem::widthChanged, this, &CompatScrollBehavior::apply);
        connect(target, &QQuickItem::heightChanged, this, &CompatScrollBehavior::apply);
    }
    emit targetChanged();
    // Brings a new target up to date at once, or does nothing when the target is null or the
    // object is still being built.
    apply();
}

// Generates a setter that ignores an equal value and otherwise stores it and emits
// settingsChanged. The margins have their own setter because they need a NaN check.
#define QUENDA_COMPAT_SETTER(Type, setter, member)                                                                     \
    void CompatScrollBehavior::setter(Type value)                                                                      \
    {                                                                                                                  \
        if (member == value) {                                                                                         \
            return;                                                                                                    \
        }                                                                                                              \
        member = value;                                                                                                \
        emit settingsChanged();                                                                                        \
    }

QUENDA_COMPAT_SETTER(Bounce, setBounceBehavior, bounce_)
QUENDA_COMPAT_SETTER(Qt::Orientations, setBounceAxes, axes_)
QUENDA_COMPAT_SETTER(bool, setClipDisabled, clipDisabled_)
QUENDA_COMPAT_SETTER(Qt::Edges, setContentMarginEdges, edges_)
QUENDA_COMPAT_SETTER(bool, setFlashOnAppear, flashOnAppear_)
#undef QUENDA_COMPAT_SETTER

void CompatScrollBehavior::setContentMargins(qreal margins)
{
    // NaN never equals itself, so without the second test setting NaN again would count as a
    // change each time.
    if (margins_ == margins || (std::isnan(margins_) && std::isnan(margins))) {
        return;
    }
    margins_ = margins;
    emit settingsChanged();
}

// Does not go through apply(), since the indicators are used only when flashing.
void CompatScrollBehavior::setIndicators(const QList<QObject*>& indicators)
{
    if (indicators_ == indicators) {
        return;
    }
    indicators_ = indicators;
    emit indicatorsChanged();
}

void CompatScrollBehavior::setFlashTrigger(const QVariant& trigger)
{
    if (trigger_ == trigger) {
        return;
    }
    trigger_ = trigger;
    emit flashTriggerChanged();
    // A change of the trigger flashes; its first value, given while the object is built, does not.
    if (complete_) {
        flashIndicators();
    }
}

void CompatScrollBehavior::flashIndicators()
{
    for (QObject* indicator : indicators_) {
        if (indicator) {
            // Both writes happen within one call, so how long the flash lasts is up to how the
            // indicator reacts when active drops.
            indicator->setProperty("active", true);
            indicator->setProperty("active", false);
        }
    }
}

qreal CompatScrollBehavior::containerRelativeLength(qreal containerLength, int count, int span, qreal spacing)
{
    return uikit::containerRelativeLength(containerLength, count, span, spacing);
}

// Returns direction bits, or -1 when the kit gives no answer for either axis, even one outside the
// given axes. With only Qt::Vertical in axes, a content width of 500 in a width of 400 still sets
// the horizontal bit; if the kit also bounces vertically, the result is 3.
int CompatScrollBehavior::flickableDirectionFor(Bounce bounce, Qt::Orientations axes, qreal contentWidth, qreal width,
                                                qreal contentHeight, qreal height)
{
    const auto kit = compatKitBounce(bounce);
    const auto horizontal = uikit::bouncesAlongAxis(kit, contentWidth, width);
    const auto vertical = uikit::bouncesAlongAxis(kit, contentHeight, height);
    if (!horizontal || !vertical) {
        return -1;
    }
    // An axis outside `axes` keeps what it would do anyway: flick when its content is larger.
    const bool flickX = axes.testFlag(Qt::Horizontal) ? *horizontal : contentWidth > width;
    const bool flickY = axes.testFlag(Qt::Vertical) ? *vertical : contentHeight > height;
    return (flickX ? compatFlickHorizontal : 0) | (flickY ? compatFlickVertical : 0);
}

void CompatScrollBehavior::componentComplete()
{
    // Set before apply(), which returns early otherwise. Settings made during construction are
    // held back and take effect here together.
    complete_ = true;
    apply();
    if (flashOnAppear_) {
        flashIndicators();
    }
}

void CompatScrollBehavior::apply()
{
    if (!target_ || !complete_) {
        return;
    }
    // An item without contentWidth or contentHeight yields an invalid QVariant, which reads as 0.
    const int direction =
        flickableDirectionFor(bounce_, axes_, target_->property("contentWidth").toReal(), target_->width(),
                              target_->property("contentHeight").toReal(), target_->height());
    // On -1 the target keeps its own direction and bounds behaviour. 0 is a real result and is
    // written.
    if (direction >= 0) {
        target_->setProperty("flickableDirection", direction);
        target_->setProperty("boundsBehavior", compatDragAndOvershootBounds);
    }
    if (clipDisabled_) {
        target_->setClip(false);
    }
    // NaN means no margins were asked for, so the target keeps its own; 0 is a real margin and is
    // written.
    if (!std::isnan(margins_)) {
        const std::pair<Qt::Edge, const char*> sides[] = {{Qt::TopEdge, "topMargin"},
                                                          {Qt::LeftEdge, "leftMargin"},
                                                          {Qt::BottomEdge, "bottomMargin"},
                                                          {Qt::RightEdge, "rightMargin"}};
        for (const auto& [edge, name] : sides) {
            // Only the chosen edges are touched: top and bottom with margins of 8 set topMargin
            // and bottomMargin and leave the sides as they are.
            if (edges_.testFlag(edge)) {
                target_->setProperty(name, margins_);
            }
        }
    }
}

} // namespace quenda::ui
