#include <Quenda2/onboarding/PresenterProgressOutline.h>

#include <algorithm>
#include <cmath>

namespace quenda::onboarding {

QPainterPath topCentreRoundedRectangle(const QRectF& rect, double cornerRadius)
{
    const double r = std::max(0.0, std::min({rect.width() / 2, cornerRadius, rect.height() / 2}));
    QPainterPath path;
    path.moveTo(rect.center().x(), rect.top());
    // Second axis down: growing angles run clockwise on screen. QPainterPath's arcs take
    // counter-clockwise degrees in a y-up sense, hence the negated angles.
    const auto arc = [&](double cx, double cy, double from) {
        path.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), -from, -90);
    };
    arc(rect.right() - r, rect.top() + r, -90);
    arc(rect.right() - r, rect.bottom() - r, 0);
    arc(rect.left() + r, rect.bottom() - r, 90);
    arc(rect.left() + r, rect.top() + r, 180);
    path.closeSubpath();
    return path;
}

QString topCentreRoundedRectangleSvg(const QRectF& rect, double cornerRadius, double fraction)
{
    const QPainterPath path = topCentreRoundedRectangle(rect, cornerRadius);
    const double f = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0);
    if (f <= 0) {
        return {};
    }
    // A polyline along the outline at about a point a step: enough for a 2.5-point stroke.
    const double length = path.length();
    const int steps = std::max(2, static_cast<int>(std::ceil(length * f)));
    QString svg;
    for (int i = 0; i <= steps; ++i) {
        const double at = path.percentAtLength(length * f * i / steps);
        const QPointF p = path.pointAtPercent(std::clamp(at, 0.0, 1.0));
        svg += (i == 0 ? QStringLiteral("M") : QStringLiteral(" L")) + QString::number(p.x(), 'f', 2) + QLatin1Char(' ')
            + QString::number(p.y(), 'f', 2);
    }
    return svg;
}

} // namespace quenda::onboarding
