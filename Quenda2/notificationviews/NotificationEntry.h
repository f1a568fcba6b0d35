#pragma once

// One notification as the views' QML reads it: a copyable value around the model's record, with
// the texts each view shows. Equal when the records are equal.

#include <Quenda2/notifications/InAppNotification.h>

#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quenda::notifications {

class NotificationEntry {
    Q_GADGET
    QML_VALUE_TYPE(notificationEntry)
    Q_PROPERTY(bool isValid READ isValid CONSTANT)
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(bool isCustom READ isCustom CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString body READ body CONSTANT)
    Q_PROPERTY(QString summary READ summary CONSTANT)
    Q_PROPERTY(bool hasCallToAction READ hasCallToAction CONSTANT)
    Q_PROPERTY(QString callToActionTitle READ callToActionTitle CONSTANT)
    Q_PROPERTY(QUrl callToActionURL READ callToActionURL CONSTANT)
    Q_PROPERTY(QString plainText READ plainText CONSTANT)

public:
    NotificationEntry() = default;
    explicit NotificationEntry(InAppNotification notification) : notification_(std::move(notification)) {}
    static NotificationEntry from(const std::optional<InAppNotification>& notification);

    bool isValid() const { return notification_.has_value(); }
    const std::optional<InAppNotification>& notification() const { return notification_; }

    qint64 id() const { return notification_ ? notification_->id : 0; }
    bool isCustom() const { return notification_ && notification_->custom(); }
    // The standard title, or the custom one (empty when absent).
    QString title() const;
    // The standard body (empty for custom content).
    QString body() const;
    // The custom summary, or the standard body.
    QString summary() const;
    bool hasCallToAction() const;
    QString callToActionTitle() const;
    QUrl callToActionURL() const;
    // What stands in for a page that cannot be shown: its title and summary, one per line.
    QString plainText() const;

    bool operator==(const NotificationEntry& other) const { return notification_ == other.notification_; }

private:
    std::optional<InAppNotification> notification_;
};

} // namespace quenda::notifications

Q_DECLARE_METATYPE(quenda::notifications::NotificationEntry)
