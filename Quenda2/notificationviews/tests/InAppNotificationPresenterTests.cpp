/*
 * Checks when the presenter lets a popup through, and what it does to the launch state it shares
 * with onboarding and update prompts. Each test builds a world with controlled time and a scripted
 * fetcher, makes the content appear, then advances the clock and looks at the store's presented
 * popup. Time moves only when a test advances it, so delays are checked to the millisecond without
 * real waiting. A test that needs other notifications replaces the fetcher's answer before the
 * refresh that should deliver it.
 */
#include <Quenda2/notificationviews/InAppNotificationPresenter.h>

#include "NotificationViewsTestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using quenda::InAppNotification;
using quenda::LaunchInterruptions;
using quenda::notifications::InAppNotificationPresenter;
using quenda::notifications::test::customPage;
using quenda::notifications::test::StoreWorld;
using quenda::notificationtest::bellNotice;
using quenda::notificationtest::popupNotice;

// A presenter over the store world, with a launch state of its own; the fetch is held open until
// the test releases it.
struct PresenterWorld : StoreWorld {
    // Leaves a due popup with id 7 as the default answer, so a test that expects no popup proves
    // that something held it back.
    PresenterWorld()
    {
        // Activation then comes only from the tests' own applicationBecameActive() calls, not from
        // the state of the test process.
        presenter.setFollowsApplicationState(false);
        presenter.setStore(&store);
        fetcher->answer = std::vector<InAppNotification>{popupNotice(7)};
    }

    // The content appears with its first refresh held open.
    void appearWithHeldRefresh()
    {
        // The hold has to be in place before appeared() starts the refresh.
        fetcher->hold();
        presenter.appeared();
        // Time may be advanced only once the presenter's sleep is pending, or the advance would be
        // over before the sleep begins. A failed ASSERT here leaves only this helper, and the
        // calling test goes on.
        ASSERT_TRUE(time.waitForPendingSleeps(1));
    }

    // Declared before the presenter, which works on this same object: members are built in this
    // order and destroyed in reverse.
    LaunchInterruptions interruptions;
    InAppNotificationPresenter presenter{time, interruptions};
};

TEST(InAppNotificationPresenter, APopupComesAfterTheSettleDelayAndTheFirstRefreshWhicheverIsLater)
{
    // The settle delay is 1150 ms. A refresh ending at 200 ms leaves 950 ms to wait; one ending at
    // 3000 ms is past the delay, so the popup is due at once.
    const struct {
        const char* name;
        std::chrono::milliseconds refreshEnds;
        std::chrono::milliseconds popupAt;
    } cases[] = {
        {"quick refresh", 200ms, 1150ms},
        {"refresh of 3 s", 3000ms, 3000ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PresenterWorld world;
        world.appearWithHeldRefresh();
        world.time.advance(c.refreshEnds);
        EXPECT_FALSE(world.store.presentedPopup()) << "the refresh has not ended";
        world.fetcher->release();
        world.time.runUntilIdle();
        const auto remaining = c.popupAt - c.refreshEnds;
        if (remaining > 0ms) {
            // For the quick refresh this advances 949 ms, to 1149 ms in all, where nothing may
            // show yet; the last millisecond brings the popup.
            world.time.advance(remaining - 1ms);
            EXPECT_FALSE(world.store.presentedPopup()) << "before 1.15 s";
            world.time.advance(1ms);
        }
        world.time.runUntilIdle();
        ASSERT_TRUE(world.store.presentedPopup());
        EXPECT_EQ(world.store.presentedPopup()->id, 7);
        EXPECT_TRUE(world.presenter.showsOverlay());
        EXPECT_TRUE(world.interruptions.hasShownNotificationPopup);
    }
}

TEST(InAppNotificationPresenter, ATourOnScreenAtLaunchEndsPopupsForTheSessionAndReleasesTheDeferredUpdateCheck)
{
    PresenterWorld world;
    int releasedChecks = 0;
    world.interruptions.hasDeferredBackgroundUpdateCheck = true;
    world.interruptions.onBackgroundUpdateCheckAllowed = [&] { ++releasedChecks; };
    // The tour has to be up before the content appears, since the test is about a tour at launch.
    world.presenter.setCanPresentPopup(false);
    world.appearWithHeldRefresh();
    world.time.runUntilIdle();
    EXPECT_TRUE(world.interruptions.isOnboardingUp);
    world.fetcher->release();
    // By now the settle delay has passed and the refresh is released, so only the tour can be
    // keeping the popup back.
    world.time.advance(2s);
    EXPECT_FALSE(world.store.presentedPopup());

    world.presenter.setCanPresentPopup(true);
    EXPECT_FALSE(world.interruptions.isOnboardingUp);
    // The callback must run exactly once, and the deferred flag must be cleared along with it.
    EXPECT_EQ(releasedChecks, 1);
    EXPECT_FALSE(world.interruptions.hasDeferredBackgroundUpdateCheck);

    // A new due popup after the tour still stays back.
    world.fetcher->answer = std::vector<InAppNotification>{popupNotice(8)};
    // Passing false fetches even though the last fetch is recent. The new head, 8 instead of 7,
    // matters: a refresh that keeps the head runs no presentation check and would prove nothing.
    quenda::test::runTask(world.store.refresh(false));
    EXPECT_FALSE(world.store.presentedPopup());
}

TEST(InAppNotificationPresenter, AShownPopupKeepsTheDeferredUpdateCheckBackWhenATourEnds)
{
    PresenterWorld world;
    int releasedChecks = 0;
    world.interruptions.onBackgroundUpdateCheckAllowed = [&] { ++releasedChecks; };
    world.presenter.appeared();
    world.time.advance(2s);
    ASSERT_TRUE(world.store.presentedPopup());
    // Closing the popup does not undo that one was shown this session, and that is what keeps the
    // update check back below.
    world.presenter.dismissPopup();

    world.presenter.setCanPresentPopup(false);
    // Set while the tour is up, so that its end has a waiting check it could release.
    world.interruptions.hasDeferredBackgroundUpdateCheck = true;
    world.presenter.setCanPresentPopup(true);
    EXPECT_EQ(releasedChecks, 0);
    EXPECT_TRUE(world.interruptions.hasDeferredBackgroundUpdateCheck);
}

TEST(InAppNotificationPresenter, AnUpdatePromptShownThisSessionKeepsPopupsBack)
{
    PresenterWorld world;
    world.interruptions.hasShownUpdatePrompt = true;
    world.presenter.appeared();
    world.time.advance(2s);
    EXPECT_FALSE(world.store.presentedPopup());
    // Shows that the settle delay did end, so the missing popup is due to the update prompt and
    // not to a wait still running.
    EXPECT_TRUE(world.presenter.hasSettled());
}

TEST(InAppNotificationPresenter, ADuePopupWaitsForTheQuestionUpAndComesOnceItIsAnswered)
{
    // GIVEN the auto-launch question up as the content appears
    PresenterWorld world;
    // Unlike a tour at launch, this hold only postpones the popup and does not end popups for the
    // session.
    world.presenter.setHoldsPopups(true);
    world.presenter.appeared();

    // WHEN the window has settled THEN no popup shows over the question
    world.time.advance(5s);
    world.time.runUntilIdle();
    EXPECT_TRUE(world.presenter.hasSettled());
    EXPECT_FALSE(world.store.presentedPopup());
    // A popup that is waiting does not count as shown, so the launch state must stay untouched
    // until it appears.
    EXPECT_FALSE(world.interruptions.hasShownNotificationPopup);

    // WHEN the question is answered THEN the due popup shows
    world.presenter.setHoldsPopups(false);
    world.time.runUntilIdle();
    ASSERT_TRUE(world.store.presentedPopup());
    EXPECT_EQ(world.store.presentedPopup()->id, 7);
    EXPECT_TRUE(world.presenter.showsOverlay());
}

TEST(InAppNotificationPresenter, BecomingActiveFetchesOnlyWhenStaleAndANewHeadPresentsItsPopup)
{
    PresenterWorld world;
    // A bell notice alone brings no popup, which leaves the later one to come from the second
    // fetch only.
    world.fetcher->answer = std::vector<InAppNotification>{bellNotice(3)};
    world.presenter.appeared();
    world.time.advance(2s);
    ASSERT_EQ(world.fetcher->calls, 1);
    EXPECT_FALSE(world.store.presentedPopup());

    world.fetcher->answer = std::vector<InAppNotification>{popupNotice(9), bellNotice(3)};
    // 2 s have passed already, so 897 s more makes 899 s, one second short of stale.
    world.time.advance(897s); // 899 s after the fetch at appearance
    world.presenter.applicationBecameActive();
    world.time.runUntilIdle();
    EXPECT_EQ(world.fetcher->calls, 1) << "within 900 s of the last fetch";

    // Reaches 900 s exactly, which already counts as stale, so this activation fetches and brings
    // in the new head 9.
    world.time.advance(1s);
    world.presenter.applicationBecameActive();
    world.time.runUntilIdle();
    EXPECT_EQ(world.fetcher->calls, 2);
    ASSERT_TRUE(world.store.presentedPopup());
    EXPECT_EQ(world.store.presentedPopup()->id, 9);
}

TEST(InAppNotificationPresenter, ARefreshThatKeepsTheHeadPresentsNothing)
{
    PresenterWorld world;
    // Holds popup 7 back while the window settles, so that it is due but not yet presented.
    world.interruptions.hasShownUpdatePrompt = true;
    world.presenter.appeared();
    world.time.advance(2s);
    // With the prompt flag cleared, a presentation check would now show popup 7. That it stays
    // away proves that no check ran.
    world.interruptions.hasShownUpdatePrompt = false;
    // The head stays the same popup: no presentation check runs.
    quenda::test::runTask(world.store.refresh(false));
    EXPECT_FALSE(world.store.presentedPopup());
}

TEST(InAppNotificationPresenter, CustomPopupsGoToTheSheetWhenAskedAndTheSheetsLinkDismissesFirst)
{
    PresenterWorld world;
    world.presenter.setShowsCustomPopupsBig(true);
    world.fetcher->answer =
        std::vector<InAppNotification>{customPage(12, "Page", InAppNotification::Delivery::popup)};
    world.presenter.appeared();
    world.time.advance(2s);
    ASSERT_TRUE(world.store.presentedPopup());
    EXPECT_TRUE(world.presenter.showsSheet());
    EXPECT_FALSE(world.presenter.showsOverlay());

    // Starts as false, so the test also fails if openLink is never emitted.
    bool dismissedBeforeOpening = false;
    // The slot runs directly inside the emit, so it sees the store just as it is when the link
    // goes out.
    QObject::connect(&world.presenter, &InAppNotificationPresenter::openLink, [&] {
        dismissedBeforeOpening = !world.store.presentedPopup();
    });
    world.presenter.sheetOpenedLink(QUrl("https://example.com/"));
    EXPECT_TRUE(dismissedBeforeOpening);
    EXPECT_EQ(world.store.visibleNotifications().size(), 1u) << "a dismissed popup stays in the bell";
}

// Both values are read from one presenter, so the duration must follow the setting and not be
// fixed when it is built.
TEST(InAppNotificationPresenter, ReduceMotionTurnsThePopupAnimationOff)
{
    PresenterWorld world;
    EXPECT_EQ(world.presenter.popupAnimationDuration(), 200);
    world.presenter.setReduceMotion(true);
    EXPECT_EQ(world.presenter.popupAnimationDuration(), 0);
}

} // namespace
