#pragma once

// An invisible item placed in the content of a scroll area that makes the enclosing scroll area
// show overlay scroll bars that hide themselves when not scrolling (ScrollBar.AsNeeded: the
// look of the style's scroll bars is already the overlay one). It re-applies that whenever it
// moves into another scroll area or window. There is no system-wide scroller preference here to
// follow, so nothing is observed beyond the item's own moves.

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quenda::ui {

class OverlayScrollers : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The scroll area it last applied the style to; null outside any scroll area.
    Q_PROPERTY(QQuickItem* scrollArea READ scrollArea NOTIFY applied)

public:
    explicit OverlayScrollers(QQuickItem* parent = nullptr);

    QQuickItem* scrollArea() const { return scrollArea_; }

    // Finds the scroll area (a Flickable, and the ScrollView around it when there is one) that
    // encloses `item` and sets its attached scroll bars to show as needed. Returns the scroll
    // area, or null when `item` is in none (then nothing changes).
    static QQuickItem* applyOverlayStyle(QQuickItem* item);

signals:
    void applied();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void componentComplete() override;

private:
    void reapply();

    QPointer<QQuickItem> scrollArea_;
};

} // namespace quenda::ui
