#pragma once

// The outline of every panel, card, field and list background, and the small values the
// surface fill and stroke take. Outlines are QPainterPaths laid out in a rectangle.
//
// Continuous corners are drawn as one superellipse-like cubic per corner: the curve leaves each
// edge 1.3 times the radius from the corner (where the rectangle allows) and bends with its
// control points on the edges, so the curvature grows gently instead of jumping as a circular
// arc's does. Circular corners are quarter circles. Capsule ends are always half circles.

#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include <variant>
#include <vector>

namespace quenda::uikit {

enum class CornerStyle { circular, continuous };

struct SurfaceShape {
    struct RoundedRect {
        qreal cornerRadius = 0;
        CornerStyle style = CornerStyle::continuous;
        bool operator==(const RoundedRect&) const = default;
    };
    struct Capsule {
        CornerStyle style = CornerStyle::continuous;
        bool operator==(const Capsule&) const = default;
    };
    struct Rect {
        bool operator==(const Rect&) const = default;
    };
    struct Circle {
        bool operator==(const Circle&) const = default;
    };
    struct Ellipse {
        bool operator==(const Ellipse&) const = default;
    };
    // In the order of the cases: roundedRect, capsule, rect, circle, ellipse.
    using Kind = std::variant<RoundedRect, Capsule, Rect, Circle, Ellipse>;

    Kind kind = Rect{};
    qreal insetAmount = 0; // points, on every side

    static SurfaceShape rounded(qreal cornerRadius, CornerStyle style = CornerStyle::continuous);
    static SurfaceShape capsule();
    static SurfaceShape rect();
    static SurfaceShape circle();
    static SurfaceShape ellipse();

    // A copy moved inward by `amount` more; insets add up and never change the kind.
    SurfaceShape inset(qreal amount) const;
    // The outline in `rect`: the kind's outline in the rectangle shrunk by insetAmount on every
    // side (a rounded rectangle's radius shrinks by the same amount, so insets stay concentric).
    // Empty once the inset eats the rectangle.
    QPainterPath path(const QRectF& rect) const;

    bool operator==(const SurfaceShape&) const = default;
};

// Handed unchanged to the shadow drawing: colour, blur radius and offset, in points.
struct SurfaceShadow {
    QColor color;
    qreal radius = 0;
    qreal x = 0;
    qreal y = 0;
    bool operator==(const SurfaceShadow&) const = default;
};

// Dash lengths and gaps in points, alternating and starting with a dash; empty is a continuous
// line. Equal when the lengths are equal element by element and the phases are equal.
struct StrokeDash {
    std::vector<qreal> values;
    qreal phase = 0;

    static StrokeDash solid() { return {}; }
    static StrokeDash dashed(qreal length, qreal gap, qreal phase = 0) { return {{length, gap}, phase}; }

    bool operator==(const StrokeDash&) const = default;
};

// The published outline of the nearest fill: the rectangle when none is published, and the one
// reported last when several are.
struct SurfaceShapePreferenceKey {
    static SurfaceShape defaultValue() { return SurfaceShape::rect(); }
    static void reduce(SurfaceShape& value, const SurfaceShape& next) { value = next; }
};

// The stroke of a border of `lineWidth` that lies wholly inside `shape`'s outline in `rect`: the
// shape moved in by half the line width, for a pen of that width centred on that path.
QPainterPath insideBorderPath(const SurfaceShape& shape, const QRectF& rect, qreal lineWidth);

} // namespace quenda::uikit
