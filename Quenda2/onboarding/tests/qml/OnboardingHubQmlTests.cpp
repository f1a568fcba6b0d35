// The hub loaded offscreen over a tour on virtual time: the welcome page, then the stage with its
// cards and their badges.

#include "../OnboardingTestSupport.h"
#include "support/QmlFixture.h"

#include <Quenda2/onboarding/OnboardingHubModel.h>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QtTest/QTest>

#include <cmath>

using namespace quenda::onboarding;
using namespace std::chrono_literals;
using quenda::ui::test::QmlFixture;

namespace {

// Drives the hub's QML from a real hub model and measures the items it puts in the scene. Both
// tests build the tour, the presenter and the model before the QML fixture, so the scene is
// destroyed before the model it is bound to. Advancing tour.time takes the model past its welcome
// page without waiting, and the test reports the intro's end itself by calling presenter.onEnded.
// What QML draws or animates still needs real frames, hence the waits on the window before
// positions are read.
QQuickItem* hubChild(QQuickItem* root, const char* name)
{
    return QmlFixture::findIn(root, QString::fromLatin1(name));
}

} // namespace

TEST(OnboardingHubQml, TheWelcomePageGivesWayToTheStageWithItsChoosableCards)
{
    quenda::onboarding::test::TourHarness tour;
    quenda::onboarding::test::QuietHubPresenter presenter;
    OnboardingHubModel hub(*tour.state, presenter, tour.time, [] { return true; });
    // These frames take the place of the ones a window's anchors would report. The import card is
    // later expected at (32, 92), which is this column's corner (40, 100) moved out by 8 on both
    // axes. No frame is given for an organize column, and no card is expected for it.
    const QVariantMap frames{{"startImportColumn", QRectF(40, 100, 300, 400)},
                             {"workflowDropZone", QRectF(60, 150, 260, 120)},
                             {"startExportColumn", QRectF(680, 100, 300, 400)}};
    {
        QmlFixture qml; // catches any QML warning
        qml.setInitialProperties({{"model", QVariant::fromValue(&hub)}, {"anchorFrames", frames}});
        QQuickItem* root = qml.load(QUrl(QStringLiteral("qrc:/qt/qml/Quenda/Onboarding/OnboardingHub.qml")));
        ASSERT_NE(root, nullptr);
        qml.window()->resize(1020, 640);
        root->setSize({1020, 640});
        // No frame is waited for between the resize and this check, so the root's new size has to
        // reach the model at once.
        EXPECT_EQ(hub.stageFrame(), QRectF(0, 0, 1020, 640));
        EXPECT_TRUE(hubChild(root, "hubWelcome")->isVisible());

        tour.time.advance(1830ms);
        EXPECT_FALSE(hub.onWelcome());
        quenda::test::drainEvents();
        // onEnded is called next without a check that it is set, so the test stops here if no
        // intro is under way.
        ASSERT_TRUE(hub.introPlaying());
        presenter.onEnded();
        QmlFixture::waitFor(qml.window(), &QQuickWindow::frameSwapped);
        QQuickItem* card = hubChild(root, "hubCard-import");
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->position(), QPointF(32, 92));
        EXPECT_NE(hubChild(root, "hubCard-export"), nullptr);
        EXPECT_EQ(hubChild(root, "hubCard-organize"), nullptr);
        EXPECT_EQ(hubChild(card, "hubCardBadgeText")->property("text").toString(), "Import audio · 3 min");
    }
    // The fixture's block has closed and its scene is gone, so this checks that the walkthrough's
    // clock does not go on running once the hub's items are destroyed.
    EXPECT_FALSE(hub.walkthrough().simulatedClockRunning());
    quenda::test::drainEvents();
}

namespace {

// Maps through the item's own scale and transforms as well as its parents', so it gives the centre
// as drawn.
QPointF sceneCentre(QQuickItem* item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
}

// The width as drawn, not the item's width property: an item 28 wide drawn at twice its size gives
// 56.
double sceneWidth(QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).width();
}

} // namespace

TEST(OnboardingHubQml, TheWelcomeMarkAndTitleMoveIntoTheHeadersOwnAsThePagesCross)
{
    quenda::onboarding::test::TourHarness tour;
    quenda::onboarding::test::QuietHubPresenter presenter;
    OnboardingHubModel hub(*tour.state, presenter, tour.time, [] { return true; });
    QmlFixture qml;
    qml.setInitialProperties({{"model", QVariant::fromValue(&hub)}});
    QQuickItem* root = qml.load(QUrl(QStringLiteral("qrc:/qt/qml/Quenda/Onboarding/OnboardingHub.qml")));
    ASSERT_NE(root, nullptr);
    qml.window()->resize(1020, 640);
    root->setSize({1020, 640});
    QmlFixture::waitFor(qml.window(), &QQuickWindow::frameSwapped);
    // Looked up once and measured on both pages, so all four items have to live through the
    // crossing.
    QQuickItem* welcomeMark = hubChild(root, "welcomeMark");
    QQuickItem* welcomeTitle = hubChild(root, "welcomeTitle");
    QQuickItem* headerMark = hubChild(root, "headerMark");
    QQuickItem* headerTitle = hubChild(root, "headerTitle");
    ASSERT_TRUE(welcomeMark && welcomeTitle && headerMark && headerTitle);
    // Where the header's own mark and title rest, before any move.
    const auto restingCentre = [](QQuickItem* item) {
        // Mapping from the parent leaves out the item's own scale and transforms, which is what
        // tells the resting place from sceneCentre. An item at x 10 with a width of 28 has its
        // centre at 24 in its parent.
        return item->parentItem()->mapToScene(QPointF(item->x() + item->width() / 2, item->y() + item->height() / 2));
    };
    const auto near = [](QPointF a, QPointF b) { return std::abs(a.x() - b.x()) < 0.5 && std::abs(a.y() - b.y()) < 0.5; };

    // On the welcome page the header's pair stands on the welcome page's, at its size.
    EXPECT_TRUE(near(sceneCentre(headerMark), sceneCentre(welcomeMark)));
    EXPECT_NEAR(sceneWidth(headerMark), 60, 0.5);
    EXPECT_TRUE(near(sceneCentre(headerTitle), sceneCentre(welcomeTitle)));
    // Shows that the header's mark really was moved: if both marks rested at the same place, the
    // checks above would pass without any move.
    EXPECT_FALSE(near(restingCentre(headerMark), restingCentre(welcomeMark)));

    tour.time.advance(1830ms);
    ASSERT_FALSE(hub.onWelcome());
    // The crossing runs in real time, unlike the model's clock. Positions read before arrival
    // reaches 1 would lie somewhere between the two pages.
    ASSERT_TRUE(QTest::qWaitFor([&] { return root->property("arrival").toDouble() == 1.0; }, 5000));
    // On the stage both pairs stand at the header's places, at the header's size.
    EXPECT_TRUE(near(sceneCentre(headerMark), restingCentre(headerMark)));
    EXPECT_NEAR(sceneWidth(headerMark), 28, 0.5);
    // The welcome page's pair, fading out, went there too (within the few points its page
    // drops and shrinks as it leaves).
    const auto distance = [](QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); };
    EXPECT_LT(distance(sceneCentre(welcomeMark), restingCentre(headerMark)), 10);
    EXPECT_NEAR(sceneWidth(welcomeMark), 28, 1);
    EXPECT_LT(distance(sceneCentre(welcomeTitle), restingCentre(headerTitle)), 10);
    quenda::test::drainEvents();
    // This test does not require an intro, so the callback may be empty here and is checked before
    // the call.
    if (presenter.onEnded) {
        presenter.onEnded();
    }
    quenda::test::drainEvents();
}
