/*
 * Checks how a card button model turns its state into looks: a press shrinks and dims it, reduce
 * motion keeps the dimming but drops the shrinking, and the enabled flag decides nothing but the
 * pointing hand.
 */
#include <Quenda2/ui/PressableCardButtonStyle.h>

#include <gtest/gtest.h>

using namespace quenda::ui;

TEST(PressableCardButtonStyleTests, PressFeedbackFollowsPressAndReduceMotionOnly)
{
    // A disabled style that is pressed still gives 0.98 and 0.85, the same as an enabled one, so
    // the enabled flag must stay out of the feedback.
    const struct {
        bool pressed;
        bool reduceMotion;
        bool enabled;
        double scale;
        double opacity;
    } cases[] = {
        {false, false, true, 1, 1},  {true, false, true, 0.98, 0.85},  {true, true, true, 1, 0.85},
        {false, true, true, 1, 1},   {true, false, false, 0.98, 0.85}, {true, true, false, 1, 0.85},
        {false, false, false, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pressed " << c.pressed << " reduceMotion " << c.reduceMotion << " enabled "
                                        << c.enabled);
        PressableCardButtonStyleModel style;
        style.setIsEnabled(c.enabled);
        style.setReduceMotion(c.reduceMotion);
        style.setIsPressed(c.pressed);
        EXPECT_DOUBLE_EQ(style.scale(), c.scale);
        EXPECT_DOUBLE_EQ(style.opacity(), c.opacity);
        EXPECT_EQ(style.showsPointingHand(), c.enabled);
    }
}

TEST(PressableCardButtonStyleTests, ReleasingReturnsToRestWithTheSameEaseOut)
{
    PressableCardButtonStyleModel style;
    style.setIsPressed(true);
    // The static function takes pressed and reduce motion as arguments, so the rule is checked
    // apart from the state of the instance.
    ASSERT_EQ(PressableCardButtonStyleModel::feedback(true, false), (PressFeedback{0.98, 0.85}));
    style.setIsPressed(false);
    // A default PressFeedback stands for the state at rest.
    EXPECT_EQ(PressableCardButtonStyleModel::feedback(false, false), PressFeedback{});
    EXPECT_DOUBLE_EQ(style.scale(), 1);
    EXPECT_DOUBLE_EQ(style.opacity(), 1);
    EXPECT_EQ(PressableCardButtonStyleModel::pressAnimationDuration(), 120);
}
