#pragma once

// A clip's card on the canvas, found by the clip's id among the cards built under `scope` (the
// item tree, as the lanes' repeaters build them).

#include <QQuickItem>
#include <QUuid>
#include <QVariantMap>

namespace ve {

inline QQuickItem* cardOfClip(QQuickItem* scope, const QUuid& clip)
{
    if (scope == nullptr) {
        return nullptr;
    }
    if (scope->objectName() == QLatin1String("clipCard") && scope->parentItem() != nullptr
        && QUuid(scope->parentItem()->property("card").toMap().value("clipId").toString()) == clip) {
        return scope;
    }
    for (QQuickItem* child : scope->childItems()) {
        if (QQuickItem* found = cardOfClip(child, clip)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace ve
