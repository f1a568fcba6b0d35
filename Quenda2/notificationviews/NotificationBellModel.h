#pragma once

// The "What's new" bell of the main window's toolbar: its unread dot and labels, the popover with
// the visible notifications (the list, or a lone untitled custom notification's content), the
// seen marking when the popover opens, and the page sheet a page of the list opens in. The
// seen, dismissed and unread state is the store's. Main thread only.

#include <Quenda2/notifications/InAppNotificationsManaging.h>
#include <Quenda2/notificationviews/NotificationEntry.h>
#include <Quenda2/notificationviews/NotificationListModel.h>

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>

namespace quenda::notifications {

class NotificationBellModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* store READ storeObject WRITE setStoreObject NOTIFY storeChanged)
    // The room the host offers: the main window's content size.
    Q_PROPERTY(QSizeF availableSize READ availableSize WRITE setAvailableSize NOTIFY availableSizeChanged)
    Q_PROPERTY(bool opensPagesBig READ opensPagesBig WRITE setOpensPagesBig NOTIFY optionsChanged)
    Q_PROPERTY(bool fitsPagesToWindow READ fitsPagesToWindow WRITE setFitsPagesToWindow NOTIFY optionsChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY storeStateChanged)
    Q_PROPERTY(bool hasUnread READ hasUnread NOTIFY storeStateChanged)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel NOTIFY storeStateChanged)
    Q_PROPERTY(QString toolTip READ toolTip CONSTANT)
    Q_PROPERTY(QString symbol READ symbol CONSTANT)
    Q_PROPERTY(bool isShowingPopover READ isShowingPopover NOTIFY popoverChanged)
    Q_PROPERTY(bool showsList READ showsList NOTIFY storeStateChanged)
    Q_PROPERTY(bool showsSingle READ showsSingle NOTIFY storeStateChanged)
    Q_PROPERTY(quenda::notifications::NotificationEntry single READ single NOTIFY storeStateChanged)
    Q_PROPERTY(double roomWidth READ roomWidth NOTIFY availableSizeChanged)
    Q_PROPERTY(double roomHeight READ roomHeight NOTIFY availableSizeChanged)
    Q_PROPERTY(quenda::notifications::NotificationListModel* list READ list CONSTANT)
    Q_PROPERTY(bool showsBigPage READ showsBigPage NOTIFY bigPageChanged)
    Q_PROPERTY(quenda::notifications::NotificationEntry bigPage READ bigPageEntry NOTIFY bigPageChanged)
    Q_PROPERTY(bool sheetHasWindowSize READ fitsPagesToWindow NOTIFY optionsChanged)
    Q_PROPERTY(qint64 seenBeforeOpening READ seenBeforeOpening NOTIFY popoverChanged)

public:
    explicit NotificationBellModel(QObject* parent = nullptr);

    InAppNotificationsManaging* store() const { return store_; }
    void setStore(InAppNotificationsManaging* store);
    QObject* storeObject() const { return store_; }
    void setStoreObject(QObject* store) { setStore(qobject_cast<InAppNotificationsManaging*>(store)); }
    QSizeF availableSize() const { return availableSize_; }
    void setAvailableSize(QSizeF size);
    bool opensPagesBig() const { return opensPagesBig_; }
    void setOpensPagesBig(bool big);
    bool fitsPagesToWindow() const { return fitsPagesToWindow_; }
    void setFitsPagesToWindow(bool fits);

    bool isEnabled() const;
    bool hasUnread() const;
    QString accessibilityLabel() const;
    static QString toolTip() { return QStringLiteral("What's new"); }
    static QString symbol() { return QStringLiteral("bell"); }
    bool isShowingPopover() const { return isShowingPopover_; }
    // The listed notifications: every visible one but the custom ones without a title.
    std::vector<InAppNotification> listed() const;
    bool showsList() const { return !listed().empty(); }
    bool showsSingle() const;
    NotificationEntry single() const;
    QSizeF room() const;
    double roomWidth() const { return room().width(); }
    double roomHeight() const { return room().height(); }
    NotificationListModel* list() { return &list_; }
    bool showsBigPage() const { return bigPage_.has_value(); }
    const std::optional<InAppNotification>& bigPage() const { return bigPage_; }
    NotificationEntry bigPageEntry() const { return NotificationEntry::from(bigPage_); }
    // The page sheet's window size: the host's room when pages fit the window, else none.
    std::optional<QSizeF> sheetWindowSize() const;
    qint64 seenBeforeOpening() const { return seenBeforeOpening_; }

    // The button: opens the popover (remembering what was seen before) or closes it.
    Q_INVOKABLE void click();
    // The popover closed by itself (a click elsewhere).
    Q_INVOKABLE void popoverClosed();
    // The popover content's actions.
    Q_INVOKABLE void openLinkFromPopover(const QUrl& url);
    Q_INVOKABLE void openPage(const quenda::notifications::NotificationEntry& notification);
    Q_INVOKABLE void dismiss(const quenda::notifications::NotificationEntry& notification);
    // The page sheet's actions.
    Q_INVOKABLE void openLinkFromSheet(const QUrl& url);
    Q_INVOKABLE void closeSheet();

signals:
    void storeChanged();
    void availableSizeChanged();
    void optionsChanged();
    void storeStateChanged();
    void popoverChanged();
    void bigPageChanged();
    // Every link the bell's views hand on; the host decides how to open it.
    void openLink(const QUrl& url);

private:
    void setShowingPopover(bool showing);
    void refreshList();

    QPointer<InAppNotificationsManaging> store_;
    QMetaObject::Connection connections_[3];
    QSizeF availableSize_{1250, 726};
    bool opensPagesBig_ = false;
    bool fitsPagesToWindow_ = false;
    bool isShowingPopover_ = false;
    std::optional<InAppNotification> bigPage_;
    qint64 seenBeforeOpening_ = 0;
    NotificationListModel list_;
};

} // namespace quenda::notifications
