#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace quenda::ui {

// A form card centres its children across its width. A column layout puts a child that does not
// fill the width at the leading edge unless the child says otherwise, and a card cannot set its
// children's layout values from QML: centreChildren gives every child of `layout` whose layout
// values name no horizontal alignment the centre. Children that fill the width are unchanged.
class CardFormLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static void centreChildren(QQuickItem* layout);
};

} // namespace quenda::ui
