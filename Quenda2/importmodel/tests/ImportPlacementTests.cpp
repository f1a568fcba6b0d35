// Where the audio lands: markers (and a failed read of them), the timeline selection, the track
// list read per session key, and the routing rows' selection.
#include "ImportModelWorld.h"
#include <Quenda2/importmodel/ImportSessionStateAccess.h>

#include <gtest/gtest.h>

namespace {

using namespace quenda;
using namespace quenda::test;

// Calls the import model directly, with no client and no view, and checks the state left after
// markers, a timeline selection, a track list or a routing click is applied. A starting state is
// often written straight into a field through ImportSessionStateAccess, which skips the model
// method that would normally set it. Track lists go through a begin and finish pair tied together
// by a session key, so the order of those calls matters. Each test builds its own
// ImportModelWorld, so nothing carries over between tests.
PlacementAnchor anchor(std::string name, ptk::TrackType kind = ptk::TrackType::audio)
{
    return PlacementAnchor{std::move(name), kind, 0};
}

TEST(ImportPlacement, MarkersKeepASelectionByNumberOrMatchTheTypedPosition)
{
    ImportModelWorld world;
    auto& model = *world.model;
    // Nothing is selected or typed yet, so the first marker is picked.
    model.applyMarkers({{1, "Intro"}, {3, "Chorus"}}, {{1, "0:00.000"}, {3, "0:42.500"}});
    EXPECT_EQ(model.state().selectedMarker, (MarkerOption{1, "Intro"}));
    ImportSessionStateAccess::of(model).selectedMarker = MarkerOption{3, "Chorus"};
    // Number 3 is still in the list, so the selected option is kept as it was, old name included:
    // the label stays "3 · Chorus" although the new list says "Big Chorus".
    model.applyMarkers({{3, "Big Chorus"}}, {{3, "0:42.500"}});
    EXPECT_EQ(model.state().selectedMarker->number, 3);
    EXPECT_EQ(model.state().selectedMarker->label(), "3 \u00b7 Chorus");

    ImportModelWorld typed;
    ImportSessionStateAccess::of(*typed.model).spotPosition = "0:42.500";
    // The typed 0:42.500 equals the start of marker 3, which therefore wins over the first marker.
    typed.model->applyMarkers({{1, "Intro"}, {3, "Chorus"}}, {{1, "0:00.000"}, {3, "0:42.500"}});
    EXPECT_EQ(typed.model->state().selectedMarker->number, 3);
    ImportSessionStateAccess::of(*typed.model).spotPosition = "1:00.000";
    ImportSessionStateAccess::of(*typed.model).selectedMarker.reset();
    // No marker starts at 1:00.000, so the selection stays empty instead of falling back to marker
    // 1.
    typed.model->applyMarkers({{1, "Intro"}}, {{1, "0:00.000"}});
    EXPECT_EQ(typed.model->state().selectedMarker, std::nullopt);
    ImportSessionStateAccess::of(*typed.model).importType = ImportationType::marker;
    EXPECT_EQ(typed.model->unmatchedMarkerPosition(), "1:00.000");
}

TEST(ImportPlacement, AFailedMarkerReadIsKeptApartFromASessionWithoutMarkers)
{
    ImportModelWorld world;
    auto& model = *world.model;
    model.applyMarkers({{1, "Intro"}}, {{1, "0:00.000"}});
    // A marker was selected before, which shows that a failure clears the list and the selection
    // as well as setting the flag.
    model.applyMarkersReadFailure();
    EXPECT_TRUE(model.state().didMarkersReadFail);
    EXPECT_TRUE(model.state().markers.empty());
    EXPECT_EQ(model.state().selectedMarker, std::nullopt);
    // An empty list is a successful read. The markers are empty in both cases, so only the flag
    // tells them apart.
    model.applyMarkers({}, {});
    EXPECT_FALSE(model.state().didMarkersReadFail);
}

TEST(ImportPlacement, TheTimelineSelectionReadsStartArrowEnd)
{
    ImportModelWorld world;
    world.model->applyTimelineSelection("00:00:01:00", "00:00:04:00", false);
    EXPECT_EQ(world.model->state().timelineSelection, "00:00:01:00 \u2192 00:00:04:00");
    // A failed read also drops the range text of the earlier one, so no stale range remains.
    world.model->applyTimelineSelection(std::nullopt, "", true);
    EXPECT_EQ(world.model->state().timelineSelection, std::nullopt);
    EXPECT_TRUE(world.model->state().didTimelineSelectionReadFail);
}

TEST(ImportPlacement, TrackListReadsArePerSessionKeyAndALateResultIsDropped)
{
    ImportModelWorld world;
    auto& model = *world.model;
    ASSERT_TRUE(model.beginPlacementAnchorLoad("A", false));
    // Passing true asks for a fresh read even of a loaded key, but it does not start a second read
    // beside the running one.
    EXPECT_FALSE(model.beginPlacementAnchorLoad("A", true)); // a read runs
    // A different key may start while A is still being read, and from here on only a result for B
    // counts.
    ASSERT_TRUE(model.beginPlacementAnchorLoad("B", false));
    // The result for A changes nothing: the list stays empty and the loading flag stays up for B.
    model.finishPlacementAnchorLoad(std::vector{anchor("Old")}, "A");
    EXPECT_TRUE(model.state().isLoadingPlacementAnchors);
    EXPECT_TRUE(model.state().sessionPlacementAnchors.empty());
    model.finishPlacementAnchorLoad(std::vector{anchor("Drums", ptk::TrackType::routingFolder), anchor("Kick")}, "B");
    EXPECT_FALSE(model.state().isLoadingPlacementAnchors);
    EXPECT_EQ(model.state().sessionPlacementAnchors.size(), 2U);
    EXPECT_FALSE(model.beginPlacementAnchorLoad("B", false)); // loaded
    // a selection survives a re-read only when a track of exactly that name is still there
    ImportSessionStateAccess::of(model).selectedPlacementAnchor = anchor("Kick");
    ASSERT_TRUE(model.beginPlacementAnchorLoad("B", true));
    // The match is by exact case here, so "kick" does not keep "Kick" selected.
    model.finishPlacementAnchorLoad(std::vector{anchor("kick")}, "B");
    EXPECT_EQ(model.state().selectedPlacementAnchor, std::nullopt);
    // a failure empties the list and keeps its message
    ASSERT_TRUE(model.beginPlacementAnchorLoad("B", true));
    // The result is either a list of anchors or a string, and a string means the read failed.
    model.finishPlacementAnchorLoad(std::string("PTSL said no"), "B");
    EXPECT_EQ(model.state().placementAnchorError, "PTSL said no");
    EXPECT_TRUE(model.state().sessionPlacementAnchors.empty());
    // a cancelled read lets the next one for the key start
    ASSERT_TRUE(model.beginPlacementAnchorLoad("B", true));
    model.abandonPlacementAnchorLoad("B");
    // Passing false is enough here, so an abandoned key counts as neither running nor loaded.
    EXPECT_TRUE(model.beginPlacementAnchorLoad("B", false));
}

TEST(ImportPlacement, AResumedAnchorNameWaitsForTheTrackListAndMatchesWithoutCase)
{
    ImportModelWorld world;
    auto& model = *world.model;
    // No track list exists yet, so the name is only held as pending.
    model.restorePlacementAnchor("bass");
    ASSERT_TRUE(model.beginPlacementAnchorLoad("A", false));
    // "bass" finds "Bass", the selection takes the track's own spelling, and the pending name is
    // cleared.
    model.finishPlacementAnchorLoad(std::vector{anchor("Drums"), anchor("Bass")}, "A");
    EXPECT_EQ(model.state().selectedPlacementAnchor->name, "Bass");
    EXPECT_EQ(model.state().pendingPlacementAnchorName, std::nullopt);
}

TEST(ImportPlacement, BelowATrackNeedsASessionKey)
{
    ImportModelWorld world;
    auto& model = *world.model;
    // Beginning a read is enough to give the model a session key; it need not finish.
    ASSERT_TRUE(model.beginPlacementAnchorLoad("A", false));
    EXPECT_EQ(ProToolsImportSessionViewModel::placeTracksChoices(true).back(), PlaceTracksType::belowATrack);
    ImportSessionStateAccess::of(model).placeTracksType = PlaceTracksType::belowATrack;
    model.keepPlacementAllowed();
    EXPECT_EQ(model.state().placeTracksType, PlaceTracksType::belowATrack);
    // Losing the key moves the choice back to the top at once, without a call to
    // keepPlacementAllowed.
    model.clearPlacementAnchors();
    EXPECT_EQ(model.state().placeTracksType, PlaceTracksType::topOfSession);
    // Writing the field directly gets past that rule, so keepPlacementAllowed has to correct it.
    ImportSessionStateAccess::of(model).placeTracksType = PlaceTracksType::belowATrack;
    model.keepPlacementAllowed();
    EXPECT_EQ(model.state().placeTracksType, PlaceTracksType::topOfSession);
}

TEST(ImportPlacement, RoutingRowsSelectByReplaceToggleAndRange)
{
    ImportModelWorld world;
    auto& model = *world.model;
    const std::vector<QUuid> ids{QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
    model.selectRoutingRow(ids[2], RoutingClickKind::range, ids); // no anchor: the row alone
    EXPECT_EQ(model.state().routingSelection, std::set<QUuid>{ids[2]});
    EXPECT_EQ(model.state().routingAnchor, ids[2]);
    // The range runs backwards from the anchor, row 2, to row 0 and takes in row 1. The anchor
    // stays on row 2.
    model.selectRoutingRow(ids[0], RoutingClickKind::range, ids);
    EXPECT_EQ(model.state().routingSelection, (std::set<QUuid>{ids[0], ids[1], ids[2]}));
    EXPECT_EQ(model.state().routingAnchor, ids[2]);
    model.selectRoutingRow(ids[1], RoutingClickKind::toggle, ids);
    EXPECT_EQ(model.state().routingSelection, (std::set<QUuid>{ids[0], ids[2]}));
    // First means first in the order of the ids passed in, not in the order of the clicks.
    EXPECT_EQ(model.firstSelectedTrack(ids), ids[0]);
    model.selectRoutingRow(ids[3], RoutingClickKind::replace, ids);
    // Replacing with the row that is already the only one selected clears the selection and the
    // anchor.
    model.selectRoutingRow(ids[3], RoutingClickKind::replace, ids);
    EXPECT_TRUE(model.state().routingSelection.empty());
    EXPECT_EQ(model.state().routingAnchor, std::nullopt);
    // With nothing selected, the first id passed in is returned.
    EXPECT_EQ(model.firstSelectedTrack(ids), ids[0]);
    // one pick goes to every selected row
    model.selectRoutingRow(ids[0], RoutingClickKind::replace, ids);
    model.selectRoutingRow(ids[1], RoutingClickKind::toggle, ids);
    model.assignRouteToSelection(bus("Bus 1"));
    EXPECT_EQ(model.state().selectedRoutes.size(), 2U);
    // Rows absent from the given list leave the selection. The anchor is emptied too, although row
    // 0 stays selected.
    model.pruneRoutingSelection({ids[0]});
    EXPECT_EQ(model.state().routingSelection, std::set<QUuid>{ids[0]});
    EXPECT_EQ(model.state().routingAnchor, std::nullopt);
    // Only row 0 is selected now, so only its route is removed; row 1 keeps the route it got
    // earlier.
    model.assignRouteToSelection(std::nullopt);
    EXPECT_EQ(model.state().selectedRoutes.size(), 1U);
}

} // namespace
