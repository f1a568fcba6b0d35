/*
 * Checks the decision functions behind the compatibility modifiers as plain calls from inputs to a
 * result, with no widget or window. The tests share no state and can run in any order; those with
 * many cases walk a table and trace each row, so a failure tells which row broke.
 */
#include <uikit-helpers/compat/CompatibilityModifiers.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace quenda::uikit;

TEST(CompatibilityModifiersTests, BounceBehaviourDecidesPerAxis)
{
    struct Case {
        std::string name;
        CompatibleScrollBounceBehavior behavior;
        double content;
        double viewport;
        // Three outcomes: an empty optional means no decision and is not equal to false, so the
        // two cannot be confused.
        std::optional<bool> bounces;
    };
    // The 400 and 401 rows fix the boundary: content must be strictly larger than the viewport to
    // bounce by size.
    const Case cases[] = {
        {"automatic leaves it to the scroll area", CompatibleScrollBounceBehavior::automatic, 100, 400, std::nullopt},
        {"always, content that fits", CompatibleScrollBounceBehavior::always, 100, 400, true},
        {"always, tall content", CompatibleScrollBounceBehavior::always, 900, 400, true},
        {"based on size, content that fits stays still", CompatibleScrollBounceBehavior::basedOnSize, 100, 400, false},
        {"based on size, content exactly the size", CompatibleScrollBounceBehavior::basedOnSize, 400, 400, false},
        {"based on size, taller content bounces", CompatibleScrollBounceBehavior::basedOnSize, 401, 400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bouncesAlongAxis(c.behavior, c.content, c.viewport), c.bounces);
    }
}

TEST(CompatibilityModifiersTests, HiddenWithRemoveChoosesShownHiddenOrRemoved)
{
    // All four combinations: the second argument matters only when the first is true.
    EXPECT_EQ(hiddenPresentation(false, false), HiddenPresentation::shown);
    EXPECT_EQ(hiddenPresentation(false, true), HiddenPresentation::shown);
    EXPECT_EQ(hiddenPresentation(true, false), HiddenPresentation::hidden);
    EXPECT_EQ(hiddenPresentation(true, true), HiddenPresentation::removed);
}

TEST(CompatibilityModifiersTests, ContainerRelativeLengthSharesTheContainerInCells)
{
    struct Case {
        double container;
        int count;
        int span;
        double spacing;
        double length;
    };
    // Gaps come off before the division, and a span regains those it covers: for 320, 3, 2, 10 a
    // cell is (320 - 20) / 3 = 100, and two cells with one gap make 210. In the last row the gaps
    // take 30 of 10, and the length stops at 0.
    const Case cases[] = {
        {300, 3, 1, 0, 100},  {300, 3, 2, 0, 200},   {320, 3, 1, 10, 100},
        {320, 3, 2, 10, 210}, {320, 3, 3, 10, 320},  {320, 3, 5, 10, 320}, // a span past the count is the whole
        {320, 0, 1, 10, 320}, {320, -2, 1, 10, 320},                       // no cells count as one
        {320, 3, 0, 10, 100}, {10, 4, 1, 10, 0},                           // spacing wider than the container
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.container << " " << c.count << " " << c.span << " " << c.spacing);
        EXPECT_DOUBLE_EQ(containerRelativeLength(c.container, c.count, c.span, c.spacing), c.length);
    }
}

TEST(CompatibilityModifiersTests, TheNewestSystemsEffectsChangeNothingAndSheetsKeepTheirDefault)
{
    EXPECT_FALSE(glassEffectApplies());
    EXPECT_FALSE(backgroundExtensionEffectApplies());
    // The second argument is used only when the first is empty.
    EXPECT_DOUBLE_EQ(presentationCornerRadius(std::nullopt, 10), 10);
    EXPECT_DOUBLE_EQ(presentationCornerRadius(16.0, 10), 16);
}
