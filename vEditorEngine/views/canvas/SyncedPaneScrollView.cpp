#include "SyncedPaneScrollView.h"

#include <QCoreApplication>
#include <QWheelEvent>

namespace ve {

SyncedPaneScrollView::SyncedPaneScrollView(QQuickItem* parent) : QQuickItem(parent) {}

void SyncedPaneScrollView::setWheelTarget(QQuickItem* target)
{
    if (target == wheelTarget_) {
        return;
    }
    wheelTarget_ = target;
    emit wheelTargetChanged();
}

void SyncedPaneScrollView::wheelEvent(QWheelEvent* event)
{
    // Taken in every case, so that the event goes no further than the body.
    event->accept();
    QQuickItem* target = wheelTarget_.data();
    if (target == nullptr || target->window() != window()) {
        return;
    }
    // The same wheel, where the pointer is in the body's coordinates.
    QWheelEvent handed(target->mapFromScene(event->scenePosition()), event->globalPosition(), event->pixelDelta(),
                       event->angleDelta(), event->buttons(), event->modifiers(), event->phase(), event->inverted(),
                       event->source(), event->pointingDevice());
    handed.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(target, &handed);
}

} // namespace ve
