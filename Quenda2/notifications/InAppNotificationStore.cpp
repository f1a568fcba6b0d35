/*
 * Holds the received notifications and tracks which were seen, popped up or dismissed. refresh
 * gets a token, asks the fetcher and puts the answer through normalized into received_; the other
 * methods work on the visible part, which is received_ without the dismissed ids. They rely on the
 * newest-first order that normalized sets up. The seen and popped marks and the dismissed ids are
 * read from the defaults at construction and written back on change, whereas the list is not
 * stored here.
 */
#include <Quenda2/notifications/InAppNotificationStore.h>
#include <Quenda2/notifications/NotificationsLog.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <QPointer>

#include <algorithm>
#include <exception>
#include <utility>

namespace quenda {

namespace {

// Only an array whose every element is an integer counts; anything else is no dismissed id.
std::set<std::int64_t> storedDismissedNotificationIDs(const sk::UserDefaults& defaults)
{
    const sk::coding::Value* stored = defaults.value(InAppNotificationStore::dismissedKey);
    const auto* array = stored != nullptr ? stored->as<sk::coding::Array>() : nullptr;
    if (array == nullptr) {
        return {};
    }
    std::set<std::int64_t> ids;
    for (const sk::coding::Value& element : *array) {
        const auto* id = element.as<std::int64_t>();
        // One wrong element voids the whole array: [3, "x"] gives no ids at all, not just 3.
        if (id == nullptr) {
            return {};
        }
        ids.insert(*id);
    }
    return ids;
}

} // namespace

InAppNotificationStore::InAppNotificationStore(std::shared_ptr<InAppNotificationsFetching> fetcher,
                                               AccessTokenFunction accessToken, sk::UserDefaults& defaults,
                                               sk::Clock& clock, QObject* parent)
    : InAppNotificationsManaging(parent)
    , fetcher_(std::move(fetcher))
    , accessToken_(std::move(accessToken))
    , defaults_(defaults)
    , clock_(clock)
{
    // Without a stored mark both start at 0, so every positive id counts as new.
    lastSeenID_ = defaults_.integer(lastSeenIDKey).value_or(0);
    lastPoppedID_ = defaults_.integer(lastPoppedIDKey).value_or(0);
    dismissedIDs_ = storedDismissedNotificationIDs(defaults_);
    // Nothing here reads these two keys; values left under them are dropped on construction.
    defaults_.remove(recentKey);
    defaults_.remove(lastKey);
}

InAppNotificationStore::~InAppNotificationStore() = default;

// Returns copies in the order of received_, so front() is the highest visible id. hasUnread,
// markAllSeen and presentNextPopup depend on that.
std::vector<InAppNotification> InAppNotificationStore::visibleNotifications() const
{
    std::vector<InAppNotification> visible;
    visible.reserve(received_.size());
    for (const InAppNotification& notification : received_) {
        if (!dismissedIDs_.contains(notification.id)) {
            visible.push_back(notification);
        }
    }
    return visible;
}

// Dismissed notifications do not count. With 9 and 7 received, 9 dismissed and 7 the last one
// seen, the newest visible id is 7 and nothing is unread.
bool InAppNotificationStore::hasUnread() const
{
    const std::vector<InAppNotification> visible = visibleNotifications();
    const std::int64_t newest = visible.empty() ? 0 : visible.front().id;
    return lastSeenID_ < newest;
}

std::vector<InAppNotification> InAppNotificationStore::normalized(std::vector<InAppNotification> notifications)
{
    // Stable, so that of several entries with the same id the first one received comes first and
    // is the one kept. Ids 4, 9, 4 sort to 9, 4, 4 and end as 9, 4.
    std::stable_sort(notifications.begin(), notifications.end(),
                     [](const InAppNotification& a, const InAppNotification& b) { return a.id > b.id; });
    std::vector<InAppNotification> kept;
    kept.reserve(std::min(notifications.size(), maximumCount));
    for (InAppNotification& notification : notifications) {
        // Counts what was kept, not what was looked at, so duplicates take no place under the
        // limit.
        if (kept.size() == maximumCount) {
            break;
        }
        // Sorted, so an id already kept is the last one kept.
        if (!kept.empty() && kept.back().id == notification.id) {
            continue;
        }
        kept.push_back(std::move(notification));
    }
    return kept;
}

QCoro::Task<void> InAppNotificationStore::refresh(bool onlyIfStale)
{
    // A call during a running refresh returns at once; it neither waits for that refresh nor
    // queues another.
    if (isRefreshing_) {
        co_return;
    }
    // lastRefresh_ moves only after a successful answer. After a failure, even an onlyIfStale call
    // may therefore ask again, unless an earlier success is still recent.
    if (onlyIfStale && lastRefresh_ && clock_.continuousNow() - *lastRefresh_ < staleAfter) {
        co_return;
    }
    // Set before the first co_await, since other calls can come in as soon as this one is
    // suspended.
    isRefreshing_ = true;

    // The store may go while the refresh waits; the fetcher and the token function stay alive
    // for the refresh, and nothing of the store is touched once it is gone.
    const QPointer<InAppNotificationStore> self(this);
    const std::shared_ptr<InAppNotificationsFetching> fetcher = fetcher_;
    const AccessTokenFunction accessToken = accessToken_;

    std::optional<std::string> token;
    if (accessToken) {
        try {
            token = co_await accessToken();
        } catch (const std::exception&) {
            token.reset(); // a token that cannot be had is no token
        }
    }
    // Checked after each wait and before any member is used: the object may have been destroyed in
    // the meantime, and QPointer is then null.
    if (!self) {
        co_return;
    }

    InAppNotificationsResult result = InAppNotificationsError::unreachable();
    try {
        result = co_await fetcher->fetchNotifications(std::move(token));
    } catch (const std::exception&) {
        result = InAppNotificationsError::unreachable(); // a fetcher that throws has not answered
    }
    if (!self) {
        co_return;
    }

    if (const InAppNotificationsError* error = result.error()) {
        notificationsNetworkLogger().notice("notifications: keeping what is on screen after ",
                                            sk::log::pub(debugDescription(*error)));
    } else {
        lastRefresh_ = clock_.continuousNow();
        std::vector<InAppNotification> notifications = normalized(result.notifications());
        // Whole values are compared, so a changed text under the same id is announced, while an
        // identical answer emits nothing. A successful empty answer clears the list.
        if (notifications != received_) {
            received_ = std::move(notifications);
            Q_EMIT receivedChanged();
        }
    }
    // Lowered after the signal, so a directly connected slot that calls refresh is turned away.
    isRefreshing_ = false;
}

void InAppNotificationStore::markAllSeen()
{
    const std::vector<InAppNotification> visible = visibleNotifications();
    if (visible.empty()) {
        return;
    }
    const std::int64_t newest = visible.front().id;
    // The mark only moves up. If 9 was seen and then dismissed, leaving 7 on top, it stays at 9.
    if (lastSeenID_ >= newest) {
        return;
    }
    lastSeenID_ = newest;
    defaults_.setInteger(std::string(lastSeenIDKey), newest);
    Q_EMIT lastSeenIDChanged();
}

void InAppNotificationStore::presentNextPopup()
{
    if (presentedPopup_) {
        return;
    }
    // The newest match wins, and raising lastPoppedID_ passes over the older ones. With popups 8
    // and 6 and both marks at 5, 8 is shown; 6 will not pop up later but stays in the visible
    // list.
    for (const InAppNotification& notification : visibleNotifications()) {
        if (notification.delivery == InAppNotification::Delivery::popup && notification.id > lastSeenID_
            && notification.id > lastPoppedID_) {
            presentedPopup_ = notification;
            lastPoppedID_ = notification.id;
            // Stored when the popup is shown, not when it is closed, so a restart in between does
            // not bring it up again.
            defaults_.setInteger(std::string(lastPoppedIDKey), notification.id);
            Q_EMIT presentedPopupChanged();
            return;
        }
    }
}

// Closes the popup only: the notification stays in the visible list, and the next popup waits for
// another presentNextPopup call.
void InAppNotificationStore::dismissPopup()
{
    presentedPopup_.reset();
    Q_EMIT presentedPopupChanged();
}

void InAppNotificationStore::dismiss(std::int64_t id)
{
    if (dismissedIDs_.contains(id)) {
        return;
    }
    dismissedIDs_.insert(id);
    // Only ids the backend still offers are kept on disk; the rest is forgotten there.
    sk::coding::Array stored;
    for (std::int64_t dismissed : dismissedIDs_) {
        // Searches received_, not the visible list, which by definition holds no dismissed id.
        // With 9 and 7 received and 3 and 7 dismissed, dismissing 9 stores [7, 9], while 3 stays
        // in memory only.
        const bool offered = std::any_of(received_.begin(), received_.end(),
                                         [dismissed](const InAppNotification& n) { return n.id == dismissed; });
        if (offered) {
            stored.emplace_back(dismissed);
        }
    }
    defaults_.setValue(std::string(dismissedKey), sk::coding::Value(std::move(stored)));
    Q_EMIT dismissedIDsChanged();
}

} // namespace quenda
