// The placement card on screen: each choice shows its own section, a digit part keeps only digits
// and holds the focus while the position is written, and leaving the part shows its value padded.
#include "support/QmlFixture.h"

#include <Quenda2/import/ImportPlacementPreview.h>

#include <gtest/gtest.h>

#include <QQuickItem>

namespace {

using quenda::importscreen::ImportPlacementPreview;
using quenda::ui::test::QmlFixture;

// Sets the preview to a named sample, then shows a card bound to the preview's placement object in
// a window of its own. A test writes properties through view() as the screen's logic would and
// reads the result from the items, or types into the items and reads the result from view(), so
// both directions of the binding are covered.
struct PlacementFixture {
    explicit PlacementFixture(const char* sample)
    {
        preview.setSample(QString::fromUtf8(sample));
        // The root Item declares placement as a required property, so it must be given before
        // loadInline creates the Item; a required property left unset makes the creation fail.
        qml.setInitialProperties({{"placement", QVariant::fromValue(preview.placement())}});
        qml.loadInline("import QtQuick\nimport Quenda.Import\n"
                       "Item { width: 500; height: 460\n"
                       "  required property QtObject placement\n"
                       "  ImportPlacementCard { objectName: \"card\"; width: 460; placement: parent.placement } }");
    }
    QObject* view() const { return preview.placement(); }
    QQuickItem* item(const char* name) const
    {
        // A missing name is recorded with its text but does not stop the test, so the pointer can
        // be null. shown() and text() use it directly and need a name the card really has.
        QQuickItem* found = QmlFixture::findIn(qml.window()->contentItem(), QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // isVisible is the effective visibility: an item inside a hidden section reads false even when
    // its own visible flag is set.
    bool shown(const char* name) const { return item(name)->isVisible(); }
    QString text(const char* name) const { return item(name)->property("text").toString(); }

    // Declared before qml and so destroyed after it: the scene is gone before the placement object
    // it is bound to.
    ImportPlacementPreview preview;
    QmlFixture qml;
};

TEST(ImportPlacementCardQml, EachImportAtChoiceShowsItsSection)
{
    PlacementFixture world("sessionStart");
    EXPECT_FALSE(world.shown("selectionSection"));
    EXPECT_FALSE(world.shown("spotSection"));
    EXPECT_FALSE(world.shown("anchorSection"));
    // Index 3 is Spot. The part inside the section is checked too, because a visible section could
    // still hold the wrong parts.
    world.view()->setProperty("importAtIndex", 3);
    EXPECT_TRUE(world.shown("spotSection"));
    EXPECT_TRUE(world.shown("spotPart_Minutes"));
    world.view()->setProperty("importAtIndex", 1);
    EXPECT_TRUE(world.shown("selectionSection"));
    // The search starts at the selectionWarning item, so a warningText elsewhere in the card
    // cannot answer for it.
    EXPECT_EQ(QmlFixture::findIn(world.item("selectionWarning"), "warningText")->property("text").toString(),
              "No range selected in Pro Tools \u2014 the import lands at the edit cursor.");
}

TEST(ImportPlacementCardQml, AMarkerListShowsThePickerAndAnUnmatchedPositionWarns)
{
    {
        PlacementFixture listed("markers");
        EXPECT_TRUE(listed.shown("markerPicker"));
        EXPECT_FALSE(listed.shown("markerWarning"));
    }
    {
        PlacementFixture unmatched("unmatchedMarker");
        EXPECT_TRUE(unmatched.shown("markerWarning"));
        // Picking the marker at index 1 gives the position a match, and the warning goes without
        // the sample being set again.
        unmatched.view()->setProperty("markerIndex", 1);
        EXPECT_FALSE(unmatched.shown("markerWarning"));
    }
    PlacementFixture none("noMarkers");
    // With no markers there is nothing to pick from, so the picker is hidden while the warning
    // stays.
    EXPECT_FALSE(none.shown("markerPicker"));
    EXPECT_TRUE(none.shown("markerWarning"));
}

TEST(ImportPlacementCardQml, ADigitPartKeepsItsDigitsAndShowsItsValueHeldOnceTheFocusLeaves)
{
    PlacementFixture world("spot");
    QQuickItem* minutes = world.item("spotPart_Minutes");
    EXPECT_EQ(minutes->property("text").toString(), "1");
    world.qml.focus(minutes);
    // Emptied by a property write, so the text checked next comes from the typed keys alone and
    // not from where the cursor or a selection was.
    minutes->setProperty("text", QString());
    world.qml.typeText(QStringLiteral("1a2"));
    EXPECT_EQ(minutes->property("text").toString(), "12");
    // The position is written at each key, before the focus leaves: of 1a2 the a is dropped, and
    // 1:02.500 becomes 12:02.500 with the other parts untouched.
    EXPECT_EQ(world.view()->property("spotPosition").toString(), "12:02.500");
    // Two more digits make 1200, which is above the 999 the minutes can hold.
    world.qml.typeText(QStringLiteral("00"));
    // Held at 999 while the draft stays as typed, and the focus stays in the part.
    EXPECT_EQ(world.view()->property("spotPosition").toString(), "999:02.500");
    // Writing 999 back into the part now would change the text under the user's cursor, so the
    // part and the position may differ while the part has the focus.
    EXPECT_EQ(minutes->property("text").toString(), "1200");
    EXPECT_TRUE(minutes->hasActiveFocus());

    QQuickItem* seconds = world.item("spotPart_Seconds");
    // Taking the focus away from the minutes is the step that replaces the draft 1200 with the
    // stored 999.
    world.qml.focus(seconds);
    EXPECT_EQ(minutes->property("text").toString(), "999");
    seconds->setProperty("text", QString());
    world.qml.typeText(QStringLiteral("7"));
    // The same on the way back: the seconds typed as 7 are shown with two digits, 07, once they
    // are left.
    world.qml.focus(minutes);
    EXPECT_EQ(seconds->property("text").toString(), "07");
    EXPECT_EQ(world.view()->property("spotPosition").toString(), "999:07.500");
}

TEST(ImportPlacementCardQml, ChoosingSpotShowsTheStoredPositionAndTypingItsZerosKeepsIt)
{
    // GIVEN Import At Session Start, no position typed
    PlacementFixture world("sessionStart");

    // WHEN Spot is chosen, THEN the parts show 0 : 00 . 000 and that is the position stored
    world.view()->setProperty("importAtIndex", 3);
    // The widths differ by part: minutes are not padded, seconds have two digits and milliseconds
    // three.
    EXPECT_EQ(world.text("spotPart_Minutes"), "0");
    EXPECT_EQ(world.text("spotPart_Seconds"), "00");
    EXPECT_EQ(world.text("spotPart_Milliseconds"), "000");
    EXPECT_EQ(world.view()->property("spotPosition").toString(), "0:00.000");

    // WHEN the user types 0 Tab 00 Tab 000 over them, THEN the position stays as it is
    world.qml.focus(world.item("spotPart_Minutes"));
    world.qml.typeText(QStringLiteral("0"));
    world.qml.keyClick(Qt::Key_Tab);
    world.qml.typeText(QStringLiteral("00"));
    world.qml.keyClick(Qt::Key_Tab);
    world.qml.typeText(QStringLiteral("000"));
    // Two Tabs lead from the minutes over the seconds to the milliseconds, which are still being
    // edited here.
    EXPECT_TRUE(world.item("spotPart_Milliseconds")->hasActiveFocus());
    // This is the check that tells typing over from appending: appended zeros would read 0000 yet
    // give the same position.
    EXPECT_EQ(world.text("spotPart_Seconds"), "00");
    EXPECT_EQ(world.view()->property("spotPosition").toString(), "0:00.000");
}

TEST(ImportPlacementCardQml, APartTabbedIntoIsTypedOver)
{
    // GIVEN the spot position 1:02.500, its minutes focused
    PlacementFixture world("spot");
    world.qml.focus(world.item("spotPart_Minutes"));

    // WHEN Tab takes the focus to the seconds and 4 is typed
    world.qml.keyClick(Qt::Key_Tab);
    // The test stops here if the focus went elsewhere, since the 4 would then land in another part
    // and the checks below would mislead.
    ASSERT_TRUE(world.item("spotPart_Seconds")->hasActiveFocus());
    world.qml.typeText(QStringLiteral("4"));

    // THEN the 4 replaces the seconds shown
    EXPECT_EQ(world.text("spotPart_Seconds"), "4");
    // The part still has the focus and reads 4, while the position already pads it to 04. Added to
    // the 02 shown, the 4 would have made 024.
    EXPECT_EQ(world.view()->property("spotPosition").toString(), "1:04.500");
}

TEST(ImportPlacementCardQml, BarsAndBeatsShowTheMenuAndTheirParts)
{
    PlacementFixture world("spotBarsBeats");
    EXPECT_TRUE(world.shown("spotFormatMenu"));
    EXPECT_EQ(world.text("spotPart_Bar"), "5");
    EXPECT_EQ(world.text("spotPart_Tick"), "240");
    // Index 0 is the minutes and seconds format. The position is then given in that form, and the
    // parts change with it from Bar and Tick to Seconds.
    world.view()->setProperty("spotFormatIndex", 0);
    EXPECT_EQ(world.view()->property("spotPosition").toString(), "0:09.250");
    EXPECT_EQ(world.text("spotPart_Seconds"), "09");
    // The menu depends on bars and beats being offered, so it goes at once when they no longer
    // are.
    world.view()->setProperty("offersBarsBeats", false);
    EXPECT_FALSE(world.shown("spotFormatMenu"));
}

TEST(ImportPlacementCardQml, BelowATrackShowsTheAnchorsTheReadingStateAndTheFailure)
{
    {
        PlacementFixture listed("anchorsRereading");
        EXPECT_TRUE(listed.shown("anchorPicker"));
        // During a repeated read the anchors already known stay pickable beside the reading state;
        // in the first read below there is no picker, just the note.
        EXPECT_TRUE(listed.shown("anchorsRereading"));
        EXPECT_FALSE(listed.shown("belowATrackNote"));
    }
    {
        PlacementFixture reading("anchorsReading");
        EXPECT_FALSE(reading.shown("anchorPicker"));
        EXPECT_EQ(QmlFixture::findIn(reading.item("anchorNote"), "note")->property("text").toString(),
                  "Reading this session\u2019s tracks\u2026");
    }
    PlacementFixture noSession("noSession");
    EXPECT_TRUE(noSession.shown("belowATrackNote"));
    // The list of choices still holds three entries without a session, while the note is on
    // screen.
    EXPECT_EQ(noSession.view()->property("placeTracksChoices").toStringList().size(), 3);
}

} // namespace
