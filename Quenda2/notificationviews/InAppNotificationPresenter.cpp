/*
 * Gates the store's popups: window events, host properties and store signals change flags here,
 * and presentIfReady() asks the store for the next popup once they allow it. The popup itself
 * stays in the store, whose presentedPopupChanged comes back here and is passed on as popupChanged
 * for the views to read again. appeared() starts the refresh and the settle wait, and
 * disappeared() cancels them. The launch interruptions are shared state: the tour and a shown
 * popup are recorded there, and a held-back update check is released from there.
 */
#include "InAppNotificationPresenter.h"

#include <QGuiApplication>

namespace quenda::notifications {

namespace {

std::optional<InAppNotification> firstVisibleOf(const InAppNotificationsManaging* store)
{
    if (!store) {
        return std::nullopt;
    }
    auto visible = store->visibleNotifications();
    if (visible.empty()) {
        return std::nullopt;
    }
    return std::move(visible.front());
}

} // namespace

InAppNotificationPresenter::InAppNotificationPresenter(QObject* parent)
    : InAppNotificationPresenter(sk::systemSleeper(), LaunchInterruptions::shared(), parent)
{
}

InAppNotificationPresenter::InAppNotificationPresenter(sk::Sleeper& sleeper, LaunchInterruptions& interruptions,
                                                       QObject* parent)
    : QObject(parent)
    , sleeper_(sleeper)
    , interruptions_(interruptions)
{
}

InAppNotificationPresenter::~InAppNotificationPresenter()
{
    appearanceTask_.cancel();
}

void InAppNotificationPresenter::setStore(InAppNotificationsManaging* store)
{
    if (store_ == store) {
        return;
    }
    // Without this the previous store would go on calling the handlers. On the first call the
    // handles are empty and disconnecting them does nothing.
    for (auto& connection : connections_) {
        disconnect(connection);
    }
    store_ = store;
    // What the new store already holds becomes the baseline, so only later differences count as
    // changes.
    firstVisible_ = firstVisibleOf(store_);
    shownPopup_ = store_ ? store_->presentedPopup() : std::nullopt;
    overlayPopup_ = showsOverlay() ? popup() : NotificationEntry();
    if (store_) {
        connections_[0] = connect(store_, &InAppNotificationsManaging::receivedChanged, this,
                                  &InAppNotificationPresenter::firstVisibleMayHaveChanged);
        connections_[1] = connect(store_, &InAppNotificationsManaging::dismissedIDsChanged, this,
                                  &InAppNotificationPresenter::firstVisibleMayHaveChanged);
        connections_[2] = connect(store_, &InAppNotificationsManaging::presentedPopupChanged, this,
                                  &InAppNotificationPresenter::presentedPopupChanged);
    }
    // Emitted last, so that handlers reading the properties find the new store's state.
    emit storeChanged();
    emit popupChanged();
}

void InAppNotificationPresenter::setCanPresentPopup(bool can)
{
    if (canPresentPopup_ == can) {
        return;
    }
    canPresentPopup_ = can;
    emit canPresentPopupChanged();
    // Off screen the value is only stored; appeared() applies it to the gate later.
    if (isOnScreen_) {
        updateOnboardingGate(can);
    }
}

void InAppNotificationPresenter::setHoldsPopups(bool holds)
{
    if (holdsPopups_ == holds) {
        return;
    }
    holdsPopups_ = holds;
    emit holdsPopupsChanged();
    if (!holds && isOnScreen_) {
        presentIfReady();
    }
}

void InAppNotificationPresenter::setShowsCustomPopupsBig(bool big)
{
    if (showsCustomPopupsBig_ != big) {
        showsCustomPopupsBig_ = big;
        // The choice between overlay and sheet depends on this flag, so their properties are
        // announced too.
        emit popupChanged();
    }
}

void InAppNotificationPresenter::setReduceMotion(bool reduce)
{
    if (reduceMotion_ != reduce) {
        reduceMotion_ = reduce;
        emit reduceMotionChanged();
    }
}

bool InAppNotificationPresenter::showsBig(const InAppNotification& notification) const
{
    return showsCustomPopupsBig_ && notification.custom() != nullptr;
}

// Overlay and sheet exclude each other: with the big flag on, a custom popup goes to the sheet and
// any other to the overlay. Without a popup both are false.
bool InAppNotificationPresenter::showsOverlay() const
{
    return store_ && store_->presentedPopup() && !showsBig(*store_->presentedPopup());
}

bool InAppNotificationPresenter::showsSheet() const
{
    return store_ && store_->presentedPopup() && showsBig(*store_->presentedPopup());
}

NotificationEntry InAppNotificationPresenter::popup() const
{
    return store_ ? NotificationEntry::from(store_->presentedPopup()) : NotificationEntry();
}

void InAppNotificationPresenter::appeared()
{
    if (isOnScreen_) {
        return;
    }
    isOnScreen_ = true;
    // Change handlers look at changes from here on only.
    firstVisible_ = firstVisibleOf(store_);
    shownPopup_ = store_ ? store_->presentedPopup() : std::nullopt;
    if (followsApplicationState_ && !applicationState_) {
        applicationState_ = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                                    [this](Qt::ApplicationState state) {
                                        if (state == Qt::ApplicationActive) {
                                            applicationBecameActive();
                                        }
                                    });
    }
    appearanceTask_.cancel();
    appearanceTask_ = sk::TaskHandle<void>::start(
        this, [self = QPointer(this)](std::stop_token stop) -> QCoro::Task<void> {
            if (!self) {
                co_return;
            }
            // Applied before the first wait, so a tour that is already up is recorded without
            // waiting for the refresh.
            self->updateOnboardingGate(self->canPresentPopup_);
            // The settle timer runs beside the refresh: whichever ends later ends the wait.
            auto settle = self->sleeper_.sleep(settleDelay, stop);
            if (QPointer<InAppNotificationsManaging> store = self->store_) {
                co_await store->refresh(false);
            }
            // A refresh of 0.4 s still waits here until 1.15 s; one of 2 s finds the timer done
            // and goes straight on. Without a store only the timer counts.
            co_await settle;
            // The presenter can be destroyed or the task stopped during either wait, so both are
            // checked before self is used again.
            if (!self || stop.stop_requested()) {
                co_return;
            }
            self->hasSettled_ = true;
            emit self->hasSettledChanged();
            self->presentIfReady();
        });
}

void InAppNotificationPresenter::disappeared()
{
    isOnScreen_ = false;
    appearanceTask_.cancel();
    disconnect(applicationState_);
    applicationState_ = {};
}

void InAppNotificationPresenter::applicationBecameActive()
{
    // Not tied to the view: the refresh runs to its end.
    if (QPointer<InAppNotificationsManaging> store = store_) {
        sk::TaskHandle<void>::start([store](std::stop_token) -> QCoro::Task<void> {
            if (store) {
                co_await store->refresh(true);
            }
        });
    }
}

void InAppNotificationPresenter::dismissPopup()
{
    if (store_) {
        store_->dismissPopup();
    }
}

void InAppNotificationPresenter::sheetOpenedLink(const QUrl& url)
{
    dismissPopup();
    emit openLink(url);
}

void InAppNotificationPresenter::presentIfReady()
{
    // A call that fails a condition is dropped, not queued: the end of the settle wait, the
    // release of a hold or a new first notification calls again.
    if (hasSettled_ && canPresentPopup_ && !holdsPopups_ && !onboardingRanThisSession_ && !interruptions_.hasShownUpdatePrompt
        && store_) {
        store_->presentNextPopup();
    }
}

void InAppNotificationPresenter::updateOnboardingGate(bool allowed)
{
    if (!allowed) {
        // Nothing sets this back, so a tour seen on screen blocks presentIfReady() for the rest of
        // this presenter's life, even after popups are allowed again.
        onboardingRanThisSession_ = true;
        interruptions_.isOnboardingUp = true;
        return;
    }
    interruptions_.isOnboardingUp = false;
    if (interruptions_.hasDeferredBackgroundUpdateCheck && !interruptions_.hasShownNotificationPopup) {
        // Cleared before the callback, so that another pass through the gate does not start the
        // same check twice.
        interruptions_.hasDeferredBackgroundUpdateCheck = false;
        if (interruptions_.onBackgroundUpdateCheckAllowed) {
            interruptions_.onBackgroundUpdateCheckAllowed();
        }
    }
}

void InAppNotificationPresenter::firstVisibleMayHaveChanged()
{
    auto first = firstVisibleOf(store_);
    // With A and B visible, adding C behind them leaves A first and nothing happens; dismissing A
    // makes B first, and B may then be presented.
    if (first == firstVisible_) {
        return;
    }
    firstVisible_ = std::move(first);
    if (isOnScreen_) {
        presentIfReady();
    }
}

void InAppNotificationPresenter::presentedPopupChanged()
{
    const auto& presented = store_ ? store_->presentedPopup() : std::nullopt;
    // A repeated signal for the same popup must not record it as newly shown. The record is made
    // only on screen, and it keeps updateOnboardingGate() from releasing the deferred check.
    if (presented != shownPopup_) {
        shownPopup_ = presented;
        if (presented && isOnScreen_) {
            interruptions_.hasShownNotificationPopup = true;
        }
    }
    // After a dismissal this is false and overlayPopup_ keeps its last entry while popup() is
    // already empty.
    if (showsOverlay()) {
        overlayPopup_ = popup();
    }
    emit popupChanged();
}

} // namespace quenda::notifications
