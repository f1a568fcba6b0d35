/*
 * Drives the picker popovers with clicks and keys, and checks both what a picker hands to its host
 * and what it then shows. A test wraps the QML of one picker with inRoot, loads it in its own
 * QmlFixture, gets the item through pickerIn and opens the popover by clicking its button. The
 * inline handlers play the host: they write the choice back to a property of the picker, which the
 * test reads through property(). Rows are looked up with row(), which first lets pending events
 * run, and ringedRows tells which line the keyboard is on. Order matters within a test, since the
 * steps build on the popover and focus state left by the one before.
 */
#include "support/QmlFixture.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace quenda::pickers {
namespace {

using ui::test::QmlFixture;

// The popovers open only in a window: each picker sits in a window-sized root.
QByteArray inRoot(const QByteArray& picker)
{
    return "import QtQuick\nimport Quenda.Pickers\nItem {\n    width: 480\n    height: 640\n" + picker + "\n}\n";
}

// The picker is the first child in the text inRoot builds; value(0) gives null, not an
// out-of-range access, when there is no child.
QQuickItem* pickerIn(QmlFixture& qml) { return qml.root()->childItems().value(0); }

// A list lays out its rows when the window polishes: let the opening's events run first. Rows
// made by a list or a repeater have no object parent, so they are found by the item tree.
QQuickItem* row(QmlFixture& qml, const QString& name)
{
    QCoreApplication::processEvents();
    // A second round takes up what was queued during the first.
    QCoreApplication::processEvents();
    // Searched from the window's content item, not from the picker, so a row is found wherever in
    // the window the popover hangs.
    QQuickItem* found = QmlFixture::findIn(qml.window()->contentItem(), name);
    // EXPECT records the failure without ending the test, so a null goes back to the caller.
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

TEST(RouteDestinationPickerQml, aChoiceIsHandedToTheHostAndClosesThePopover)
{
    QmlFixture qml;
    ASSERT_NE(qml.loadInline(inRoot(R"(
    RouteDestinationPicker {
        objectName: "picker"
        width: 240
        options: [{name: "Bus 10", type: "bus"}, {name: "Out 1-2", type: "out", mappedOutput: ""},
                  {name: "Mix  Inactive.", type: "bus", mappedOutput: "Out 3-4"}]
        onPicked: route => selection = route
    })")),
              nullptr);
    QQuickItem* picker = pickerIn(qml);
    qml.click(QmlFixture::findIn(picker, "routePickerButton"));
    ASSERT_TRUE(picker->property("isPresented").toBool());
    qml.typeText(QStringLiteral("mix"));
    // The option named "Mix  Inactive." goes by the shorter "Mix" in its row's object name and on
    // the face, while the host is handed the full name. The lower-case search also shows that case
    // does not matter.
    QQuickItem* option = row(qml, QStringLiteral("routePickerOption_Mix"));
    ASSERT_NE(option, nullptr);
    qml.click(option);
    EXPECT_FALSE(picker->property("isPresented").toBool());
    const QVariantMap chosen = picker->property("selection").toMap();
    EXPECT_EQ(chosen.value("name").toString(), "Mix  Inactive.");
    EXPECT_EQ(chosen.value("mappedOutput").toString(), "Out 3-4");
    EXPECT_EQ(QmlFixture::findIn(picker, "pickerFaceText")->property("text").toString(), "Mix");

    // Reopening starts with an empty search; None writes an absent value.
    qml.click(QmlFixture::findIn(picker, "routePickerButton"));
    EXPECT_EQ(qml.find(QStringLiteral("pickerSearchField"))->property("text").toString(), "");
    qml.click(qml.find(QStringLiteral("routePickerNone")));
    // QML's undefined reads back as an invalid QVariant. A null or an empty map would be a valid
    // one and fail here.
    EXPECT_FALSE(picker->property("selection").isValid());
    EXPECT_EQ(QmlFixture::findIn(picker, "pickerFaceText")->property("text").toString(), "None");
}

// With no options given, the popover shows its message in place of choices, yet the search field
// and its clear button still work.
TEST(RouteDestinationPickerQml, theClearButtonEmptiesTheSearchAndKeepsThePopoverOpen)
{
    QmlFixture qml;
    ASSERT_NE(qml.loadInline(inRoot("    RouteDestinationPicker { width: 240 }")), nullptr);
    QQuickItem* picker = pickerIn(qml);
    qml.click(QmlFixture::findIn(picker, "routePickerButton"));
    EXPECT_EQ(qml.find(QStringLiteral("routePickerMessage"))->property("text").toString(),
              "No outputs or buses available");
    // Two spaces are enough to bring up the clear button: its visibility follows the raw text, not
    // the trimmed text.
    qml.typeText(QStringLiteral("  "));
    QQuickItem* clear = qml.find(QStringLiteral("pickerSearchClear"));
    ASSERT_TRUE(clear->isVisible());
    qml.click(clear);
    EXPECT_EQ(qml.find(QStringLiteral("pickerSearchField"))->property("text").toString(), "");
    EXPECT_FALSE(clear->isVisible());
    EXPECT_TRUE(picker->property("isPresented").toBool());
    qml.keyClick(Qt::Key_Escape);
    EXPECT_FALSE(picker->property("isPresented").toBool());
}

TEST(RouteDestinationPickerQml, theClearButtonShowsTheFocusRingFromTheKeyboardAndReturnEmptiesTheSearch)
{
    QmlFixture qml;
    ASSERT_NE(qml.loadInline(inRoot("    RouteDestinationPicker { width: 240 }")), nullptr);
    QQuickItem* picker = pickerIn(qml);
    qml.click(QmlFixture::findIn(picker, "routePickerButton"));
    qml.typeText(QStringLiteral("bus"));
    QQuickItem* clear = qml.find(QStringLiteral("pickerSearchClear"));
    QQuickItem* ring = QmlFixture::findIn(clear, QStringLiteral("focusRing"));
    ASSERT_NE(ring, nullptr);
    // Typing keeps the focus in the field, so the button is visible but not yet ringed.
    EXPECT_FALSE(ring->isVisible());

    // WHEN Tab moves on from the field THEN the clear button has the focus and its ring shows
    qml.keyClick(Qt::Key_Tab);
    // Fatal if it fails, because the Return below goes to whichever item has the focus.
    ASSERT_TRUE(clear->hasActiveFocus());
    EXPECT_TRUE(ring->isVisible());

    // WHEN Return is pressed THEN the search is emptied and the field has the focus again
    qml.keyClick(Qt::Key_Return);
    QQuickItem* field = qml.find(QStringLiteral("pickerSearchField"));
    EXPECT_EQ(field->property("text").toString(), "");
    // Emptying the search hides the clear button, and a hidden item cannot keep the active focus,
    // so the focus has to move back for typing to go on.
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_TRUE(picker->property("isPresented").toBool());
}

// The line the list's arrow keys are on is the one row whose ring shows.
QStringList ringedRows(QQuickItem* scope)
{
    // Collects every ringed row instead of stopping at the first, so a comparison with a one-name
    // list also fails when two rings show.
    QStringList ringed;
    // A std::function, since the lambda calls itself through the captured reference; a lambda held
    // by auto could not name itself in its own initialiser.
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        const QString name = item->objectName();
        if (name.startsWith(QStringLiteral("routePickerOption_")) || name.startsWith(QStringLiteral("folderPickerRow_"))
            || name == QStringLiteral("routePickerNone") || name == QStringLiteral("folderPickerNone")) {
            QQuickItem* ring = QmlFixture::findIn(item, QStringLiteral("pickerRowRing"));
            if (ring != nullptr && ring->isVisible()) {
                ringed << name;
            }
        }
        // Goes down through child items, not object children, because the rows have no object
        // parent.
        for (QQuickItem* child : item->childItems()) {
            visit(child);
        }
    };
    visit(scope);
    return ringed;
}

TEST(RouteDestinationPickerQml, theListIsOneTabStopWhoseArrowsFollowTheOrderShownAfterASearch)
{
    // GIVEN the route picker open, its rows made again by a search typed and cleared
    QmlFixture qml;
    ASSERT_NE(qml.loadInline(inRoot(R"(
    RouteDestinationPicker {
        width: 240
        options: [{name: "Out 1-2", type: "out"}, {name: "Mix Bus", type: "bus"}, {name: "Bus 2", type: "bus"}]
        onPicked: route => selection = route
    })")),
              nullptr);
    QQuickItem* picker = pickerIn(qml);
    qml.click(QmlFixture::findIn(picker, "routePickerButton"));
    qml.typeText(QStringLiteral("mix"));
    // Called for its event processing and its check alone: the filtered rows must exist before the
    // search is cleared, or nothing would be made again.
    row(qml, QStringLiteral("routePickerOption_Mix Bus"));
    QQuickItem* field = qml.find(QStringLiteral("pickerSearchField"));
    // Set directly, so the focus stays in the field. With the text empty the clear button is
    // hidden and is no Tab stop, so a single Tab reaches the list.
    field->setProperty("text", QString());
    row(qml, QStringLiteral("routePickerOption_Bus 2"));
    QQuickItem* list = qml.find(QStringLiteral("routePickerList"));

    // WHEN Tab leaves the field THEN the list has the focus, on "None"
    qml.keyClick(Qt::Key_Tab);
    ASSERT_TRUE(list->hasActiveFocus());
    EXPECT_EQ(ringedRows(list), QStringList{"routePickerNone"});

    // WHEN Down is pressed THEN the options follow in the order shown, headings passed over
    const QStringList shown{"routePickerOption_Out 1-2", "routePickerOption_Bus 2", "routePickerOption_Mix Bus"};
    for (const QString& next : shown) {
        qml.keyClick(Qt::Key_Down);
        EXPECT_EQ(ringedRows(list), QStringList{next});
    }
    // A fourth Down on the last line neither wraps round to "None" nor clears the ring.
    qml.keyClick(Qt::Key_Down);
    EXPECT_EQ(ringedRows(list), QStringList{shown.last()}) << "the end holds";
    // One Up from "Mix Bus" lands on "Bus 2", the line that Return then picks.
    qml.keyClick(Qt::Key_Up);
    EXPECT_EQ(ringedRows(list), QStringList{shown[1]});

    // WHEN Return is pressed THEN that line is chosen and the popover closes
    qml.keyClick(Qt::Key_Return);
    EXPECT_FALSE(picker->property("isPresented").toBool());
    EXPECT_EQ(picker->property("selection").toMap().value("name").toString(), "Bus 2");
}

TEST(RoutingFolderPickerQml, theListIsOneTabStopAndSpaceTogglesTheLineTheArrowsAreOn)
{
    QmlFixture qml;
    ASSERT_NE(qml.loadInline(inRoot(R"(
    RoutingFolderPicker {
        width: 240
        options: ["A", "B", "C"]
        onSelectionWritten: names => selection = names
    })")),
              nullptr);
    QQuickItem* picker = pickerIn(qml);
    qml.click(QmlFixture::findIn(picker, "folderPickerButton"));
    row(qml, QStringLiteral("folderPickerRow_C"));
    QQuickItem* list = qml.find(QStringLiteral("folderPickerList"));
    qml.keyClick(Qt::Key_Tab);
    ASSERT_TRUE(list->hasActiveFocus());
    // The list starts on "None", so the first Down reaches A and the second B.
    qml.keyClick(Qt::Key_Down);
    qml.keyClick(Qt::Key_Down);
    EXPECT_EQ(ringedRows(list), QStringList{"folderPickerRow_B"});
    qml.keyClick(Qt::Key_Space);
    EXPECT_EQ(picker->property("selection").toStringList(), QStringList{"B"});
    EXPECT_TRUE(picker->property("isPresented").toBool());
    // Writing the selection must not send the arrows' line back to the start, or the next key
    // would act on another row.
    EXPECT_EQ(ringedRows(list), QStringList{"folderPickerRow_B"});
}

// This picker answers to the same object names as the route picker, "routePickerButton" and
// "routePickerOption_", so renaming those affects both sets of tests.
TEST(TrackPresetPickerQml, choosingAPresetHandsItsNameAndTheFaceShowsItsFolder)
{
    QmlFixture qml;
    ASSERT_NE(qml.loadInline(inRoot(R"(
    TrackPresetPicker {
        width: 240
        presets: [{name: "Bass DI"}, {name: "Lead Vocal", folder: "Vox"}]
        onChosen: name => storedName = name
    })")),
              nullptr);
    QQuickItem* picker = pickerIn(qml);
    qml.click(QmlFixture::findIn(picker, "routePickerButton"));
    qml.click(row(qml, QStringLiteral("routePickerOption_Lead Vocal")));
    EXPECT_EQ(picker->property("storedName").toString(), "Lead Vocal");
    // Only the name was handed over and stored; the tag "Vox" comes from finding "Lead Vocal" in
    // presets again.
    EXPECT_EQ(QmlFixture::findIn(picker, "pickerFaceTag")->property("text").toString(), "Vox");
}

TEST(RoutingFolderPickerQml, togglesWriteAtOnceAndThePopoverStaysOpenUntilDismissed)
{
    QmlFixture qml;
    ASSERT_NE(qml.loadInline(inRoot(R"(
    RoutingFolderPicker {
        width: 240
        options: ["A", "B", "C"]
        selection: ["C", "Z"]
        onSelectionWritten: names => selection = names
    })")),
              nullptr);
    QQuickItem* picker = pickerIn(qml);
    qml.click(QmlFixture::findIn(picker, "folderPickerButton"));
    qml.click(row(qml, QStringLiteral("folderPickerRow_A")));
    // A is placed ahead of C instead of being appended, and Z is kept although it is not among the
    // options.
    EXPECT_EQ(picker->property("selection").toStringList(), (QStringList{"A", "C", "Z"}));
    EXPECT_TRUE(picker->property("isPresented").toBool());
    // The count takes in Z: A, C and Z make 3, though only two of them have a row.
    EXPECT_EQ(QmlFixture::findIn(picker, "pickerFaceText")->property("text").toString(), "3 folders");
    // None drops the whole selection, Z included, and still leaves the popover open: it takes
    // Escape to close it.
    qml.click(qml.find(QStringLiteral("folderPickerNone")));
    EXPECT_EQ(picker->property("selection").toStringList(), QStringList{});
    EXPECT_EQ(QmlFixture::findIn(picker, "pickerFaceText")->property("text").toString(), "Select folders");
    qml.keyClick(Qt::Key_Escape);
    EXPECT_FALSE(picker->property("isPresented").toBool());
}

TEST(ColourSwatchPickerQml, aSwatchOrNoneIsWrittenAndClosesThePopover)
{
    QmlFixture qml;
    ASSERT_NE(qml.loadInline(inRoot(R"(
    ProToolsColorSwatchPicker {
        argb: 0xFFFF6B3D
        onChosen: value => argb = value
    })")),
              nullptr);
    QQuickItem* picker = pickerIn(qml);
    qml.click(QmlFixture::findIn(picker, "swatchButton"));
    ASSERT_TRUE(picker->property("isPresented").toBool());
    qml.click(qml.find(QStringLiteral("swatchNone")));
    // None writes a colour of its own here, not an absent value as in the route picker. The number
    // is read as a double because it is above the range of a signed 32-bit int; a double holds it
    // exactly.
    EXPECT_EQ(static_cast<quint32>(picker->property("argb").toDouble()), 0xFF2A2A2AU);
    EXPECT_FALSE(picker->property("isPresented").toBool());

    qml.click(QmlFixture::findIn(picker, "swatchButton"));
    QQuickItem* swatch = row(qml, QStringLiteral("swatch_3_23"));
    ASSERT_NE(swatch, nullptr);
    qml.click(swatch);
    EXPECT_FALSE(picker->property("isPresented").toBool());
    // Opened once more to see the choice from the other side: the swatch is marked from the argb
    // the handler stored. The row is looked up afresh, not reused from before the popover closed.
    qml.click(QmlFixture::findIn(picker, "swatchButton"));
    EXPECT_TRUE(row(qml, QStringLiteral("swatch_3_23"))->property("selected").toBool());
    // A second swatch is checked so that marking them all would not pass.
    EXPECT_FALSE(row(qml, QStringLiteral("swatch_1_1"))->property("selected").toBool());
}

} // namespace
} // namespace quenda::pickers
