/*
 * Joins a notification store to the bell's popover and page sheet, and holds the view state around
 * them. Store signals rebuild the rows in `list_` and then announce the new state; requests raised
 * by `list_` come back as links, big pages and dismissals. Opening and closing the popover both
 * run through setShowingPopover, which marks everything seen on opening, so click has to save the
 * last seen ID before it calls that.
 */
#include "NotificationBellModel.h"

#include <Quenda2/notificationviews/NotificationGeometry.h>

#include <algorithm>

namespace quenda::notifications {

namespace {

// A standard notification passes as it is, a custom one only with a non-empty title. Untitled
// custom ones are left to showsSingle.
bool isListed(const InAppNotification& notification)
{
    const auto* custom = notification.custom();
    return !custom || (custom->title && !custom->title->empty());
}

} // namespace

NotificationBellModel::NotificationBellModel(QObject* parent) : QObject(parent)
{
    connect(&list_, &NotificationListModel::openLink, this, &NotificationBellModel::openLinkFromPopover);
    connect(&list_, &NotificationListModel::openPage, this, &NotificationBellModel::openPage);
    connect(&list_, &NotificationListModel::dismiss, this, &NotificationBellModel::dismiss);
    // setAvailableSize returns early for an unchanged size, so the starting 1250 × 726 has to be
    // handed over here: the list gets 1218 × 606.
    list_.setSpaceWidth(room().width());
    list_.setSpaceHeight(room().height());
}

void NotificationBellModel::setStore(InAppNotificationsManaging* store)
{
    if (store_ == store) {
        return;
    }
    // The handles are kept because a lambda connection cannot be named again by its slot. Without
    // this loop a former store would go on refreshing the list.
    for (auto& connection : connections_) {
        disconnect(connection);
    }
    store_ = store;
    if (store_) {
        const auto changed = [this] {
            refreshList();
            emit storeStateChanged();
        };
        connections_[0] = connect(store_, &InAppNotificationsManaging::receivedChanged, this, changed);
        connections_[1] = connect(store_, &InAppNotificationsManaging::dismissedIDsChanged, this, changed);
        connections_[2] = connect(store_, &InAppNotificationsManaging::lastSeenIDChanged, this, changed);
    }
    refreshList();
    emit storeChanged();
    emit storeStateChanged();
}

void NotificationBellModel::setAvailableSize(QSizeF size)
{
    if (availableSize_ == size) {
        return;
    }
    availableSize_ = size;
    list_.setSpaceWidth(room().width());
    list_.setSpaceHeight(room().height());
    emit availableSizeChanged();
}

void NotificationBellModel::setOpensPagesBig(bool big)
{
    if (opensPagesBig_ != big) {
        opensPagesBig_ = big;
        list_.setHandsPagesToHost(big);
        emit optionsChanged();
    }
}

void NotificationBellModel::setFitsPagesToWindow(bool fits)
{
    if (fitsPagesToWindow_ != fits) {
        fitsPagesToWindow_ = fits;
        emit optionsChanged();
    }
}

bool NotificationBellModel::isEnabled() const
{
    return store_ && !store_->visibleNotifications().empty();
}

bool NotificationBellModel::hasUnread() const
{
    return store_ && store_->hasUnread();
}

QString NotificationBellModel::accessibilityLabel() const
{
    return hasUnread() ? QStringLiteral("What's new, unread") : QStringLiteral("What's new");
}

std::vector<InAppNotification> NotificationBellModel::listed() const
{
    std::vector<InAppNotification> listed;
    if (store_) {
        for (auto& notification : store_->visibleNotifications()) {
            if (isListed(notification)) {
                listed.push_back(std::move(notification));
            }
        }
    }
    return listed;
}

// True when something is visible but nothing is listed, so what is visible is then untitled custom
// content, and single takes the first of it.
bool NotificationBellModel::showsSingle() const
{
    return !showsList() && store_ && !store_->visibleNotifications().empty();
}

NotificationEntry NotificationBellModel::single() const
{
    if (!showsSingle()) {
        return {};
    }
    return NotificationEntry(store_->visibleNotifications().front());
}

QSizeF NotificationBellModel::room() const
{
    return bellPopoverRoom(availableSize_);
}

std::optional<QSizeF> NotificationBellModel::sheetWindowSize() const
{
    if (!fitsPagesToWindow_) {
        return std::nullopt;
    }
    return availableSize_;
}

void NotificationBellModel::click()
{
    if (!isShowingPopover_ && store_) {
        // Must precede setShowingPopover, whose markAllSeen acts on the store's seen state: with 4
        // read here, the list is given 4 as its threshold for this opening. A closing click leaves
        // it alone.
        seenBeforeOpening_ = store_->lastSeenID();
        list_.setUnreadAbove(seenBeforeOpening_);
    }
    setShowingPopover(!isShowingPopover_);
}

void NotificationBellModel::popoverClosed()
{
    setShowingPopover(false);
}

void NotificationBellModel::setShowingPopover(bool showing)
{
    if (isShowingPopover_ == showing) {
        return;
    }
    isShowingPopover_ = showing;
    emit popoverChanged();
    if (showing && store_) {
        store_->markAllSeen();
    }
}

void NotificationBellModel::openLinkFromPopover(const QUrl& url)
{
    setShowingPopover(false);
    emit openLink(url);
}

void NotificationBellModel::openPage(const NotificationEntry& notification)
{
    if (!opensPagesBig_ || !notification.isValid()) {
        return;
    }
    setShowingPopover(false);
    // A copy, so the sheet keeps its page when the list is refreshed or the notification is
    // dismissed.
    bigPage_ = notification.notification();
    emit bigPageChanged();
}

void NotificationBellModel::dismiss(const NotificationEntry& notification)
{
    if (!store_ || !notification.isValid()) {
        return;
    }
    store_->dismiss(notification.id());
    // `store_` is a QPointer and turns null if the store is destroyed during the call, hence the
    // second test. Visible notifications count here, not listed ones: if an untitled custom one
    // remains after the last row goes, the popover stays open for it.
    if (store_ && store_->visibleNotifications().empty()) {
        setShowingPopover(false);
    }
}

void NotificationBellModel::openLinkFromSheet(const QUrl& url)
{
    closeSheet();
    emit openLink(url);
}

void NotificationBellModel::closeSheet()
{
    if (bigPage_) {
        bigPage_.reset();
        emit bigPageChanged();
    }
}

void NotificationBellModel::refreshList()
{
    list_.setNotifications(listed());
}

} // namespace quenda::notifications
