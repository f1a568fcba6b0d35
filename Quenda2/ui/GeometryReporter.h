#pragma once

// Follows the size and the frame of the view it sits in (its parent), for a screen that needs
// them elsewhere: `viewSize` and `viewFrame` change whenever the view's do, and the signals report each
// new value. The frame is in a chosen coordinate space: Local (the view's own, origin 0,0),
// Global (the window's), or Named (the item given as `space`, e.g. a scroll area's content).
// The first values are those of the first layout.
//     GeometryReporter { coordinateSpace: GeometryReporter.Named; space: board
//                        onFrameReported: (frame) => tour.anchorMoved(frame) }

#include <uikit-helpers/geometry/GeometryHooks.h>

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace quenda::ui {

class GeometryReporter : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Space coordinateSpace READ coordinateSpace WRITE setCoordinateSpace NOTIFY spaceChanged)
    Q_PROPERTY(QQuickItem* space READ space WRITE setSpace NOTIFY spaceChanged)
    Q_PROPERTY(QSizeF viewSize READ viewSize NOTIFY sizeReported)
    Q_PROPERTY(QRectF viewFrame READ viewFrame NOTIFY frameReported)

public:
    enum Space { Local, Global, Named };
    Q_ENUM(Space)

    explicit GeometryReporter(QQuickItem* parent = nullptr);

    Space coordinateSpace() const { return coordinateSpace_; }
    void setCoordinateSpace(Space space);
    QQuickItem* space() const { return space_; }
    void setSpace(QQuickItem* space);
    QSizeF viewSize() const { return size_; }
    QRectF viewFrame() const { return frame_; }

    // The view's frame in the space: Named without an item (or one that is not an ancestor's
    // relative in the same window) falls back to the window's.
    static QRectF frameIn(const QQuickItem* view, Space space, const QQuickItem* named);

signals:
    void spaceChanged();
    void sizeReported(QSizeF size);
    void frameReported(QRectF frame);

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void componentComplete() override;

private:
    void rewatch();
    void measure();

    Space coordinateSpace_ = Local;
    QPointer<QQuickItem> space_;
    QSizeF size_ = uikit::SizePreferenceKey::defaultValue();
    QRectF frame_ = uikit::FramePreferenceKey::defaultValue();
    QList<QMetaObject::Connection> watches_;
};

} // namespace quenda::ui
