// The editor's small QML pieces loaded offscreen: the mute and solo picker's cells and highlight,
// the fade-in wrapper and the link cursor.

#include "support/QmlFixture.h"

#include <vEditorEngine/controls/MuteSoloPickerModel.h>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSignalSpy>

using quenda::ui::test::QmlFixture;

namespace ve {
namespace {

// Loads each piece from inline QML, acts on it with clicks or property writes, and reads the
// result back through properties and child items. The picker only reports clicks by signal; its
// highlight follows the selection property, which the owner has to write. The checks read values
// straight after loading or writing, without waiting for an animation.
TEST(EditorPiecesQmlTests, PickerCellsReportClicksAndShowOnlyTheSelectionTheyAreGiven)
{
    QmlFixture qml;
    QQuickItem* picker = qml.loadInline("import VEditor\nMuteSoloPicker {}");
    ASSERT_NE(picker, nullptr);
    QSignalSpy mutes(picker, SIGNAL(muteClicked()));
    QSignalSpy solos(picker, SIGNAL(soloClicked()));

    qml.click(QmlFixture::findIn(picker, "muteCell"));
    qml.click(QmlFixture::findIn(picker, "muteCell"));
    qml.click(QmlFixture::findIn(picker, "soloCell"));
    EXPECT_EQ(mutes.count(), 2);
    EXPECT_EQ(solos.count(), 1);
    QQuickItem* highlight = qml.find("muteSoloHighlight");
    EXPECT_EQ(highlight->opacity(), 0.0); // the owner has passed no new selection

    // The write stands in for the owner's answer to a click. It reaches the picker's model, whose
    // column becomes 1.0 for solo.
    picker->setProperty("selection", QVariant::fromValue(MuteSoloPickerModel::Selection::Solo));
    auto* model = picker->property("model").value<MuteSoloPickerModel*>();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->column(), 1.0);
    EXPECT_TRUE(model->isSoloActive());
}

TEST(EditorPiecesQmlTests, APickerFirstShownWithSoloStandsUnderSoloWithoutSliding)
{
    QmlFixture qml;
    QQuickItem* picker = qml.loadInline("import VEditor\nMuteSoloPicker { selection: MuteSoloPickerModel.Solo }");
    ASSERT_NE(picker, nullptr);
    // Read straight after loading: a highlight that slid over from mute would not have arrived
    // yet.
    EXPECT_DOUBLE_EQ(qml.find("muteSoloHighlight")->x(), 22 + 2);
}

TEST(EditorPiecesQmlTests, MaterializeFadeShowsAtOnceWhenDisabledAndFadesInOnceWhenEnabled)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(R"(import QtQuick
import VEditor
Item {
    width: 100; height: 40
    MaterializeFade { objectName: "off"; Rectangle { width: 10; height: 10 } }
    MaterializeFade { objectName: "on"; isEnabled: true; Rectangle { width: 10; height: 10 } }
})");
    ASSERT_NE(root, nullptr);
    QQuickItem* off = qml.find("off");
    QQuickItem* on = qml.find("on");
    // The wrapped rectangle is the wrapper's first child item, and its opacity is what the fade
    // would change.
    EXPECT_EQ(off->childItems().front()->opacity(), 1.0);
    EXPECT_TRUE(on->property("didAppear").toBool());
    // Shown, hidden and shown again with the same identity: no second fade.
    on->setVisible(false);
    // didAppear was already true before the item was hidden, and it has to survive the round trip,
    // since a reset would let the fade run again.
    on->setVisible(true);
    EXPECT_TRUE(on->property("didAppear").toBool());
}

TEST(EditorPiecesQmlTests, TheLinkCursorIsThePointingHandWhileEnabled)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(R"(import QtQuick
import VEditor
Rectangle {
    width: 40; height: 40
    property alias hand: hand
    LinkCursor { id: hand; enabled: true }
})");
    ASSERT_NE(root, nullptr);
    // QML ids cannot be reached from C++, so the root hands the cursor object out through an alias
    // property.
    QObject* hand = root->property("hand").value<QObject*>();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->property("cursorShape").value<Qt::CursorShape>(), Qt::PointingHandCursor);
}

} // namespace
} // namespace ve
