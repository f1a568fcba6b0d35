#include <Quenda2/ui/OnboardingAnchor.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <limits>

namespace quenda::ui {
namespace {

using AnchorID = OnboardingAnchorID;

TEST(OnboardingAnchorID, FortyFiveCasesInDeclarationOrderNamedByTheirRawValues)
{
    const auto& all = allOnboardingAnchorIDs();
    ASSERT_EQ(all.size(), 45u);
    const struct {
        std::size_t order;
        const char* raw;
    } cases[] = {
        {0, "startImportColumn"},
        {4, "workflowDropZone"},
        {9, "importRouting"},
        {10, "wizardCommitBar"},
        {11, "wizardFooter"},
        {12, "processingActiveJob"},
        {13, "chromeSettingsButton"},
        {15, "exportPTStatus"},
        {19, "vizTrailingCluster"},
        {25, "importRoutingPicker"},
        {34, "exportSettingsDestination"},
        {41, "printEditorCommit"},
        {44, "settingsExportCategories"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rawValue(all[c.order]), c.raw) << c.order;
    }
    // Every raw value names its own case back, and no two cases share one.
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(all[i]), i);
        EXPECT_EQ(onboardingAnchorID(rawValue(all[i])), all[i]) << rawValue(all[i]);
    }
}

TEST(OnboardingAnchorID, TextsThatNameNoCaseGiveNone)
{
    for (const char* raw : {"", "ExportSettingsDestination", "exportSettingsDestination ", "none", "chrome"}) {
        EXPECT_EQ(onboardingAnchorID(raw), std::nullopt) << '"' << raw << '"';
    }
    EXPECT_EQ(onboardingAnchorID("exportSettingsDestination"), AnchorID::exportSettingsDestination);
}

TEST(OnboardingAnchorFrame, UsableWhenFiniteAndNotNegative)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        QRectF frame;
        bool usable;
    } cases[] = {
        {{10, 20, 30, 40}, true},  {{-10, -20, 30, 40}, true}, {{5, 5, 0, 0}, true},
        {{inf, 0, 10, 10}, false}, {{0, nan, 10, 10}, false},  {{0, 0, inf, 10}, false},
        {{0, 0, 10, nan}, false},  {{0, 0, -1, 10}, false},    {{0, 0, 10, -0.5}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isUsableAnchorFrame(c.frame), c.usable)
            << c.frame.x() << ' ' << c.frame.y() << ' ' << c.frame.width() << ' ' << c.frame.height();
    }
}

TEST(OnboardingAnchorRegistry, CombinesEveryReporterLaterOnesWinning)
{
    // GIVEN three reporters, two of them for the same identifier
    OnboardingAnchorRegistry registry;
    const auto first = registry.addReporter();
    const auto second = registry.addReporter();
    const auto third = registry.addReporter();
    registry.report(first, AnchorID::wizardFooter, QRectF(0, 500, 800, 60));
    registry.report(second, AnchorID::chromeSettingsButton, QRectF(760, 10, 24, 24));
    registry.report(third, AnchorID::wizardFooter, QRectF(0, 520, 800, 40));

    // THEN the dictionary holds both identifiers, the later report of the footer replacing the earlier
    EXPECT_EQ(registry.frames(),
              (OnboardingAnchorRegistry::Frames{{AnchorID::wizardFooter, QRectF(0, 520, 800, 40)},
                                                {AnchorID::chromeSettingsButton, QRectF(760, 10, 24, 24)}}));

    // WHEN the later footer goes away, the earlier one shows again
    registry.removeReporter(third);
    EXPECT_EQ(registry.frame(AnchorID::wizardFooter), QRectF(0, 500, 800, 60));

    // WHEN the later footer's frame is made unusable, it contributes nothing and the earlier holds
    const auto fourth = registry.addReporter();
    registry.report(fourth, AnchorID::wizardFooter, QRectF(0, 0, std::numeric_limits<double>::infinity(), 10));
    EXPECT_EQ(registry.frame(AnchorID::wizardFooter), QRectF(0, 500, 800, 60));
}

TEST(OnboardingAnchorRegistry, ReportsWhatItHoldsAndOnlyRealChanges)
{
    OnboardingAnchorRegistry registry;
    QSignalSpy changes(&registry, &OnboardingAnchorRegistry::framesChanged);
    const auto reporter = registry.addReporter();

    // An unmarked reporter and an unusable frame add nothing.
    registry.report(reporter, std::nullopt, QRectF(0, 0, 10, 10));
    registry.report(reporter, AnchorID::exportFavorites, QRectF(0, std::numeric_limits<double>::quiet_NaN(), 10, 10));
    EXPECT_TRUE(registry.frames().empty());
    EXPECT_EQ(changes.count(), 0);

    // A zero-sized frame is reported, once however often it is repeated.
    registry.report(reporter, AnchorID::exportFavorites, QRectF(40, 50, 0, 0));
    registry.report(reporter, AnchorID::exportFavorites, QRectF(40, 50, 0, 0));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(registry.hasAnchor(QStringLiteral("exportFavorites")));
    EXPECT_EQ(registry.frameOf(QStringLiteral("exportFavorites")), QRectF(40, 50, 0, 0));
    EXPECT_FALSE(registry.hasAnchor(QStringLiteral("exportNewPrint")));
    EXPECT_FALSE(registry.hasAnchor(QStringLiteral("nothing")));
    EXPECT_EQ(registry.frameMap(), (QVariantMap{{"exportFavorites", QRectF(40, 50, 0, 0)}}));

    registry.removeReporter(reporter);
    EXPECT_TRUE(registry.frames().empty());
    EXPECT_EQ(changes.count(), 2);
}

TEST(OnboardingAnchorRegistry, AMovedPlaceIsAnnouncedWhileFollowedAndOtherwiseTakenWhenRead)
{
    // GIVEN an anchor whose item lies at `place`, and nobody following the frames
    OnboardingAnchorRegistry registry;
    QRectF place(10, 20, 30, 40);
    int asked = 0;
    const auto reporter = registry.addReporter([&] {
        ++asked;
        return place;
    });
    registry.report(reporter, AnchorID::exportNewPrint, place);
    QSignalSpy changes(&registry, &OnboardingAnchorRegistry::framesChanged);

    // WHEN its item moves again and again
    for (int step = 1; step <= 5; ++step) {
        place.moveTop(20 - 24 * step);
        registry.moved(reporter);
    }
    // THEN nothing is announced and its place is not asked for, until someone reads the frames
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(registry.frame(AnchorID::exportNewPrint), QRectF(10, -100, 30, 40));
    EXPECT_EQ(asked, 1);

    // WHEN it moves once more and a follower comes THEN the follower is told the new place
    place.moveTop(-124);
    registry.moved(reporter);
    registry.follow();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(registry.frame(AnchorID::exportNewPrint), QRectF(10, -124, 30, 40));

    // WHEN it moves while followed THEN each move is announced at once
    const struct {
        double top;
        int announced;
    } moves[] = {{-148, 2}, {-148, 2}, {-172, 3}};
    for (const auto& move : moves) {
        place.moveTop(move.top);
        registry.moved(reporter);
        EXPECT_EQ(changes.count(), move.announced) << move.top;
    }

    // WHEN the last follower leaves THEN moves are quiet again
    registry.unfollow();
    place.moveTop(-196);
    registry.moved(reporter);
    EXPECT_EQ(changes.count(), 3);
}

} // namespace
} // namespace quenda::ui
