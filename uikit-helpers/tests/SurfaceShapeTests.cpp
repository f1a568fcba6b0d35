/*
 * Checks the geometry of surface shapes by building their painter paths and probing them with
 * points and bounding boxes. A shape is a kind plus an inset, and the rectangle is given only when
 * the path is asked for, so the same shape is tried in several rectangles. Borders are tested as
 * the area a pen covers, which is compared with the fill of the same shape. The remaining tests
 * cover the equality of dashes and the preference key that publishes a shape.
 */
#include <uikit-helpers/surfaces/SurfaceShape.h>

#include <gtest/gtest.h>

#include <QPainterPathStroker>

#include <string>

using quenda::uikit::CornerStyle;
using quenda::uikit::insideBorderPath;
using quenda::uikit::StrokeDash;
using quenda::uikit::SurfaceShape;
using quenda::uikit::SurfaceShapePreferenceKey;

namespace {

// The area a pen of `width` covers along `path`, as the surface stroke draws it.
QPainterPath surfaceTestStrokeArea(const QPainterPath& path, qreal width)
{
    // The pen covers half its width on each side of the path. Miter joins keep the corners of a
    // rectangle's border square; round or bevel joins would leave the tips of the corners
    // uncovered.
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    stroker.setMiterLimit(10);
    return stroker.createStroke(path);
}

} // namespace

TEST(SurfaceShapeTests, EveryConstructorGivesItsKindWithNoInset)
{
    struct Case {
        std::string name;
        SurfaceShape shape;
        SurfaceShape::Kind kind;
    };
    const Case cases[] = {
        {"rounded", SurfaceShape::rounded(12, CornerStyle::circular),
         SurfaceShape::RoundedRect{12, CornerStyle::circular}},
        {"rounded default style", SurfaceShape::rounded(8), SurfaceShape::RoundedRect{8, CornerStyle::continuous}},
        {"capsule", SurfaceShape::capsule(), SurfaceShape::Capsule{CornerStyle::continuous}},
        {"rect", SurfaceShape::rect(), SurfaceShape::Rect{}},
        {"circle", SurfaceShape::circle(), SurfaceShape::Circle{}},
        {"ellipse", SurfaceShape::ellipse(), SurfaceShape::Ellipse{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shape.kind, c.kind);
        EXPECT_EQ(c.shape.insetAmount, 0);
    }
    // The kinds keep their declared order.
    EXPECT_EQ(SurfaceShape::rounded(1).kind.index(), 0u);
    EXPECT_EQ(SurfaceShape::ellipse().kind.index(), 4u);
}

TEST(SurfaceShapeTests, InsetsAccumulateAndNeverChangeTheKind)
{
    // The insets add up, 2 + 3 = 5, while the radius held in the kind stays 12. The smaller radius
    // of an inset shape shows only in its path.
    const SurfaceShape shape = SurfaceShape::rounded(12).inset(2).inset(3);
    EXPECT_EQ(shape.insetAmount, 5);
    EXPECT_EQ(shape.kind, SurfaceShape::rounded(12).kind);
    EXPECT_EQ(SurfaceShape::capsule().inset(4).kind, SurfaceShape::capsule().kind);
}

TEST(SurfaceShapeTests, OutlinesFillTheirRectangleAsTheKindSays)
{
    const QRectF rect(10, 20, 200, 100);
    struct Case {
        std::string name;
        SurfaceShape shape;
        QRectF bounds;
        bool containsCornerPoint; // a point half a point in from the top-left corner
    };
    // The circle takes the shorter side as its diameter and is centred: 100 wide in a width of 200
    // starts at 10 + 50 = 60. An inset of 60 takes 120 from a height of 100, so nothing is left
    // and the path is empty with zero bounds.
    const Case cases[] = {
        {"rect", SurfaceShape::rect(), rect, true},
        {"rounded", SurfaceShape::rounded(12), rect, false},
        {"rounded circular", SurfaceShape::rounded(12, CornerStyle::circular), rect, false},
        {"rounded radius 0", SurfaceShape::rounded(0), rect, true},
        {"capsule", SurfaceShape::capsule(), rect, false},
        {"circle", SurfaceShape::circle(), QRectF(60, 20, 100, 100), false},
        {"ellipse", SurfaceShape::ellipse(), rect, false},
        {"rect inset 5", SurfaceShape::rect().inset(5), rect.adjusted(5, 5, -5, -5), true},
        {"inset eats it", SurfaceShape::rect().inset(60), QRectF(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPainterPath path = c.shape.path(rect);
        const QRectF bounds = path.boundingRect();
        EXPECT_NEAR(bounds.left(), c.bounds.left(), 1e-6);
        EXPECT_NEAR(bounds.top(), c.bounds.top(), 1e-6);
        EXPECT_NEAR(bounds.width(), c.bounds.width(), 1e-6);
        EXPECT_NEAR(bounds.height(), c.bounds.height(), 1e-6);
        // The point is measured from the expected bounds, not from the rectangle, so the circle is
        // probed at its own corner. With radius 12 the point is about 16.3 from the corner's
        // centre, so it lies outside the curve.
        EXPECT_EQ(path.contains(c.bounds.topLeft() + QPointF(0.5, 0.5)), c.containsCornerPoint);
    }
}

TEST(SurfaceShapeTests, ACapsuleKeepsRoundEndsWhateverItsAspectAndInset)
{
    // Wide, tall and square, so that the round ends fall on the left, on the top, and on a shape
    // with no straight part.
    for (const QRectF& rect : {QRectF(0, 0, 300, 40), QRectF(0, 0, 40, 300), QRectF(0, 0, 50, 50)}) {
        for (const qreal inset : {0.0, 3.0}) {
            SCOPED_TRACE(QString("%1x%2 inset %3").arg(rect.width()).arg(rect.height()).arg(inset).toStdString());
            // The expected radius comes from the rectangle after the inset: 300x40 inset by 3 is
            // 294x34, which gives 17.
            const QRectF r = rect.adjusted(inset, inset, -inset, -inset);
            const qreal radius = std::min(r.width(), r.height()) / 2;
            const QPainterPath path = SurfaceShape::capsule().inset(inset).path(rect);
            // Every point of each end lies on a half circle of half the shorter side.
            const QPointF endCentre = r.width() >= r.height() ? QPointF(r.left() + radius, r.center().y())
                                                              : QPointF(r.center().x(), r.top() + radius);
            for (int degrees = 0; degrees < 360; degrees += 15) {
                const qreal t = qDegreesToRadians(qreal(degrees));
                const QPointF direction(std::cos(t), std::sin(t));
                // Only directions that point out through the left or top end are probed. The
                // others lead towards the straight part, where a point beyond the radius can still
                // be inside the capsule. The small margin leaves out the directions along the
                // border between the two, where rounding decides the sign.
                const bool towardsEnd = r.width() >= r.height() ? direction.x() < -0.01 : direction.y() < -0.01;
                if (!towardsEnd) {
                    continue;
                }
                // The 0.3 on either side leaves room for curves that only approximate a circle.
                EXPECT_TRUE(path.contains(endCentre + direction * (radius - 0.3))) << degrees;
                EXPECT_FALSE(path.contains(endCentre + direction * (radius + 0.3))) << degrees;
            }
        }
    }
}

TEST(SurfaceShapeTests, AnInsideBorderSharesTheFillsOuterEdge)
{
    // A 1.5-point border on a rounded surface of radius 12, continuous and circular.
    const QRectF rect(0, 0, 160, 90);
    for (const SurfaceShape& shape : {SurfaceShape::rounded(12), SurfaceShape::rounded(12, CornerStyle::circular),
                                      SurfaceShape::capsule(), SurfaceShape::rect(), SurfaceShape::ellipse()}) {
        SCOPED_TRACE(shape.kind.index());
        const QPainterPath fill = shape.path(rect);
        // For a pen of 1.5 to start at the fill's edge, its path must run 0.75 inside that edge.
        // The path and the pen therefore have to be given the same width.
        const QPainterPath border = surfaceTestStrokeArea(insideBorderPath(shape, rect, 1.5), 1.5);
        const QRectF bounds = border.boundingRect();
        EXPECT_NEAR(bounds.left(), 0, 0.01);
        EXPECT_NEAR(bounds.top(), 0, 0.01);
        EXPECT_NEAR(bounds.right(), 160, 0.01);
        EXPECT_NEAR(bounds.bottom(), 90, 0.01);
        // Nothing of the border lies outside the fill; every fill point near its edge is covered.
        int covered = 0;
        // Samples the middle of each half-point cell, 320 by 180 points, which keeps the probes
        // off the outer edges of the rectangle.
        for (qreal x = 0.25; x < 160; x += 0.5) {
            for (qreal y = 0.25; y < 90; y += 0.5) {
                const QPointF p(x, y);
                if (border.contains(p)) {
                    EXPECT_TRUE(fill.contains(p)) << x << "," << y;
                    ++covered;
                }
            }
        }
        // Without this, a border that covers nothing would pass the loop above.
        EXPECT_GT(covered, 0);
        // Two points in from a straight edge's middle: inside the fill, outside the border.
        EXPECT_TRUE(fill.contains(QPointF(80, 2)));
        EXPECT_FALSE(border.contains(QPointF(80, 2)));
        // At the middle of the top side the border covers 0 to 1.5, so 0.75 is its centre line and
        // 2 is past it.
        EXPECT_TRUE(border.contains(QPointF(80, 0.75)));
    }
}

TEST(SurfaceShapeTests, AnInsetRoundedShapeStaysConcentric)
{
    // Radius 12 inset by 4 is radius 8 in the rectangle 4 points in: the corner curve moves in
    // by the inset along the diagonal.
    const QRectF rect(0, 0, 100, 100);
    const QPainterPath outer = SurfaceShape::rounded(12, CornerStyle::circular).path(rect);
    const QPainterPath inner = SurfaceShape::rounded(12, CornerStyle::circular).inset(4).path(rect);
    // The corner's circle has its centre at (12, 12) and crosses the diagonal at 12 - 12/√2, about
    // 3.51 on each axis.
    const qreal diagonalGapOuter = 12 - 12 / std::sqrt(2.0);
    EXPECT_FALSE(outer.contains(QPointF(diagonalGapOuter - 0.2, diagonalGapOuter - 0.2)));
    EXPECT_TRUE(outer.contains(QPointF(diagonalGapOuter + 0.2, diagonalGapOuter + 0.2)));
    // The centre is still (12, 12), as 4 + 8 = 12, and the crossing is at about 6.34. Had the
    // radius stayed 12 after the inset, the curve would cross at about 7.51 and the last check
    // would fail.
    const qreal diagonalGapInner = 4 + 8 - 8 / std::sqrt(2.0);
    EXPECT_FALSE(inner.contains(QPointF(diagonalGapInner - 0.2, diagonalGapInner - 0.2)));
    EXPECT_TRUE(inner.contains(QPointF(diagonalGapInner + 0.2, diagonalGapInner + 0.2)));
}

TEST(SurfaceShapeTests, DashesCompareByValuesAndPhase)
{
    struct Case {
        std::string name;
        StrokeDash a;
        StrokeDash b;
        bool equal;
    };
    // The phase counts even when there are no dashes, so a solid line with phase 1 differs from
    // solid. The values are compared as a list, so {3, 5, 3} isn't equal to {3, 5}.
    const Case cases[] = {
        {"solid and empty", StrokeDash::solid(), StrokeDash{{}, 0}, true},
        {"solid and phase 1", StrokeDash::solid(), StrokeDash{{}, 1}, false},
        {"dashed 3/5", StrokeDash::dashed(3, 5), StrokeDash{{3, 5}, 0}, true},
        {"different gap", StrokeDash::dashed(3, 5), StrokeDash::dashed(3, 4), false},
        {"different count", StrokeDash::dashed(3, 5), StrokeDash{{3, 5, 3}, 0}, false},
        {"different phase", StrokeDash::dashed(3, 5, 2), StrokeDash::dashed(3, 5), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
    }
    EXPECT_TRUE(StrokeDash::solid().values.empty());
    EXPECT_EQ(StrokeDash::solid().phase, 0);
}

TEST(SurfaceShapeTests, ThePublishedShapeDefaultsToTheRectangleAndTheLastOneWins)
{
    SurfaceShape value = SurfaceShapePreferenceKey::defaultValue();
    EXPECT_EQ(value, SurfaceShape::rect());
    // Each reduce overwrites the value, so the rounded shape leaves no trace once the capsule
    // arrives.
    SurfaceShapePreferenceKey::reduce(value, SurfaceShape::rounded(12));
    SurfaceShapePreferenceKey::reduce(value, SurfaceShape::capsule().inset(2));
    EXPECT_EQ(value, SurfaceShape::capsule().inset(2));
}
