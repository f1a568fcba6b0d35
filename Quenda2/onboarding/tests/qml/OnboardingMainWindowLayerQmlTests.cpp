// The tour's layer over the main window offscreen: the first-run hub offered when the running
// window's layer appears, the Escape hint between two Escapes, and the question before leaving the
// tour with its two answers.

#include "../OnboardingTestSupport.h"
#include "support/QmlFixture.h"

#include <Quenda2/onboarding/OnboardingFinaleModel.h>
#include <Quenda2/onboarding/OnboardingHubModel.h>
#include <Quenda2/onboarding/OnboardingMainWindowHooks.h>
#include <Quenda2/onboarding/OnboardingTourOverlayModel.h>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QtTest/QTest>

using namespace quenda::onboarding;
using quenda::ui::test::QmlFixture;

namespace {

struct LayerWorld {
    test::TourHarness tour;
    QmlFixture qml;
    QQuickItem* root = nullptr;
    int wentHome = 0;
    test::QuietHubPresenter hubPresenter;

    explicit LayerWorld(bool attachesWindow = false, bool withHub = false)
    {
        if (withHub) {
            new OnboardingHubModel(*tour.state, hubPresenter, tour.time, [] { return false; }, tour.state.get());
        }
        new OnboardingTourContext(tour.state.get(), OnboardingProToolsServices{}, {}, tour.state.get());
        OnboardingWindowPorts ports;
        ports.currentScreen = [] { return quenda::AppState::dashboard; };
        new OnboardingMainWindowHooks(*tour.state, ports, tour.time, tour.state.get());
        new OnboardingFinaleModel(tour.state.get());
        qml.setInitialProperties({{"tour", QVariant::fromValue(static_cast<QObject*>(tour.state.get()))}});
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
        LayerWorld w(attaches);
        ASSERT_NE(w.root, nullptr);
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
    w.tour.state->requestFlowBreak({QStringLiteral("Go Home"), [&] { ++w.wentHome; }});
    QQuickItem* stay = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (stay = w.find("questionSecondary")) && stay->width() > 0; }, 3000));
    w.qml.click(stay);
    EXPECT_FALSE(w.tour.state->pendingFlowBreak());
    EXPECT_TRUE(w.tour.state->hasActiveBlock());

    w.tour.state->requestFlowBreak({QStringLiteral("Go Home"), [&] { ++w.wentHome; }});
    QQuickItem* leave = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (leave = w.find("questionPrimary")) && leave->width() > 0; }, 3000));
    w.qml.click(leave);
    EXPECT_EQ(w.wentHome, 1);
    EXPECT_FALSE(w.tour.state->isOnScreen());
}

} // namespace
