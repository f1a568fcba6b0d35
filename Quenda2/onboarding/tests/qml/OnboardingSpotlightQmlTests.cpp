// The spotlight loaded offscreen: clicks in a hole of the veil reach the control below while the
// veil takes the others, the scroll follower brings the step's anchor into view, and the demo
// pointer draws over a highlight.

#include "../OnboardingTestSupport.h"
#include "support/QmlFixture.h"

#include <Quenda2/onboarding/OnboardingAppCursorModel.h>
#include <Quenda2/onboarding/OnboardingScrollFollower.h>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <chrono>

using namespace quenda::onboarding;
using quenda::ui::test::QmlFixture;
using namespace std::chrono_literals;

namespace {

// The click goes to the window, not to an item, so Qt Quick's own hit testing picks the receiver.
// Scene coordinates serve as window coordinates here, and toPoint() rounds them to whole pixels.
void clickAt(QmlFixture& qml, QPointF scene)
{
    QTest::mouseClick(qml.window(), Qt::LeftButton, Qt::NoModifier, scene.toPoint());
}

// Both lower mouse areas raise the same `below` counter, and the full-size area above them raises
// `veiled`. Its containmentMask is the veil, so the veil's own hit test decides which clicks that
// area takes. Checking both counters after each click shows that exactly one side received it.
TEST(OnboardingSpotlightQml, AClickInTheHoleReachesTheControlBelowAndOneOnTheVeilDoesNot)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(R"(
import QtQuick
import Quenda.Onboarding
Item {
    width: 400; height: 300
    property int below: 0
    property int veiled: 0
    MouseArea { objectName: "control"; x: 50; y: 50; width: 100; height: 40; onClicked: parent.below++ }
    MouseArea { x: 250; y: 200; width: 100; height: 60; onClicked: parent.below++ }
    Item {
        anchors.fill: parent
        OnboardingSpotlightVeil {
            id: veil
            anchors.fill: parent
            opacity: 0.58
            cutouts: [{ rect: Qt.rect(44, 44, 112, 52), cornerRadius: 8 }]
        }
        MouseArea { anchors.fill: parent; containmentMask: veil; onClicked: parent.parent.veiled++ }
    }
})");
    ASSERT_NE(root, nullptr);
    qml.window()->resize(400, 300);
    QmlFixture::waitFor(qml.window(), &QQuickWindow::frameSwapped);

    // The cutout spans x 44 to 156 and y 44 to 96, six beyond the control on each side, so (100,
    // 70) lies in both.
    clickAt(qml, QPointF(100, 70));
    EXPECT_EQ(root->property("below").toInt(), 1) << "the hole lets the click through";
    EXPECT_EQ(root->property("veiled").toInt(), 0);
    // (300, 230) is inside the second lower area (x 250 to 350, y 200 to 260) but outside the
    // cutout, so `below` has to stay at 1.
    clickAt(qml, QPointF(300, 230));
    EXPECT_EQ(root->property("below").toInt(), 1) << "a control under the veil is not reached";
    EXPECT_EQ(root->property("veiled").toInt(), 1);
}

// A flickable 300 high over content 2000 high, with two anchors far below the visible part. `tour`
// is declared before `qml` and so is destroyed after it: the follower is handed pointers to the
// harness's clock and state. A failed load leaves `follower` null, which each test asserts before
// using it.
struct FollowWorld {
    test::TourHarness tour;
    QmlFixture qml;
    QQuickItem* root = nullptr;
    OnboardingScrollFollower* follower = nullptr;

    FollowWorld()
    {
        root = qml.loadInline(R"(
import QtQuick
import Quenda.UI
import Quenda.Onboarding
Flickable {
    id: pane
    width: 400; height: 300
    contentWidth: 400; contentHeight: 2000
    Rectangle { x: 20; y: 1500; width: 200; height: 40; OnboardingAnchor.name: "settingsImportCategories" }
    Rectangle { x: 20; y: 1900; width: 200; height: 40; OnboardingAnchor.name: "settingsImportStereo" }
    OnboardingScrollFollowing { objectName: "following"; flickable: pane }
})");
        if (root) {
            follower = root->findChild<OnboardingScrollFollower*>();
        }
        // The sleeper is set before the state, so that a pause begun by a step runs on the
        // harness's clock and not in real time.
        if (follower) {
            follower->setSleeper(&tour.time);
            follower->setState(tour.state.get());
        }
    }
};

TEST(OnboardingSpotlightQml, TheFollowerScrollsTheLastStepsAnchorToItsPlaceAfterAPause)
{
    FollowWorld w;
    ASSERT_NE(w.follower, nullptr);
    QSignalSpy scrolls(w.follower, &OnboardingScrollFollower::scrollRequested);

    w.tour.startAt("import-settings", "iset-4");
    w.tour.time.runUntilIdle();
    w.tour.time.advance(200ms);
    // A second step before the pause ends: only it scrolls.
    w.tour.startAt("import-settings", "iset-3");
    w.tour.time.advance(200ms);
    // By now 400 ms have passed since iset-4 but only 200 ms since iset-3. A pause left over from
    // the first step would have ended and been counted here.
    EXPECT_EQ(scrolls.count(), 0);
    w.tour.time.advance(100ms);
    ASSERT_EQ(scrolls.count(), 1);
    // Centred across (kept inside the content), 38 % down: 1500 + 0.38 * 40 - 0.38 * 300.
    EXPECT_DOUBLE_EQ(scrolls[0][0].toDouble(), 0);
    // This comes to 1401.2, below the largest offset of 1700, so it is not clamped. Across,
    // centring would give 20 + 100 - 200 = -80, which is held at 0.
    EXPECT_NEAR(scrolls[0][1].toDouble(), 1500 + 0.38 * 40 - 0.38 * 300, 1e-9);
    // The signal carries the target; the pane's contentY is polled in real time until it gets
    // there, to within half a pixel.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(w.root->property("contentY").toDouble() - 1401.2) < 0.5; }, 3000));

    // The stereo row near the end scrolls only as far as the content goes.
    w.tour.startAt("import-settings", "iset-4");
    w.tour.time.runUntilIdle();
    w.tour.time.advance(300ms);
    ASSERT_EQ(scrolls.count(), 2);
    // Unclamped, the row would ask for 1900 + 15.2 - 114 = 1801.2, past the last offset of 1700.
    EXPECT_DOUBLE_EQ(scrolls[1][1].toDouble(), 2000 - 300);
}

TEST(OnboardingSpotlightQml, AStepWithoutAnAnchorInsideTheFlickableScrollsNothing)
{
    FollowWorld w;
    ASSERT_NE(w.follower, nullptr);
    QSignalSpy scrolls(w.follower, &OnboardingScrollFollower::scrollRequested);
    w.tour.startAt("export-settings", "eset-2"); // no anchor
    w.tour.time.runUntilIdle();
    // One second is well beyond the 300 ms after which a followed step has scrolled, so a late
    // request would still be counted.
    w.tour.time.advance(1s);
    w.tour.startAt("import-settings", "iset-1"); // an anchor that is not inside the flickable
    w.tour.time.runUntilIdle();
    w.tour.time.advance(1s);
    EXPECT_EQ(scrolls.count(), 0);
    EXPECT_EQ(w.root->property("contentY").toDouble(), 0);
}

TEST(OnboardingSpotlightQml, TheDemoPointerLightsTheRingAndTheFirstZoneInItsStillPose)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(R"(
import QtQuick
import Quenda.Onboarding
OnboardingAppCursor {
    width: 400; height: 300
    stepID: "cursor-still"
    reduceMotion: true
    highlight: OnboardingGeometry.highlight("vizCenterCluster", Qt.rect(40, 40, 300, 60), 6,
        [{ id: "play", rect: Qt.rect(50, 50, 80, 40), cornerRadius: 8 },
         { id: "stop", rect: Qt.rect(150, 50, 80, 40), cornerRadius: 8 }])
})");
    ASSERT_NE(root, nullptr);
    auto* demo = root->findChild<OnboardingAppCursorModel*>();
    ASSERT_NE(demo, nullptr);
    // The pose is reached through the event loop, so the zone and the pointer's position are read
    // only after this wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return demo->isIlluminated(); }, 3000));
    EXPECT_EQ(demo->activeZoneID(), QStringLiteral("play"));
    QQuickItem* pointer = qml.find(QStringLiteral("cursorPointer"));
    ASSERT_NE(pointer, nullptr);
    // The bottom-right corner of the highlight's rect: 40 + 300 across, 40 + 60 down.
    EXPECT_EQ(pointer->position(), QPointF(340, 100));
    EXPECT_NE(QmlFixture::findIn(root, QStringLiteral("cursorZone-stop")), nullptr);
    // An item that does not accept the left button is passed over by Qt Quick, so the drawn
    // pointer does not take clicks meant for the control beneath it.
    EXPECT_FALSE(pointer->acceptedMouseButtons() & Qt::LeftButton);
}

} // namespace
