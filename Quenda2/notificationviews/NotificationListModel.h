/*
 * Declares the model as QML and the host see it: the host pushes rows, the read threshold and the
 * available space in through setters, the view reads roles and derived properties, and requests go
 * back out as signals. Several properties share one notify signal, so a derived value such as the
 * row width is read again when the space it depends on changes. Rows can be replaced only from
 * C++, since the vector is not a property.
 */
#pragma once

// The rows of the bell's list: title and summary, the unread dot, the remove control, a standard
// row's call to action, a custom row that opens the page (through the host when it takes pages,
// else inside the list under "All notifications"), and the highlight of the custom row under the
// pointer. The list keeps no notification state: its host hands in the rows and decides what
// removing one means. Main thread only.

#include <Quenda2/notificationviews/NotificationEntry.h>

#include <QAbstractListModel>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace quenda::notifications {

// A new role needs an entry in Role, in roleNames() and in data(). A new derived property must
// name the notify signal of the state it is computed from, or QML keeps showing the old value.
class NotificationListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY rowsReset)
    Q_PROPERTY(qint64 unreadAbove READ unreadAbove WRITE setUnreadAbove NOTIFY unreadAboveChanged)
    Q_PROPERTY(double spaceWidth READ spaceWidth WRITE setSpaceWidth NOTIFY spaceChanged)
    Q_PROPERTY(double spaceHeight READ spaceHeight WRITE setSpaceHeight NOTIFY spaceChanged)
    Q_PROPERTY(double rowWidth READ rowWidth NOTIFY spaceChanged)
    Q_PROPERTY(double textWidth READ textWidth NOTIFY spaceChanged)
    Q_PROPERTY(bool handsPagesToHost READ handsPagesToHost WRITE setHandsPagesToHost NOTIFY handsPagesToHostChanged)
    Q_PROPERTY(bool hasOpenedPage READ hasOpenedPage NOTIFY openedPageChanged)
    Q_PROPERTY(quenda::notifications::NotificationEntry openedPage READ openedPageEntry NOTIFY openedPageChanged)
    Q_PROPERTY(double pageSpaceHeight READ pageSpaceHeight NOTIFY spaceChanged)
    // Changes whenever a notification is added, removed or moved: the scroller starts afresh.
    Q_PROPERTY(int identity READ identity NOTIFY rowsReset)
    Q_PROPERTY(QString backTitle READ backTitle CONSTANT)
    Q_PROPERTY(QString removeToolTip READ removeToolTip CONSTANT)
    Q_PROPERTY(QString removeAccessibilityLabel READ removeAccessibilityLabel CONSTANT)
    Q_PROPERTY(QString openTitle READ openTitle CONSTANT)
    Q_PROPERTY(QString openAccessibilityHint READ openAccessibilityHint CONSTANT)

public:
    // Starts above Qt::UserRole, since the values below it belong to Qt's own roles.
    enum Role {
        IdRole = Qt::UserRole + 1,
        IsCustomRole,
        TitleRole,
        SummaryRole,
        IsUnreadRole,
        ShowsCallToActionRole,
        CallToActionTitleRole,
        ToolTipRole,
        IsHoveredRole,
        ShowsDividerRole,
        AccessibilityValueRole,
    };

    explicit NotificationListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Refers to the model's own vector, so its content changes with the next setNotifications().
    const std::vector<InAppNotification>& notifications() const { return notifications_; }
    void setNotifications(std::vector<InAppNotification> notifications);
    int count() const { return int(notifications_.size()); }
    qint64 unreadAbove() const { return unreadAbove_; }
    void setUnreadAbove(qint64 unreadAbove);
    double spaceWidth() const { return spaceWidth_; }
    void setSpaceWidth(double width);
    double spaceHeight() const { return spaceHeight_; }
    void setSpaceHeight(double height);
    double rowWidth() const;
    double textWidth() const;
    bool handsPagesToHost() const { return handsPagesToHost_; }
    void setHandsPagesToHost(bool hands);
    bool hasOpenedPage() const { return openedPage_.has_value(); }
    const std::optional<InAppNotification>& openedPage() const { return openedPage_; }
    NotificationEntry openedPageEntry() const { return NotificationEntry::from(openedPage_); }
    // Takes 36 off the height and stops at zero: 400 gives 364, while 20 gives 0 rather than -16.
    double pageSpaceHeight() const { return spaceHeight_ - 36 > 0 ? spaceHeight_ - 36 : 0; }
    std::optional<std::int64_t> hoveredID() const { return hoveredID_; }
    int identity() const { return identity_; }
    // Strictly greater: with unreadAbove_ at 17, id 18 is unread and id 17 is read. This relies on
    // newer notifications having higher ids.
    bool isUnread(const InAppNotification& notification) const { return notification.id > unreadAbove_; }

    static QString backTitle() { return QStringLiteral("All notifications"); }
    static QString removeToolTip() { return QStringLiteral("Remove this notification"); }
    static QString removeAccessibilityLabel() { return QStringLiteral("Remove notification"); }
    static QString openTitle() { return QStringLiteral("Open"); }
    static QString openAccessibilityHint() { return QStringLiteral("Opens the notification"); }

    // Only emits dismiss() for the row; the model itself removes nothing.
    Q_INVOKABLE void remove(int row);
    Q_INVOKABLE void openCallToAction(int row);
    // Does nothing for a standard row or a row out of range. Whether openPage() is emitted or
    // openedPage_ is filled depends on handsPagesToHost_ at the moment of the call.
    Q_INVOKABLE void open(int row);
    // Closes the page opened inside the list; without one it emits nothing.
    Q_INVOKABLE void back();
    Q_INVOKABLE void pointerEntered(int row);
    // Clears the highlight only while it still belongs to this row, so enter and exit may arrive
    // in either order.
    Q_INVOKABLE void pointerExited(int row);
    // A link the opened page hands on.
    Q_INVOKABLE void openPageLink(const QUrl& url) { emit openLink(url); }

signals:
    // Comes after the model reset has ended. An update that keeps the same ids in the same order
    // does not emit it, and count cannot change in that case.
    void rowsReset();
    void unreadAboveChanged();
    void spaceChanged();
    void handsPagesToHostChanged();
    void openedPageChanged();
    // Carries both a row's call to action and the links of the opened page.
    void openLink(const QUrl& url);
    void openPage(const quenda::notifications::NotificationEntry& notification);
    void dismiss(const quenda::notifications::NotificationEntry& notification);

private:
    // Null for a row outside the list, so callers must test the result before use.
    const InAppNotification* at(int row) const;
    void setHoveredID(std::optional<std::int64_t> id);

    std::vector<InAppNotification> notifications_;
    // The highest id that counts as read. At 0, notifications with positive ids are unread.
    qint64 unreadAbove_ = 0;
    double spaceWidth_ = 0;
    double spaceHeight_ = 0;
    bool handsPagesToHost_ = false;
    // Held apart from notifications_, so replacing the rows neither closes nor alters the page.
    std::optional<InAppNotification> openedPage_;
    // An id and not a row number, so the highlight follows its notification when rows are added
    // above it.
    std::optional<std::int64_t> hoveredID_;
    int identity_ = 0;
};

} // namespace quenda::notifications
