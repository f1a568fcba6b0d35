/*
 * Takes in a notification, its space and the heights the views report, and signals when a result
 * may have changed. The sizes themselves are worked out on read by the geometry functions, so the
 * setters mainly compare, store and emit. The custom model also drives the web page's model:
 * content and zoom go in, links and the page height come back through callbacks.
 */
#include "NotificationContentModels.h"

#include <NotificationWebEngine.h>

namespace quenda::notifications {

StandardNotificationModel::StandardNotificationModel(QObject* parent) : QObject(parent) {}

void StandardNotificationModel::setNotification(const NotificationEntry& notification)
{
    if (notification_ == notification) {
        return;
    }
    notification_ = notification;
    emit changed();
}

void StandardNotificationModel::setPlacement(NotificationPlacement placement)
{
    if (placement_ != placement) {
        placement_ = placement;
        emit changed();
    }
}

void StandardNotificationModel::setSpaceWidth(double width)
{
    if (space_.width() != width) {
        space_.setWidth(width);
        emit changed();
    }
}

void StandardNotificationModel::setSpaceHeight(double height)
{
    if (space_.height() != height) {
        space_.setHeight(height);
        emit changed();
    }
}

void StandardNotificationModel::openCallToAction()
{
    // Without this test an entry with no call to action would send out an empty QUrl.
    if (showsCallToAction()) {
        emit openLink(notification_.callToActionURL());
    }
}

CustomNotificationModel::CustomNotificationModel(QObject* parent) : QObject(parent)
{
    webModel_.setOnOpenLink([this](const QUrl& url) { emit openLink(url); });
    webModel_.setOnContentHeight([this](double height) {
        if (contentHeight_ != height) {
            contentHeight_ = height;
            emit frameChanged();
        }
    });
}

void CustomNotificationModel::setNotification(const NotificationEntry& notification)
{
    // `before` points into `notification_`, so the comparison has to finish before the assignment
    // below replaces that record.
    const auto* before = notification_.isValid() ? notification_.notification()->custom() : nullptr;
    const auto* after = notification.isValid() ? notification.notification()->custom() : nullptr;
    // Once the first test is false, the pointers are either both null or both set, so testing
    // `before` is enough to dereference the two. An equal page under a new ID is not loaded again
    // and keeps its reported height.
    const bool contentChanged = (before == nullptr) != (after == nullptr) || (before && *before != *after);
    notification_ = notification;
    if (contentChanged) {
        // A new page is sized by its design height until it reports its own.
        contentHeight_.reset();
        if (after) {
            webModel_.setCustom(*after);
        }
        emit frameChanged();
    }
    pushZoom();
    emit notificationChanged();
}

void CustomNotificationModel::setSpaceWidth(double width)
{
    if (space_.width() != width) {
        space_.setWidth(width);
        pushZoom();
        emit frameChanged();
    }
}

void CustomNotificationModel::setSpaceHeight(double height)
{
    if (space_.height() != height) {
        space_.setHeight(height);
        emit frameChanged();
    }
}

FittedFrame CustomNotificationModel::frame() const
{
    const auto* custom = notification_.isValid() ? notification_.notification()->custom() : nullptr;
    // Standard content and an invalid entry both give an empty frame at zoom 1.
    return custom ? fittedFrame(*custom, contentHeight_, space_) : FittedFrame{0, 0, 1};
}

void CustomNotificationModel::pushZoom()
{
    const double zoom = frame().zoom;
    if (webModel_.zoom() != zoom) {
        webModel_.setZoom(zoom);
    }
}

bool CustomNotificationModel::canShowPage()
{
    return isNotificationWebEngineInitialized();
}

void HeightCappedScrollModel::setMaxHeight(double height)
{
    if (maxHeight_ != height) {
        maxHeight_ = height;
        emit changed();
    }
}

void HeightCappedScrollModel::setContentHeight(double height)
{
    if (contentHeight_ != height) {
        contentHeight_ = height;
        emit changed();
    }
}

} // namespace quenda::notifications
