// The progress outline's shape: where it starts, how it turns and how its corners are limited.

#include <Quenda2/onboarding/PresenterProgressOutline.h>

#include <gtest/gtest.h>

using namespace quenda::onboarding;

TEST(PresenterProgressOutline, StartsAtTheTopCentreAndRunsClockwise)
{
    const QPainterPath path = topCentreRoundedRectangle(QRectF(0, 0, 184, 124), 14.75);
    EXPECT_EQ(path.elementAt(0).x, 92);
    EXPECT_EQ(path.elementAt(0).y, 0);
    // Along the top to the right first, then down the right side.
    const QPointF early = path.pointAtPercent(path.percentAtLength(50));
    EXPECT_NEAR(early.x(), 142, 1e-6);
    EXPECT_NEAR(early.y(), 0, 1e-6);
    const QPointF corner = path.pointAtPercent(path.percentAtLength(77.25 + 3.14159265 * 14.75 / 2));
    EXPECT_NEAR(corner.x(), 184, 1e-3); // past the first arc, centred at (169.25, 14.75)
    EXPECT_NEAR(corner.y(), 14.75, 0.05); // arcs are Bézier curves: their length is close, not exact
    const QPointF quarter = path.pointAtPercent(path.percentAtLength(path.length() / 2));
    EXPECT_NEAR(quarter.x(), 92, 1e-3); // half way: the middle of the bottom edge
    EXPECT_NEAR(quarter.y(), 124, 1e-3);
}

TEST(PresenterProgressOutline, TheCornerIsLimitedToHalfTheShorterSide)
{
    const QPainterPath pill = topCentreRoundedRectangle(QRectF(0, 0, 184, 40), 60);
    EXPECT_NEAR(pill.boundingRect().height(), 40, 1e-6);
    const QPointF side = pill.pointAtPercent(pill.percentAtLength(72 + 3.14159265 * 20 / 2));
    EXPECT_NEAR(side.x(), 184, 1e-3); // a radius of 20: a half circle at each end
    EXPECT_NEAR(side.y(), 20, 0.05);
}

TEST(PresenterProgressOutline, TheTrimmedOutlineGrowsFromTheStart)
{
    const QRectF card(1.25, 1.25, 181.5, 121.5);
    EXPECT_TRUE(topCentreRoundedRectangleSvg(card, 14.75, 0).isEmpty());
    const QString quarter = topCentreRoundedRectangleSvg(card, 14.75, 0.25);
    EXPECT_TRUE(quarter.startsWith(QStringLiteral("M92.00 1.25")));
    EXPECT_LT(quarter.size(), topCentreRoundedRectangleSvg(card, 14.75, 1).size());
}
