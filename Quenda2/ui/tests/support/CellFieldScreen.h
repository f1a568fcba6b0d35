#pragma once

// A screen that owns a cell field's text, as the print editor does: the field reads it and writes
// it back. Its cells and separators come from a Repeater, whose items have a visual parent only,
// so they are found through the visual tree.

#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

namespace quenda::ui::test {

class CellFieldScreen {
public:
    // `field`: the QML type of the field, shown with `label`; `initial`: the screen's text.
    CellFieldScreen(const char* field, const char* label, const QString& initial)
    {
        qml.setContextProperty(QStringLiteral("initialValue"), QVariant(initial));
        root = qml.loadInline(QByteArray(R"(
import QtQuick
import Quenda.UI

Item {
    objectName: "screen"
    property string value: initialValue
    width: 240
    height: 90
    )") + field + R"( {
        objectName: "field"
        x: 10
        y: 10
        label: ")" + label + R"("
        text: parent.value
        onTextChanged: parent.value = text
    }
}
)");
    }

    QQuickItem* item(const QString& objectName)
    {
        QQuickItem* found = itemNamed(qml.window()->contentItem(), objectName);
        EXPECT_NE(found, nullptr) << objectName.toStdString();
        return found;
    }
    QQuickItem* cell(int index) { return item(QStringLiteral("cell%1").arg(index)); }
    QString cellText(int index)
    {
        QQuickItem* found = cell(index);
        return found != nullptr ? found->property("text").toString() : QStringLiteral("<no cell>");
    }
    QString screenValue() const { return root->property("value").toString(); }
    QQuickItem* focusedItem() { return qml.window()->activeFocusItem(); }
    bool cellHasFocus(int index)
    {
        for (QQuickItem* item = focusedItem(); item != nullptr; item = item->parentItem()) {
            if (item == cell(index)) {
                return true;
            }
        }
        return false;
    }

    QmlFixture qml;
    QQuickItem* root = nullptr;

private:
    static QQuickItem* itemNamed(QQuickItem* item, const QString& objectName)
    {
        if (item == nullptr || item->objectName() == objectName) {
            return item;
        }
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = itemNamed(child, objectName)) {
                return found;
            }
        }
        return nullptr;
    }
};

} // namespace quenda::ui::test
