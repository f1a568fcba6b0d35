#pragma once

// What the notification views read of the store and do with it. Observers learn of changes
// through the signals: `receivedChanged` (the visible list and the unread marker follow it),
// `dismissedIDsChanged` (likewise), `presentedPopupChanged` and `lastSeenIDChanged`. Main
// thread only.

#include <Quenda2/notifications/InAppNotification.h>

#include <QCoro/QCoroTask>
#include <QObject>

#include <cstdint>
#include <optional>
#include <vector>

namespace quenda {

class InAppNotificationsManaging : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~InAppNotificationsManaging() override = default;

    // The received notifications not dismissed, newest first; computed at each read.
    virtual std::vector<InAppNotification> visibleNotifications() const = 0;
    // The highest id seen in the bell list; 0 for none.
    virtual std::int64_t lastSeenID() const = 0;
    // The first visible notification is newer than the last seen one.
    virtual bool hasUnread() const = 0;
    virtual const std::optional<InAppNotification>& presentedPopup() const = 0;

    // Fetches unless a fetch is under way or, with `onlyIfStale`, the last successful one is
    // under 15 minutes old. Never fails: a failed fetch keeps what is shown.
    virtual QCoro::Task<void> refresh(bool onlyIfStale) = 0;
    virtual void markAllSeen() = 0;
    // Presents the newest due popup, if any and none is on screen.
    virtual void presentNextPopup() = 0;
    virtual void dismissPopup() = 0;
    virtual void dismiss(std::int64_t id) = 0;

Q_SIGNALS:
    void receivedChanged();
    void dismissedIDsChanged();
    void presentedPopupChanged();
    void lastSeenIDChanged();
};

} // namespace quenda
