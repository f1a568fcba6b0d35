/*
 * Exercises the notification store from fetching to what the user has seen, popped up or
 * dismissed. A scripted fetcher supplies lists or errors, virtual time decides when a refresh is
 * due, and defaults hold the reading state that a later store picks up. A refresh replaces the
 * received list; unread marker, visible list and popup choice then follow from that list together
 * with the last seen id, the last popped id and the dismissed ids. Signal spies count changes, so
 * the tests also fix when nothing may be announced. The store reads its stored state when it is
 * built, so defaults must be prepared before that.
 */
#include <Quenda2/notifications/InAppNotificationStore.h>

#include "NotificationTestSupport.h"
#include "tests/support/FixtureSupport.h"

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using quenda::InAppNotification;
using quenda::InAppNotificationsError;
using quenda::InAppNotificationsManaging;
using quenda::InAppNotificationStore;
using quenda::notificationtest::bellNotice;
using quenda::notificationtest::idsOf;
using quenda::notificationtest::popupNotice;
using quenda::notificationtest::ScriptedNotificationsFetcher;

// Together these three keys hold the reading state: two integers and an array of integers.
const std::string storeLastSeenKey(InAppNotificationStore::lastSeenIDKey);
const std::string storeLastPoppedKey(InAppNotificationStore::lastPoppedIDKey);
const std::string storeDismissedKey(InAppNotificationStore::dismissedKey);

// A store over a scripted fetcher, virtual time and in-memory defaults; the token function
// gives `token`.
struct NotificationStoreWorld {
    // Runs after all members are initialised, so the fetcher and the defaults exist when the store
    // is built over them.
    NotificationStoreWorld() { makeStore(); }

    // Builds a new store over the same defaults, fetcher and clock, much like a restart. Tests
    // that write defaults by hand call it afterwards, because the existing store has already read
    // its state.
    void makeStore()
    {
        store = std::make_unique<InAppNotificationStore>(
            fetcher,
            [this]() -> QCoro::Task<std::optional<std::string>> {
                // Counted so that a test can tell a refresh that was skipped from one that went as
                // far as asking for a token. The function refers to this world, which therefore
                // must not move.
                ++tokenRequests;
                co_return std::optional<std::string>(token); // a copy: QCoro moves from an lvalue
            },
            *defaults, time);
    }
    // Covers successful answers only; for a failure the tests assign an error to the fetcher's
    // answer directly.
    void answer(std::vector<InAppNotification> notifications) { fetcher->answer = std::move(notifications); }
    // Waits until the refresh has ended. Tests that need to look at a refresh halfway call the
    // store themselves.
    void refresh(bool onlyIfStale = false) { quenda::test::runTask(store->refresh(onlyIfStale)); }

    sk::VirtualTime time;
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    std::shared_ptr<ScriptedNotificationsFetcher> fetcher = std::make_shared<ScriptedNotificationsFetcher>();
    std::optional<std::string> token = "token-1";
    int tokenRequests = 0;
    // Declared last and so destroyed first, while the defaults, the clock and the fetcher it works
    // with are still alive.
    std::unique_ptr<InAppNotificationStore> store;
};

TEST(InAppNotificationStore, AFirstStartHasNothingUnreadAndFetchesNothing)
{
    auto defaults = sk::UserDefaults::inMemory();
    // These two entries are not part of the reading state the store keeps. Building the store
    // removes them, and the 4 is not taken over as the last seen id, which stays 0.
    defaults->setString(std::string(InAppNotificationStore::recentKey), "[1, 2]");
    defaults->setInteger(std::string(InAppNotificationStore::lastKey), 4);
    auto fetcher = std::make_shared<ScriptedNotificationsFetcher>();
    sk::VirtualTime time;
    InAppNotificationStore store(
        fetcher, []() -> QCoro::Task<std::optional<std::string>> { co_return std::nullopt; }, *defaults, time);

    EXPECT_EQ(store.lastSeenID(), 0);
    EXPECT_EQ(store.lastPoppedID(), 0);
    EXPECT_FALSE(store.hasUnread());
    EXPECT_TRUE(store.visibleNotifications().empty());
    EXPECT_TRUE(store.dismissedIDs().empty());
    EXPECT_FALSE(store.presentedPopup().has_value());
    // Building a store asks for nothing; fetching starts with a call to refresh.
    EXPECT_EQ(fetcher->calls, 0);
    EXPECT_FALSE(defaults->contains(InAppNotificationStore::recentKey));
    EXPECT_FALSE(defaults->contains(InAppNotificationStore::lastKey));
}

TEST(InAppNotificationStore, ReadsTheStoredReadingStateAndIgnoresValuesOfTheWrongKind)
{
    using sk::coding::Array;
    using sk::coding::Value;
    // Numbers are read leniently: "9" gives 9, true gives 1 and 2.0 gives 2, while other text and
    // objects give 0. The dismissed list is all or nothing: [3, "5"] and [3, 5.5] read as empty,
    // not as {3}.
    const struct {
        const char* name;
        Value lastSeen;
        Value dismissed;
        std::int64_t expectedLastSeen;
        std::set<std::int64_t> expectedDismissed;
    } cases[] = {
        {"integers", Value(12), Value(Array{Value(5), Value(3)}), 12, {3, 5}},
        {"nothing stored", Value(), Value(), 0, {}},
        {"a numeric text reads as its number, as the platform's defaults do", Value("9"), Value(Array{}), 9, {}},
        {"a text", Value("seen"), Value("3,5"), 0, {}},
        {"one element that is not an integer", Value(true), Value(Array{Value(3), Value("5")}), 1, {}},
        {"a fractional element", Value(2.0), Value(Array{Value(3), Value(5.5)}), 2, {}},
        {"an object", Value(sk::coding::Object{}), Value(sk::coding::Object{}), 0, {}},
    };
    for (const auto& c : cases) {
        auto defaults = sk::UserDefaults::inMemory();
        defaults->setValue(storeLastSeenKey, c.lastSeen);
        // The same value goes under both id keys, since both are read by the same rule.
        defaults->setValue(storeLastPoppedKey, c.lastSeen);
        defaults->setValue(storeDismissedKey, c.dismissed);
        sk::VirtualTime time;
        // No refresh takes place here, so an empty token function and an unscripted fetcher are
        // enough.
        InAppNotificationStore store(std::make_shared<ScriptedNotificationsFetcher>(), {}, *defaults, time);
        EXPECT_EQ(store.lastSeenID(), c.expectedLastSeen) << c.name;
        EXPECT_EQ(store.lastPoppedID(), c.expectedLastSeen) << c.name;
        EXPECT_EQ(store.dismissedIDs(), c.expectedDismissed) << c.name;
    }
}

TEST(InAppNotificationStore, RefreshAsksWithTheTokenAndKeepsTenDistinctIdsHighestFirst)
{
    NotificationStoreWorld world;
    std::vector<InAppNotification> twelve;
    for (std::int64_t id = 1; id <= 12; ++id) {
        twelve.push_back(bellNotice(id));
    }
    // Offered in ascending order, so the expected list shows both the sorting and the limit: of 1
    // to 12, ids 12 down to 3 remain.
    world.answer(twelve);
    QSignalSpy received(world.store.get(), &InAppNotificationsManaging::receivedChanged);
    world.refresh();
    world.refresh();
    EXPECT_EQ(world.fetcher->tokens, (std::vector<std::optional<std::string>>{"token-1", "token-1"}));
    EXPECT_EQ(idsOf(world.store->received()), (std::vector<std::int64_t>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3}));
    // Two refreshes with the same answer announce one change, because the second leaves the list
    // as it was.
    EXPECT_EQ(received.count(), 1);

    // Having no token does not stop the refresh; the fetcher is asked with none.
    world.token.reset();
    // Of two notifications with the same id the one offered first is kept, so id 4 has the title
    // "first".
    world.answer({bellNotice(4, "first"), bellNotice(6), bellNotice(4, "second")});
    world.refresh();
    EXPECT_EQ(world.fetcher->tokens.back(), std::nullopt);
    ASSERT_EQ(idsOf(world.store->received()), (std::vector<std::int64_t>{6, 4}));
    EXPECT_EQ(world.store->received()[1].standard()->title, "first");
    EXPECT_EQ(received.count(), 2);
}

TEST(InAppNotificationStore, NormalizingSortsDropsRepeatedIdsAndBounds)
{
    EXPECT_EQ(idsOf(InAppNotificationStore::normalized({bellNotice(3), bellNotice(9), bellNotice(5), bellNotice(9)})),
              (std::vector<std::int64_t>{9, 5, 3}));
    EXPECT_TRUE(InAppNotificationStore::normalized({}).empty());
    std::vector<InAppNotification> many;
    // The remainder keeps the sign of its left side, so -5 % 7 is -5. Repeats must go before the
    // list is cut to ten: the first ten entries are 6 to 0 and then 6, 5, 4, which would leave
    // only seven ids. Cut afterwards, the list runs from 6 down to -3.
    for (std::int64_t id = 20; id >= -5; --id) {
        many.push_back(bellNotice(id % 7)); // ids -5...6, each several times
    }
    EXPECT_EQ(idsOf(InAppNotificationStore::normalized(many)),
              (std::vector<std::int64_t>{6, 5, 4, 3, 2, 1, 0, -1, -2, -3}));
}

TEST(InAppNotificationStore, AnUnchangedFetchPublishesNothingButCountsAsARefresh)
{
    NotificationStoreWorld world;
    world.answer({popupNotice(7), bellNotice(5)});
    world.refresh();
    // Attached after the first refresh, so that the change it announced is not counted.
    QSignalSpy received(world.store.get(), &InAppNotificationsManaging::receivedChanged);

    world.time.advance(600s);
    world.refresh();
    EXPECT_EQ(world.fetcher->calls, 2);
    EXPECT_EQ(received.count(), 0);

    // 600 s after the first but only 300 s after the second success: still fresh.
    world.time.advance(600s);
    // The clock stands at 1200 s, beyond the 900 s limit counted from the first success but only
    // 600 s after the second. The skipped fetch shows that the unchanged answer did renew the time
    // of the last success.
    world.refresh(true);
    EXPECT_EQ(world.fetcher->calls, 2);
}

TEST(InAppNotificationStore, OnlyIfStaleWaitsFifteenMinutesAfterASuccess)
{
    // The limit itself counts as stale: 899 s is skipped and 900 s fetches. Without onlyIfStale
    // the age plays no part.
    const struct {
        std::chrono::seconds after;
        bool onlyIfStale;
        bool fetches;
    } cases[] = {
        {0s, true, false},   {899s, true, false}, {900s, true, true},
        {3600s, true, true}, {0s, false, true},   {899s, false, true},
    };
    for (const auto& c : cases) {
        NotificationStoreWorld world;
        // This success at time zero is what the age in each row is measured from.
        world.refresh();
        world.time.advance(c.after);
        world.refresh(c.onlyIfStale);
        EXPECT_EQ(world.fetcher->calls, c.fetches ? 2 : 1) << c.after.count() << " s, onlyIfStale " << c.onlyIfStale;
        // A skipped refresh does not ask for a token either, so the check for staleness comes
        // first.
        EXPECT_EQ(world.tokenRequests, world.fetcher->calls);
    }
}

TEST(InAppNotificationStore, AFailureKeepsWhatIsShownAndDoesNotCountAsARefresh)
{
    NotificationStoreWorld world;
    world.answer({bellNotice(3)});
    world.refresh();
    // Makes the first success exactly old enough for the stale-only refresh below to go ahead.
    world.time.advance(900s);

    sk::log::ScopedCapture capture;
    world.fetcher->answer = InAppNotificationsError::refused(500);
    QSignalSpy received(world.store.get(), &InAppNotificationsManaging::receivedChanged);
    world.refresh(true);
    EXPECT_EQ(idsOf(world.store->received()), (std::vector<std::int64_t>{3}));
    EXPECT_EQ(received.count(), 0);
    EXPECT_EQ(capture.lines("com.velto.Quenda2", "network"),
              (std::vector<std::string>{"notifications: keeping what is on screen after refused(status: 500)"}));

    // The last success is still 900 s old: the next stale-only refresh fetches at once.
    world.fetcher->answer = InAppNotificationsError::unreachable();
    // The clock has not moved since the failed attempt. Had that attempt counted as a refresh,
    // this one would be skipped and the number of calls would stay at 2.
    world.refresh(true);
    EXPECT_EQ(world.fetcher->calls, 3);
    EXPECT_EQ(capture.lines("com.velto.Quenda2", "network").back(),
              "notifications: keeping what is on screen after unreachable");

    // Before any success, a stale-only refresh always fetches.
    NotificationStoreWorld fresh;
    fresh.fetcher->answer = InAppNotificationsError::malformed();
    // With no success to measure from, two calls at the same moment both fetch.
    fresh.refresh(true);
    fresh.refresh(true);
    EXPECT_EQ(fresh.fetcher->calls, 2);
}

TEST(InAppNotificationStore, ARefreshUnderWayTurnsAwayTheNextOne)
{
    NotificationStoreWorld world;
    world.answer({bellNotice(2)});
    // Makes the fetcher keep its answer back until release, which leaves the refresh suspended in
    // the middle.
    world.fetcher->hold();
    QCoro::Task<void> first = world.store->refresh(false);
    // Lets the started refresh get past the token request and reach the fetcher before the calls
    // are counted.
    quenda::test::drainEvents();
    ASSERT_EQ(world.fetcher->calls, 1);
    EXPECT_TRUE(world.store->isRefreshing());

    // Even a refresh that ignores staleness is turned away while another is running. It is dropped
    // and not queued: the number of calls is still 1 once it has returned.
    quenda::test::runTask(world.store->refresh(false)); // returns at once, without waiting
    EXPECT_EQ(world.fetcher->calls, 1);
    EXPECT_TRUE(world.store->received().empty());

    world.fetcher->release();
    // A task can only be moved, and running it to its end makes the received list final before the
    // checks.
    quenda::test::runTask(std::move(first));
    EXPECT_FALSE(world.store->isRefreshing());
    EXPECT_EQ(idsOf(world.store->received()), (std::vector<std::int64_t>{2}));
    // The running mark has been cleared again, so a later refresh gets through.
    world.refresh();
    EXPECT_EQ(world.fetcher->calls, 2);
}

TEST(InAppNotificationStore, AStoreGoneDuringARefreshIsLeftAlone)
{
    NotificationStoreWorld world;
    world.answer({bellNotice(2)});
    world.fetcher->hold();
    // The task is held outside the store, so it outlives it and can still be resumed.
    QCoro::Task<void> refresh = world.store->refresh(false);
    quenda::test::drainEvents();
    ASSERT_EQ(world.fetcher->calls, 1);
    // Destroys the store while its refresh waits for the fetcher. After the release the refresh
    // must notice this and end without using any member.
    world.store.reset();
    world.fetcher->release();
    quenda::test::runTask(std::move(refresh));
    SUCCEED(); // nothing of the destroyed store was touched (the sanitized run checks)
}

TEST(InAppNotificationStore, ThePopupOfSevenIsPresentedOnce)
{
    NotificationStoreWorld world;
    world.answer({popupNotice(7), bellNotice(5)});
    world.refresh();
    EXPECT_TRUE(world.store->hasUnread());

    QSignalSpy popup(world.store.get(), &InAppNotificationsManaging::presentedPopupChanged);
    world.store->presentNextPopup();
    ASSERT_TRUE(world.store->presentedPopup().has_value());
    EXPECT_EQ(world.store->presentedPopup()->id, 7);
    // The id is stored when the popup is shown, not when it is closed, so a popup left open at
    // exit does not come back.
    EXPECT_EQ(world.defaults->integer(storeLastPoppedKey), 7);
    EXPECT_EQ(popup.count(), 1);

    world.store->presentNextPopup(); // one is on screen
    EXPECT_EQ(popup.count(), 1);

    // Closing the popup is not the same as dismissing the notification: 7 stays in the visible
    // list, but the stored last popped id of 7 keeps it from popping up again.
    world.store->dismissPopup();
    EXPECT_FALSE(world.store->presentedPopup().has_value());
    EXPECT_EQ(idsOf(world.store->visibleNotifications()), (std::vector<std::int64_t>{7, 5}));
    world.store->presentNextPopup();
    EXPECT_FALSE(world.store->presentedPopup().has_value());
    // The two changes are the popup appearing and the popup closing; the calls that found nothing
    // to present add none.
    EXPECT_EQ(popup.count(), 2);
}

TEST(InAppNotificationStore, OfThePopupsDueOnlyTheNewestIsPresented)
{
    NotificationStoreWorld world;
    // The bell notice has the highest id but is never a candidate. Presenting 15 raises the last
    // popped id to 15, which also settles the older popup 10.
    world.answer({popupNotice(10), popupNotice(15), bellNotice(20)});
    world.refresh();
    world.store->presentNextPopup();
    ASSERT_TRUE(world.store->presentedPopup().has_value());
    EXPECT_EQ(world.store->presentedPopup()->id, 15);
    world.store->dismissPopup();
    world.store->presentNextPopup();
    EXPECT_FALSE(world.store->presentedPopup().has_value());
}

TEST(InAppNotificationStore, APopupNotAboveTheLastSeenIdOrDismissedIsNeverPresented)
{
    NotificationStoreWorld world;
    // Written behind the store's back, so the store has to be rebuilt to take the 8 in.
    world.defaults->setInteger(storeLastSeenKey, 8);
    world.makeStore();
    // A popup must be strictly above the last seen id, so 8 itself is as settled as 6.
    world.answer({popupNotice(8), popupNotice(6)});
    world.refresh();
    world.store->presentNextPopup();
    EXPECT_FALSE(world.store->presentedPopup().has_value());

    world.answer({popupNotice(9), popupNotice(8)});
    world.refresh();
    // Id 9 is above the last seen 8 and would be due, so only the dismissal holds it back. The
    // choice does not fall back to 8.
    world.store->dismiss(9);
    world.store->presentNextPopup();
    EXPECT_FALSE(world.store->presentedPopup().has_value());
}

TEST(InAppNotificationStore, MarkingAllSeenSettlesTheUnreadMarkerUntilSomethingNewer)
{
    NotificationStoreWorld world;
    QSignalSpy seen(world.store.get(), &InAppNotificationsManaging::lastSeenIDChanged);
    // Without a visible notification there is no highest id to record, so the key is not even
    // created.
    world.store->markAllSeen(); // nothing visible
    EXPECT_FALSE(world.defaults->contains(InAppNotificationStore::lastSeenIDKey));

    world.answer({popupNotice(7), bellNotice(5)});
    world.refresh();
    // Takes the highest visible id, here 7, as the last seen one and stores it straight away.
    world.store->markAllSeen();
    EXPECT_FALSE(world.store->hasUnread());
    EXPECT_EQ(world.store->lastSeenID(), 7);
    EXPECT_EQ(world.defaults->integer(storeLastSeenKey), 7);
    EXPECT_EQ(seen.count(), 1);
    // The value would not change, so nothing is announced a second time.
    world.store->markAllSeen();
    EXPECT_EQ(seen.count(), 1);

    // Seen settles the popup too.
    world.store->presentNextPopup();
    EXPECT_FALSE(world.store->presentedPopup().has_value());

    // Id 8 is above the last seen 7, which alone brings the marker back; 7 and 5 remain read.
    world.answer({bellNotice(8), popupNotice(7), bellNotice(5)});
    world.refresh();
    EXPECT_TRUE(world.store->hasUnread());
}

TEST(InAppNotificationStore, DismissingTheNewestClearsTheUnreadMarker)
{
    NotificationStoreWorld world;
    world.defaults->setInteger(storeLastSeenKey, 7);
    world.makeStore();
    world.answer({bellNotice(9), bellNotice(7)});
    world.refresh();
    EXPECT_TRUE(world.store->hasUnread());

    QSignalSpy dismissed(world.store.get(), &InAppNotificationsManaging::dismissedIDsChanged);
    // The marker looks at visible notifications only. With 9 gone the highest left is 7, which is
    // not above the last seen 7.
    world.store->dismiss(9);
    EXPECT_FALSE(world.store->hasUnread());
    EXPECT_EQ(idsOf(world.store->visibleNotifications()), (std::vector<std::int64_t>{7}));
    EXPECT_EQ(dismissed.count(), 1);
}

TEST(InAppNotificationStore, DismissalsStoreOnlyOfferedIdsAscendingAndNeverTwice)
{
    NotificationStoreWorld world;
    world.answer({bellNotice(30), popupNotice(20), bellNotice(10)});
    world.refresh();
    // Done before the spy below is attached, because presenting stores the last popped id and
    // would add to the count of writes.
    world.store->presentNextPopup();

    QSignalSpy written(world.defaults.get(), &sk::UserDefaults::changed);
    world.store->dismiss(30);
    world.store->dismiss(10);
    world.store->dismiss(99); // not offered: kept in memory only
    EXPECT_EQ(world.store->dismissedIDs(), (std::set<std::int64_t>{10, 30, 99}));
    EXPECT_EQ(*world.defaults->value(storeDismissedKey),
              sk::coding::Value(sk::coding::Array{sk::coding::Value(10), sk::coding::Value(30)}));
    // All three dismissals write, the one for 99 included, although the stored array is [10, 30]
    // before and after it.
    EXPECT_EQ(written.count(), 3);

    world.store->dismiss(30);
    EXPECT_EQ(written.count(), 3); // nothing written the second time

    // Dismissing does not take the popup down.
    world.store->dismiss(20);
    ASSERT_TRUE(world.store->presentedPopup().has_value());
    EXPECT_EQ(world.store->presentedPopup()->id, 20);

    // Once 30 is no longer offered, the next dismissal forgets it on disk.
    world.answer({popupNotice(20), bellNotice(10), bellNotice(5)});
    world.refresh();
    // What is stored is the overlap of the dismissed ids and those now offered. In memory are 5,
    // 10, 20, 30 and 99, on offer are 20, 10 and 5, so [5, 10, 20] is written.
    world.store->dismiss(5);
    EXPECT_EQ(*world.defaults->value(storeDismissedKey),
              sk::coding::Value(sk::coding::Array{sk::coding::Value(5), sk::coding::Value(10), sk::coding::Value(20)}));
}

TEST(InAppNotificationStore, TheReadingStateSurvivesANewStore)
{
    // A real folder is needed here, since in-memory defaults would not outlast the first store.
    quenda::testsupport::TemporaryFolder folder;
    const QString path = QString::fromStdString(folder.path().string());
    auto fetcher = std::make_shared<ScriptedNotificationsFetcher>();
    fetcher->answer = std::vector{bellNotice(12), popupNotice(11), bellNotice(4)};
    sk::VirtualTime time;
    {
        // The inner block ends the life of the first store and its defaults before the same file
        // is opened again, so the second store can learn the state only from disk.
        auto defaults = sk::UserDefaults::open("notifications-test", path);
        // An empty token function is accepted, and a refresh works with it.
        InAppNotificationStore store(fetcher, {}, *defaults, time);
        quenda::test::runTask(store.refresh(false));
        // Leaves three separate traces: popup 11 as last popped, 4 as dismissed, and 12, the
        // highest visible id, as last seen.
        store.presentNextPopup();
        store.dismiss(4);
        store.markAllSeen();
    }
    auto defaults = sk::UserDefaults::open("notifications-test", path);
    InAppNotificationStore store(fetcher, {}, *defaults, time);
    EXPECT_EQ(store.lastSeenID(), 12);
    EXPECT_EQ(store.lastPoppedID(), 11);
    EXPECT_EQ(store.dismissedIDs(), (std::set<std::int64_t>{4}));
    // Only the reading state is stored. The notifications themselves must be fetched again, and
    // the dismissed 4 is then filtered out of the new list.
    EXPECT_TRUE(store.received().empty());
    quenda::test::runTask(store.refresh(false));
    EXPECT_EQ(idsOf(store.visibleNotifications()), (std::vector<std::int64_t>{12, 11}));
    EXPECT_FALSE(store.hasUnread());
    // Popup 11 is settled twice over: it is below the last seen id 12 and not above the last
    // popped id 11.
    store.presentNextPopup();
    EXPECT_FALSE(store.presentedPopup().has_value());
}

} // namespace
