/*
 * Checks which focused items leave the Return key to a bar's shortcut and which keep it for
 * themselves. Both tests load the same inline scene, where the barKeys property and the Shortcut
 * are bound to KeyRouting.barKeysAllowed, and then move the focus. They compare the C++ answer for
 * a given item with the QML binding, and the table test also counts how often a key press
 * activates the shortcut.
 */
#include <Quenda2/ui/KeyRouting.h>

#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QQuickItem>

using quenda::ui::KeyRouting;
using quenda::ui::test::QmlFixture;

namespace {

// A bar's Return shortcut beside a text field, a read-only text, an editor view and a plain button.
constexpr const char* keyRoutingScene = R"(
import QtQuick
import QtQuick.Controls
import Quenda.UI
Column {
    id: root
    property int returns: 0
    property bool barKeys: KeyRouting.barKeysAllowed
    Shortcut {
        sequence: "Return"
        enabled: KeyRouting.barKeysAllowed
        onActivated: root.returns += 1
    }
    TextField { objectName: "field"; width: 100 }
    TextEdit { objectName: "readOnlyText"; readOnly: true; text: "note"; width: 100 }
    Item {
        objectName: "editor"
        KeyRouting.isEditorView: true
        width: 100; height: 20
        Item { objectName: "editorCanvas"; anchors.fill: parent; activeFocusOnTab: true }
    }
    Button { objectName: "plain"; text: "Back" }
}
)";

} // namespace

TEST(KeyRoutingQmlTests, ReturnReachesTheBarOnlyWhenNoFieldOrEditorHasTheFocus)
{
    struct Case {
        const char* focused;
        bool barKeys;
    };
    // The editor is covered twice: editor carries the isEditorView mark itself, while editorCanvas
    // is an unmarked child, so its false shows that a mark on an ancestor counts too.
    const Case cases[] = {
        {"plain", true}, {"field", false}, {"readOnlyText", false}, {"editorCanvas", false}, {"editor", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focused);
        // A new scene for each row starts returns at 0, so one key press must leave it at exactly
        // 1 or 0.
        QmlFixture qml;
        QQuickItem* root = qml.loadInline(keyRoutingScene);
        ASSERT_NE(root, nullptr);
        QQuickItem* target = qml.find(QString::fromLatin1(c.focused));
        qml.focus(target);
        ASSERT_TRUE(target->hasActiveFocus());

        EXPECT_EQ(KeyRouting::barKeysAllowed(qml.window()->activeFocusItem()), c.barKeys);
        EXPECT_EQ(root->property("barKeys").toBool(), c.barKeys);
        qml.keyClick(Qt::Key_Return);
        EXPECT_EQ(root->property("returns").toInt(), c.barKeys ? 1 : 0);
    }
}

TEST(KeyRoutingQmlTests, TheBarsKeysComeBackWhenTheFieldLosesTheFocus)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(keyRoutingScene);
    ASSERT_NE(root, nullptr);
    qml.focus(qml.find(QStringLiteral("field")));
    qml.typeText(QStringLiteral("Vox"));
    EXPECT_EQ(qml.find(QStringLiteral("field"))->property("text").toString(), QStringLiteral("Vox"));
    EXPECT_FALSE(root->property("barKeys").toBool());

    qml.focus(qml.find(QStringLiteral("plain")));
    EXPECT_TRUE(root->property("barKeys").toBool());
    // With no focused item at all, the bar may have its keys.
    EXPECT_TRUE(KeyRouting::barKeysAllowed(nullptr));
}
