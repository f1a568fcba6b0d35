/*
 * Checks the pure functions that turn scroll settings into a Flickable direction, a share of a
 * container's length and a way of hiding an item. They take plain values and return plain values,
 * so no Flickable or window is needed.
 */
#include <Quenda2/ui/CompatScrollBehavior.h>
#include <Quenda2/ui/ConditionalModifiers.h>

#include <gtest/gtest.h>

#include <string>

using namespace quenda::ui;

TEST(CompatScrollBehaviorTests, BounceChoosesTheFlickableAxes)
{
    struct Case {
        std::string name;
        CompatScrollBehavior::Bounce bounce;
        Qt::Orientations axes;
        qreal contentWidth, width, contentHeight, height;
        int direction; // Flickable.flickableDirection; -1 leaves it
    };
    // Directions add up as flags: 1 is horizontal, 2 vertical, 3 both. Based on size, content 500
    // wide in a width of 200 gives 1 although the axes name just the vertical, so overflowing
    // content stays reachable.
    const Qt::Orientations both = Qt::Horizontal | Qt::Vertical;
    const Case cases[] = {
        {"automatic leaves it", CompatScrollBehavior::Automatic, both, 100, 200, 100, 200, -1},
        {"always, both axes", CompatScrollBehavior::Always, both, 100, 200, 100, 200, 3},
        {"always, vertical only, narrow content", CompatScrollBehavior::Always, Qt::Vertical, 100, 200, 100, 200, 2},
        {"based on size, a list that fits stays still", CompatScrollBehavior::BasedOnSize, Qt::Vertical, 200, 200, 150,
         200, 0},
        {"based on size, a taller list bounces", CompatScrollBehavior::BasedOnSize, Qt::Vertical, 200, 200, 450, 200,
         2},
        {"based on size, wide content outside the axes still flicks", CompatScrollBehavior::BasedOnSize, Qt::Vertical,
         500, 200, 100, 200, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CompatScrollBehavior::flickableDirectionFor(c.bounce, c.axes, c.contentWidth, c.width,
                                                              c.contentHeight, c.height),
                  c.direction);
    }
}

TEST(CompatScrollBehaviorTests, ContainerRelativeFramesAndHiddenPresentations)
{
    // Three columns have two gaps of 10 between them: (320 - 20) / 3 = 100 a column. A span of two
    // takes 2 * 100 plus the gap inside it, 210.
    EXPECT_DOUBLE_EQ(CompatScrollBehavior::containerRelativeLength(320, 3, 2, 10), 210);
    // The second flag matters once the first is true: it then decides between Hidden and Removed.
    EXPECT_EQ(ConditionalModifiers::hiddenPresentation(false, true), ConditionalModifiers::Shown);
    EXPECT_EQ(ConditionalModifiers::hiddenPresentation(true, false), ConditionalModifiers::Hidden);
    EXPECT_EQ(ConditionalModifiers::hiddenPresentation(true, true), ConditionalModifiers::Removed);
}
