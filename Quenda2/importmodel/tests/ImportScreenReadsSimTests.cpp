// The placement reads against the simulated Pro Tools over PTSL: the demo session's markers,
// selection and tracks, and the simulator's faults: a refused registration, a failed read, a
// slow read overtaken by another choice, and a late track list for a session no longer open.
#include "ImportModelWorld.h"

#include <Quenda2/importmodel/ImportScreenTexts.h>
#include <Quenda2/importmodel/ImportSessionReads.h>
#include <Quenda2/importmodel/ImportSessionStateAccess.h>
#include <VeltoProToolsKit/tests/sim/ClientSimFixture.h>

#include <gtest/gtest.h>

namespace {

using namespace quenda;
using namespace quenda::test;
namespace command = ptsim::command;

// Members are built in the order they are declared and destroyed in reverse, so `reads` comes
// last: it is built on the client of `host` and on `model`, which must outlive it.
class ImportScreenReadsSim : public testing::Test {
protected:
    void SetUp() override { host.openDemo(); }

    // Lets the reads send their calls until the simulator holds `count` of them.
    void awaitHeldCalls(std::size_t count)
    {
        // Draining and waiting take turns because a wait alone would not run this thread's events,
        // and the calls might then never be sent. 200 rounds of up to 50 ms bound the waiting at
        // about 10 seconds.
        for (int round = 0; round < 200; ++round) {
            drainEvents();
            if (host.proTools.waitForHeldReplies(count, std::chrono::milliseconds(50))) {
                return;
            }
        }
        FAIL() << "the simulator never held " << count << " call(s)";
    }

    ptk::simtest::SimulatedHost host{ptk::simtest::host2025_10};
    ImportModelWorld world;
    ProToolsImportSessionViewModel& model = *world.model;
    ImportSessionReads reads{*host.client, model};
};

TEST_F(ImportScreenReadsSim, TheDemoSessionsMarkersSelectionAndTracksAreRead)
{
    ImportSessionStateAccess::of(model).importType = ImportationType::marker;
    runTask(reads.loadMarkers({}));
    ASSERT_EQ(model.state().markers.size(), 2U);
    EXPECT_EQ(model.state().markers[0].label(), "1 \u00b7 Intro");
    EXPECT_EQ(model.state().markers[1].label(), "2 \u00b7 Verse");
    // Start times are keyed by the marker's number, not its place in the list: key 2 is Verse,
    // which sits at index 1.
    EXPECT_FALSE(model.state().markerStartTimes.at(2).empty());

    ImportSessionStateAccess::of(model).importType = ImportationType::selection;
    runTask(reads.loadTimelineSelection({}));
    EXPECT_FALSE(model.state().didTimelineSelectionReadFail);

    runTask(reads.loadPlacementAnchors(std::string("demo"), false, {}));
    std::vector<std::string> labels;
    for (const PlacementAnchor& anchor : model.state().sessionPlacementAnchors) {
        labels.push_back(ImportScreenTexts::anchorLabel(anchor));
    }
    ASSERT_FALSE(labels.empty());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test. A
    // folder's label adds its kind after the dash, while the audio track Kick is labelled by name
    // alone.
    EXPECT_EQ(labels.front().rfind("Drums  \u2013  ", 0), 0U) << labels.front();
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Kick"), labels.end());
}

TEST_F(ImportScreenReadsSim, ARefusedRegistrationAndAFailedReadAreFailuresNotAnEmptySession)
{
    // Only the registration is dropped. The marker read registers first, so it fails before it has
    // asked for any memory location.
    host.proTools.faults().setDropCalls(true, {command::registerConnection});
    ImportSessionStateAccess::of(model).importType = ImportationType::marker;
    runTask(reads.loadMarkers({}));
    EXPECT_TRUE(model.state().didMarkersReadFail);
    // Lifted here so that the next read gets past registration and meets the fault set on the
    // marker call itself.
    host.proTools.faults().setDropCalls(false);

    // The fault hits one call only: the next read fails, and the one after it succeeds without the
    // fault being cleared.
    host.proTools.faults().failCalls(command::getMemoryLocations, {1});
    runTask(reads.loadMarkers({}));
    EXPECT_TRUE(model.state().didMarkersReadFail);
    // choosing Marker again reads again
    runTask(reads.loadMarkers({}));
    EXPECT_FALSE(model.state().didMarkersReadFail);
    EXPECT_EQ(model.state().markers.size(), 2U);

    host.proTools.faults().failCalls(command::getTrackList, {1});
    runTask(reads.loadPlacementAnchors(std::string("demo"), false, {}));
    EXPECT_EQ(model.state().placementAnchorError, std::string(ImportSessionReads::anchorsFailure));
}

TEST_F(ImportScreenReadsSim, ASlowSelectionReadOvertakenByAnotherChoiceStoresNothing)
{
    host.connect();
    host.proTools.faults().setHoldReplies(true, {command::getTimelineSelection});
    ImportSessionStateAccess::of(model).importType = ImportationType::selection;
    // The task is kept rather than run to its end, so the choice can move to Spot while the reply
    // is still held back.
    auto reading = reads.loadTimelineSelection({});
    ImportSessionStateAccess::of(model).importType = ImportationType::spot;
    awaitHeldCalls(1);
    host.proTools.faults().setHoldReplies(false);
    host.proTools.releaseHeldReplies();
    runTask(std::move(reading));
    // An overtaken read leaves neither a value nor a failure flag, since a failure note would
    // concern a choice the user has left.
    EXPECT_EQ(model.state().timelineSelection, std::nullopt);
    EXPECT_FALSE(model.state().didTimelineSelectionReadFail);
}

TEST_F(ImportScreenReadsSim, ALateTrackListForASessionNoLongerOpenIsDropped)
{
    host.connect();
    host.proTools.faults().setHoldReplies(true, {command::getTrackList});
    auto first = reads.loadPlacementAnchors(std::string("/S/Old/Old.ptx"), false, {});
    auto second = reads.loadPlacementAnchors(std::string("/S/New/New.ptx"), false, {});
    // Both track lists must be in flight before either is answered, otherwise the Old read could
    // finish before the New one overtakes it.
    awaitHeldCalls(2);
    host.proTools.faults().setHoldReplies(false);
    host.proTools.releaseHeldReplies();
    runTask(std::move(first));
    runTask(std::move(second));
    // The key is that of the load begun last, even though the Old reply is released too.
    EXPECT_EQ(model.state().placementAnchorSessionKey, "/S/New/New.ptx");
    EXPECT_FALSE(model.state().isLoadingPlacementAnchors);
    EXPECT_FALSE(model.state().sessionPlacementAnchors.empty());
}

} // namespace
