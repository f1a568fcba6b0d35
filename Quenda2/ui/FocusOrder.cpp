/*
 * Makes the stacking order of a container's children match their sorted positions.
 */
#include "FocusOrder.h"

#include <QQuickItem>

#include <algorithm>

namespace quenda::ui {

void FocusOrder::followLayout(QQuickItem* container)
{
    if (container == nullptr) {
        return;
    }
    QList<QQuickItem*> children = container->childItems();
    std::stable_sort(children.begin(), children.end(), [](const QQuickItem* a, const QQuickItem* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    for (qsizetype i = 1; i < children.size(); ++i) {
        // Each child lands directly behind its predecessor, which is already placed, so one pass
        // orders them all.
        children[i]->stackAfter(children[i - 1]);
    }
}

} // namespace quenda::ui
