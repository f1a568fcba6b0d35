// The hub loaded offscreen over a tour on virtual time: the welcome page, then the stage with its
// cards and their badges.

#include "../OnboardingTestSupport.h"
#include "support/QmlFixture.h"

#include <Quenda2/onboarding/OnboardingHubModel.h>

#include <gtest/gtest.h>

#include <QQuickItem>

using namespace quenda::onboarding;
using namespace std::chrono_literals;
using quenda::ui::test::QmlFixture;

namespace {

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
        EXPECT_EQ(hub.stageFrame(), QRectF(0, 0, 1020, 640));
        EXPECT_TRUE(hubChild(root, "hubWelcome")->isVisible());

        tour.time.advance(1830ms);
        EXPECT_FALSE(hub.onWelcome());
        quenda::test::drainEvents();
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
    EXPECT_FALSE(hub.walkthrough().simulatedClockRunning());
    quenda::test::drainEvents();
}
