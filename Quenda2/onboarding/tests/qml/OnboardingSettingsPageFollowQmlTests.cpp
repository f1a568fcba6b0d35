// The main window's tour layer over the import and organise settings page: a step whose card or
// routing rows lie scrolled out of the page's scroll view brings them into view, in the wide and
// the narrow layout, and a step whose control is in no scroll view of the page scrolls nothing.

#include "../OnboardingTestSupport.h"
#include "support/QmlFixture.h"

#include <Quenda2/import/ImportScreenPagePreview.h>
#include <Quenda2/onboarding/OnboardingMainWindowHooks.h>
#include <Quenda2/onboarding/OnboardingScrollFollower.h>
#include <Quenda2/onboarding/OnboardingTourOverlayModel.h>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <chrono>

using namespace quenda::onboarding;
using quenda::importscreen::ImportScreenPagePreview;
using quenda::ui::test::QmlFixture;
using namespace std::chrono_literals;

namespace {

struct PageUnderTour {
    test::TourHarness tour;
    ImportScreenPagePreview preview;
    QmlFixture qml;
    QQuickItem* root = nullptr;
    OnboardingScrollFollower* follower = nullptr;

    PageUnderTour(const char* sample, int width, int height)
    {
        new OnboardingTourContext(tour.state.get(), OnboardingProToolsServices{}, {}, tour.state.get());
        OnboardingWindowPorts ports;
        ports.currentScreen = [] { return quenda::AppState::dashboard; };
        new OnboardingMainWindowHooks(*tour.state, ports, tour.time, tour.state.get());
        preview.setSample(QString::fromUtf8(sample));
        qml.setInitialProperties({{"screenPage", QVariant::fromValue(preview.screenPage())},
                                  {"tour", QVariant::fromValue(static_cast<QObject*>(tour.state.get()))}});
        root = qml.loadInline("import QtQuick\nimport Quenda.Import\nimport Quenda.Onboarding\n"
                              "Item { width: " + QByteArray::number(width) + "; height: " +
                              QByteArray::number(height) + "\n"
                              "  required property QtObject screenPage\n"
                              "  required property QtObject tour\n"
                              "  ImportSessionPage { anchors.fill: parent; screenPage: parent.screenPage }\n"
                              "  OnboardingMainWindowLayer { anchors.fill: parent; tour: parent.tour } }");
        if (root) {
            qml.window()->resize(width, height);
            follower = root->findChild<OnboardingScrollFollower*>();
        }
        if (follower) {
            follower->setSleeper(&tour.time);
        }
        QmlFixture::waitFor(qml.window(), &QQuickWindow::frameSwapped);
    }
    QQuickItem* find(const char* name) const { return QmlFixture::findIn(root, QString::fromLatin1(name)); }
    // Plays a step and lets the follower's pause pass.
    void playStep(const char* block, const char* step)
    {
        tour.startAt(block, step);
        tour.time.runUntilIdle();
        tour.time.advance(300ms);
    }
    // Where `item`'s line 38 % down lies in `flickable`'s visible area, as a fraction of its height.
    static double placeInView(QQuickItem* flickable, QQuickItem* item)
    {
        const QPointF line = item->mapToItem(flickable, QPointF(0, item->height() * 0.38));
        return line.y() / flickable->height();
    }
};

struct FollowCase {
    const char* sample;
    int width;
    const char* block;
    const char* step;
    const char* scrolled; // the scroll view that brings it into view
    const char* control;  // the anchored control
};

TEST(OnboardingSettingsPageFollowQml, AStepWhoseControlIsScrolledOutBringsItIntoView)
{
    const FollowCase cases[] = {
        {"import", 1100, "import", "import-4b", "settingsScroll", "destinationCard"},
        {"organize", 700, "organize", "organize-4", "compactLayout", "routingRows"},
    };
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(c.step);
        PageUnderTour w(c.sample, c.width, 380);
        ASSERT_NE(w.follower, nullptr);
        QQuickItem* scroll = w.find(c.scrolled);
        QQuickItem* control = w.find(c.control);
        ASSERT_NE(scroll, nullptr);
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(scroll->isVisible());
        // GIVEN the control below the visible part of the page
        ASSERT_GT(PageUnderTour::placeInView(scroll, control), 1.0);
        QSignalSpy scrolls(w.follower, &OnboardingScrollFollower::scrollRequested);

        // WHEN its step comes
        w.playStep(c.block, c.step);

        // THEN the page scrolls until the control is in view, 38 % down where the content allows
        ASSERT_EQ(scrolls.count(), 1);
        EXPECT_EQ(scrolls[0][2].value<QQuickItem*>(), scroll);
        const double target = scrolls[0][1].toDouble();
        EXPECT_GT(target, 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(scroll->property("contentY").toDouble() - target) < 0.5; },
                                    3000));
        const double place = PageUnderTour::placeInView(scroll, control);
        EXPECT_GE(place, 0.0);
        EXPECT_LE(place, 1.0);
    }
}

TEST(OnboardingSettingsPageFollowQml, AControlInNoScrollViewOfThePageScrollsNothing)
{
    // The wide page's routing rows lie in their own list, which the tour does not scroll, and the
    // commit bar is not on the page at all.
    PageUnderTour w("organize", 1100, 380);
    ASSERT_NE(w.follower, nullptr);
    QSignalSpy scrolls(w.follower, &OnboardingScrollFollower::scrollRequested);
    w.playStep("organize", "organize-4");
    w.playStep("organize", "organize-5");
    EXPECT_EQ(scrolls.count(), 0);
    EXPECT_EQ(w.find("settingsScroll")->property("contentY").toDouble(), 0);
}

} // namespace
