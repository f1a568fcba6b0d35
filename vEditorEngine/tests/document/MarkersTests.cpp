// Timeline markers: adding in time order within the timeline, navigation, deleting the nearest,
// renaming, removing, and the undo step every change of the list makes.

#include "EngineTestSupport.h"

namespace ve::test {
namespace {

// The clip gives the timeline a length, 10 s + 20 s = 30 s. Added markers are held between 0 and
// that end, so without it each of them would land at 0.
class Markers : public EngineTest {
protected:
    // One track whose clip ends at 30 s.
    Markers() { givenTracks({trackOf("A", {clipOf("A", 10, 20, levelModel(20))})}); }

    // Markers at the given times, with an empty history.
    void givenMarkers(const std::vector<double>& times)
    {
        // The list is assigned directly, without the sorting and limiting that addMarker does, so
        // tests can set up orders and times addMarker would not produce.
        MarkerList markers;
        for (const double t : times) {
            // The name is built from the time, for example "at 1.0" for 1, so a test can tell
            // whether a marker's name was left alone.
            markers.push_back(Marker{QUuid::createUuid(), t, "at " + sk::text::formatDouble(t)});
        }
        engine->setMarkers(markers);
        // Recording is deferred. The step of this assignment must be committed before the history
        // is cleared, or it would turn up later and be taken for a step of the test.
        settle();
        engine->clearUndoHistory();
    }

    // Times are returned in stored order and not sorted, so comparing them also checks the order
    // of the list.
    std::vector<double> times() const
    {
        std::vector<double> out;
        for (const Marker& m : engine->markers()) {
            out.push_back(m.time);
        }
        return out;
    }

    // Lets the deferred commit run first. The answer covers any step in the history, so it speaks
    // for the last change only if the history was empty before it.
    bool recordedStep()
    {
        settle();
        return engine->canUndo();
    }
};

// The timeline of a track without clips ends at 0, so the range for markers shrinks to that single
// point and 7 becomes 0.
TEST_F(Markers, WithoutClipsEveryMarkerLandsAtZero)
{
    givenTracks({trackOf("Empty")});

    engine->addMarker(7);

    EXPECT_EQ(times(), std::vector<double>{0});
}

// The markers pile up from case to case, so each expected list contains the earlier ones. 45 is
// held to the end at 30, -2 to the start at 0, and the second 0 is kept beside the first and not
// merged with it.
TEST_F(Markers, AddingHoldsTheTimeWithinTheTimelineAndKeepsTimeOrder)
{
    struct Case {
        double requested;
        std::vector<double> times;
    };
    givenMarkers({});
    for (const Case& c : {Case{45, {30}}, Case{-2, {0, 30}}, Case{12, {0, 12, 30}}, Case{0, {0, 0, 12, 30}}}) {
        SCOPED_TRACE(c.requested);
        engine->addMarker(c.requested);
        EXPECT_EQ(times(), c.times);
    }
}

// Times alone could not tell the two markers at 10 s apart. Comparing whole markers shows that the
// old ones keep their places and the new one, with another id, follows them.
TEST_F(Markers, ANewMarkerAtAnExistingTimeGoesAfterTheMarkersThere)
{
    givenMarkers({5, 10});
    const MarkerList before = engine->markers();

    engine->addMarker(10);

    ASSERT_EQ(engine->markers().size(), 3U);
    EXPECT_EQ(engine->markers()[0], before[0]);
    EXPECT_EQ(engine->markers()[1], before[1]);
    EXPECT_EQ(engine->markers()[2].time, 10);
    EXPECT_NE(engine->markers()[2].id, before[1].id);
}

TEST_F(Markers, ANewMarkerHasAFreshIdAndAnEmptyName)
{
    engine->addMarker(3);
    engine->addMarker(3);

    ASSERT_EQ(engine->markers().size(), 2U);
    EXPECT_EQ(engine->markers()[0].name, "");
    EXPECT_FALSE(engine->markers()[0].id.isNull());
    EXPECT_NE(engine->markers()[0].id, engine->markers()[1].id);
}

// A marker exactly at the given time is skipped in both directions. If it counted, stepping on
// from a marker would find the same marker again and never move.
TEST_F(Markers, NextAndPreviousAreStrict)
{
    givenMarkers({5, 10});
    struct Case {
        const char* what;
        std::optional<double> found;
        std::optional<double> expected;
    };
    const std::vector<Case> cases = {
        {"next after 10", engine->nextMarkerTime(10), std::nullopt},
        {"next after 5", engine->nextMarkerTime(5), 10},
        {"next after 4.9", engine->nextMarkerTime(4.9), 5},
        {"previous before 5", engine->previousMarkerTime(5), std::nullopt},
        {"previous before 5.0001", engine->previousMarkerTime(5.0001), 5},
        {"previous before 10", engine->previousMarkerTime(10), 5},
        {"previous before 11", engine->previousMarkerTime(11), 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.found, c.expected) << c.what;
    }
}

// The search walks the list as stored and does not look for the nearest time. From 0 the first
// later marker in the list is 10, though 5 is closer; before 20 the last earlier one in the list
// is 5, though 10 is closer.
TEST_F(Markers, NavigationFollowsTheStoredOrder)
{
    givenMarkers({10, 5}); // a view may assign any order

    EXPECT_EQ(engine->nextMarkerTime(0), 10);
    EXPECT_EQ(engine->previousMarkerTime(20), 5);
}

// On a tie the marker earlier in the list goes, whatever its time: around 5, {4, 6} loses 4 but
// {6, 4} loses 6. For 7.4 the distances are 4.4, 0.6 and 0.4, so 7 goes. There is no limit on the
// distance, so even -50 removes the marker at 2.
TEST_F(Markers, DeleteNearestRemovesTheClosestAndTheEarlierOfTwoAsClose)
{
    struct Case {
        std::vector<double> times;
        double at;
        std::vector<double> left;
    };
    for (const Case& c : {Case{{4, 6}, 5, {6}}, Case{{6, 4}, 5, {4}}, Case{{3, 8, 7}, 7.4, {3, 8}},
                          Case{{3, 8, 7}, 100, {3, 7}}, Case{{2}, -50, {}}}) {
        givenMarkers(c.times);

        engine->deleteNearestMarker(c.at);

        EXPECT_EQ(times(), c.left) << "nearest to " << c.at;
    }
}

// With no marker to remove, the list is not assigned at all, which is why no notification is sent.
TEST_F(Markers, DeletingFromAnEmptyListDoesNothing)
{
    int notifications = 0;
    QObject::connect(engine.get(), &MultiTrackEngine::markersChanged, [&] { ++notifications; });

    engine->deleteNearestMarker(3);

    EXPECT_EQ(notifications, 0);
    EXPECT_FALSE(recordedStep());
}

// The search does not stop at the first match: both markers sharing the id go. The rest keep their
// stored order, here 9 before 1, and are not sorted.
TEST_F(Markers, RemovingByIdRemovesEveryMarkerWithItAndKeepsTheOrder)
{
    const QUuid twice = QUuid::createUuid();
    engine->setMarkers({Marker{QUuid::createUuid(), 9, "a"}, Marker{twice, 4, "b"}, Marker{QUuid::createUuid(), 1, "c"},
                        Marker{twice, 6, "d"}});

    engine->removeMarker(twice);

    EXPECT_EQ(times(), (std::vector<double>{9, 1}));
}

// Removal assigns the filtered list even when nothing was filtered out, so observers are notified
// once. No step results, since the list equals the one before.
TEST_F(Markers, RemovingAnUnknownIdAssignsTheSameListAndRecordsNothing)
{
    givenMarkers({1, 2});
    int notifications = 0;
    QObject::connect(engine.get(), &MultiTrackEngine::markersChanged, [&] { ++notifications; });

    engine->removeMarker(QUuid::createUuid());

    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(times(), (std::vector<double>{1, 2}));
    EXPECT_FALSE(recordedStep());
}

// The spaces around the name must survive; the engine does not trim it.
TEST_F(Markers, RenamingKeepsTheIdAndTimeAndStoresTheNameAsGiven)
{
    engine->addMarker(12);
    const Marker added = engine->markers().front();

    engine->renameMarker(added.id, "  Chorus ");

    ASSERT_EQ(engine->markers().size(), 1U);
    EXPECT_EQ(engine->markers()[0], (Marker{added.id, 12, "  Chorus "}));
}

// Unlike removal, renaming looks for the id first and leaves the list alone when it is not found,
// so no notification goes out.
TEST_F(Markers, RenamingAnUnknownIdAssignsNothing)
{
    givenMarkers({1});
    int notifications = 0;
    QObject::connect(engine.get(), &MultiTrackEngine::markersChanged, [&] { ++notifications; });

    engine->renameMarker(QUuid::createUuid(), "Bridge");

    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(engine->markers()[0].name, "at 1.0");
}

TEST_F(Markers, AChangeIsAStepNamedMarkerThatUndoReverts)
{
    givenMarkers({5});
    const MarkerList before = engine->markers();

    engine->addMarker(8);

    // This check also lets the pending commit run, so the step exists before it is undone.
    ASSERT_TRUE(recordedStep());
    EXPECT_EQ(engine->undoActionName(), "Marker");
    engine->undo();
    // Whole markers are compared, so undo has to bring back ids and names as well as times.
    EXPECT_EQ(engine->markers(), before);
    EXPECT_EQ(engine->redoActionName(), "Marker");
    engine->redo();
    EXPECT_EQ(times(), (std::vector<double>{5, 8}));
}

// Changes inside a group form one step under the group's name instead of "Marker", even though
// deferred work runs between the two additions.
TEST_F(Markers, AnOpenGroupNamesTheStep)
{
    engine->beginUndoGroup("Place Markers");
    engine->addMarker(2);
    settle();
    engine->addMarker(4);
    engine->endUndoGroup();

    EXPECT_EQ(engine->undoStack().size(), 1U);
    EXPECT_EQ(engine->undoActionName(), "Place Markers");
    engine->undo();
    EXPECT_TRUE(engine->markers().empty());
}

// Removing from an empty list leaves the history empty. With three markers, one undo brings all of
// them back.
TEST_F(Markers, RemovingAllIsOneStepAndOnAnEmptyListRecordsNothing)
{
    engine->removeAllMarkers();
    EXPECT_FALSE(recordedStep());

    givenMarkers({1, 2, 3});
    engine->removeAllMarkers();
    EXPECT_TRUE(engine->markers().empty());
    ASSERT_TRUE(recordedStep());
    engine->undo();
    EXPECT_EQ(times(), (std::vector<double>{1, 2, 3}));
}

// Markers belong to the document only: no change to them may reach the player, where it could
// disturb playback.
TEST_F(Markers, MarkersDoNotTouchThePlayer)
{
    engine->addMarker(2);
    engine->renameMarker(engine->markers()[0].id, "x");
    engine->deleteNearestMarker(2);
    engine->removeAllMarkers();

    EXPECT_TRUE(player->calls.empty());
}

} // namespace
} // namespace ve::test
