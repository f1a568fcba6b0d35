/*
 * Watches the parent item through signal connections and reports its size and frame when they
 * differ from the last values. Changes of property, parent or scene go through rewatch, which
 * rebuilds the connections for the current chain of ancestors and then measures; plain geometry
 * signals go straight to measure.
 */
#include <Quenda2/ui/GeometryReporter.h>

namespace quenda::ui {

GeometryReporter::GeometryReporter(QQuickItem* parent) : QQuickItem(parent) {}

void GeometryReporter::setCoordinateSpace(Space space)
{
    if (coordinateSpace_ == space) {
        return;
    }
    coordinateSpace_ = space;
    emit spaceChanged();
    rewatch();
}

void GeometryReporter::setSpace(QQuickItem* space)
{
    if (space_ == space) {
        return;
    }
    space_ = space;
    emit spaceChanged();
    rewatch();
}

QRectF GeometryReporter::frameIn(const QQuickItem* view, Space space, const QQuickItem* named)
{
    const QRectF bounds(0, 0, view->width(), view->height());
    switch (space) {
    case Local:
        return bounds;
    case Named:
        if (named && named->window() == view->window()) {
            return view->mapRectToItem(named, bounds);
        }
        break;
    case Global:
        break;
    }
    return view->mapRectToScene(bounds);
}

void GeometryReporter::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemParentHasChanged || change == ItemSceneChange) {
        rewatch();
    }
}

void GeometryReporter::componentComplete()
{
    // The base call comes first because it sets the state that isComponentComplete() tests in
    // rewatch.
    QQuickItem::componentComplete();
    rewatch();
}

void GeometryReporter::rewatch()
{
    // Old connections go first, or repeated calls would pile up duplicates and keep following
    // items that have left the chain.
    for (const auto& watch : watches_) {
        disconnect(watch);
    }
    watches_.clear();
    QQuickItem* view = parentItem();
    if (!view || !isComponentComplete()) {
        return;
    }
    // The view's size, and the position of every item between it and the window (or the
    // named space, which may move too), move its frame.
    watches_ << connect(view, &QQuickItem::widthChanged, this, &GeometryReporter::measure);
    watches_ << connect(view, &QQuickItem::heightChanged, this, &GeometryReporter::measure);
    if (coordinateSpace_ != Local) {
        for (QQuickItem* item = view; item; item = item->parentItem()) {
            watches_ << connect(item, &QQuickItem::xChanged, this, &GeometryReporter::measure);
            watches_ << connect(item, &QQuickItem::yChanged, this, &GeometryReporter::measure);
            // A new parent alters the chain itself, so the connections are rebuilt, not just the
            // frame measured again.
            watches_ << connect(item, &QQuickItem::parentChanged, this, &GeometryReporter::rewatch);
        }
        if (space_ && coordinateSpace_ == Named) {
            for (QQuickItem* item = space_; item; item = item->parentItem()) {
                watches_ << connect(item, &QQuickItem::xChanged, this, &GeometryReporter::measure);
                watches_ << connect(item, &QQuickItem::yChanged, this, &GeometryReporter::measure);
            }
        }
    }
    measure();
}

void GeometryReporter::measure()
{
    QQuickItem* view = parentItem();
    if (!view) {
        return;
    }
    const QSizeF size = view->size();
    // The value is stored before the signal, so a slot that reads viewSize sees the new one. Size
    // and frame are compared separately: in Global, a view moved from x 10 to 20 under unmoved
    // ancestors reports a frame but no size.
    if (size != size_) {
        size_ = size;
        emit sizeReported(size);
    }
    const QRectF frame = frameIn(view, coordinateSpace_, space_);
    if (frame != frame_) {
        frame_ = frame;
        emit frameReported(frame);
    }
}

} // namespace quenda::ui
