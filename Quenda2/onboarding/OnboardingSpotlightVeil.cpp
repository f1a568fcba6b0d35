/*
 * Paints the tour's veil and converts its geometry to and from the variant maps QML holds.
 * Painting and hit testing both take their shape from path(), so a hole that is seen is also a
 * hole for clicks. The map keys written by toVariant are the ones the reading functions look up,
 * so both sides must change together.
 */
#include <Quenda2/onboarding/OnboardingSpotlightVeil.h>

#include <QPainter>

namespace quenda::onboarding {

QVariantMap toVariant(const OnboardingSpotlightCutout& cutout)
{
    return {{QStringLiteral("rect"), cutout.rect}, {QStringLiteral("cornerRadius"), cutout.cornerRadius}};
}

QVariantMap toVariant(const OnboardingHighlightZone& zone)
{
    return {{QStringLiteral("id"), zone.id},
            {QStringLiteral("rect"), zone.rect},
            {QStringLiteral("cornerRadius"), zone.cornerRadius}};
}

QVariantMap toVariant(const OnboardingHighlightGeometry& geometry)
{
    QVariantList zones;
    for (const OnboardingHighlightZone& zone : geometry.zones) {
        zones.append(toVariant(zone));
    }
    return {{QStringLiteral("cutout"), toVariant(geometry.cutout)}, {QStringLiteral("zones"), zones}};
}

OnboardingSpotlightCutout cutoutFromVariant(const QVariant& value)
{
    // A value that is no map, or a map without a key, gives defaults: an empty rectangle and
    // radius 0.
    const QVariantMap map = value.toMap();
    return {map.value(QStringLiteral("rect")).toRectF(), map.value(QStringLiteral("cornerRadius")).toDouble()};
}

OnboardingHighlightZone zoneFromVariant(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    return {map.value(QStringLiteral("id")).toString(), map.value(QStringLiteral("rect")).toRectF(),
            map.value(QStringLiteral("cornerRadius")).toDouble()};
}

OnboardingHighlightGeometry highlightFromVariant(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    OnboardingHighlightGeometry geometry;
    geometry.cutout = cutoutFromVariant(map.value(QStringLiteral("cutout")));
    for (const QVariant& zone : map.value(QStringLiteral("zones")).toList()) {
        geometry.zones.push_back(zoneFromVariant(zone));
    }
    return geometry;
}

OnboardingSpotlightVeil::OnboardingSpotlightVeil(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The path is built from the item's size, so a resize needs a repaint.
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

QVariantList OnboardingSpotlightVeil::cutoutList() const
{
    QVariantList list;
    for (const OnboardingSpotlightCutout& cutout : cutouts_) {
        list.append(toVariant(cutout));
    }
    return list;
}

void OnboardingSpotlightVeil::setCutoutList(const QVariantList& cutouts)
{
    std::vector<OnboardingSpotlightCutout> next;
    for (const QVariant& cutout : cutouts) {
        next.push_back(cutoutFromVariant(cutout));
    }
    setCutouts(std::move(next));
}

void OnboardingSpotlightVeil::setCutouts(std::vector<OnboardingSpotlightCutout> cutouts)
{
    // An equal set ends here, so a binding that delivers the same holes again causes neither a
    // repaint nor a signal.
    if (cutouts == cutouts_) {
        return;
    }
    // No interpolation between two sets of holes: the new ones show at once.
    cutouts_ = std::move(cutouts);
    update();
    emit cutoutsChanged();
}

void OnboardingSpotlightVeil::setColor(const QColor& color)
{
    if (color == color_) {
        return;
    }
    color_ = color;
    update();
    emit colorChanged();
}

QPainterPath OnboardingSpotlightVeil::path() const
{
    return onboardingSpotlightVeilPath(QRectF(0, 0, width(), height()), cutouts_);
}

bool OnboardingSpotlightVeil::contains(const QPointF& point) const
{
    // The rectangle test matters for a hole that crosses the item's edge: under the even-odd rule
    // its outer part would count as filled. With a cutout from x -10 to 40, a point at x -5 is
    // refused here.
    return QRectF(0, 0, width(), height()).contains(point) && path().contains(point);
}

void OnboardingSpotlightVeil::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    // Without this the painter's default pen would draw an outline along the veil and its holes.
    painter->setPen(Qt::NoPen);
    painter->setBrush(color_);
    painter->drawPath(path());
}

// Converts at both ends only; the rules themselves are in OnboardingHighlightGeometry::make. An
// anchor that does not resolve to an id is passed on as an empty optional.
QVariantMap OnboardingGeometry::highlight(const QString& anchor, const QRectF& cutoutRect, double margin,
                                          const QVariantList& zones) const
{
    std::vector<OnboardingHighlightZone> raw;
    for (const QVariant& zone : zones) {
        raw.push_back(zoneFromVariant(zone));
    }
    const std::optional<ui::OnboardingAnchorID> id = ui::onboardingAnchorID(anchor.toStdString());
    return toVariant(OnboardingHighlightGeometry::make(id, raw, cutoutRect, margin));
}

} // namespace quenda::onboarding
