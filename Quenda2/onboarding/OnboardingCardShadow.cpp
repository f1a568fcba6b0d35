/*
 * Keeps a painted item sized and placed around its parent item and draws that parent's blurred
 * shadow into it. Property setters, parent changes and parent resizes all end in follow(), which
 * sets the geometry; paint() then fills it from the same blur_. The two must agree, since paint()
 * relies on follow() having already applied the offset and the reach.
 */
#include <Quenda2/onboarding/OnboardingCardShadow.h>

#include <Quenda2/ui/SurfacePainting.h>

#include <QPainter>
#include <QQuickWindow>

namespace quenda::onboarding {

OnboardingCardShadow::OnboardingCardShadow(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    // A child with negative z is drawn beneath its parent; at the default z the shadow would cover
    // the card.
    setZ(-1);
    setAntialiasing(true);
    // Every setter only emits changed(), and this one connection does the rest. update() is needed
    // besides follow() because a new colour or corner radius leaves the geometry as it was.
    connect(this, &OnboardingCardShadow::changed, this, [this] {
        follow();
        update();
    });
    follow();
}

#define QUENDA_CARD_SHADOW_SETTER(Type, name, member)                                                                  \
    void OnboardingCardShadow::name(Type value)                                                                        \
    {                                                                                                                  \
        if (member == value) {                                                                                         \
            return;                                                                                                    \
        }                                                                                                              \
        member = value;                                                                                                \
        emit changed();                                                                                                \
    }
QUENDA_CARD_SHADOW_SETTER(const QColor&, setColor, color_)
QUENDA_CARD_SHADOW_SETTER(qreal, setBlur, blur_)
QUENDA_CARD_SHADOW_SETTER(qreal, setCornerRadius, cornerRadius_)
QUENDA_CARD_SHADOW_SETTER(qreal, setOffsetX, offsetX_)
QUENDA_CARD_SHADOW_SETTER(qreal, setOffsetY, offsetY_)
#undef QUENDA_CARD_SHADOW_SETTER

void OnboardingCardShadow::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemParentHasChanged) {
        // The old parent's connections go first, or a card this item has left would still trigger
        // follow(). Disconnecting a default-constructed connection does nothing, so the first
        // parent needs no special case.
        disconnect(widthWatch_);
        disconnect(heightWatch_);
        if (QQuickItem* card = parentItem()) {
            widthWatch_ = connect(card, &QQuickItem::widthChanged, this, &OnboardingCardShadow::follow);
            heightWatch_ = connect(card, &QQuickItem::heightChanged, this, &OnboardingCardShadow::follow);
        }
        follow();
    }
}

// Covers the card grown by the blur's reach on every side, moved by the offset.
void OnboardingCardShadow::follow()
{
    QQuickItem* card = parentItem();
    if (!card) {
        return;
    }
    const qreal reach = ui::SurfaceDrawing::shadowReach(blur_);
    // With a reach of 20, offsetX 0, offsetY 6 and a 200 by 100 card, the item sits at (-20, -14)
    // and measures 240 by 140.
    setPosition(QPointF(offsetX_ - reach, offsetY_ - reach));
    setSize(QSizeF(card->width() + 2 * reach, card->height() + 2 * reach));
}

void OnboardingCardShadow::paint(QPainter* painter)
{
    QQuickItem* card = parentItem();
    if (!card || card->width() <= 0 || card->height() <= 0 || color_.alpha() == 0) {
        return;
    }
    const auto shape = ui::SurfaceKinds::shapeFor(ui::SurfaceKinds::RoundedRect, cornerRadius_,
                                                  ui::SurfaceKinds::Continuous, 0);
    if (!shape) {
        return;
    }
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // The item's own origin is already the shadow's top left corner, so the offset must not be
    // added again here.
    painter->drawImage(QPointF(0, 0), ui::SurfaceDrawing::shadowImage(card->size(), *shape, color_, blur_, ratio));
}

} // namespace quenda::onboarding
