// Pieces of the kit that its controls are built from, each made alone: the plain menu chrome, the
// alert a picker shows when the desktop's chooser cannot load, and one box of the entry fields.
#include "support/PieceCases.h"
#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QQuickItem>
#include <QSignalSpy>

namespace {

using namespace quenda::ui::test;

// Each case's body becomes the first child of a wrapper Item, and its check gets that child as the
// second argument. A case has a fixture of its own, so no focus, menu or text carries over to the
// next one.
const PieceCase uiPieceCases[] = {
    {"plain menu chrome",
     R"(PlainMenuChrome {
            contentItem: Text { text: "Choose"; textFormat: Text.PlainText }
            menu: Menu { objectName: "chromeMenu"; MenuItem { text: "First" } }
        })",
     [](QmlFixture& qml, QQuickItem* chrome, QQuickItem*) {
         auto* label = chrome->property("contentItem").value<QQuickItem*>();
         ASSERT_NE(label, nullptr);
         EXPECT_EQ(chrome->implicitWidth(), label->implicitWidth()) << "exactly the label the caller built";
         EXPECT_EQ(chrome->property("background").value<QQuickItem*>(), nullptr);
         QObject* menu = qml.findObject(QStringLiteral("chromeMenu"));
         ASSERT_NE(menu, nullptr);
         // The spy is made before the click, so an opening that happens during the click is
         // already recorded when waitFor looks.
         QSignalSpy opened(menu, SIGNAL(opened()));
         qml.click(chrome);
         ASSERT_TRUE(QmlFixture::waitFor(opened));
         EXPECT_GE(menu->property("y").toReal(), chrome->height()) << "the menu opens below the label";
     }},
    {"picker unavailable alert", R"(PickerUnavailableAlert { reason: "no platform theme plugin" })",
     [](QmlFixture& qml, QQuickItem*, QQuickItem*) {
         // The alert is a popup and not an item, so findObject fetches it; find would report that
         // it is not an Item.
         QObject* alert = qml.findObject(QStringLiteral("pickerUnavailableAlert"));
         ASSERT_NE(alert, nullptr);
         QSignalSpy opened(alert, SIGNAL(opened()));
         QMetaObject::invokeMethod(alert, "open");
         ASSERT_TRUE(QmlFixture::waitFor(opened));
         EXPECT_EQ(textOf(qml.find("pickerUnavailableTitle")), QStringLiteral("Can't Show the File Chooser"));
         EXPECT_EQ(textOf(qml.find("pickerUnavailableReason")), QStringLiteral("no platform theme plugin"));
         EXPECT_TRUE(qml.find("pickerUnavailableOKButton")->hasActiveFocus()) << "OK takes the keyboard";
         QSignalSpy closed(alert, SIGNAL(closed()));
         qml.keyClick(Qt::Key_Escape);
         EXPECT_TRUE(QmlFixture::waitFor(closed)) << "Escape closes it";
     }},
    {"entry field box", R"(EntryFieldTextBox { hint: "Start minutes"; width: 60 })",
     [](QmlFixture& qml, QQuickItem* box, QQuickItem*) {
         auto* frame = box->property("background").value<QQuickItem*>();
         ASSERT_NE(frame, nullptr);
         // Read before the box gets the focus, as the colour that the last check compares with. It
         // is held by value, so the change of the border does not reach it.
         const QColor idle = frame->property("border").value<QObject*>()->property("color").value<QColor>();
         qml.focus(box);
         // The keys go to the window, which passes them to the item with active focus, so the box
         // must be focused first.
         qml.typeText("05");
         EXPECT_EQ(textOf(box), QStringLiteral("05"));
         EXPECT_NE(frame->property("border").value<QObject*>()->property("color").value<QColor>(), idle)
             << "its border shows that it has the keyboard";
     }},
};

TEST(UiPiecesQmlTests, eachPieceAloneShowsWhatItIsGivenAndDoesItsOneThing)
{
    // A failed ASSERT inside a check leaves that check alone, and the cases after it still run. A
    // piece that does not load ends the whole table.
    runPieceCases("import QtQuick.Controls\nimport Quenda.UI", uiPieceCases);
}

} // namespace
