/*
 * Checks how the button styles turn their inputs into colours, opacity and geometry. Most tests
 * call the static functions of ButtonStyleModel, where look takes the kind, the primary, compact,
 * enabled and pressed flags and the panel chrome, and resolve turns a choice into a concrete
 * style. One test drives a model object to see that changed inputs reach its properties and
 * signal. The last one checks the hit area of rounded shapes.
 */
#include <Quenda2/ui/ButtonStyles.h>
#include <Quenda2/ui/Theme.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace quenda::ui;

namespace {

using Kind = ButtonStyleModel::Kind;

// One state of one style and the look it must give. The rows are filled by position, so the order
// of the four flags matters.
struct ButtonLookCase {
    const char* name;
    Kind kind;
    bool isPrimary;
    bool isCompact;
    bool isEnabled;
    bool isPressed;
    // expected
    std::optional<QColor> foreground;
    QColor fill;
    double opacity;
};

QColor buttonTestsWhite(double opacity)
{
    return Theme::withOpacity(Theme::white(), opacity);
}

QColor buttonTestsPrimary(double opacity)
{
    return Theme::withOpacity(Theme::textPrimary(), opacity);
}

// Turns a colour into text that includes its alpha, so a failure prints readable values and a
// wrong opacity is noticed. An absent colour gets a word of its own and cannot be mistaken for a
// real one.
std::string buttonTestsColour(const std::optional<QColor>& colour)
{
    return colour ? colour->name(QColor::HexArgb).toStdString() : std::string("inherited");
}

} // namespace

TEST(ButtonStylesTests, ForegroundFillAndOpacityOfEachStyleInEachState)
{
    const QColor white = Theme::white();
    const QColor primary = Theme::textPrimary();
    const QColor secondary = Theme::textSecondary();
    const QColor ember = Theme::ember();
    // Styles answer a press in different ways. CTA and Primary with the ember fill dim to 0.8,
    // while Bordered, Chrome and the secondary form of Primary keep full opacity and raise the
    // white fill, for example from 0.1 to 0.16. Disabled means opacity 0.5, except for Primary,
    // which stays at 1.0 and changes its text to the secondary colour.
    const ButtonLookCase cases[] = {
        // QuendaCTAStyle
        {"CTA primary", Kind::CTA, true, false, true, false, white, ember, 1.0},
        {"CTA primary pressed", Kind::CTA, true, false, true, true, white, ember, 0.8},
        {"CTA primary disabled: neutral fill, white text, dimmed", Kind::CTA, true, false, false, false, white,
         buttonTestsPrimary(0.08), 0.5},
        {"CTA pressed while disabled: the pressed test comes first", Kind::CTA, true, false, false, true, white,
         buttonTestsPrimary(0.08), 0.8},
        {"CTA secondary never shows the ember", Kind::CTA, false, false, true, false, primary, buttonTestsPrimary(0.08),
         1.0},
        {"CTA secondary disabled", Kind::CTA, false, true, false, false, primary, buttonTestsPrimary(0.08), 0.5},
        // QuendaPrimaryStyle
        {"Primary primary", Kind::Primary, true, false, true, false, white, ember, 1.0},
        {"Primary primary pressed", Kind::Primary, true, false, true, true, white, ember, 0.8},
        {"Primary primary disabled", Kind::Primary, true, false, false, false, secondary, buttonTestsPrimary(0.1), 1.0},
        {"Primary secondary", Kind::Primary, false, false, true, false, primary, buttonTestsWhite(0.1), 1.0},
        {"Primary secondary pressed: only the fill rises", Kind::Primary, false, false, true, true, primary,
         buttonTestsWhite(0.16), 1.0},
        {"Primary secondary disabled: only the text turns secondary", Kind::Primary, false, false, false, false,
         secondary, buttonTestsWhite(0.1), 1.0},
        // QuendaBorderedStyle leaves the label's colour to its surroundings
        {"Bordered", Kind::Bordered, true, false, true, false, std::nullopt, buttonTestsWhite(0.04), 1.0},
        {"Bordered pressed", Kind::Bordered, true, false, true, true, std::nullopt, buttonTestsWhite(0.12), 1.0},
        {"Bordered disabled", Kind::Bordered, true, false, false, false, std::nullopt, buttonTestsWhite(0.04), 0.5},
        // QuendaChromeStyle
        {"Chrome", Kind::Chrome, true, false, true, false, primary, buttonTestsWhite(0.1), 1.0},
        {"Chrome pressed", Kind::Chrome, false, false, true, true, primary, buttonTestsWhite(0.16), 1.0},
        {"Chrome disabled", Kind::Chrome, false, false, false, false, primary, buttonTestsWhite(0.1), 0.5},
    };
    for (const ButtonLookCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument is the panel chrome. It is left off because these kinds are concrete
        // styles rather than choices to be resolved.
        const ButtonLook look =
            ButtonStyleModel::look(c.kind, c.isPrimary, c.isCompact, c.isEnabled, c.isPressed, false);
        EXPECT_EQ(buttonTestsColour(look.foreground), buttonTestsColour(c.foreground));
        EXPECT_EQ(look.fill.name(QColor::HexArgb).toStdString(), c.fill.name(QColor::HexArgb).toStdString());
        EXPECT_DOUBLE_EQ(look.opacity, c.opacity);
    }
}

TEST(ButtonStylesTests, GeometryOfEachStyle)
{
    struct Case {
        const char* name;
        Kind kind;
        bool isCompact;
        double padding;
        double minimumHeight;
        bool capsule;
        double cornerRadius;
        int lineLimit;
        double borderWidth;
    };
    // Compact changes only the CTA: its padding goes from 16 to 12 and its minimum height from 28
    // to 22. Primary is given the flag as well, to show that it keeps its own 10 and 24.
    const Case cases[] = {
        {"CTA regular", Kind::CTA, false, 16, 28, true, 0, 0, 0},
        {"CTA compact", Kind::CTA, true, 12, 22, true, 0, 0, 0},
        {"Primary (compact is not its own)", Kind::Primary, true, 10, 24, false, 6, 1, 0},
        {"Bordered", Kind::Bordered, false, 10, 22, true, 0, 1, 1},
        {"Chrome", Kind::Chrome, false, 9, 22, false, 6, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both states must give the same numbers, otherwise a button would change its size while
        // it is pressed.
        for (const bool pressed : {false, true}) {
            const ButtonLook look = ButtonStyleModel::look(c.kind, true, c.isCompact, true, pressed, false);
            EXPECT_EQ(look.horizontalPadding, c.padding);
            EXPECT_EQ(look.minimumHeight, c.minimumHeight);
            EXPECT_EQ(look.capsule, c.capsule);
            // The corner radius is compared only for shapes that are not capsules; the 0 in the
            // capsule rows is a filler and is not checked.
            if (!c.capsule) {
                EXPECT_EQ(look.cornerRadius, c.cornerRadius);
            }
            EXPECT_EQ(look.lineLimit, c.lineLimit);
            EXPECT_EQ(look.borderWidth, c.borderWidth);
        }
    }
    // Checked once outside the table, as Bordered is the one style here with a border width above
    // 0.
    EXPECT_EQ(ButtonStyleModel::look(Kind::Bordered, true, false, true, false, false).borderColor,
              buttonTestsPrimary(0.25));
}

TEST(ButtonStylesTests, StyleChoicesFollowThePanelChrome)
{
    struct Case {
        Kind choice;
        bool usesPanelChrome;
        Kind resolved;
    };
    // Only the two choices depend on the panel chrome. A concrete kind such as CTA or Chrome comes
    // back unchanged.
    const Case cases[] = {
        {Kind::PrimaryChoice, true, Kind::Primary},
        {Kind::PrimaryChoice, false, Kind::SystemProminent},
        {Kind::SecondaryChoice, true, Kind::Chrome},
        {Kind::SecondaryChoice, false, Kind::SystemBordered},
        {Kind::CTA, true, Kind::CTA},
        {Kind::Chrome, false, Kind::Chrome},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ButtonStyleModel::resolve(c.choice, c.usesPanelChrome), c.resolved)
            << c.choice << " panel chrome " << c.usesPanelChrome;
    }
    // The primary choice in the panel chrome is the primary action whatever isPrimary says.
    const ButtonLook chosen = ButtonStyleModel::look(Kind::PrimaryChoice, false, false, true, false, true);
    // The flag passed above is false, yet the whole look must equal that of the primary style
    // built with true, enabled and not pressed.
    EXPECT_EQ(chosen, QuendaPrimaryStyle{true}.look(true, false));
}

TEST(ButtonStylesTests, ModelRecomputesTheLookWhenAnInputChanges)
{
    // GIVEN a model for the CTA style, the primary action, enabled and not pressed
    ButtonStyleModel model;
    // Watches one model through the whole test, so the counts below are running totals.
    QSignalSpy looks(&model, &ButtonStyleModel::lookChanged);
    // The ember fill belongs to an enabled primary CTA, so this confirms the starting state before
    // any input changes.
    ASSERT_EQ(model.fill(), Theme::ember());

    // WHEN it is pressed THEN the look changes once, to opacity 0.8
    model.setIsPressed(true);
    EXPECT_EQ(looks.count(), 1);
    EXPECT_DOUBLE_EQ(model.opacity(), 0.8);

    // WHEN an input is set to the value it has THEN nothing is announced
    model.setIsPressed(true);
    // Still 1: a setter given the current value must stay silent, or everything bound to the look
    // would be updated for nothing.
    EXPECT_EQ(looks.count(), 1);

    // WHEN the style becomes the primary choice in the panel chrome THEN it resolves to Primary
    model.setKind(ButtonStyleModel::PrimaryChoice);
    // The choice resolves from the kind and the panel chrome together, so the checks wait until
    // both are set.
    model.setUsesPanelChrome(true);
    EXPECT_EQ(model.resolvedKind(), ButtonStyleModel::Primary);
    // The geometry comes from the resolved style: 6 and 1 are the values of Primary, and the model
    // still being pressed does not alter them.
    EXPECT_EQ(model.cornerRadius(), 6);
    EXPECT_EQ(model.lineLimit(), 1);
}

TEST(ButtonStylesTests, RoundedShapeMaskMissesTheCornersOutsideTheShape)
{
    struct Case {
        const char* name;
        double width, height, radius;
        QPointF point;
        bool inside;
    };
    // Near a corner the distance to the arc's centre decides. With radius 6 the centre is (6, 6):
    // (2, 2) is about 5.7 away and inside, (0.5, 0.5) about 7.8 away and outside. A point on the
    // edge itself counts as inside. A radius of 50 at height 20 is cut to 10, which leaves (1, 1)
    // about 12.7 from (10, 10) and outside.
    const Case cases[] = {
        {"capsule centre", 100, 28, 14, {50, 14}, true},
        {"capsule's corner, outside the round", 100, 28, 14, {1, 1}, false},
        {"capsule's end on the axis", 100, 28, 14, {0.5, 14}, true},
        {"on the straight edge", 100, 28, 14, {50, 0}, true},
        {"rounded rect corner just inside the radius", 80, 24, 6, {2, 2}, true},
        {"rounded rect corner outside the radius", 80, 24, 6, {0.5, 0.5}, false},
        {"left of the shape", 80, 24, 6, {-1, 12}, false},
        {"below the shape", 80, 24, 6, {40, 25}, false},
        {"a radius beyond half the height is a capsule", 100, 20, 50, {1, 1}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundedShapeMask::shapeContains(c.width, c.height, c.radius, c.point), c.inside) << c.name;
    }
}
