// The canvas's touchscreen pinch: two fingers over the lanes zoom about their centre. The view
// watches its window's touches before any item sees them; a single finger goes on to the lanes
// and cards untouched, so a tap still clicks and a drag still drags. When the second finger
// lands the pinch takes both points from whatever holds them (a card's press is cancelled) and
// keeps the touches until the last finger lifts.

#include "MultiTrackLayoutView.h"

#include <QInputDevice>
#include <QLineF>
#include <QQuickWindow>
#include <QTouchEvent>

#include <cmath>
#include <vector>

namespace ve {

void MultiTrackLayoutView::watchTouches(QQuickWindow* window)
{
    if (touchWindow_ == window) {
        return;
    }
    if (touchWindow_) {
        touchWindow_->removeEventFilter(this);
    }
    touchWindow_ = window;
    touchPinchSpan_.reset();
    touchPinchHolds_ = false;
    if (window != nullptr) {
        window->installEventFilter(this);
    }
}

bool MultiTrackLayoutView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        if (watched == touchWindow_ && touchPinch(static_cast<QTouchEvent*>(event))) {
            return true;
        }
        break;
    default:
        break;
    }
    return QQuickItem::eventFilter(watched, event);
}

bool MultiTrackLayoutView::touchPinch(QTouchEvent* event)
{
    const QInputDevice* device = event->device();
    if (device == nullptr || device->type() != QInputDevice::DeviceType::TouchScreen) {
        return false;
    }
    std::vector<const QEventPoint*> down;
    for (const QEventPoint& point : event->points()) {
        if (point.state() != QEventPoint::State::Released) {
            down.push_back(&point);
        }
    }
    const bool ends = event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel || down.empty();
    if (down.size() != 2 || ends) {
        // The last lift goes on to the window, which then knows the touch sequence is over (no
        // item holds its points any more, so none receives it).
        const bool held = touchPinchHolds_ && !ends;
        touchPinchSpan_.reset();
        touchPinchHolds_ = held;
        return held;
    }
    const QPointF a = mapFromScene(down[0]->scenePosition());
    const QPointF b = mapFromScene(down[1]->scenePosition());
    const QPointF centre = (a + b) / 2;
    const double span = QLineF(a, b).length();
    if (!touchPinchHolds_) {
        const bool overLanes = centre.x() >= gutterWidth_ && centre.x() <= width() && centre.y() >= rulerHeight()
                               && centre.y() <= height();
        if (!overLanes) {
            return false;
        }
        for (const QEventPoint& point : event->points()) {
            event->setExclusiveGrabber(point, nullptr);
            event->clearPassiveGrabbers(point);
        }
        touchPinchHolds_ = true;
    }
    if (touchPinchSpan_ && span > 0 && std::isfinite(span)) {
        pinchZoom(span / *touchPinchSpan_ - 1, centre.x() - gutterWidth_);
    }
    touchPinchSpan_ = span > 0 && std::isfinite(span) ? std::optional<double>(span) : std::nullopt;
    return true;
}

} // namespace ve
