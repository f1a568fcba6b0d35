// The Placement card as bound by the screen: the two pickers and the reads they start, the note
// under each choice, the marker and anchor pickers, and the spot entry's format and parts.
#include "ImportModelWorld.h"

#include <Quenda2/importmodel/ImportPlacementViewModel.h>
#include <Quenda2/importmodel/ImportSessionReads.h>
#include <Quenda2/importmodel/ImportSessionStateAccess.h>
#include <TestSupport/Async.h>
#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <gtest/gtest.h>

namespace {

using namespace quenda;
using namespace quenda::test;

// Runs the Placement view model over a real import model and real session reads, with a fake
// client answering for Pro Tools. A choice made on the view starts a read, the client answers from
// the result field the test has filled, and the model's new state shows up in the view's titles,
// notes and indexes. The client's answer therefore has to be set before the choice, and
// drainEvents has to run before a result is checked. Where a state is needed without a read, the
// tests write it through ImportSessionStateAccess.
ptk::PTSLMemoryLocation markerAt(std::int64_t number, std::string name, std::string start)
{
    ptk::PTSLMemoryLocation l;
    l.number = number;
    l.name = std::move(name);
    l.startTime = std::move(start);
    l.isMarker = true;
    return l;
}

// The members are built in the order they are declared, and that order must be kept: model refers
// into world, reads takes the client and the model, and view takes the model and a pointer to
// reads.
class ImportPlacementViewModelTest : public testing::Test {
protected:
    // At 120 beats a minute in 4/4 a beat lasts half a second and a bar two seconds, which the
    // conversions between the two formats rely on.
    void SetUp() override { model.setEditorTempo(ve::Tempo{120.0, {4, 4}}); }

    // Each part is a map, read by a key such as "label", "value", "high" or "text". An unknown key
    // gives an invalid QVariant whose toInt() is 0, so a misspelt key can pass for a zero value.
    QVariant part(int index, const char* key) const { return view.spotParts().at(index).toMap().value(key); }

    ImportModelWorld world;
    ProToolsImportSessionViewModel& model = *world.model;
    ptk::FakePTSLClient client;
    ImportSessionReads reads{client, model};
    ImportPlacementViewModel view{model, &reads};
};

TEST_F(ImportPlacementViewModelTest, ChoosingMarkerReadsTheMarkersAndListsThemByLabel)
{
    EXPECT_EQ(view.importAtChoices(), (QStringList{"Session Start", "Selection", "Marker", "Spot"}));
    client.memoryLocationsResult = std::vector<ptk::PTSLMemoryLocation>{markerAt(3, "Chorus", "0:30.000"),
                                                                       markerAt(4, "", "1:00.000")};
    // Index 2 is "Marker" in the choices above. Setting it is what starts the read; the test never
    // calls the reads itself.
    view.setImportAtIndex(2);
    drainEvents();
    EXPECT_EQ(view.importAt(), "marker");
    ASSERT_TRUE(view.showsMarkerPicker());
    // A marker without a name is listed as "Marker" and its number, since there is no name to put
    // after the dot.
    EXPECT_EQ(view.markerTitles(), (QStringList{"3 \u00b7 Chorus", "Marker 4"}));
    EXPECT_EQ(view.markerIndex(), 0);
    view.setMarkerIndex(1);
    EXPECT_EQ(model.state().selectedMarker->number, 4);
    EXPECT_EQ(view.markerTitle(), "Marker 4");
    EXPECT_EQ(view.markerWarning(), "");
}

TEST_F(ImportPlacementViewModelTest, EachImportAtStateHasItsSentence)
{
    struct Case {
        const char* name;
        std::function<void(ProToolsImportSessionViewModel&)> arrange;
        ImportationType type;
        QString kind;
        QString text;
    };
    // The first two rows both pass no start and an empty end. Only the last flag differs, and it
    // decides between the failure text and the edit cursor text.
    const Case cases[] = {
        {"selection read failed", [](auto& m) { m.applyTimelineSelection(std::nullopt, "", true); },
         ImportationType::selection, "warning",
         "Couldn't read the Pro Tools selection \u2014 open the session you want to import into, or pick another "
         "placement."},
        {"no range", [](auto& m) { m.applyTimelineSelection(std::nullopt, "", false); }, ImportationType::selection,
         "warning", "No range selected in Pro Tools \u2014 the import lands at the edit cursor."},
        {"a range", [](auto& m) { m.applyTimelineSelection("0:01.000", "0:03.000", false); },
         ImportationType::selection, "note", "0:01.000 \u2192 0:03.000"},
    };
    // The rows share one model, so each has to replace what the row before it left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(model);
        // Writing the field instead of choosing on the view starts no read that could replace the
        // arranged selection.
        ImportSessionStateAccess::of(model).importType = c.type;
        EXPECT_EQ(view.selectionKind(), c.kind);
        EXPECT_EQ(view.selectionText(), c.text);
    }
    ImportSessionStateAccess::of(model).importType = ImportationType::marker;
    model.applyMarkersReadFailure();
    EXPECT_FALSE(view.showsMarkerPicker());
    EXPECT_EQ(view.markerWarning(), "Couldn't read the markers from Pro Tools \u2014 open the session you want to "
                                    "import into, or pick another placement.");
    // A successful but empty read changes the warning from a failed read to a session without
    // markers.
    model.applyMarkers({}, {});
    EXPECT_EQ(view.markerWarning(), "This session has no markers \u2014 nothing to spot to.");
    ImportSessionStateAccess::of(model).spotPosition = "0:45.000";
    // The only marker starts at 0:30.000 and the position is 0:45.000, so none is selected and the
    // index is -1.
    model.applyMarkers({MarkerOption{3, "Chorus"}}, {{3, "0:30.000"}});
    EXPECT_EQ(view.markerIndex(), -1);
    EXPECT_EQ(view.markerTitle(), "No marker");
    EXPECT_EQ(view.markerWarning(), "No marker at 0:45.000 in this session \u2014 the import will land at that "
                                    "position. Pick a marker to change it.");
}

TEST_F(ImportPlacementViewModelTest, BelowATrackIsOfferedOnceASessionIsKnownAndReadsItsTracks)
{
    EXPECT_EQ(view.placeTracksChoices(), (QStringList{"Top of Session", "Bottom of Session", "In Routing Folder"}));
    EXPECT_EQ(view.belowATrackNote(), "\u201cBelow a Track\u201d needs an open Pro Tools session to read its tracks from.");
    ptk::Track drums;
    drums.name = "Drums";
    drums.type = ptk::TrackType::basicFolder;
    ptk::Track kick;
    kick.name = "Kick";
    client.trackListResult = std::vector<ptk::Track>{drums, kick};
    // The session gives the model its key, which adds the fourth choice, and its tracks are read
    // from the result set just above.
    reads.sessionChanged(ptk::SessionInfo{"Band", std::nullopt, 48000, 24});
    drainEvents();
    EXPECT_EQ(view.placeTracksChoices().size(), 4);
    EXPECT_EQ(view.belowATrackNote(), "");
    // Index 3 exists only now that the session has added "Below a Track" to the choices.
    view.setPlaceTracksIndex(3);
    EXPECT_TRUE(view.belowATrack());
    // The folder carries its kind after the name, while the other track shows its name alone.
    EXPECT_EQ(view.anchorTitles(), (QStringList{"Drums  \u2013  Folder", "Kick"}));
    // Choosing it reads the list again; the shown one stays meanwhile, with the small spinner.
    ImportSessionStateAccess::of(model).isLoadingPlacementAnchors = true;
    // Tracks are already listed, so a running read counts as a re-read and no note takes the place
    // of the picker.
    EXPECT_TRUE(view.isRereadingAnchors());
    EXPECT_EQ(view.anchorKind(), "");
    // Lets the read started by the choice finish before the flag set by hand is lowered and an
    // anchor is picked.
    drainEvents();
    ImportSessionStateAccess::of(model).isLoadingPlacementAnchors = false;
    view.setAnchorIndex(1);
    EXPECT_EQ(model.state().selectedPlacementAnchor->name, "Kick");
    EXPECT_EQ(view.anchorTitle(), "Kick");

    // Without a session there are no anchors left, so the picker gives way to a sentence.
    reads.sessionChanged(std::nullopt);
    drainEvents();
    EXPECT_FALSE(view.showsAnchorPicker());
    EXPECT_EQ(view.anchorText(), "This session has no tracks to place under \u2014 pick another placement.");
}

TEST_F(ImportPlacementViewModelTest, TheFormatMenuRewritesThePositionAndBarsBeatsLeavesWithTheMusicalGrid)
{
    ImportSessionStateAccess::of(model).spotPosition = "0:02.000";
    EXPECT_EQ(view.spotFormatIndex(), 0);
    view.setSpotFormatIndex(1); // not offered: stays Min:Secs
    EXPECT_EQ(model.state().spotPosition, "0:02.000");
    view.setOffersBarsBeats(true);
    // Bars and beats count from 1, so two seconds, one full bar at this tempo, is bar 2, beat 1:
    // "2|1|000".
    view.setSpotFormatIndex(1);
    EXPECT_EQ(model.state().spotPosition, "2|1|000");
    EXPECT_EQ(part(0, "label").toString(), "Bar");
    EXPECT_EQ(part(0, "value").toInt(), 2);
    view.setSpotFormatIndex(0);
    EXPECT_EQ(model.state().spotPosition, "0:02.000");
    view.setSpotFormatIndex(1);
    // Withdrawing the format while it is in use converts the position back to Min:Secs and resets
    // the index.
    view.setOffersBarsBeats(false);
    EXPECT_EQ(model.state().spotPosition, "0:02.000");
    EXPECT_EQ(view.spotFormatIndex(), 0);
}

TEST_F(ImportPlacementViewModelTest, APartsEditIsHeldInItsRangeAndWrittenOnlyWhenItChangesTheText)
{
    // Replaces the 4/4 from SetUp, so the highest beat becomes 3.
    model.setEditorTempo(ve::Tempo{120.0, {3, 4}});
    view.setOffersBarsBeats(true);
    ImportSessionStateAccess::of(model).spotPosition = "2|1|000";
    EXPECT_EQ(part(1, "high").toInt(), 3);
    // Beat 7 is held at 3 and does not run over into the next bar.
    view.setSpotPart(1, 7);
    EXPECT_EQ(model.state().spotPosition, "2|3|000");
    // The spy is attached after the first edit, so it counts only what the next one sends. Setting
    // beat 3 again gives the same text, and no change is signalled.
    QSignalSpy spy(&model, &ProToolsImportSessionViewModel::changed);
    view.setSpotPart(1, 3);
    EXPECT_EQ(spy.count(), 0);

    // The digits after the point are a decimal fraction, so ".5" is 500 milliseconds and not 5.
    ImportSessionStateAccess::of(model).spotPosition = "1:2.5";
    view.setOffersBarsBeats(false);
    EXPECT_EQ(part(0, "value").toInt(), 1);
    EXPECT_EQ(part(1, "value").toInt(), 2);
    EXPECT_EQ(part(2, "value").toInt(), 500);
    // The 75 is held at 59 seconds and the minute stays 1. The edit also writes the whole text in
    // its full form, "1:59.500".
    view.setSpotPart(1, 75);
    EXPECT_EQ(model.state().spotPosition, "1:59.500");
    // A text that cannot be read gives 0 for its parts.
    ImportSessionStateAccess::of(model).spotPosition = "1;02";
    EXPECT_EQ(part(0, "value").toInt(), 0);
    EXPECT_EQ(part(2, "value").toInt(), 0);
}

TEST_F(ImportPlacementViewModelTest, ChoosingSpotStoresThePositionItShows)
{
    struct Case {
        const char* before;
        const char* after;
    };
    // A text that reads in neither form shows as 0:00.000, so that is what is stored; a text
    // that reads stays as it was.
    for (const Case c : {Case{"", "0:00.000"}, Case{"soon", "0:00.000"}, Case{" 1;02 ", "0:00.000"},
                         Case{"1:2.5", "1:2.5"}, Case{"5|3|240", "5|3|240"}}) {
        // "5|3|240" is kept although this view was never told to offer bars and beats: reading a
        // position does not depend on the formats on offer.
        SCOPED_TRACE(c.before);
        // Goes back to another choice first, so that choosing Spot is a real change in every row.
        ImportSessionStateAccess::of(model).importType = ImportationType::sessionStart;
        ImportSessionStateAccess::of(model).spotPosition = c.before;

        view.setImportAtIndex(3);

        EXPECT_EQ(model.state().spotPosition, c.after);
        EXPECT_FALSE(model.isPlacementIncomplete());
    }
    ImportSessionStateAccess::of(model).importType = ImportationType::sessionStart;
    ImportSessionStateAccess::of(model).spotPosition.clear();
    view.setImportAtIndex(3);
    // Minutes are shown without padding, seconds with two digits and milliseconds with three.
    EXPECT_EQ(part(0, "text").toString(), "0");
    EXPECT_EQ(part(1, "text").toString(), "00");
    EXPECT_EQ(part(2, "text").toString(), "000");
    EXPECT_EQ(model.typedSpotLocation(), "0:00.000");
}

TEST_F(ImportPlacementViewModelTest, LeavingSpotWithItsShownPositionUntouchedPutsBackWhatItReplaced)
{
    // GIVEN Spot chosen over an empty position, WHEN Marker is chosen without an edit, THEN the
    // position is empty again, and the markers read pick their first one
    client.memoryLocationsResult = std::vector<ptk::PTSLMemoryLocation>{markerAt(3, "Chorus", "0:30.000")};
    view.setImportAtIndex(3);
    ASSERT_EQ(model.state().spotPosition, "0:00.000");
    // The empty position has to be back before the markers are matched. If 0:00.000 were still
    // there, the marker at 0:30.000 would not match it and the index would be -1.
    view.setImportAtIndex(2);
    drainEvents();
    EXPECT_EQ(model.state().spotPosition, "");
    EXPECT_EQ(view.markerIndex(), 0);

    // GIVEN Spot chosen again and its seconds edited, WHEN another choice is made, THEN the
    // edited position stays
    view.setImportAtIndex(3);
    // An edit makes the position the user's own, so leaving Spot no longer puts the earlier text
    // back.
    view.setSpotPart(1, 5);
    view.setImportAtIndex(0);
    EXPECT_EQ(model.state().spotPosition, "0:05.000");

    // GIVEN Spot chosen, then the screen reset and a job resumed that spots at 0:00.000, WHEN
    // another choice is made, THEN the resumed position stays
    ImportSessionStateAccess::of(model).spotPosition.clear();
    view.setImportAtIndex(3);
    // The reset has to make the view forget the empty text it replaced. The resumed position reads
    // exactly like the one the view filled in, so comparing texts could not tell them apart.
    model.resetForNewSession();
    ImportSessionStateAccess::of(model).importType = ImportationType::spot;
    ImportSessionStateAccess::of(model).spotPosition = "0:00.000";
    // Fields written directly send no signal, so it is sent by hand to let the view see the
    // resumed state.
    emit model.changed();
    view.setImportAtIndex(0);
    EXPECT_EQ(model.state().spotPosition, "0:00.000");
}

TEST_F(ImportPlacementViewModelTest, EveryKeystrokeInAPartKeepsItsDigitsAndSetsThePart)
{
    // GIVEN Spot over a position that reads in neither form, as a resumed job may hold it
    ImportSessionStateAccess::of(model).importType = ImportationType::spot;
    ImportSessionStateAccess::of(model).spotPosition = "soon";
    struct Case {
        int part;
        const char* draft;
        const char* kept;
        const char* position;
    };
    // The first two give the value shown, and store it all the same.
    const Case cases[] = {{0, "0", "0", "0:00.000"},         {1, "00", "00", "0:00.000"}, {0, "1a2", "12", "12:00.000"},
                          {0, "1000", "1000", "999:00.000"}, {1, "", "", "999:00.000"},   {2, "5", "5", "999:00.005"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draft);
        // The returned text is the draft with its digits only, not the value held in range. "1000"
        // stays in the field while 999 is stored, so typing is not rewritten under the cursor.
        EXPECT_EQ(view.editSpotPart(c.part, QString::fromLatin1(c.draft)), c.kept);
        EXPECT_EQ(model.state().spotPosition, c.position);
    }
}

TEST_F(ImportPlacementViewModelTest, ADraftKeepsItsDigitsAndReadsHeldInTheRange)
{
    EXPECT_EQ(ImportPlacementViewModel::cleanedDraft("1a2"), "12");
    // The value is held at the upper bound instead of being refused.
    EXPECT_EQ(ImportPlacementViewModel::draftValue("1000", 0, 999), 999);
    EXPECT_EQ(ImportPlacementViewModel::draftValue("7", 0, 59), 7);
    // -1 means there is no value to read, which keeps an empty draft apart from a typed 0.
    EXPECT_EQ(ImportPlacementViewModel::draftValue("", 0, 59), -1);
    // A number too large for an int also reads as -1; it is not held at 59 as a smaller one out of
    // range would be.
    EXPECT_EQ(ImportPlacementViewModel::draftValue("99999999999999999999", 0, 59), -1);
}

} // namespace
