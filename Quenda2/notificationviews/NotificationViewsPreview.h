#pragma once

// A store of sample notifications for the gallery's fixtures of the notification views: the
// notifications of one named sample, kept in memory, with the reading state the store keeps.

#include <Quenda2/notifications/InAppNotificationsManaging.h>
#include <Quenda2/notificationviews/NotificationEntry.h>

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <set>

namespace quenda::notifications {

class NotificationViewsPreviewStore : public InAppNotificationsManaging {
    Q_OBJECT
    QML_ELEMENT
    // "mixed" (a long list of every kind, newest unread), "read" (the same, all seen),
    // "ten" (the long list and four more), "empty", "standardPopup", "customPopup", "page" (one
    // custom page).
    Q_PROPERTY(QString sample READ sample WRITE setSample NOTIFY sampleChanged)

public:
    explicit NotificationViewsPreviewStore(QObject* parent = nullptr);

    QString sample() const { return sample_; }
    void setSample(const QString& sample);

    std::vector<InAppNotification> visibleNotifications() const override;
    std::int64_t lastSeenID() const override { return lastSeenID_; }
    bool hasUnread() const override;
    const std::optional<InAppNotification>& presentedPopup() const override { return presentedPopup_; }
    QCoro::Task<void> refresh(bool onlyIfStale) override;
    void markAllSeen() override;
    Q_INVOKABLE void presentNextPopup() override;
    void dismissPopup() override;
    void dismiss(std::int64_t id) override;

    // The visible notification at `index`, for a fixture that shows one.
    Q_INVOKABLE quenda::notifications::NotificationEntry entry(int index) const;

    static std::vector<InAppNotification> sampleNotifications(const QString& sample);

signals:
    void sampleChanged();

private:
    QString sample_;
    std::vector<InAppNotification> received_;
    std::set<std::int64_t> dismissed_;
    std::optional<InAppNotification> presentedPopup_;
    std::int64_t lastSeenID_ = 0;
};

} // namespace quenda::notifications
