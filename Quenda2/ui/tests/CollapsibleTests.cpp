/*
 * Feeds height measurements and an open or closed state to a CollapsibleModel and checks the
 * content height it keeps and the frame height it derives. The kept height is the last finite
 * positive measurement, taken in whether the section is open or closed. The frame is that height
 * when open and 0 when closed, so reopening needs no new measurement.
 */
#include <Quenda2/ui/Collapsible.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <limits>
#include <vector>

using namespace quenda::ui;

TEST(CollapsibleTests, MeasurementsKeepTheLastPositiveHeight)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        std::vector<double> measured;
        double contentHeight;
    } cases[] = {
        {"not measured yet", {}, 0},
        {"first measurement", {120}, 120},
        {"content grows", {120, 180.5}, 180.5},
        {"content shrinks", {120, 40}, 40},
        {"emptied content keeps the last height", {120, 0}, 120},
        {"zero before any height", {0}, 0},
        {"negative and NaN are no measurement", {90, -5, nan, inf}, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CollapsibleModel model;
        // Order matters, since a later valid height replaces an earlier one. With {90, -5, nan,
        // inf} the last three are ignored and 90 stays.
        for (double height : c.measured) {
            model.setMeasuredHeight(height);
        }
        EXPECT_DOUBLE_EQ(model.contentHeight(), c.contentHeight);
    }
}

TEST(CollapsibleTests, TheFrameIsTheContentHeightWhenOpenAndZeroWhenClosed)
{
    const struct {
        bool expanded;
        std::vector<double> measured;
        double frame;
    } cases[] = {
        {true, {}, 0}, // open but unmeasured: 0 until the measurement lands
        {true, {64}, 64},       {false, {64}, 0}, {false, {64, 200}, 0}, // grows while closed: stays at 0
        {true, {64, 200}, 200},                                          // grows while open: follows
        {true, {64, 0}, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "expanded " << c.expanded << " measurements " << c.measured.size());
        CollapsibleModel model;
        // The state is set before the measurements, so {false, {64, 200}} really tests growth
        // while closed.
        model.setExpanded(c.expanded);
        for (double height : c.measured) {
            model.setMeasuredHeight(height);
        }
        EXPECT_DOUBLE_EQ(model.frameHeight(), c.frame);
    }
}

TEST(CollapsibleTests, ReopeningGoesStraightToTheHeightMeasuredWhileClosed)
{
    CollapsibleModel model;
    model.setMeasuredHeight(50);
    model.setExpanded(false);
    model.setMeasuredHeight(75);
    EXPECT_DOUBLE_EQ(model.frameHeight(), 0);
    // The spy starts after the closing and the second measurement, so their signals don't count.
    // The one signal counted comes from opening, and opening again adds none.
    QSignalSpy changed(&model, &CollapsibleModel::changed);
    model.setExpanded(true);
    EXPECT_DOUBLE_EQ(model.frameHeight(), 75);
    EXPECT_EQ(changed.count(), 1);
    model.setExpanded(true);
    EXPECT_EQ(changed.count(), 1);
}
