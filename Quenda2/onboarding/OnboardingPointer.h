#pragma once

// The demo pointer's arrow: three rounded corners (tip, wing, tail) on a 19 x 22 grid scaled to
// the item, filled with the accent's gradient and edged with a light-to-dark stroke.

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

namespace quenda::onboarding {

// The outline in `rect`, corner radii in grid units.
QPainterPath onboardingPointerPath(const QRectF& rect, double tipRounding = 1.5, double tailRounding = 2.7);

class OnboardingPointer : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit OnboardingPointer(QQuickItem* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void colorChanged();

private:
    QColor color_{255, 107, 61};
};

} // namespace quenda::onboarding
