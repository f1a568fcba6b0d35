#include <uikit-helpers/surfaces/SurfaceShape.h>

#include <algorithm>

namespace quenda::uikit {
namespace {

// How far along each edge a continuous corner reaches, and where its control points sit, as
// fractions: the curve starts 1.3 radii from the corner, its control points 0.3 of that reach
// from the corner. Its midpoint then lies about where a circular corner's does.
constexpr qreal continuousReach = 1.3;
constexpr qreal continuousControl = 0.3;

void addCircularRoundedRect(QPainterPath& path, const QRectF& r, qreal radius)
{
    if (radius <= 0) {
        path.addRect(r);
        return;
    }
    path.addRoundedRect(r, radius, radius);
}

void addContinuousRoundedRect(QPainterPath& path, const QRectF& r, qreal radius)
{
    const qreal half = std::min(r.width(), r.height()) / 2;
    if (radius <= 0) {
        path.addRect(r);
        return;
    }
    const qreal a = std::min(radius * continuousReach, half);
    const qreal c = a * continuousControl;
    const qreal left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
    path.moveTo(left + a, top);
    path.lineTo(right - a, top);
    path.cubicTo(right - c, top, right, top + c, right, top + a);
    path.lineTo(right, bottom - a);
    path.cubicTo(right, bottom - c, right - c, bottom, right - a, bottom);
    path.lineTo(left + a, bottom);
    path.cubicTo(left + c, bottom, left, bottom - c, left, bottom - a);
    path.lineTo(left, top + a);
    path.cubicTo(left, top + c, left + c, top, left + a, top);
    path.closeSubpath();
}

} // namespace

SurfaceShape SurfaceShape::rounded(qreal cornerRadius, CornerStyle style)
{
    return {RoundedRect{cornerRadius, style}, 0};
}

SurfaceShape SurfaceShape::capsule()
{
    return {Capsule{CornerStyle::continuous}, 0};
}

SurfaceShape SurfaceShape::rect()
{
    return {Rect{}, 0};
}

SurfaceShape SurfaceShape::circle()
{
    return {Circle{}, 0};
}

SurfaceShape SurfaceShape::ellipse()
{
    return {Ellipse{}, 0};
}

SurfaceShape SurfaceShape::inset(qreal amount) const
{
    SurfaceShape copy = *this;
    copy.insetAmount += amount;
    return copy;
}

QPainterPath SurfaceShape::path(const QRectF& rect) const
{
    const QRectF r = rect.normalized().adjusted(insetAmount, insetAmount, -insetAmount, -insetAmount);
    QPainterPath path;
    if (r.width() <= 0 || r.height() <= 0) {
        return path;
    }
    const qreal half = std::min(r.width(), r.height()) / 2;
    if (const auto* rounded = std::get_if<RoundedRect>(&kind)) {
        // The radius follows the inset, and is held to half the shorter side.
        const qreal radius = std::clamp(rounded->cornerRadius - insetAmount, qreal(0), half);
        if (rounded->style == CornerStyle::continuous) {
            addContinuousRoundedRect(path, r, radius);
        } else {
            addCircularRoundedRect(path, r, radius);
        }
    } else if (std::holds_alternative<Capsule>(kind)) {
        // Round ends whatever the aspect ratio: a continuous capsule would flatten its ends.
        path.addRoundedRect(r, half, half);
    } else if (std::holds_alternative<Rect>(kind)) {
        path.addRect(r);
    } else if (std::holds_alternative<Circle>(kind)) {
        const QPointF centre = r.center();
        path.addEllipse(centre, half, half);
    } else {
        path.addEllipse(r);
    }
    return path;
}

QPainterPath insideBorderPath(const SurfaceShape& shape, const QRectF& rect, qreal lineWidth)
{
    return shape.inset(lineWidth / 2).path(rect);
}

} // namespace quenda::uikit
