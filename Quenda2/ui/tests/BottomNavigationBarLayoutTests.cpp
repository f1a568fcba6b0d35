/*
 * Checks the arithmetic that lays out the bottom navigation bar, with plain sizes and rectangles
 * instead of a view. Tables of cases feed the static functions of CentredPillsRow and
 * StatusTabShape, and a fresh BottomNavigationBarModel where a width depends on the bar's
 * settings. The three sizes of a row are given in the order leading, centre, trailing. No state
 * passes from one case to the next.
 */
#include <Quenda2/ui/BottomNavigationBarLayout.h>
#include <Quenda2/ui/BottomNavigationBarModel.h>

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

using quenda::ui::BottomNavigationBarModel;
using quenda::ui::CentredPillsRow;
using quenda::ui::StatusTabShape;

// The centre can stay in the middle only if both sides reserve the width of the wider one. With
// sides 100 and 180 the row needs 90 + 2 * 180 + 2 * 12 = 474, not the plain sum 100 + 90 + 180 +
// 24 = 394. The height is that of the tallest part.
TEST(CentredPillsRowTests, theRowNeedsTheCentrePlusTwiceTheWiderSideAndTwiceTheGap)
{
    const qreal infinity = std::numeric_limits<qreal>::infinity();
    struct Case {
        const char* what;
        std::array<QSizeF, 3> ideal;
        std::optional<qreal> proposed;
        QSizeF size;
    };
    // A finite proposal can only widen the row: 800 is taken, 300 falls back to 474. Infinity is
    // no usable width, so that row keeps 50 + 2 * 10 + 24 = 94.
    const std::vector<Case> cases = {
        {"no proposal", {QSizeF(100, 20), QSizeF(90, 7), QSizeF(180, 28)}, std::nullopt, QSizeF(90 + 360 + 24, 28)},
        {"a wider proposal is taken whole", {QSizeF(100, 20), QSizeF(90, 7), QSizeF(180, 28)}, 800, QSizeF(800, 28)},
        {"a narrower proposal never shrinks the row",
         {QSizeF(100, 20), QSizeF(90, 7), QSizeF(180, 28)},
         300,
         QSizeF(474, 28)},
        {"an infinite proposal counts as none",
         {QSizeF(10, 30), QSizeF(50, 7), QSizeF(0, 0)},
         infinity,
         QSizeF(94, 30)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CentredPillsRow::sizeThatFits(c.ideal, 12, c.proposed), c.size) << c.what;
    }
}

TEST(CentredPillsRowTests, theCentreStaysAtTheMiddleWhateverTheSideWidths)
{
    struct Case {
        const char* what;
        QRectF bounds;
        std::array<QSizeF, 3> ideal;
        QRectF leading;
        QRectF centre;
        QRectF trailing;
    };
    // A side may take at most (row - centre) / 2 - gap. At width 300 that is (300 - 100) / 2 - 12
    // = 88, so sides of 120 are cut to 88. At width 80 it is -17, which counts as 0, while the
    // centre keeps its 90 and sticks out by 5 at both ends. Trailing parts end at the right edge,
    // as in 26 + 500 - 150 = 376.
    const std::vector<Case> cases = {
        {"sides of different widths",
         QRectF(0, 0, 600, 40),
         {QSizeF(60, 20), QSizeF(90, 7), QSizeF(200, 28)},
         QRectF(0, 10, 60, 20),
         QRectF(255, 16.5, 90, 7),
         QRectF(400, 6, 200, 28)},
        {"offset bounds",
         QRectF(26, 15, 500, 30),
         {QSizeF(0, 0), QSizeF(100, 10), QSizeF(150, 30)},
         QRectF(26, 30, 0, 0),
         QRectF(226, 25, 100, 10),
         QRectF(376, 15, 150, 30)},
        {"a very narrow row offers the sides nothing, never less",
         QRectF(0, 0, 80, 10),
         {QSizeF(50, 10), QSizeF(90, 10), QSizeF(50, 10)},
         QRectF(0, 0, 0, 10),
         QRectF(-5, 0, 90, 10),
         QRectF(80, 0, 0, 10)},
        {"a squeezed row cuts the sides to what is left",
         QRectF(0, 0, 300, 10),
         {QSizeF(120, 10), QSizeF(100, 10), QSizeF(120, 10)},
         QRectF(0, 0, 88, 10),
         QRectF(100, 0, 100, 10),
         QRectF(212, 0, 88, 10)},
    };
    for (const Case& c : cases) {
        const CentredPillsRow::Placement placement = CentredPillsRow::place(c.bounds, c.ideal, 12);
        EXPECT_EQ(placement.leading, c.leading) << c.what;
        EXPECT_EQ(placement.centre, c.centre) << c.what;
        EXPECT_EQ(placement.trailing, c.trailing) << c.what;
        // Compared with the bounds themselves, so a mistyped centre in the table cannot hide a
        // drift from the middle.
        EXPECT_DOUBLE_EQ(placement.centre.center().x(), c.bounds.center().x()) << c.what;
    }
}

// An offer equal to the ideal width still gets the wide row; one point less does not.
TEST(CentredPillsRowTests, theCompactRowIsChosenWhenTheWideRowNeedsMoreThanIsOffered)
{
    struct Case {
        const char* what;
        bool showsPageIndicator;
        qreal offered;
        bool wide;
    };
    // Leading 140, pills 85, controls 190: with pills 85 + 2 * 190 + 2 * 12 + 2 * 26 = 541;
    // without, 140 + 2 * 8 + 190 + 2 * 26 = 398.
    const std::vector<Case> cases = {
        {"pills, exactly enough", true, 541, true},       {"pills, one point short", true, 540, false},
        {"pills, a wide window", true, 1200, true},       {"no pills, exactly enough", false, 398, true},
        {"no pills, one point short", false, 397, false},
    };
    for (const Case& c : cases) {
        BottomNavigationBarModel bar;
        bar.setShowsPageIndicator(c.showsPageIndicator);
        const qreal ideal = bar.wideRowIdealWidth(140, 85, 190);
        EXPECT_EQ(BottomNavigationBarModel::fitsWideRow(ideal, c.offered), c.wide) << c.what;
    }
}

// The gap counts only between two parts that are both present: 120 + 10 + 60 = 190, but the status
// alone stays at 60.
TEST(CentredPillsRowTests, theLeadingGroupHoldsTheHostsContentThenTheStatusTenPointsApart)
{
    struct Case {
        bool hasLeadingContent;
        std::optional<QString> statusText;
        qreal width;
    };
    const std::vector<Case> cases = {
        {false, std::nullopt, 0},
        {true, std::nullopt, 120},
        {false, QString("3 prints"), 60},
        {true, QString("3 prints"), 190},
    };
    for (const Case& c : cases) {
        BottomNavigationBarModel bar;
        if (c.statusText) {
            bar.setStatusText(*c.statusText);
        }
        EXPECT_EQ(bar.leadingGroupWidth(c.hasLeadingContent, 120, 60), c.width)
            << c.hasLeadingContent << " " << c.statusText.has_value();
    }
}

TEST(StatusTabShapeTests, theCornerRadiusShrinksToTheHeightAndHalfTheWidth)
{
    struct Case {
        QRectF rect;
        qreal cornerRadius;
        qreal radius;
    };
    // The result is the smallest of radius, height and half the width, and never below 0: for 8 x
    // 3 that is min(9, 3, 4) = 3, and a radius of -4 gives 0.
    const std::vector<Case> cases = {
        {QRectF(0, 0, 120, 30), 9, 9}, {QRectF(0, 0, 120, 5), 9, 5}, // lower than the radius
        {QRectF(0, 0, 10, 30), 9, 5},                                // narrower than two radii
        {QRectF(0, 0, 8, 3), 9, 3},    {QRectF(0, 0, 0, 0), 9, 0},   {QRectF(0, 0, 50, 50), -4, 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(StatusTabShape::effectiveRadius(c.rect, c.cornerRadius), c.radius)
            << c.rect.width() << "x" << c.rect.height();
    }
}

TEST(StatusTabShapeTests, theOutlineHasRoundedTopCornersAndSquareBottomCorners)
{
    const QRectF rect(10, 20, 100, 30);
    const QPainterPath path = StatusTabShape::outline(rect, 9);

    EXPECT_EQ(path.boundingRect(), rect);
    // Square bottom corners are part of the outline; the rounded top corners cut theirs.
    EXPECT_TRUE(path.contains(QPointF(10.5, 49.5)));
    EXPECT_TRUE(path.contains(QPointF(109.5, 49.5)));
    // The top left arc has its centre at (19, 29). This point lies about 12 away from it, beyond
    // the radius of 9, so it is cut off.
    EXPECT_FALSE(path.contains(QPointF(10.5, 20.5)));
    EXPECT_FALSE(path.contains(QPointF(109.5, 20.5)));
    EXPECT_TRUE(path.contains(QPointF(19, 21))); // just inside where the top edge begins
    // The path starts at the bottom left corner, at y = 20 + 30.
    EXPECT_EQ(path.elementAt(0).x, 10);
    EXPECT_EQ(path.elementAt(0).y, 50);

    // A tab lower than its radius rounds with its height.
    const QPainterPath low = StatusTabShape::outline(QRectF(0, 0, 100, 4), 9);
    EXPECT_EQ(low.boundingRect(), QRectF(0, 0, 100, 4));
    // With the radius cut to 4 the arc's centre is (4, 4), and this point is about 4.9 away.
    EXPECT_FALSE(low.contains(QPointF(0.5, 0.5)));
}
