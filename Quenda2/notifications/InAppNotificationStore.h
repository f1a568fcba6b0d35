#pragma once

#include <Quenda2/notifications/InAppNotificationsFetching.h>
#include <Quenda2/notifications/InAppNotificationsManaging.h>

#include <SystemKit/time/Clock.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace sk {
class UserDefaults;
}

namespace quenda {

// The application's in-app notifications and the user's reading state: what the backend
// offers now (at most 10, newest first, each id once), what the user dismissed, the popup on
// screen, the newest id seen in the bell and the last one shown as a popup. The reading state
// lives in the user defaults; the notifications themselves are never stored. Fetches nothing by
// itself: the views decide when to refresh and when a popup may appear. Main thread only.
class InAppNotificationStore final : public InAppNotificationsManaging {
    Q_OBJECT
    // The stored reading state, for whoever inspects the running program.
    Q_PROPERTY(qint64 lastSeenID READ lastSeenID NOTIFY lastSeenIDChanged)
    Q_PROPERTY(qint64 lastPoppedID READ lastPoppedID NOTIFY presentedPopupChanged)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY receivedChanged)

public:
    using AccessTokenFunction = std::function<QCoro::Task<std::optional<std::string>>()>;

    static constexpr std::string_view lastSeenIDKey = "Quenda2.notifications.lastSeenID";
    static constexpr std::string_view lastPoppedIDKey = "Quenda2.notifications.lastPoppedID";
    static constexpr std::string_view dismissedKey = "Quenda2.notifications.dismissed";
    // Keys of earlier versions, removed at every construction.
    static constexpr std::string_view recentKey = "Quenda2.notifications.recent";
    static constexpr std::string_view lastKey = "Quenda2.notifications.last";

    static constexpr std::size_t maximumCount = 10;
    static constexpr std::chrono::seconds staleAfter{900};

    // Reads the stored reading state; no fetch starts until a refresh is asked for. The clock
    // times the refresh interval on its continuous timeline, which a change of the wall clock
    // does not move and a system sleep does not stop.
    InAppNotificationStore(std::shared_ptr<InAppNotificationsFetching> fetcher, AccessTokenFunction accessToken,
                           sk::UserDefaults& defaults, sk::Clock& clock = sk::systemClock(), QObject* parent = nullptr);
    ~InAppNotificationStore() override;

    std::vector<InAppNotification> visibleNotifications() const override;
    std::int64_t lastSeenID() const override { return lastSeenID_; }
    bool hasUnread() const override;
    const std::optional<InAppNotification>& presentedPopup() const override { return presentedPopup_; }

    QCoro::Task<void> refresh(bool onlyIfStale) override;
    void markAllSeen() override;
    void presentNextPopup() override;
    void dismissPopup() override;
    void dismiss(std::int64_t id) override;

    const std::vector<InAppNotification>& received() const { return received_; }
    const std::set<std::int64_t>& dismissedIDs() const { return dismissedIDs_; }
    std::int64_t lastPoppedID() const { return lastPoppedID_; }
    int visibleCount() const { return int(visibleNotifications().size()); }
    bool isRefreshing() const { return isRefreshing_; }

    // Highest id first, the first of each id kept, at most `maximumCount`.
    static std::vector<InAppNotification> normalized(std::vector<InAppNotification> notifications);

private:
    std::shared_ptr<InAppNotificationsFetching> fetcher_;
    AccessTokenFunction accessToken_;
    sk::UserDefaults& defaults_;
    sk::Clock& clock_;

    std::vector<InAppNotification> received_;
    std::set<std::int64_t> dismissedIDs_;
    std::optional<InAppNotification> presentedPopup_;
    std::int64_t lastSeenID_ = 0;
    std::int64_t lastPoppedID_ = 0;
    std::optional<sk::ContinuousInstant> lastRefresh_;
    bool isRefreshing_ = false;
};

} // namespace quenda
