// The reads that feed the placement step: each registers first, a failure is told apart from an
// empty answer, and a read that its choice or session has left behind stores nothing.
#include "ImportModelWorld.h"

#include <Quenda2/importmodel/ImportScreenTexts.h>
#include <Quenda2/importmodel/ImportSessionReads.h>
#include <Quenda2/importmodel/ImportSessionStateAccess.h>
#include <TestSupport/Async.h>
#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <gtest/gtest.h>

namespace {

using namespace quenda;
using namespace quenda::test;

ptk::PTSLMemoryLocation location(std::int64_t number, std::string name, std::string start, bool isMarker = true)
{
    ptk::PTSLMemoryLocation l;
    l.number = number;
    l.name = std::move(name);
    l.startTime = std::move(start);
    l.isMarker = isMarker;
    return l;
}

ptk::Track ptTrack(std::string name, ptk::TrackType type = ptk::TrackType::audio)
{
    ptk::Track track;
    track.name = std::move(name);
    track.type = type;
    return track;
}

ptk::SessionInfo session(std::string name, std::optional<std::filesystem::path> path)
{
    return ptk::SessionInfo{std::move(name), std::move(path), 48000, 24};
}

class ImportSessionReadsTest : public testing::Test {
protected:
    void choose(ImportationType type)
    {
        ImportSessionStateAccess::of(model).importType = type;
        reads.importTypeChanged();
    }

    ImportModelWorld world;
    ProToolsImportSessionViewModel& model = *world.model;
    ptk::FakePTSLClient client;
    ImportSessionReads reads{client, model};
};

TEST_F(ImportSessionReadsTest, SelectionIsReadAfterRegisteringAndAFailureIsFlagged)
{
    client.timelineSelectionResult = ptk::SelectionRange{"00:00:01:00", "00:00:03:00"};
    choose(ImportationType::selection);
    drainEvents();
    EXPECT_EQ(client.calls, (std::vector<std::string>{"connect", "timelineSelection"}));
    EXPECT_EQ(model.state().timelineSelection, "00:00:01:00 \u2192 00:00:03:00");
    EXPECT_FALSE(model.state().didTimelineSelectionReadFail);

    for (const char* failing : {"connect", "timelineSelection"}) {
        client.fail(failing, ptk::PTSLError::connectionFailed("refused"));
        choose(ImportationType::selection);
        drainEvents();
        EXPECT_EQ(model.state().timelineSelection, std::nullopt) << failing;
        EXPECT_TRUE(model.state().didTimelineSelectionReadFail) << failing;
        EXPECT_TRUE(model.isPlacementIncomplete());
        client.succeed(failing);
    }
}

TEST_F(ImportSessionReadsTest, ASlowSelectionReadOvertakenByAnotherChoiceStoresNothing)
{
    client.timelineSelectionResult = ptk::SelectionRange{"1", "2"};
    const auto hold = client.hold("timelineSelection");
    choose(ImportationType::selection);
    drainEvents();
    choose(ImportationType::spot);
    hold->open();
    drainEvents();
    EXPECT_EQ(model.state().timelineSelection, std::nullopt);
    EXPECT_FALSE(model.state().didTimelineSelectionReadFail);
}

TEST_F(ImportSessionReadsTest, MarkersAreListedAndAFailedReadIsSaidSoAndReadAgain)
{
    client.memoryLocationsResult = {location(1, "Intro", "0:00.000"), location(2, "Zoom", "0:10.000", false),
                                    location(3, "Chorus", "0:42.500"), location(3, "Chorus B", "0:50.000")};
    client.fail("memoryLocations", ptk::PTSLError::connectionFailed("gone"));
    choose(ImportationType::marker);
    drainEvents();
    EXPECT_TRUE(model.state().didMarkersReadFail);
    EXPECT_TRUE(model.state().markers.empty());
    // choosing Marker again reads again
    client.succeed("memoryLocations");
    choose(ImportationType::sessionStart);
    choose(ImportationType::marker);
    drainEvents();
    EXPECT_FALSE(model.state().didMarkersReadFail);
    EXPECT_EQ(model.state().markers.size(), 3U);
    EXPECT_EQ(model.state().markers[1].label(), "3 \u00b7 Chorus");
    EXPECT_EQ(model.state().markerStartTimes.at(3), "0:42.500");
    // with markers in hand, choosing Marker again does not read
    const auto before = client.calls.size();
    choose(ImportationType::marker);
    drainEvents();
    EXPECT_EQ(client.calls.size(), before);
}

TEST_F(ImportSessionReadsTest, ARefusedRegistrationForMarkersIsAFailureToo)
{
    client.fail("connect", ptk::PTSLError::connectionFailed("refused"));
    choose(ImportationType::marker);
    drainEvents();
    EXPECT_TRUE(model.state().didMarkersReadFail);
}

TEST_F(ImportSessionReadsTest, TheTrackListOfAnEarlierSessionNeverLandsInTheLaterOne)
{
    // GIVEN a slow read of session A's tracks
    client.trackListResult = {ptTrack("A Drums", ptk::TrackType::routingFolder)};
    const auto hold = client.hold("trackList");
    reads.sessionChanged(session("A", "/S/A/A.ptx"));
    drainEvents();
    EXPECT_TRUE(model.state().isLoadingPlacementAnchors);
    // WHEN session B opens (named only) before it answers
    client.succeed("trackList");
    reads.sessionChanged(session("B", std::nullopt));
    drainEvents();
    hold->open();
    drainEvents();
    // THEN only B's read counts
    EXPECT_EQ(model.state().placementAnchorSessionKey, "B");
    EXPECT_FALSE(model.state().isLoadingPlacementAnchors);
    ASSERT_EQ(model.state().sessionPlacementAnchors.size(), 1U);
    // and without a session the anchors are cleared
    reads.sessionChanged(std::nullopt);
    drainEvents();
    EXPECT_EQ(model.state().placementAnchorSessionKey, std::nullopt);
    EXPECT_TRUE(model.state().sessionPlacementAnchors.empty());
}

TEST_F(ImportSessionReadsTest, AFailedTrackListSaysSoAndALeftReadIsReadAgainOnReturn)
{
    client.fail("trackList", ptk::PTSLError::connectionFailed("gone"));
    reads.sessionChanged(session("A", "/S/A/A.ptx"));
    drainEvents();
    EXPECT_EQ(model.state().placementAnchorError, std::string(ImportSessionReads::anchorsFailure));
    // leaving while the list is read, then coming back to the same session, reads again
    client.succeed("trackList");
    client.trackListResult = {ptTrack("Kick")};
    const auto hold = client.hold("trackList");
    ImportSessionStateAccess::of(model).placeTracksType = PlaceTracksType::belowATrack;
    reads.placeTracksChanged();
    drainEvents();
    reads.cancelAll();
    drainEvents();
    EXPECT_FALSE(model.state().isLoadingPlacementAnchors);
    hold->open();
    client.succeed("trackList");
    ImportSessionReads again(client, model);
    client.trackListResult = {ptTrack("Kick"), ptTrack("Snare")};
    again.sessionChanged(session("A", "/S/A/A.ptx"));
    drainEvents();
    EXPECT_EQ(model.state().sessionPlacementAnchors.size(), 2U);
}

TEST_F(ImportSessionReadsTest, TheSameSessionIsReadAgainAfterTheModelIsResetForANewPass)
{
    // GIVEN session A's tracks read for one pass
    client.trackListResult = {ptTrack("Kick")};
    reads.sessionChanged(session("A", "/S/A/A.ptx"));
    drainEvents();
    ASSERT_EQ(model.state().placementAnchorSessionKey, "/S/A/A.ptx");
    // WHEN the next pass resets the model and its page appears with A still open
    model.resetForNewSession();
    client.trackListResult = {ptTrack("Kick"), ptTrack("Snare")};
    reads.sessionChanged(session("A", "/S/A/A.ptx"));
    drainEvents();
    // THEN A is known again, so "Below a Track" is offered and its note is gone
    EXPECT_EQ(model.state().placementAnchorSessionKey, "/S/A/A.ptx");
    EXPECT_EQ(model.state().sessionPlacementAnchors.size(), 2U);
    EXPECT_EQ(ImportScreenTexts::belowATrackNote(model).kind, ImportScreenTexts::Note::Kind::none);
}

} // namespace
