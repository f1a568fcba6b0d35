/*
 * Runs the notification store against a backend process over HTTP and checks what it shows after
 * refreshes, failures and restarts. The fixture signs a user up, builds the HTTP service and puts
 * the store on top of it, with a clock that moves when a test advances it. Each test then changes
 * what the backend serves or how it answers, refreshes, and reads the store, the request journal
 * or the captured log. Replacing the store while keeping the folder, backend and clock plays the
 * part of an application restart.
 */
#include <Quenda2/notifications/InAppNotificationStore.h>

#include "notifications/tests/NotificationTestSupport.h"
#include "notifications/tests/backend/NotificationBackendWorld.h"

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
using quenda::InAppNotificationsManaging;
using quenda::InAppNotificationStore;
using quenda::notificationtest::idsOf;
using quenda::notificationtest::NotificationBackendWorld;
using quenda::notificationtest::servedList;
using quenda::notificationtest::servedStandard;

// The store as the container builds it, over the HTTP service and the served file, with a
// signed-in user's token, virtual time and defaults in a folder of the test.
struct ServedStoreWorld {
    // The explicit arguments replace the world's default --notifications-anonymous, so this
    // backend does not get that switch. The sign-up below depends on --autoconfirm for its access
    // token.
    explicit ServedStoreWorld(const nlohmann::json& listBody) : world(listBody, {"--autoconfirm"})
    {
        token = world.signedUpAccessToken();
        service = std::shared_ptr<quenda::HTTPInAppNotificationsService>(world.service());
        makeStore();
    }

    void makeStore()
    {
        // The old store was built on *defaults, so it has to go before the next line replaces that
        // object.
        store.reset();
        defaults = sk::UserDefaults::open("notifications", folder.path());
        store = std::make_unique<InAppNotificationStore>(
            service,
            [this]() -> QCoro::Task<std::optional<std::string>> {
                co_return std::optional<std::string>(token); // a copy: QCoro moves from an lvalue
            },
            *defaults, time);
    }
    void refresh(bool onlyIfStale) { quenda::test::runTask(store->refresh(onlyIfStale)); }
    std::size_t requestCount() const { return world.requests().size(); }

    // Members are destroyed in reverse order: the store goes first, then the defaults and the
    // service it was built on, and last the world whose network session the service uses.
    NotificationBackendWorld world;
    QTemporaryDir folder;
    sk::VirtualTime time;
    std::optional<std::string> token;
    std::shared_ptr<quenda::HTTPInAppNotificationsService> service;
    std::unique_ptr<sk::UserDefaults> defaults;
    std::unique_ptr<InAppNotificationStore> store;
};

TEST(InAppNotificationStoreBackend, RefreshesFromTheServedFileAndThrottlesStaleOnlyRefreshes)
{
    ServedStoreWorld served(servedList({servedStandard(5), servedStandard(7, "popup"), servedStandard(6)}));
    QSignalSpy received(served.store.get(), &InAppNotificationsManaging::receivedChanged);
    served.refresh(false);
    // Served as 5, 7, 6 and shown by falling id, with the popup listed among the others.
    EXPECT_EQ(idsOf(served.store->visibleNotifications()), (std::vector<std::int64_t>{7, 6, 5}));
    EXPECT_TRUE(served.store->hasUnread());
    EXPECT_EQ(received.count(), 1);
    // The journal hides the token itself, so this shows that one was sent, not which one.
    EXPECT_EQ(served.world.requests().at(0).authorization, "Bearer <redacted>");

    served.world.backend.setNotifications(servedList({servedStandard(8), servedStandard(7, "popup")}));
    // 899 s is one second short of the 900 s limit, so list 8, 7 stays unseen. The further second
    // below reaches 900 and the stale-only refresh asks again.
    served.time.advance(899s);
    served.refresh(true);
    EXPECT_EQ(served.requestCount(), 1u); // nothing asked within 15 minutes
    EXPECT_EQ(idsOf(served.store->visibleNotifications()), (std::vector<std::int64_t>{7, 6, 5}));

    served.time.advance(1s);
    served.refresh(true);
    EXPECT_EQ(served.requestCount(), 2u);
    EXPECT_EQ(idsOf(served.store->visibleNotifications()), (std::vector<std::int64_t>{8, 7}));

    // Asked again at once without the flag; the same answer publishes nothing.
    served.refresh(false);
    EXPECT_EQ(served.requestCount(), 3u);
    EXPECT_EQ(received.count(), 2);
}

TEST(InAppNotificationStoreBackend, TakesTheLatestNotificationWhenTheListIsMissing)
{
    ServedStoreWorld served(servedList({servedStandard(3), servedStandard(11, "popup")}));
    // Without the list the service turns to its default fallback path, which yields a single
    // notification. Of 3 and 11 just 11 arrives, so the answer cannot have come from the list.
    served.world.backend.setNotificationsListMissing(true);
    served.refresh(false);
    EXPECT_EQ(idsOf(served.store->visibleNotifications()), (std::vector<std::int64_t>{11}));
    served.store->presentNextPopup();
    ASSERT_TRUE(served.store->presentedPopup().has_value());
    EXPECT_EQ(served.store->presentedPopup()->id, 11);
}

TEST(InAppNotificationStoreBackend, AFailedRefreshKeepsWhatIsShownAndIsRetriedWhenStale)
{
    ServedStoreWorld served(servedList({servedStandard(4)}));
    served.refresh(false);
    // Without this step the stale-only refresh below would be throttled and the 503 would not be
    // met.
    served.time.advance(900s);
    // One request fails, and the list with 9 is in place before it. Seeing 4 afterwards means the
    // failure changed nothing; seeing 9 later, with the clock unmoved, means the retry went
    // through.
    served.world.backend.failNext(503, 1, "/api/app/notifications");
    served.world.backend.setNotifications(servedList({servedStandard(9)}));

    sk::log::ScopedCapture capture;
    served.refresh(true);
    EXPECT_EQ(idsOf(served.store->visibleNotifications()), (std::vector<std::int64_t>{4}));
    const std::vector<std::string> lines = capture.lines("com.velto.Quenda2", "network");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "notifications: keeping what is on screen after refused(status: 503)");

    served.refresh(true); // the failure did not count as a refresh
    EXPECT_EQ(idsOf(served.store->visibleNotifications()), (std::vector<std::int64_t>{9}));

    served.world.backend.refuseConnections();
    // The successful retry started a new 15 minutes, so the clock must move again before a
    // stale-only refresh tries the network.
    served.time.advance(900s);
    served.refresh(true);
    EXPECT_EQ(idsOf(served.store->visibleNotifications()), (std::vector<std::int64_t>{9}));
    EXPECT_EQ(capture.lines("com.velto.Quenda2", "network").back(),
              "notifications: keeping what is on screen after unreachable");
}

TEST(InAppNotificationStoreBackend, SeenAndDismissedSurviveANewStore)
{
    ServedStoreWorld served(
        servedList({servedStandard(21, "popup"), servedStandard(20), servedStandard(19, "popup"), servedStandard(3)}));
    served.refresh(false);
    served.store->presentNextPopup();
    ASSERT_TRUE(served.store->presentedPopup().has_value());
    // 21 and 19 are both popups; the higher id is presented first.
    EXPECT_EQ(served.store->presentedPopup()->id, 21);
    served.store->dismiss(20);
    served.store->dismiss(3);
    served.store->markAllSeen();

    served.makeStore(); // the next start of the application
    // The received list starts empty in a new store, while the seen and popped marks and the
    // dismissed ids come back from the defaults.
    EXPECT_TRUE(served.store->received().empty());
    EXPECT_EQ(served.store->lastSeenID(), 21);
    EXPECT_EQ(served.store->lastPoppedID(), 21);
    EXPECT_EQ(served.store->dismissedIDs(), (std::set<std::int64_t>{3, 20}));
    served.refresh(false);
    EXPECT_EQ(idsOf(served.store->visibleNotifications()), (std::vector<std::int64_t>{21, 19}));
    // No served id is above the seen mark 21, so nothing is unread. Popup 19 was not presented
    // before, but it lies below the popped mark 21 and is passed over.
    EXPECT_FALSE(served.store->hasUnread());
    served.store->presentNextPopup();
    EXPECT_FALSE(served.store->presentedPopup().has_value());

    // The backend stops offering 3: the next dismissal forgets it on disk.
    served.world.backend.setNotifications(
        servedList({servedStandard(22), servedStandard(21, "popup"), servedStandard(20)}));
    // No virtual time has passed since the last refresh, so a stale-only one would be throttled
    // here.
    served.refresh(false);
    EXPECT_TRUE(served.store->hasUnread());
    served.store->dismiss(22);
    // The stored ids were 3 and 20. Dismissing 22 adds it and drops 3, which the list no longer
    // holds, leaving 20 and 22. Reading the defaults directly checks what was written, not what
    // the store remembers.
    EXPECT_EQ(*served.defaults->value(InAppNotificationStore::dismissedKey),
              sk::coding::Value(sk::coding::Array{sk::coding::Value(20), sk::coding::Value(22)}));
    served.makeStore();
    EXPECT_EQ(served.store->dismissedIDs(), (std::set<std::int64_t>{20, 22}));
}

} // namespace
