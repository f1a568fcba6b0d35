#pragma once

// When the main window may show a popup notification, and which view shows it. The store decides
// which notification is due; the presenter decides when the store may be asked: not before the
// window has settled (1.15 s after it appeared and its first refresh has ended, whichever is
// later), never once the host forbade popups while it was on screen (the tour), and never after
// an update prompt. It refreshes the store when the window appears and, when it is stale, each
// time the application becomes active. It also tells the update checker through the launch's
// interruptions whether the tour is up and a popup was shown, and releases the background check
// the tour held back. Main thread only.

#include <Quenda2/notifications/InAppNotificationsManaging.h>
#include <Quenda2/notificationviews/NotificationEntry.h>
#include <Quenda2/platform/LaunchInterruptions.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/time/Sleeper.h>

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

namespace quenda::notifications {

class InAppNotificationPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* store READ storeObject WRITE setStoreObject NOTIFY storeChanged)
    Q_PROPERTY(bool canPresentPopup READ canPresentPopup WRITE setCanPresentPopup NOTIFY canPresentPopupChanged)
    // Another question of the window is up (the Pro Tools auto-launch alert): a due popup waits
    // until it is answered instead of showing over it.
    Q_PROPERTY(bool holdsPopups READ holdsPopups WRITE setHoldsPopups NOTIFY holdsPopupsChanged)
    Q_PROPERTY(bool showsCustomPopupsBig READ showsCustomPopupsBig WRITE setShowsCustomPopupsBig NOTIFY popupChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool showsOverlay READ showsOverlay NOTIFY popupChanged)
    Q_PROPERTY(bool showsSheet READ showsSheet NOTIFY popupChanged)
    Q_PROPERTY(quenda::notifications::NotificationEntry popup READ popup NOTIFY popupChanged)
    // The popup the overlay shows, kept while the overlay fades out after its dismissal.
    Q_PROPERTY(quenda::notifications::NotificationEntry overlayPopup READ overlayPopup NOTIFY popupChanged)
    Q_PROPERTY(int popupAnimationDuration READ popupAnimationDuration NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool hasSettled READ hasSettled NOTIFY hasSettledChanged)

public:
    static constexpr std::chrono::nanoseconds settleDelay{1'150'000'000};

    explicit InAppNotificationPresenter(QObject* parent = nullptr);
    // For tests: virtual time and a launch state of their own.
    InAppNotificationPresenter(sk::Sleeper& sleeper, LaunchInterruptions& interruptions, QObject* parent = nullptr);
    ~InAppNotificationPresenter() override;

    InAppNotificationsManaging* store() const { return store_; }
    void setStore(InAppNotificationsManaging* store);
    QObject* storeObject() const { return store_; }
    void setStoreObject(QObject* store) { setStore(qobject_cast<InAppNotificationsManaging*>(store)); }
    bool canPresentPopup() const { return canPresentPopup_; }
    void setCanPresentPopup(bool can);
    bool holdsPopups() const { return holdsPopups_; }
    void setHoldsPopups(bool holds);
    bool showsCustomPopupsBig() const { return showsCustomPopupsBig_; }
    void setShowsCustomPopupsBig(bool big);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduce);

    // A custom popup when the host asks for custom popups big.
    bool showsBig(const InAppNotification& notification) const;
    bool showsOverlay() const;
    bool showsSheet() const;
    NotificationEntry popup() const;
    NotificationEntry overlayPopup() const { return overlayPopup_; }
    int popupAnimationDuration() const { return reduceMotion_ ? 0 : 200; }
    bool hasSettled() const { return hasSettled_; }
    bool onboardingRanThisSession() const { return onboardingRanThisSession_; }
    // Whether the presenter follows the application's becoming active itself (true for the
    // application; tests call applicationBecameActive instead).
    void setFollowsApplicationState(bool follows) { followsApplicationState_ = follows; }

    // The content appeared: gate, refresh, settle, then present what is due.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    // The application became active: refresh when the store is stale.
    Q_INVOKABLE void applicationBecameActive();
    // The overlay's "Not now" and Escape; the sheet's close button and its dismissal.
    Q_INVOKABLE void dismissPopup();
    // A link of the overlay, handed on unchanged.
    Q_INVOKABLE void overlayOpenedLink(const QUrl& url) { emit openLink(url); }
    // A link of the sheet: the popup ends first, then the link opens.
    Q_INVOKABLE void sheetOpenedLink(const QUrl& url);

    void presentIfReady();
    void updateOnboardingGate(bool allowed);

signals:
    void storeChanged();
    void canPresentPopupChanged();
    void holdsPopupsChanged();
    void reduceMotionChanged();
    void popupChanged();
    void hasSettledChanged();
    void openLink(const QUrl& url);

private:
    void firstVisibleMayHaveChanged();
    void presentedPopupChanged();

    sk::Sleeper& sleeper_;
    LaunchInterruptions& interruptions_;
    QPointer<InAppNotificationsManaging> store_;
    QMetaObject::Connection connections_[3];
    bool canPresentPopup_ = true;
    bool holdsPopups_ = false;
    bool showsCustomPopupsBig_ = false;
    bool reduceMotion_ = false;
    bool hasSettled_ = false;
    bool onboardingRanThisSession_ = false;
    bool isOnScreen_ = false;
    bool followsApplicationState_ = true;
    std::optional<InAppNotification> firstVisible_;
    std::optional<InAppNotification> shownPopup_;
    NotificationEntry overlayPopup_;
    sk::TaskHandle<void> appearanceTask_;
    QMetaObject::Connection applicationState_;
};

} // namespace quenda::notifications
