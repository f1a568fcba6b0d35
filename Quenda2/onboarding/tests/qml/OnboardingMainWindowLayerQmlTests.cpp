// The tour's layer over the main window offscreen: the first-run hub offered when the running
// window's layer appears, the Escape hint between two Escapes, and the question before leaving the
// tour with its two answers.

#include "OnboardingLayerObjects.h"
#include "support/QmlFixture.h"

#include <Quenda2/onboarding/OnboardingHubModel.h>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QtTest/QTest>

using namespace quenda::onboarding;
using quenda::ui::test::QmlFixture;
using namespace std::chrono_literals;

namespace {

// Loads the tour's layer with the objects it looks for among the tour's children, then drives the
// tour's state and checks what the layer shows. LayerWorld holds that setup for the tests where
// the layer is the whole scene; the last test builds its own, because it needs content that can
// move under the layer. The tour is declared before the QML fixture, so the scene is destroyed
// before the tour it is bound to. State changes are checked directly, while items that fade in or
// are laid out later are waited for.
struct LayerWorld {
    test::TourHarness tour;
    QmlFixture qml;
    QQuickItem* root = nullptr;
    int wentHome = 0;
    test::QuietHubPresenter hubPresenter;

    explicit LayerWorld(bool attachesWindow = false, bool withHub = false)
    {
        // The hub model is optional: the tour's state can report hubVisible without one, which is
        // all the first test needs. When wanted, it is created before the QML loads, and the
        // tour's state owns it as its parent.
        if (withHub) {
            new OnboardingHubModel(*tour.state, hubPresenter, tour.time, [] { return false; }, tour.state.get());
        }
        test::addMainWindowLayerObjects(tour);
        qml.setInitialProperties({{"tour", QVariant::fromValue(static_cast<QObject*>(tour.state.get()))}});
        // The two scenes differ only in attachesWindow. The layer is the root item itself, so it
        // receives the tour as an initial property.
        root = qml.loadInline(attachesWindow ? R"(
import QtQuick
import Quenda.Onboarding
OnboardingMainWindowLayer { width: 900; height: 600; attachesWindow: true }
)"
                                             : R"(
import QtQuick
import Quenda.Onboarding
OnboardingMainWindowLayer { width: 900; height: 600 }
)");
        // A failed load leaves root null. Each test that builds a LayerWorld asserts root before
        // using it.
        if (root) {
            qml.window()->resize(900, 600);
        }
    }
    QQuickItem* find(const char* name) const { return QmlFixture::findIn(root, QString::fromLatin1(name)); }
};

TEST(OnboardingMainWindowLayerQml, OnlyTheRunningWindowsLayerOffersTheFirstRunHubWhenItAppears)
{
    for (const bool attaches : {false, true}) {
        SCOPED_TRACE(attaches ? "attaches the window" : "a layer of a gallery or test");
        // A new world for each round, so a hub offered in one cannot count in the other.
        LayerWorld w(attaches);
        ASSERT_NE(w.root, nullptr);
        // The flag is also the expected value: with false neither the hub nor the tour is on
        // screen, with true both are.
        EXPECT_EQ(w.tour.state->hubVisible(), attaches);
        EXPECT_EQ(w.tour.state->isOnScreen(), attaches);
    }
}

TEST(OnboardingMainWindowLayerQml, TheTourOwnHubShowsItsWelcomePageWhileTheTourShowsTheHub)
{
    LayerWorld w(/*attachesWindow=*/true, /*withHub=*/true);
    ASSERT_NE(w.root, nullptr);
    ASSERT_TRUE(w.tour.state->hubVisible());
    QQuickItem* welcome = w.find("hubWelcome");
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(welcome->isVisible());

    // Leaving the tour takes the hub away with it.
    w.tour.state->finishTour();
    QCoreApplication::processEvents();
    // find returns hidden items too, as the Escape hint in the next test shows, so null means the
    // page has left the item tree and is not merely invisible.
    EXPECT_EQ(w.find("hubWelcome"), nullptr);
}

TEST(OnboardingMainWindowLayerQml, TheEscapeHintShowsBetweenTheTwoEscapes)
{
    LayerWorld w;
    ASSERT_NE(w.root, nullptr);
    w.tour.start("import", 0);
    QQuickItem* hint = w.find("tourEscapeHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->isVisible());
    // Calls the state directly instead of pressing a key, so the result does not depend on which
    // window or item has the keyboard.
    w.tour.state->handleEscape();
    EXPECT_TRUE(QTest::qWaitFor([&] { return hint->opacity() == 1; }, 3000));
    w.tour.state->handleEscape();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !hint->isVisible(); }, 3000));
}

TEST(OnboardingMainWindowLayerQml, LeaveRunsTheHeldActionAndStayKeepsTheTour)
{
    LayerWorld w;
    ASSERT_NE(w.root, nullptr);
    w.tour.start("import", 0);
    // The action is only held at this point; it runs if the user chooses to leave.
    w.tour.state->requestFlowBreak({QStringLiteral("Go Home"), [&] { ++w.wentHome; }});
    QQuickItem* stay = nullptr;
    // The lambda assigns stay on each try and also waits for a width, because a click aimed at a
    // button not yet laid out would miss it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (stay = w.find("questionSecondary")) && stay->width() > 0; }, 3000));
    w.qml.click(stay);
    EXPECT_FALSE(w.tour.state->pendingFlowBreak());
    EXPECT_TRUE(w.tour.state->hasActiveBlock());

    w.tour.state->requestFlowBreak({QStringLiteral("Go Home"), [&] { ++w.wentHome; }});
    QQuickItem* leave = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (leave = w.find("questionPrimary")) && leave->width() > 0; }, 3000));
    w.qml.click(leave);
    // Both requests carry the same counting action, so exactly 1 also proves that Stay dropped the
    // first one; had it run, the count would be 2.
    EXPECT_EQ(w.wentHome, 1);
    EXPECT_FALSE(w.tour.state->isOnScreen());
}

// The hub's layer laid as the window lays it, below a bar, in content that moves in the window
// after the hub appears (a window that flies to its size with its content centred), over a
// stand-in dashboard column with its drop zone.
TEST(OnboardingMainWindowLayerQml, TheHubsCardsLightTheColumnsWhereTheyStandAfterTheContentMoves)
{
    test::TourHarness tour;
    test::QuietHubPresenter presenter;
    auto* hub = new OnboardingHubModel(*tour.state, presenter, tour.time, [] { return true; }, tour.state.get());
    test::addMainWindowLayerObjects(tour);
    QmlFixture qml;
    qml.setInitialProperties({{"tour", QVariant::fromValue(static_cast<QObject*>(tour.state.get()))}});
    // The column's corner starts at (-25 + 40, -115 + 100) = (15, -15) in the window and stands at
    // (40, 130) once the content moves to (0, 30). Window positions kept from before the move
    // would therefore be off by 25 across and 145 down.
    QQuickItem* root = qml.loadInline(R"(
import QtQuick
import Quenda.UI
import Quenda.Onboarding
Item {
    id: window
    property QtObject tour
    width: 900; height: 600
    Rectangle { width: parent.width; height: 30; color: "grey" }
    Item {
        objectName: "content"
        x: -25; y: -115
        width: 900; height: 570
        Item {
            objectName: "column"
            x: 40; y: 100; width: 300; height: 260
            OnboardingAnchor.name: "startImportColumn"
            Item {
                objectName: "dropZone"
                x: 10; y: 40; width: 280; height: 120
                OnboardingAnchor.name: "workflowDropZone"
            }
        }
        OnboardingMainWindowLayer { objectName: "layer"; anchors.fill: parent; tour: window.tour; attachesWindow: true }
    }
}
)");
    ASSERT_NE(root, nullptr);
    qml.window()->resize(900, 600);
    ASSERT_TRUE(tour.state->hubVisible());
    QQuickItem* content = QmlFixture::findIn(root, QStringLiteral("content"));
    QQuickItem* stage = QmlFixture::findIn(root, QStringLiteral("hubStage"));
    ASSERT_TRUE(content && stage);

    // The content settles below the bar once the hub is up: the hub's size stays as it was.
    content->setPosition({0, 30});
    tour.time.advance(1830ms);
    quenda::test::drainEvents();
    ASSERT_FALSE(hub->onWelcome());
    ASSERT_TRUE(presenter.onEnded);
    presenter.onEnded(); // every workflow's card stands on the stage
    QQuickItem* card = nullptr;
    // The card's item may appear some time after the intro ends, so the lookup is repeated until
    // it finds one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (card = QmlFixture::findIn(root, QStringLiteral("hubCard-import"))); }, 3000));

    // Measures the live item in the stage's coordinates at the time of the call, so the expected
    // rectangles follow the content's move and can be compared with the card's own position.
    const auto inStage = [&](const char* name) {
        QQuickItem* item = QmlFixture::findIn(root, QString::fromLatin1(name));
        return stage->mapRectFromItem(item, QRectF(0, 0, item->width(), item->height()));
    };
    const QRectF column = inStage("column");
    // The card goes 8 beyond the column on every side: a column of 300 by 260 makes a card of 316
    // by 276.
    EXPECT_EQ(QRectF(card->position(), card->size()), column.adjusted(-8, -8, 8, 8));
    const QVariantList zones = hub->cards().front().toMap().value("zones").toList();
    ASSERT_EQ(zones.size(), 1);
    // Unlike the card, the zone has no margin and must match the drop zone's 280 by 120 exactly.
    EXPECT_EQ(zones.front().toMap().value("rect").toRectF(), inStage("dropZone"));
    quenda::test::drainEvents();
}

} // namespace
