#pragma once

// The tour's dimming veil: the item's area filled with the even-odd rule, with a rounded hole per
// cutout. It is its own hit shape: `contains` holds inside the area outside every hole, so an
// overlay that sets `containmentMask: veil` takes the clicks on the veil and lets those in a hole
// reach the controls below. `OnboardingGeometry` turns anchor frames into highlights for QML.
//     OnboardingSpotlightVeil { anchors.fill: parent; cutouts: [highlight.cutout]; opacity: 0.58 }

#include <Quenda2/onboarding/OnboardingHighlightGeometry.h>

#include <QColor>
#include <QObject>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quenda::onboarding {

// A highlight as QML holds it: {cutout: {rect, cornerRadius}, zones: [{id, rect, cornerRadius}]}.
QVariantMap toVariant(const OnboardingSpotlightCutout& cutout);
QVariantMap toVariant(const OnboardingHighlightZone& zone);
QVariantMap toVariant(const OnboardingHighlightGeometry& geometry);
OnboardingSpotlightCutout cutoutFromVariant(const QVariant& value);
OnboardingHighlightZone zoneFromVariant(const QVariant& value);
OnboardingHighlightGeometry highlightFromVariant(const QVariant& value);

class OnboardingSpotlightVeil : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Each {rect, cornerRadius}, in the veil's coordinates.
    Q_PROPERTY(QVariantList cutouts READ cutoutList WRITE setCutoutList NOTIFY cutoutsChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit OnboardingSpotlightVeil(QQuickItem* parent = nullptr);

    QVariantList cutoutList() const;
    void setCutoutList(const QVariantList& cutouts);
    const std::vector<OnboardingSpotlightCutout>& cutouts() const { return cutouts_; }
    void setCutouts(std::vector<OnboardingSpotlightCutout> cutouts);
    QColor color() const { return color_; }
    void setColor(const QColor& color);

    QPainterPath path() const;
    bool contains(const QPointF& point) const override;
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void cutoutsChanged();
    void colorChanged();

private:
    std::vector<OnboardingSpotlightCutout> cutouts_;
    QColor color_{0, 0, 0};
};

// The highlight rules for QML: `OnboardingGeometry.highlight("startImportColumn", rect, 8, zones)`.
class OnboardingGeometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The anchor's raw value (empty for none), the cutout rectangle, the margin it was grown by and
    // the raw zones ({id, rect, cornerRadius}; a cornerRadius of Infinity asks for a capsule).
    Q_INVOKABLE QVariantMap highlight(const QString& anchor, const QRectF& cutoutRect, double margin,
                                      const QVariantList& zones = {}) const;
};

} // namespace quenda::onboarding
