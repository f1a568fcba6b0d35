/*
 * Exercises the model behind a segmented control without any view. Segments and a selection go in;
 * out come the active row, the indicator's place and colour, and one set of roles per row. The
 * selection can change in two ways, by a click on the control or by the screen setting it, and the
 * tests keep these apart because only a click may animate the indicator. Hover is tracked
 * separately through pointer events, and the last test builds descriptors from QML maps.
 */
#include <Quenda2/ui/SlidingSegmentedControl.h>

#include <Quenda2/ui/Theme.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QVariantMap>

namespace quenda::ui {
namespace {

const QColor segmentTestBlue(10, 132, 255);
const QColor segmentTestInk(20, 20, 20);

// Three segments "a", "b", "c"; "b" carries its own tint and ink, "c" is disabled.
std::vector<SegmentDescriptor> threeSegments()
{
    // The first segment leaves its optional members out to test the fallbacks. The third spells
    // out four empty ones only to reach the enabled flag at the end.
    return {
        SegmentDescriptor{QStringLiteral("a"), QStringLiteral("Alpha")},
        SegmentDescriptor{QStringLiteral("b"), QStringLiteral("Beta"), QStringLiteral("Beta mode"),
                          QStringLiteral("Use beta"), segmentTestBlue, segmentTestInk},
        SegmentDescriptor{QStringLiteral("c"), QStringLiteral("Gamma"), std::nullopt, std::nullopt, std::nullopt,
                          std::nullopt, false},
    };
}

// Reads through data and an index, the same route a view takes, so the roles are tested and not
// only the getters.
QVariant segmentRole(const SlidingSegmentedControlModel& control, int row, int role)
{
    return control.data(control.index(row), role);
}

std::vector<bool> chosenRows(const SlidingSegmentedControlModel& control)
{
    std::vector<bool> rows;
    for (int row = 0; row < control.count(); ++row) {
        rows.push_back(segmentRole(control, row, SlidingSegmentedControlModel::IsChosenRole).toBool());
    }
    return rows;
}

TEST(SlidingSegmentedControl, IndicatorSitsUnderTheActiveSegmentOrTheFirst)
{
    // The active index and the indicator part ways when nothing matches: active is -1, but the
    // indicator rests on row 0 with no row chosen. Only an empty list gives -1 for both. The
    // number 1 matches no text identifier and must not be taken as a row. The indicator takes the
    // chosen segment's tint, or ember where there is none.
    const struct {
        const char* name;
        bool segments;
        QVariant selection;
        int active;
        int indicator;
        QColor color;
        std::vector<bool> chosen;
    } cases[] = {
        {"firstChosen", true, QStringLiteral("a"), 0, 0, Theme::ember(), {true, false, false}},
        {"tintedChosen", true, QStringLiteral("b"), 1, 1, segmentTestBlue, {false, true, false}},
        {"noMatch", true, QStringLiteral("z"), -1, 0, Theme::ember(), {false, false, false}},
        {"noMatchOfAnotherType", true, 1, -1, 0, Theme::ember(), {false, false, false}},
        {"emptyList", false, QStringLiteral("a"), -1, -1, Theme::ember(), {}},
    };
    for (const auto& c : cases) {
        SlidingSegmentedControlModel control;
        if (c.segments) {
            control.setSegments(threeSegments());
        }
        control.setSelection(c.selection);

        EXPECT_EQ(control.activeIndex(), c.active) << c.name;
        EXPECT_EQ(control.indicatorIndex(), c.indicator) << c.name;
        EXPECT_EQ(control.indicatorColor(), c.color) << c.name;
        EXPECT_EQ(chosenRows(control), c.chosen) << c.name;
    }
}

TEST(SlidingSegmentedControl, SegmentsResolveTheirOptionalTexts)
{
    SlidingSegmentedControlModel control;
    control.setSegments(threeSegments());
    control.setSelection(QStringLiteral("b"));
    using R = SlidingSegmentedControlModel;
    // Label and help fall back to the title where they are absent, as for Alpha and Gamma. Only
    // the chosen row b shows its own ink; the others use the secondary text colour, whether they
    // are enabled or not.
    const struct {
        int row;
        const char* label;
        const char* help;
        bool enabled;
        QColor titleColor;
    } cases[] = {
        {0, "Alpha", "Alpha", true, Theme::textSecondary()},
        {1, "Beta mode", "Use beta", true, segmentTestInk},
        {2, "Gamma", "Gamma", false, Theme::textSecondary()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(segmentRole(control, c.row, R::AccessibilityLabelRole).toString().toStdString(), c.label);
        EXPECT_EQ(segmentRole(control, c.row, R::HelpRole).toString().toStdString(), c.help);
        EXPECT_EQ(segmentRole(control, c.row, R::IsEnabledRole).toBool(), c.enabled);
        EXPECT_EQ(segmentRole(control, c.row, R::TitleColorRole).value<QColor>(), c.titleColor) << c.row;
    }
    // A chosen segment without an ink of its own is white.
    control.setSelection(QStringLiteral("a"));
    EXPECT_EQ(segmentRole(control, 0, R::TitleColorRole).value<QColor>(), Theme::white());
}

TEST(SlidingSegmentedControl, ClicksWriteOnlyANewEnabledChoice)
{
    // Only row 1 is both new and enabled. Row 0 is already chosen, row 2 is disabled and row 5
    // does not exist, so those clicks return false, emit nothing and leave the indicator
    // unanimated.
    const struct {
        const char* name;
        int clicked;
        bool reduceMotion;
        bool written;
        QVariant selectionAfter;
        bool animated;
    } cases[] = {
        {"another", 1, false, true, QStringLiteral("b"), true},
        {"anotherReducedMotion", 1, true, true, QStringLiteral("b"), false},
        {"theChosenOne", 0, false, false, QStringLiteral("a"), false},
        {"disabled", 2, false, false, QStringLiteral("a"), false},
        {"outOfRange", 5, false, false, QStringLiteral("a"), false},
    };
    for (const auto& c : cases) {
        // GIVEN "a" chosen by the screen
        SlidingSegmentedControlModel control;
        control.setSegments(threeSegments());
        control.setSelection(QStringLiteral("a"));
        control.setReduceMotion(c.reduceMotion);
        // Both spies are attached after the setup, so the screen's own setSelection above is not
        // counted.
        QSignalSpy activated(&control, &SlidingSegmentedControlModel::activated);
        QSignalSpy selection(&control, &SlidingSegmentedControlModel::selectionChanged);

        // WHEN a segment is clicked
        EXPECT_EQ(control.click(c.clicked), c.written) << c.name;

        // THEN only a new, enabled choice is written and announced, animated unless motion is reduced
        EXPECT_EQ(control.selection(), c.selectionAfter) << c.name;
        EXPECT_EQ(activated.count(), c.written ? 1 : 0) << c.name;
        EXPECT_EQ(selection.count(), c.written ? 1 : 0) << c.name;
        // Without a write the spy is empty, and at(0) would read past its end.
        if (c.written) {
            EXPECT_EQ(activated.at(0).at(0), c.selectionAfter) << c.name;
        }
        EXPECT_EQ(control.indicatorAnimated(), c.animated) << c.name;
    }
}

TEST(SlidingSegmentedControl, TheScreensOwnChangeMovesTheIndicatorWithoutAnimation)
{
    SlidingSegmentedControlModel control;
    control.setSegments(threeSegments());
    control.setSelection(QStringLiteral("a"));
    control.click(1);
    ASSERT_TRUE(control.indicatorAnimated());

    // The screen storing the clicked value keeps the click's animation...
    control.setSelection(QStringLiteral("b"));
    // The click has already stored b, so this call sets an equal value. It must leave the
    // animation flag alone, or the screen's echo would cut the slide short.
    EXPECT_TRUE(control.indicatorAnimated());
    // ...and a change of its own is immediate.
    control.setSelection(QStringLiteral("a"));
    EXPECT_FALSE(control.indicatorAnimated());
    EXPECT_EQ(control.indicatorIndex(), 0);
}

TEST(SlidingSegmentedControl, HoverStaysWithTheSegmentLastEntered)
{
    // Enter and leave events for neighbouring segments can arrive in either order, so both orders
    // are listed. After enter 1, enter 2, leave 1 the late leave must not clear the hover on row
    // 2: a leave counts only for the segment that is still hovered.
    enum Event { enter, leave };
    const struct {
        const char* name;
        std::vector<std::pair<Event, int>> events;
        QVariant hovered;
        // Kept apart from hovered because the two can differ: a chosen segment under the pointer
        // is hovered but not highlighted.
        std::vector<bool> highlighted;
    } cases[] = {
        {"enterOnly", {{enter, 1}}, QStringLiteral("b"), {false, true, false}},
        {"leaveThenEnterNeighbour", {{enter, 1}, {leave, 1}, {enter, 2}}, QStringLiteral("c"), {false, false, true}},
        {"enterNeighbourThenLeave", {{enter, 1}, {enter, 2}, {leave, 1}}, QStringLiteral("c"), {false, false, true}},
        {"leaveAll", {{enter, 2}, {leave, 2}}, QVariant(), {false, false, false}},
        // The chosen segment never shows the highlight, though it is the hovered one.
        {"chosenHovered", {{enter, 0}}, QStringLiteral("a"), {false, false, false}},
    };
    for (const auto& c : cases) {
        SlidingSegmentedControlModel control;
        control.setSegments(threeSegments());
        control.setSelection(QStringLiteral("a"));
        for (const auto& [event, row] : c.events) {
            if (event == enter) {
                control.pointerEntered(row);
            } else {
                control.pointerExited(row);
            }
        }
        EXPECT_EQ(control.hovered(), c.hovered) << c.name;
        std::vector<bool> highlighted;
        for (int row = 0; row < control.count(); ++row) {
            highlighted.push_back(segmentRole(control, row, SlidingSegmentedControlModel::ShowsHoverRole).toBool());
        }
        EXPECT_EQ(highlighted, c.highlighted) << c.name;
    }
}

TEST(SlidingSegmentedControl, HoverAnimatesUnlessMotionIsReduced)
{
    SlidingSegmentedControlModel control;
    // Checked before any setter runs, so this also fixes the default: motion is allowed until the
    // screen says otherwise.
    EXPECT_TRUE(control.hoverAnimated());
    control.setReduceMotion(true);
    EXPECT_FALSE(control.hoverAnimated());
}

TEST(SlidingSegmentedControl, DescriptorsFromQmlTakeAbsentMembersAsAbsent)
{
    // The tint arrives as a QColor and the ink as a text, and both must end up as colours; the
    // item is a number here, so identifiers need not be strings.
    QVariantMap full{{"item", 2},
                     {"title", "Two"},
                     {"accessibilityLabel", "Second"},
                     {"help", "The second"},
                     {"tint", QColor(Qt::red)},
                     {"selectedInk", "#000000"},
                     {"isEnabled", false}};
    // Help is an invalid variant and tint holds a null pointer, the forms QML's undefined and null
    // take in C++. Both must read as absent, not as an empty text or an invalid colour.
    QVariantMap bare{{"item", 3}, {"title", "Three"}, {"help", QVariant()}, {"tint", QVariant::fromValue(nullptr)}};

    const SegmentDescriptor a = SegmentDescriptor::fromVariant(full);
    EXPECT_EQ(a, (SegmentDescriptor{2, "Two", QStringLiteral("Second"), QStringLiteral("The second"), QColor(Qt::red),
                                    QColor(Qt::black), false}));
    const SegmentDescriptor b = SegmentDescriptor::fromVariant(bare);
    // With isEnabled missing from the map the segment has to equal one built with the default
    // flag, not turn out disabled.
    EXPECT_EQ(b, (SegmentDescriptor{3, "Three"}));

    SlidingSegmentedControlModel control;
    control.setSegmentList({full, bare});
    EXPECT_EQ(control.count(), 2);
    // The number 3 is matched against the items, not used as a row: the list has only rows 0 and
    // 1, and the match is row 1.
    control.setSelection(3);
    EXPECT_EQ(control.activeIndex(), 1);
}

} // namespace
} // namespace quenda::ui
