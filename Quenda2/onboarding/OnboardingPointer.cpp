/*
 * Draws a rounded triangle pointing up and to the left, in the item's colour.
 * onboardingPointerPath scales three fixed corners to the rectangle, and roundedCorner joins them
 * into one closed outline; paint uses that outline for shadow, fill and edge in turn. A new colour
 * schedules a repaint.
 */
#include <Quenda2/onboarding/OnboardingPointer.h>

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quenda::onboarding {

namespace {

// A corner at `corner` between the lines from `from` and to `to`, rounded with `radius`: the path
// is already at a point on the line from `from`; it runs to the arc's start and around it.
void roundedCorner(QPainterPath& path, QPointF from, QPointF corner, QPointF to, double radius)
{
    const QPointF a = from - corner;
    const QPointF b = to - corner;
    const double la = std::hypot(a.x(), a.y());
    const double lb = std::hypot(b.x(), b.y());
    // A zero-length side would mean dividing by zero below, so the corner stays sharp.
    if (la <= 0 || lb <= 0 || radius <= 0) {
        path.lineTo(corner);
        return;
    }
    const QPointF ua = a / la;
    const QPointF ub = b / lb;
    // Rounding can push the product just past 1, where acos gives NaN.
    const double cosAngle = std::clamp(ua.x() * ub.x() + ua.y() * ub.y(), -1.0, 1.0);
    const double angle = std::acos(cosAngle);
    // Distance from the corner to each arc end: a right angle with radius 3 gives 3. Half of each
    // side is the cap, so arcs at neighbouring corners cannot overlap.
    const double tangent = std::min({radius / std::tan(angle / 2), la / 2, lb / 2});
    const QPointF start = corner + ua * tangent;
    const QPointF end = corner + ub * tangent;
    path.lineTo(start);
    // A quadratic through the corner approximates the tangent arc closely at these sizes.
    path.quadTo(corner, end);
}

} // namespace

QPainterPath onboardingPointerPath(const QRectF& rect, double tipRounding, double tailRounding)
{
    // The smaller scale keeps the proportions: 38 x 66 gives 2, putting the tip at (2.8, 2.8) with
    // spare space below.
    const double s = std::min(rect.width() / 19.0, rect.height() / 22.0);
    const QPointF origin = rect.topLeft();
    const QPointF tip = origin + QPointF(1.4 * s, 1.4 * s);
    const QPointF wing = origin + QPointF(17.6 * s, 13.6 * s);
    const QPointF tail = origin + QPointF(4.6 * s, 20.6 * s);
    QPainterPath path;
    // Starting midway from tip to wing puts the path on the line roundedCorner expects;
    // closeSubpath draws the rest of that side after the tip's arc.
    path.moveTo((tip + wing) / 2);
    roundedCorner(path, tip, wing, tail, tailRounding * s);
    roundedCorner(path, wing, tail, tip, tailRounding * s);
    roundedCorner(path, tail, tip, wing, tipRounding * s);
    path.closeSubpath();
    return path;
}

OnboardingPointer::OnboardingPointer(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void OnboardingPointer::setColor(const QColor& color)
{
    if (color == color_) {
        return;
    }
    color_ = color;
    update();
    emit colorChanged();
}

void OnboardingPointer::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF area(0, 0, width(), height());
    const QPainterPath outline = onboardingPointerPath(area);

    QColor shade(0, 0, 0, 102);
    painter->setPen(Qt::NoPen);
    painter->setBrush(shade);
    painter->drawPath(outline.translated(1.5, 2.5));

    QLinearGradient fill(area.topLeft(), area.bottomRight());
    QColor end = color_;
    end.setAlphaF(0.76);
    fill.setColorAt(0, color_);
    fill.setColorAt(1, end);
    painter->setBrush(fill);
    painter->drawPath(outline);

    QLinearGradient edge(area.topLeft(), area.bottomRight());
    edge.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.92));
    edge.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0.1));
    edge.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.3));
    // Clipping hides the outer half of the 1.6 pen, leaving 0.8 inside the outline. It must follow
    // the shadow, which reaches beyond the outline.
    painter->setClipPath(outline);
    painter->setBrush(Qt::NoBrush);
    QPen pen(QBrush(edge), 1.6);
    pen.setMiterLimit(10);
    painter->setPen(pen);
    painter->drawPath(outline);
}

} // namespace quenda::onboarding
