// The highlight of a tour step: the cutout's corner radius by anchor, the zones clipped, dropped
// and rounded, the veil's holes, and the frames a host keeps.

#include <Quenda2/onboarding/OnboardingAnchorsHost.h>
#include <Quenda2/onboarding/OnboardingHighlightGeometry.h>
#include <Quenda2/onboarding/OnboardingSpotlightVeil.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <limits>

using namespace quenda::onboarding;
using quenda::ui::OnboardingAnchorID;

namespace {

// Checks the highlight geometry from its pure functions out to the objects that use it. Two tables
// pin down how a cutout's corner radius is chosen and how raw zones are clipped, dropped and
// rounded by make(). The veil tests then probe single points of the painted path, and the QML test
// sends a highlight through a variant map and back. The last two tests cover the anchors host,
// first fed frames directly and then reading a registry shared by several reporters.
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct RadiusCase {
    const char* name;
    std::optional<OnboardingAnchorID> anchor;
    QRectF cutout;
    double margin;
    double radius;
};

TEST(OnboardingHighlightGeometry, CutoutRadiusFollowsTheAnchorsRule)
{
    // Square footers stay at 0 whatever the margin, and capsules take half the shorter side, so 28
    // high gives 14. The other finite rows add a base to the margin, 8 + 12 = 20 for the drop
    // zone, and cap the sum at 0.32 of the shorter side: 0.32 x 40 = 12.8 for the naming row. An
    // infinite margin skips that cap, giving 50 on a side of 100 and not 32.
    const RadiusCase cases[] = {
        {"square footer, small", OnboardingAnchorID::wizardFooter, {0, 0, 300, 40}, 8, 0},
        {"square footer, large margin", OnboardingAnchorID::wizardFooter, {0, 0, 900, 200}, 40, 0},
        {"settings button capsule", OnboardingAnchorID::chromeSettingsButton, {0, 0, 30, 30}, 6, 15},
        {"picker capsule on a wide row", OnboardingAnchorID::importDestinationPicker, {0, 0, 200, 28}, 4, 14},
        {"naming row capped at 0.32", OnboardingAnchorID::exportSettingsNaming, {0, 0, 100, 40}, 8, 12.8},
        {"drop zone takes margin plus base", OnboardingAnchorID::workflowDropZone, {0, 0, 200, 200}, 8, 20},
        {"no anchor, no margin", std::nullopt, {0, 0, 300, 100}, 0, 10},
        {"base 6", OnboardingAnchorID::vizTimeline, {0, 0, 400, 100}, 2, 8},
        {"base 8", OnboardingAnchorID::startRecents, {0, 0, 400, 100}, 0, 8},
        {"base 16", OnboardingAnchorID::processingActiveJob, {0, 0, 400, 100}, 4, 20},
        {"infinite margin takes half the shorter side", OnboardingAnchorID::startImportColumn, {0, 0, 300, 100}, infinity, 50},
        {"empty cutout", OnboardingAnchorID::workflowEditor, {0, 0, 0, 0}, 8, 0},
    };
    for (const RadiusCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance is needed because products such as 0.32 x 40 have no exact binary value.
        EXPECT_NEAR(OnboardingHighlightGeometry::cutoutCornerRadius(c.anchor, c.cutout, c.margin), c.radius, 1e-9);
    }
}

struct ZoneCase {
    const char* name;
    OnboardingHighlightZone raw;
    // Empty means the zone must be dropped; otherwise this is the zone after clipping and
    // rounding.
    std::optional<OnboardingHighlightZone> kept;
};

TEST(OnboardingHighlightGeometry, ZonesAreClippedToTheCutoutDroppedWhenSmallAndRounded)
{
    // The cutout covers x 100 to 300 and y 100 to 200. A zone at 285 and 40 wide would end at 325,
    // so clipping leaves 15, one short of the 16 that stays. The zone starting at 80 loses its
    // first 20 points and keeps 40. The radius follows the clipped size: 0.32 x 12 = 3.84 replaces
    // the 4 asked for, while infinity gives 10 for a height of 20, past the 6.4 the cap would
    // allow.
    const QRectF cutout(100, 100, 200, 100);
    const ZoneCase cases[] = {
        {"15 wide after clipping is dropped", {"a", {285, 120, 40, 30}, 4}, std::nullopt},
        {"16 x 12 stays", {"b", {120, 120, 16, 12}, 4}, OnboardingHighlightZone{"b", {120, 120, 16, 12}, 3.84}},
        {"11 high is dropped", {"c", {120, 120, 40, 11}, 4}, std::nullopt},
        {"half outside is cut back", {"d", {80, 120, 60, 30}, 4}, OnboardingHighlightZone{"d", {100, 120, 40, 30}, 4}},
        {"outside entirely is dropped", {"e", {400, 400, 40, 40}, 4}, std::nullopt},
        {"radius capped at 0.32 of the shorter side", {"f", {120, 120, 40, 30}, 12}, OnboardingHighlightZone{"f", {120, 120, 40, 30}, 9.6}},
        {"infinity asks for a capsule", {"g", {120, 120, 24, 20}, infinity}, OnboardingHighlightZone{"g", {120, 120, 24, 20}, 10}},
        {"a negative radius is square", {"h", {120, 120, 40, 30}, -5}, OnboardingHighlightZone{"h", {120, 120, 40, 30}, 0}},
        {"not-a-number size is dropped", {"i", {120, 120, nan, 30}, 4}, std::nullopt},
    };
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        // With no anchor, a margin of 0 and a single zone per call, the result depends on the zone
        // rules alone.
        const OnboardingHighlightGeometry geometry =
            OnboardingHighlightGeometry::make(std::nullopt, {c.raw}, cutout, 0);
        // A zone never changes the cutout's rectangle, even when the zone is dropped.
        EXPECT_EQ(geometry.cutout.rect, cutout);
        if (!c.kept) {
            EXPECT_TRUE(geometry.zones.empty());
            continue;
        }
        // This must be an ASSERT, since the lines below index the first zone.
        ASSERT_EQ(geometry.zones.size(), 1u);
        EXPECT_EQ(geometry.zones[0].id, c.kept->id);
        EXPECT_EQ(geometry.zones[0].rect, c.kept->rect);
        EXPECT_NEAR(geometry.zones[0].cornerRadius, c.kept->cornerRadius, 1e-9);
    }
}

TEST(OnboardingHighlightGeometry, ZonesKeepTheirOrderAndNoZonesLeavesTheCutoutAlone)
{
    const QRectF cutout(0, 0, 300, 60);
    const auto alone = OnboardingHighlightGeometry::make(OnboardingAnchorID::vizCenterCluster, {}, cutout, 6);
    // An empty list stays empty: no zone is made up to stand for the whole cutout.
    EXPECT_TRUE(alone.zones.empty());
    EXPECT_EQ(alone.cutout.rect, cutout);

    // The right-hand zone is passed first and a 4 x 4 one sits in the middle. Sorting by position
    // would swap the two survivors, so this shows that dropping a zone leaves the caller's order
    // intact.
    const auto two = OnboardingHighlightGeometry::make(
        OnboardingAnchorID::vizCenterCluster,
        {{"second", {150, 10, 100, 40}, 8}, {"tiny", {0, 0, 4, 4}, 8}, {"first", {10, 10, 100, 40}, 8}}, cutout, 6);
    ASSERT_EQ(two.zones.size(), 2u);
    EXPECT_EQ(two.zones[0].id, "second");
    EXPECT_EQ(two.zones[1].id, "first");
}

TEST(OnboardingSpotlightVeil, HolesLetPointsThroughAndOverlapsStayDimmed)
{
    OnboardingSpotlightVeil veil;
    veil.setSize(QSizeF(400, 300));
    EXPECT_TRUE(veil.contains(QPointF(200, 150))) << "no cutouts dims everything";

    // The holes share the square from 100 to 150. Under odd-even filling, a point there lies
    // inside the veil's outline and both holes, three shapes in all, so it counts as filled. A
    // point in one hole lies inside two shapes and is let through.
    veil.setCutouts({{QRectF(50, 50, 100, 100), 10}, {QRectF(100, 100, 100, 100), 10}});
    EXPECT_TRUE(veil.contains(QPointF(10, 10)));
    EXPECT_FALSE(veil.contains(QPointF(70, 70))) << "inside the first hole";
    EXPECT_FALSE(veil.contains(QPointF(180, 180))) << "inside the second hole";
    EXPECT_TRUE(veil.contains(QPointF(125, 125))) << "the two holes' common part stays dimmed";
    // The corner's arc is centred on (60, 60) with radius 10, and this point is about 11.3 away
    // from it.
    EXPECT_TRUE(veil.contains(QPointF(52, 52))) << "a rounded corner is outside the hole";
    EXPECT_FALSE(veil.contains(QPointF(500, 10))) << "outside the veil";
}

TEST(OnboardingSpotlightVeil, AHolesRadiusIsCappedAtHalfItsShorterSide)
{
    // The radius of 50 is cut to 10, half the height of 20. The left end is then an arc around
    // (30, 30), and (21, 21), about 12.7 away, falls outside the hole.
    const QPainterPath path = onboardingSpotlightVeilPath(QRectF(0, 0, 200, 200), {{QRectF(20, 20, 100, 20), 50}});
    EXPECT_EQ(path.fillRule(), Qt::OddEvenFill);
    EXPECT_FALSE(path.contains(QPointF(70, 30))) << "the capsule's middle is a hole";
    EXPECT_TRUE(path.contains(QPointF(21, 21))) << "the capsule's end is round";
}

TEST(OnboardingGeometryForQml, MakesTheHighlightFromARawAnchorName)
{
    OnboardingGeometry geometry;
    // The anchor arrives as a plain string and the zone as a map, as QML would pass them. Reading
    // the result back with highlightFromVariant() covers both directions of the conversion.
    const QVariantMap highlight = geometry.highlight(
        QStringLiteral("chromeSettingsButton"), QRectF(10, 10, 30, 30), 4,
        {QVariantMap{{"id", "z"}, {"rect", QRectF(10, 10, 20, 20)}, {"cornerRadius", 4.0}}});
    const OnboardingHighlightGeometry made = highlightFromVariant(highlight);
    // The settings button is a capsule, so the radius is half of 30 and the margin of 4 adds
    // nothing.
    EXPECT_EQ(made.cutout, (OnboardingSpotlightCutout{QRectF(10, 10, 30, 30), 15}));
    ASSERT_EQ(made.zones.size(), 1u);
    EXPECT_EQ(made.zones[0].id, "z");
}

TEST(OnboardingAnchorsHost, KeepsItsFramesUnderAQuarterPointOfMovement)
{
    OnboardingAnchorsHost host;
    QSignalSpy changes(&host, &OnboardingAnchorsHost::framesChanged);
    using Frames = OnboardingAnchorsHost::Frames;
    const QRectF frame(10, 20, 100, 40);

    // The first frames count as a change, since the host held none before.
    host.takeFrames(Frames{{OnboardingAnchorID::startRecents, frame}});
    EXPECT_EQ(changes.count(), 1);
    // A shift of exactly 0.25 still counts as jitter, so the limit itself is included.
    host.takeFrames(Frames{{OnboardingAnchorID::startRecents, frame.translated(0.2, -0.25)}});
    EXPECT_EQ(changes.count(), 1) << "jitter is ignored";
    // The old frame is kept whole, so small shifts are measured from the last accepted frame and
    // cannot creep in unnoticed.
    EXPECT_EQ(host.frame(OnboardingAnchorID::startRecents), frame);
    host.takeFrames(Frames{{OnboardingAnchorID::startRecents, frame.adjusted(0, 0, 0.3, 0)}});
    EXPECT_EQ(changes.count(), 2) << "a real move is taken";
    // Both entries have the same key and rectangle, so it does not matter which one the container
    // keeps. The width goes from 100.3 back to 100, which is the third change; the next call makes
    // the fourth.
    host.takeFrames(Frames{{OnboardingAnchorID::startRecents, frame}, {OnboardingAnchorID::startRecents, frame}});
    host.takeFrames(Frames{{OnboardingAnchorID::startImportColumn, frame}});
    EXPECT_EQ(changes.count(), 4) << "another identifier";
    EXPECT_TRUE(host.hasAnchor(QStringLiteral("startImportColumn")));
    // Each call replaces the whole set, so an anchor missing from the newest frames is gone.
    EXPECT_FALSE(host.hasAnchor(QStringLiteral("startRecents")));
    host.takeFrames({});
    EXPECT_TRUE(host.frameMap().isEmpty());
}

TEST(OnboardingAnchorsHost, ReadsTheRegistryItIsGiven)
{
    // Declared before the host so that it is destroyed after it: the host is given a plain pointer
    // to it.
    quenda::ui::OnboardingAnchorRegistry registry;
    OnboardingAnchorsHost host;
    host.setHost(OnboardingHost::settings);
    EXPECT_EQ(host.hostValue(), OnboardingAnchorsHost::Host::Settings);
    host.setRegistry(&registry);
    const auto first = registry.addReporter();
    const auto second = registry.addReporter();
    registry.report(first, OnboardingAnchorID::settingsImportCategories, QRectF(0, 0, 50, 50));
    registry.report(second, OnboardingAnchorID::settingsImportCategories, QRectF(5, 5, 60, 60));
    EXPECT_EQ(host.frame(OnboardingAnchorID::settingsImportCategories), QRectF(5, 5, 60, 60))
        << "the later reporter wins";
    // A reporter holds one report at a time. Moving the second one to another anchor withdraws its
    // earlier frame, and the first reporter's frame shows through again.
    registry.report(second, OnboardingAnchorID::settingsImportStereo, QRectF(0, nan, 10, 10));
    EXPECT_EQ(host.frame(OnboardingAnchorID::settingsImportCategories), QRectF(0, 0, 50, 50));
    EXPECT_FALSE(host.frame(OnboardingAnchorID::settingsImportStereo)) << "an unusable frame is not reported";
}

} // namespace
