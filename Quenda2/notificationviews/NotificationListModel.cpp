/*
 * Serves a vector of notifications to a QML list and turns what the user does on a row into
 * signals for the host. Row numbers coming from QML pass through one bounds-checked lookup, so a
 * stale or negative row does nothing. Unread and hover are not stored per row: data() works them
 * out from a threshold id and a hovered id, so a change of either is announced over the whole list
 * for just the roles it affects. Setters compare before they emit, which lets bindings that write
 * the same value back settle.
 */
#include "NotificationListModel.h"

#include <Quenda2/notificationviews/NotificationGeometry.h>

#include <algorithm>

namespace quenda::notifications {

NotificationListModel::NotificationListModel(QObject* parent) : QAbstractListModel(parent) {}

int NotificationListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is itself a row, and rows of a flat list have no children, so Qt must get 0
    // here.
    return parent.isValid() ? 0 : count();
}

QHash<int, QByteArray> NotificationListModel::roleNames() const
{
    // QML delegates bind to these names, so renaming one here breaks them without a compile error.
    return {
        {IdRole, "notificationID"},
        {IsCustomRole, "isCustom"},
        {TitleRole, "title"},
        {SummaryRole, "summary"},
        {IsUnreadRole, "isUnread"},
        {ShowsCallToActionRole, "showsCallToAction"},
        {CallToActionTitleRole, "callToActionTitle"},
        {ToolTipRole, "rowToolTip"},
        {IsHoveredRole, "isHovered"},
        {ShowsDividerRole, "showsDivider"},
        {AccessibilityValueRole, "accessibilityValue"},
    };
}

const InAppNotification* NotificationListModel::at(int row) const
{
    // The pointer goes into notifications_ and must not be kept past the next setNotifications().
    // An invalid model index has row -1 and ends up as null here.
    return row >= 0 && row < count() ? &notifications_[std::size_t(row)] : nullptr;
}

QVariant NotificationListModel::data(const QModelIndex& index, int role) const
{
    const InAppNotification* notification = at(index.row());
    if (!notification) {
        return {};
    }
    const NotificationEntry entry(*notification);
    switch (role) {
    case IdRole:
        return QVariant::fromValue(qint64(notification->id));
    case IsCustomRole:
        return entry.isCustom();
    case TitleRole:
        return entry.title();
    case SummaryRole:
        return entry.summary();
    case IsUnreadRole:
        return isUnread(*notification);
    case ShowsCallToActionRole:
        return entry.hasCallToAction();
    case CallToActionTitleRole:
        return entry.callToActionTitle();
    case ToolTipRole:
        // A standard row shows its body. A custom row titled "Release notes" gives "Open Release
        // notes", and one without a title gives "Open the notification".
        if (!entry.isCustom()) {
            return entry.body();
        }
        return QStringLiteral("Open ") + (entry.title().isEmpty() ? QStringLiteral("the notification") : entry.title());
    case IsHoveredRole:
        return entry.isCustom() && hoveredID_ == notification->id;
    case ShowsDividerRole:
        // Row 0 has no divider, so three rows report two.
        return index.row() > 0;
    case AccessibilityValueRole:
        return isUnread(*notification) ? QStringLiteral("Unread") : QString();
    default:
        return {};
    }
}

void NotificationListModel::setNotifications(std::vector<InAppNotification> notifications)
{
    // The four-iterator form also compares lengths. Going from ids 5, 3 to 5, 3 with a new title
    // counts as the same list; 3, 5 or just 5 does not and resets the model.
    const bool sameIDs = std::equal(notifications.begin(), notifications.end(), notifications_.begin(),
                                    notifications_.end(), [](const auto& a, const auto& b) { return a.id == b.id; });
    if (sameIDs) {
        if (notifications != notifications_) {
            notifications_ = std::move(notifications);
            // Two empty lists compare equal, so this point is reached with at least one row and
            // the last index is valid.
            emit dataChanged(index(0), index(count() - 1));
        }
        return;
    }
    beginResetModel();
    notifications_ = std::move(notifications);
    // Raised before endResetModel() and rowsReset(), so that handlers of either already read the
    // new identity.
    ++identity_;
    endResetModel();
    emit rowsReset();
}

void NotificationListModel::setUnreadAbove(qint64 unreadAbove)
{
    if (unreadAbove_ == unreadAbove) {
        return;
    }
    unreadAbove_ = unreadAbove;
    emit unreadAboveChanged();
    // An empty list has no first or last index to announce.
    if (count() > 0) {
        emit dataChanged(index(0), index(count() - 1), {IsUnreadRole, AccessibilityValueRole});
    }
}

void NotificationListModel::setSpaceWidth(double width)
{
    if (spaceWidth_ != width) {
        spaceWidth_ = width;
        emit spaceChanged();
    }
}

void NotificationListModel::setSpaceHeight(double height)
{
    if (spaceHeight_ != height) {
        spaceHeight_ = height;
        emit spaceChanged();
    }
}

double NotificationListModel::rowWidth() const
{
    return listRowWidth(spaceWidth_);
}

double NotificationListModel::textWidth() const
{
    return listTextWidth(spaceWidth_);
}

void NotificationListModel::setHandsPagesToHost(bool hands)
{
    if (handsPagesToHost_ != hands) {
        handsPagesToHost_ = hands;
        emit handsPagesToHostChanged();
    }
}

void NotificationListModel::remove(int row)
{
    if (const InAppNotification* notification = at(row)) {
        // The row stays in the list until the host hands in a list without it.
        emit dismiss(NotificationEntry(*notification));
    }
}

void NotificationListModel::openCallToAction(int row)
{
    const InAppNotification* notification = at(row);
    // The order matters: the row, its kind and its call to action are checked before the URL is
    // dereferenced.
    if (notification && notification->standard() && notification->standard()->hasCallToAction()) {
        emit openLink(*notification->standard()->callToActionURL);
    }
}

void NotificationListModel::open(int row)
{
    const InAppNotification* notification = at(row);
    if (!notification || !notification->custom()) {
        return;
    }
    // With a host that takes pages, openedPage_ stays as it was and the list does not change its
    // view.
    if (handsPagesToHost_) {
        emit openPage(NotificationEntry(*notification));
        return;
    }
    // A copy, so the page stays open even if setNotifications() drops its row meanwhile.
    openedPage_ = *notification;
    emit openedPageChanged();
}

void NotificationListModel::back()
{
    if (openedPage_) {
        openedPage_.reset();
        emit openedPageChanged();
    }
}

void NotificationListModel::pointerEntered(int row)
{
    const InAppNotification* notification = at(row);
    if (notification && notification->custom()) {
        setHoveredID(notification->id);
    }
}

void NotificationListModel::pointerExited(int row)
{
    // The row the pointer entered meanwhile keeps its highlight when this exit comes late.
    const InAppNotification* notification = at(row);
    // Entering row 1 before row 0 reports its exit leaves row 1's id in hoveredID_, so the exit of
    // row 0 clears nothing.
    if (notification && hoveredID_ == notification->id) {
        setHoveredID(std::nullopt);
    }
}

void NotificationListModel::setHoveredID(std::optional<std::int64_t> id)
{
    if (hoveredID_ == id) {
        return;
    }
    hoveredID_ = id;
    if (count() > 0) {
        // Up to two rows change, the old and the new one; announcing the full range avoids
        // searching for their positions by id.
        emit dataChanged(index(0), index(count() - 1), {IsHoveredRole});
    }
}

} // namespace quenda::notifications
