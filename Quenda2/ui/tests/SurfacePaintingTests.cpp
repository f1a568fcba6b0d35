#include <Quenda2/ui/SurfacePainting.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QQuickItem>

#include <memory>

using namespace quenda::ui;
using quenda::uikit::StrokeDash;
using quenda::uikit::SurfaceShape;

namespace {

// A surface drawn at 1:1 on a transparent image, fill red, border green.
QImage surfaceTestRender(const SurfaceShape& fillShape, const SurfaceShape& strokeShape, qreal lineWidth,
                         const StrokeDash& dash = {})
{
    QImage image(200, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QRectF rect(20, 10, 160, 100);
    SurfaceDrawing::fill(painter, rect, fillShape, Qt::red, false, true);
    SurfaceDrawing::stroke(painter, rect, strokeShape, Qt::green, lineWidth, dash);
    return image;
}

// Finishes an item made in C++ as the QML engine finishes one it builds.
void surfaceTestComplete(QQuickItem* item)
{
    auto* status = static_cast<QQmlParserStatus*>(item);
    status->classBegin();
    status->componentComplete();
}

bool surfaceTestIsGreen(QRgb pixel)
{
    return qGreen(pixel) > 200 && qRed(pixel) < 60;
}

} // namespace

TEST(SurfacePaintingTests, ABorderLiesInsideTheFillsOutlineAndSharesItsEdge)
{
    const SurfaceShape shape = SurfaceShape::rounded(12);
    const QImage image = surfaceTestRender(shape, shape, 2);
    // Along the straight top edge: the outer two pixel rows are border, the next is fill, the row
    // above the surface is empty.
    EXPECT_EQ(qAlpha(image.pixel(100, 9)), 0);
    EXPECT_TRUE(surfaceTestIsGreen(image.pixel(100, 10)));
    EXPECT_TRUE(surfaceTestIsGreen(image.pixel(100, 11)));
    EXPECT_EQ(image.pixel(100, 12), QColor(Qt::red).rgba());
    // Same on the left edge, and the rounded corner leaves its very corner empty.
    EXPECT_EQ(qAlpha(image.pixel(19, 60)), 0);
    EXPECT_TRUE(surfaceTestIsGreen(image.pixel(20, 60)));
    EXPECT_EQ(image.pixel(22, 60), QColor(Qt::red).rgba());
    EXPECT_EQ(qAlpha(image.pixel(20, 10)), 0);
    // No pixel of the border falls outside the fill's outline.
    const QPainterPath outline = shape.path(QRectF(20, 10, 160, 100));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!outline.intersects(QRectF(x, y, 1, 1))) {
                ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
            }
        }
    }
}

TEST(SurfacePaintingTests, DashesAreMeasuredInPoints)
{
    // A 2-point line dashed 3 on, 5 off, from the top edge's start: on a rectangle the path starts
    // at the top-left corner, one line half-width in.
    const QImage image = surfaceTestRender(SurfaceShape::rect(), SurfaceShape::rect(), 2, StrokeDash::dashed(3, 5));
    const int row = 10;
    const int start = 21; // the inset path begins at x = 21
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(surfaceTestIsGreen(image.pixel(start + i, row))) << i;
    }
    for (int i = 3; i < 8; ++i) {
        EXPECT_FALSE(surfaceTestIsGreen(image.pixel(start + i, row))) << i;
    }
    for (int i = 8; i < 11; ++i) {
        EXPECT_TRUE(surfaceTestIsGreen(image.pixel(start + i, row))) << i;
    }

    const QPen pen = SurfaceDrawing::strokePen(Qt::green, 2, StrokeDash::dashed(3, 5, 4));
    EXPECT_EQ(pen.dashPattern(), (QList<qreal>{1.5, 2.5}));
    EXPECT_DOUBLE_EQ(pen.dashOffset(), 2);
    EXPECT_EQ(pen.capStyle(), Qt::FlatCap);
    EXPECT_EQ(pen.joinStyle(), Qt::MiterJoin);
    EXPECT_DOUBLE_EQ(pen.miterLimit(), 10);
    EXPECT_EQ(SurfaceDrawing::strokePen(Qt::green, 2, StrokeDash::solid()).style(), Qt::SolidLine);
    // An odd pattern repeats whole, so its dashes and gaps swap each time round.
    EXPECT_EQ(SurfaceDrawing::strokePen(Qt::green, 1, StrokeDash{{2, 1, 3}, 0}).dashPattern(),
              (QList<qreal>{2, 1, 3, 2, 1, 3}));
}

TEST(SurfacePaintingTests, AShadowIsTheBlurredShapeReachingPastIt)
{
    EXPECT_EQ(SurfaceDrawing::shadowReach(0), 0);
    const qreal reach = SurfaceDrawing::shadowReach(10);
    EXPECT_EQ(reach, 16);
    const QImage image = SurfaceDrawing::shadowImage(QSizeF(100, 60), SurfaceShape::rect(), Qt::black, 10, 1);
    ASSERT_EQ(image.size(), QSize(132, 92));
    const auto alphaAt = [&](int x, int y) { return qAlpha(image.pixel(x, y)); };
    EXPECT_GT(alphaAt(66, 46), 250); // the middle is solid
    EXPECT_GT(alphaAt(16, 46), 100); // about half at the shape's edge
    EXPECT_LT(alphaAt(16, 46), 160);
    EXPECT_LT(alphaAt(1, 46), 5);                 // gone at the reach
    EXPECT_EQ(alphaAt(10, 46), alphaAt(121, 46)); // symmetric
}

TEST(SurfacePaintingTests, KindsBecomeTheKitsShapes)
{
    using namespace SurfaceKinds;
    EXPECT_EQ(shapeFor(RoundedRect, 12, Continuous, 0), SurfaceShape::rounded(12));
    EXPECT_EQ(shapeFor(RoundedRect, 8, Circular, 2),
              SurfaceShape::rounded(8, quenda::uikit::CornerStyle::circular).inset(2));
    EXPECT_EQ(shapeFor(Capsule, 0, Continuous, 0), SurfaceShape::capsule());
    EXPECT_EQ(shapeFor(Rect, 5, Continuous, 0), SurfaceShape::rect());
    EXPECT_EQ(shapeFor(Circle, 0, Continuous, 0), SurfaceShape::circle());
    EXPECT_EQ(shapeFor(Ellipse, 0, Continuous, 0), SurfaceShape::ellipse());
    EXPECT_EQ(shapeFor(Published, 12, Continuous, 0), std::nullopt);
}

TEST(SurfacePaintingTests, AStrokeWithoutAShapeFollowsTheLastFillBeforeIt)
{
    QQuickItem view;
    view.setSize(QSizeF(120, 80));
    auto* first = new SurfaceFill(&view);
    first->setKind(SurfaceKinds::Capsule);
    auto* second = new SurfaceFill(&view);
    second->setKind(SurfaceKinds::RoundedRect);
    second->setCornerRadius(12);
    auto* stroke = new SurfaceStroke(&view);
    auto* later = new SurfaceFill(&view); // after the stroke: not beneath it
    later->setKind(SurfaceKinds::Circle);
    surfaceTestComplete(stroke);
    EXPECT_EQ(stroke->followedFill(), second);
    EXPECT_EQ(stroke->shape(), SurfaceShape::rounded(12));
    EXPECT_EQ(stroke->size(), QSizeF(120, 80));

    // The published outline changes with the fill, and goes with it.
    second->setCornerRadius(20);
    EXPECT_EQ(stroke->shape(), SurfaceShape::rounded(20));
    delete second;
    EXPECT_EQ(stroke->followedFill(), first);
    EXPECT_EQ(stroke->shape(), SurfaceShape::capsule());

    // A shape of its own wins; without any fill the rectangle is bordered.
    stroke->setKind(SurfaceKinds::Ellipse);
    EXPECT_EQ(stroke->shape(), SurfaceShape::ellipse());
    QQuickItem bare;
    auto* alone = new SurfaceStroke(&bare);
    surfaceTestComplete(alone);
    EXPECT_EQ(alone->followedFill(), nullptr);
    EXPECT_EQ(alone->shape(), SurfaceShape::rect());
    // A stroke inside a fill follows that fill.
    auto* inner = new SurfaceStroke(first);
    surfaceTestComplete(inner);
    EXPECT_EQ(inner->followedFill(), first);
}

TEST(SurfacePaintingTests, AFillHasNoShadowByDefault)
{
    SurfaceFill fill;
    EXPECT_FALSE(fill.shadow().has_value());
    EXPECT_EQ(fill.childItems().size(), 0);
    EXPECT_EQ(fill.shape(), SurfaceShape::rect());
    EXPECT_FALSE(fill.evenOdd());
    EXPECT_TRUE(fill.antialiasing());
    fill.setShadowRadius(8);
    EXPECT_FALSE(fill.shadow().has_value());
    fill.setHasShadow(true);
    ASSERT_TRUE(fill.shadow().has_value());
    EXPECT_EQ(fill.shadow()->radius, 8);
    EXPECT_EQ(fill.childItems().size(), 1);
    fill.setHasShadow(false);
    EXPECT_EQ(fill.childItems().size(), 0);
}
