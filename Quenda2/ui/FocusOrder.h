#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace quenda::ui {

// Tab moves between sibling items in the order they were made, which a list that makes rows as
// they scroll in and reuses others no longer keeps. followLayout puts a container's children back
// in the order they stand, top to bottom (then left to right), so Tab follows reading order.
// Their drawing is unchanged where they do not overlap.
class FocusOrder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static void followLayout(QQuickItem* container);
};

} // namespace quenda::ui
