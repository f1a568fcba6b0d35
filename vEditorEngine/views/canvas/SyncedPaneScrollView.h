#pragma once

// The ruler's and the track headers' pane: it never scrolls itself in answer to the wheel or the
// touchpad, but hands every such event, unchanged, to the body it names; the canvas then brings
// the ruler along horizontally and the headers vertically. Without a body (none named, or gone)
// the event ends here: nothing scrolls and no other item receives it.

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace ve {

class SyncedPaneScrollView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* wheelTarget READ wheelTarget WRITE setWheelTarget NOTIFY wheelTargetChanged)

public:
    explicit SyncedPaneScrollView(QQuickItem* parent = nullptr);

    QQuickItem* wheelTarget() const { return wheelTarget_.data(); }
    void setWheelTarget(QQuickItem* target);

signals:
    void wheelTargetChanged();

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QPointer<QQuickItem> wheelTarget_;
};

} // namespace ve
