/*
 * Turns a notification record, standard or custom, into the strings and the URL the views show. An
 * entry without a record, or without the requested part, yields an empty value, so QML can read
 * each text without testing isValid first.
 */
#include "NotificationEntry.h"

#include <QStringList>

namespace quenda::notifications {

NotificationEntry NotificationEntry::from(const std::optional<InAppNotification>& notification)
{
    return notification ? NotificationEntry(*notification) : NotificationEntry();
}

QString NotificationEntry::title() const
{
    if (!notification_) {
        return {};
    }
    if (const auto* standard = notification_->standard()) {
        return QString::fromStdString(standard->title);
    }
    // Relies on a record that is not standard being custom; the pointer is not tested.
    return QString::fromStdString(notification_->custom()->title.value_or(std::string()));
}

QString NotificationEntry::body() const
{
    const auto* standard = notification_ ? notification_->standard() : nullptr;
    return standard ? QString::fromStdString(standard->body) : QString();
}

QString NotificationEntry::summary() const
{
    if (!notification_) {
        return {};
    }
    if (const auto* custom = notification_->custom()) {
        return QString::fromStdString(custom->summary.value_or(std::string()));
    }
    return body();
}

bool NotificationEntry::hasCallToAction() const
{
    const auto* standard = notification_ ? notification_->standard() : nullptr;
    return standard && standard->hasCallToAction();
}

QString NotificationEntry::callToActionTitle() const
{
    // Dereferencing the title here, and the URL in callToActionURL, counts on hasCallToAction
    // being true only when both are set.
    return hasCallToAction() ? QString::fromStdString(*notification_->standard()->callToActionTitle) : QString();
}

QUrl NotificationEntry::callToActionURL() const
{
    return hasCallToAction() ? *notification_->standard()->callToActionURL : QUrl();
}

QString NotificationEntry::plainText() const
{
    QStringList lines;
    // Empty parts are left out, so a title without a summary gives one line and no trailing break.
    for (const QString& line : {title(), summary()}) {
        if (!line.isEmpty()) {
            lines << line;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace quenda::notifications
