// Track and clip selection: plain, shift and command clicks on tracks and clips, the anchor, the
// log line of every change, and the snapped and clamped range selection.

#include "EngineTestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ve::test {
namespace {

class Selection : public EngineTest {
protected:
    void givenFiveTracks() { givenTracks(namedTracks({"A", "B", "C", "D", "E"})); }

    QUuid clipIn(const std::string& track) const { return named(track).clips.front().id; }

    // The selected tracks' names in track order.
    std::vector<std::string> selectedNames() const
    {
        std::vector<std::string> out;
        for (const Track& t : engine->tracks()) {
            if (engine->selectedTrackIDs().contains(t.id)) {
                out.push_back(t.name);
            }
        }
        return out;
    }

    std::string anchorName() const
    {
        if (!engine->selectedTrackID()) {
            return "nil";
        }
        for (const Track& t : engine->tracks()) {
            if (t.id == *engine->selectedTrackID()) {
                return t.name;
            }
        }
        return "?";
    }

    using Names = std::vector<std::string>;
};

TEST_F(Selection, APlainClickReplacesTheSelectionAndLogsIt)
{
    givenFiveTracks();
    engine->setSelectedClipID(clipIn("A"));
    engine->setSelection(TimeRange(1, 2));

    engine->clickTrack(id("C"), false, false);

    EXPECT_EQ(selectedNames(), Names{"C"});
    EXPECT_EQ(anchorName(), "C");
    EXPECT_EQ(engine->selectedClipID(), clipIn("A"));
    EXPECT_EQ(engine->selection(), TimeRange(1, 2));
    EXPECT_EQ(selectionLines(), Names{"selectTrack(replace) → selected=1 [C] anchor=C"});
}

TEST_F(Selection, SelectingNoTrackEmptiesTheSetAndClearsTheAnchor)
{
    givenFiveTracks();
    engine->selectTrack(id("B"));
    engine->toggleTrackSelection(id("D"));

    engine->selectTrack(std::nullopt);

    EXPECT_TRUE(engine->selectedTrackIDs().empty());
    EXPECT_FALSE(engine->selectedTrackID());
    EXPECT_EQ(selectionLines().back(), "selectTrack(replace) → selected=0 [] anchor=nil");
}

TEST_F(Selection, CommandClickingTheOnlySelectedTrackEmptiesTheSelection)
{
    givenFiveTracks();
    engine->selectTrack(id("B"));

    engine->clickTrack(id("B"), true, false);

    EXPECT_TRUE(engine->selectedTrackIDs().empty());
    EXPECT_FALSE(engine->selectedTrackID());
    EXPECT_EQ(selectionLines().back(), "toggleTrackSelection(⌘) → selected=0 [] anchor=nil");
}

TEST_F(Selection, CommandClickingASelectedTrackThatIsNotTheAnchorKeepsTheAnchor)
{
    givenFiveTracks();
    engine->selectTrack(id("B"));
    engine->clickTrack(id("D"), true, false);
    ASSERT_EQ(anchorName(), "D");

    engine->clickTrack(id("B"), true, false);

    EXPECT_EQ(selectedNames(), Names{"D"});
    EXPECT_EQ(anchorName(), "D");
    EXPECT_EQ(selectionLines().back(), "toggleTrackSelection(⌘) → selected=1 [D] anchor=D");
}

TEST_F(Selection, CommandClickingAnUnselectedTrackAddsItAsTheAnchor)
{
    givenFiveTracks();
    engine->selectTrack(id("D"));

    engine->clickTrack(id("A"), true, false);

    EXPECT_EQ(selectedNames(), (Names{"A", "D"}));
    EXPECT_EQ(anchorName(), "A");
    EXPECT_EQ(selectionLines().back(), "toggleTrackSelection(⌘) → selected=2 [A|D] anchor=A");
}

TEST_F(Selection, TheAnchorToggledOffPassesToTheTopmostRemainingSelectedTrack)
{
    givenFiveTracks();
    engine->selectTrack(id("E"));
    engine->toggleTrackSelection(id("C"));
    engine->toggleTrackSelection(id("B"));
    ASSERT_EQ(anchorName(), "B");

    engine->toggleTrackSelection(id("B"));

    EXPECT_EQ(selectedNames(), (Names{"C", "E"}));
    EXPECT_EQ(anchorName(), "C");
    EXPECT_EQ(selectionLines().back(), "toggleTrackSelection(⌘) → selected=2 [C|E] anchor=C");
}

TEST_F(Selection, TheAnchorToggledOffStaysAMemberWhenOnlyUnknownIdsRemain)
{
    givenFiveTracks();
    const QUuid ghost = QUuid::createUuid();
    engine->setSelectedTrackIDs({id("A"), ghost});
    engine->setSelectedTrackID(id("A"));

    engine->toggleTrackSelection(id("A"));

    EXPECT_EQ(engine->selectedTrackIDs(), TrackIDSet{ghost});
    EXPECT_EQ(engine->selectedTrackID(), ghost);
    EXPECT_EQ(selectionLines().back(), "toggleTrackSelection(⌘) → selected=1 [] anchor=?");
}

TEST_F(Selection, AShiftClickWithoutAnAnchorActsAsAPlainClick)
{
    givenFiveTracks();

    engine->clickTrack(id("C"), false, true);

    EXPECT_EQ(selectedNames(), Names{"C"});
    EXPECT_EQ(anchorName(), "C");
    EXPECT_EQ(selectionLines(), Names{"selectTrack(replace) → selected=1 [C] anchor=C"});
}

TEST_F(Selection, AShiftClickOnTheAnchorLeavesOnlyTheAnchor)
{
    givenFiveTracks();
    engine->selectTrack(id("B"));
    engine->clickTrack(id("D"), false, true);

    engine->clickTrack(id("B"), false, true);

    EXPECT_EQ(selectedNames(), Names{"B"});
    EXPECT_EQ(anchorName(), "B");
    EXPECT_EQ(selectionLines().back(), "selectTrackRange(⇧) → selected=1 [B] anchor=B");
}

TEST_F(Selection, AShiftClickReplacesTheRangeFromTheAnchor)
{
    givenFiveTracks();
    engine->clickTrack(id("C"), false, false);

    engine->clickTrack(id("E"), false, true);
    EXPECT_EQ(selectedNames(), (Names{"C", "D", "E"}));

    engine->clickTrack(id("A"), false, true);
    EXPECT_EQ(selectedNames(), (Names{"A", "B", "C"}));
    EXPECT_EQ(anchorName(), "C");

    EXPECT_EQ(selectionLines(), (Names{"selectTrack(replace) → selected=1 [C] anchor=C",
                                       "selectTrackRange(⇧) → selected=3 [C|D|E] anchor=C",
                                       "selectTrackRange(⇧) → selected=3 [A|B|C] anchor=C"}));
}

TEST_F(Selection, AShiftClickFromAnAnchorNamingNoTrackChangesNothing)
{
    givenFiveTracks();
    const QUuid ghost = QUuid::createUuid();
    engine->setSelectedTrackIDs({ghost});
    engine->setSelectedTrackID(ghost);

    engine->clickTrack(id("B"), false, true);
    engine->selectTrackRange(QUuid::createUuid());

    EXPECT_EQ(engine->selectedTrackIDs(), TrackIDSet{ghost});
    EXPECT_EQ(engine->selectedTrackID(), ghost);
    EXPECT_TRUE(selectionLines().empty());
}

TEST_F(Selection, CommandWithShiftActsAsCommandForTracks)
{
    givenFiveTracks();
    engine->selectTrack(id("A"));

    engine->clickTrack(id("D"), true, true);

    EXPECT_EQ(selectedNames(), (Names{"A", "D"}));
    EXPECT_EQ(anchorName(), "D");
    EXPECT_EQ(selectionLines().back(), "toggleTrackSelection(⌘) → selected=2 [A|D] anchor=D");
}

TEST_F(Selection, APlainClickOnAClipSelectsItAndCollapsesToItsTrack)
{
    givenFiveTracks();
    engine->selectTrack(id("A"));
    engine->toggleTrackSelection(id("E"));
    log.sink().clear();

    engine->clickClip(clipIn("C"), false, false);

    EXPECT_EQ(engine->selectedClipID(), clipIn("C"));
    EXPECT_EQ(selectedNames(), Names{"C"});
    EXPECT_EQ(anchorName(), "C");
    EXPECT_EQ(selectionLines(),
              (Names{"clickClip command=false shift=false", "selectClip(collapse) → selected=1 [C] anchor=C"}));
}

TEST_F(Selection, ModifiedClipClicksClearTheClipAndActOnItsTrack)
{
    struct Case {
        const char* label;
        bool command;
        bool shift;
        Names selected;
        std::string anchor;
        std::string clickLine;
        std::string selectionLine;
    };
    const std::vector<Case> cases{
        {"command",
         true,
         false,
         {"B", "D"},
         "D",
         "clickClip command=true shift=false",
         "toggleTrackSelection(⌘) → selected=2 [B|D] anchor=D"},
        {"command and shift",
         true,
         true,
         {"B", "D"},
         "D",
         "clickClip command=true shift=true",
         "toggleTrackSelection(⌘) → selected=2 [B|D] anchor=D"},
        {"shift",
         false,
         true,
         {"B", "C", "D"},
         "B",
         "clickClip command=false shift=true",
         "selectTrackRange(⇧) → selected=3 [B|C|D] anchor=B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        givenFiveTracks();
        engine->selectTrack(id("B"));
        engine->setSelectedClipID(clipIn("E"));
        log.sink().clear();

        engine->clickClip(clipIn("D"), c.command, c.shift);

        EXPECT_FALSE(engine->selectedClipID());
        EXPECT_EQ(selectedNames(), c.selected);
        EXPECT_EQ(anchorName(), c.anchor);
        EXPECT_EQ(selectionLines(), (Names{c.clickLine, c.selectionLine}));
    }
}

TEST_F(Selection, APlainClickOnAnUnknownClipKeepsItsIdAndTheTrackSelection)
{
    givenFiveTracks();
    engine->selectTrack(id("B"));
    log.sink().clear();
    const QUuid unknown = QUuid::createUuid();

    engine->clickClip(unknown, false, false);

    EXPECT_EQ(engine->selectedClipID(), unknown);
    EXPECT_EQ(selectedNames(), Names{"B"});
    EXPECT_EQ(anchorName(), "B");
    EXPECT_EQ(selectionLines(), Names{"clickClip command=false shift=false"});
}

TEST_F(Selection, AModifiedClickOnAnUnknownClipChangesNothing)
{
    givenFiveTracks();
    engine->selectTrack(id("B"));
    engine->setSelectedClipID(clipIn("C"));
    log.sink().clear();

    engine->clickClip(QUuid::createUuid(), true, false);

    EXPECT_EQ(engine->selectedClipID(), clipIn("C"));
    EXPECT_EQ(selectedNames(), Names{"B"});
    EXPECT_EQ(selectionLines(), Names{"clickClip command=true shift=false"});
}

TEST_F(Selection, SelectingNoClipLeavesTheTracksAlone)
{
    givenFiveTracks();
    engine->selectTrack(id("B"));
    engine->setSelectedClipID(clipIn("B"));
    log.sink().clear();

    engine->selectClip(std::nullopt);

    EXPECT_FALSE(engine->selectedClipID());
    EXPECT_EQ(selectedNames(), Names{"B"});
    EXPECT_TRUE(selectionLines().empty());
}

TEST_F(Selection, NoSequenceOfClicksLeavesAnAnchorOutsideTheSelection)
{
    givenFiveTracks();
    const std::vector<std::string> trackNames{"A", "B", "C", "D", "E"};
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1103515245U + 12345U;
        return (seed >> 16) % bound;
    };
    for (int step = 0; step < 400; ++step) {
        const std::string& name = trackNames[next(5)];
        const bool command = next(2) == 1;
        const bool shift = next(2) == 1;
        if (next(3) == 0) {
            engine->clickClip(clipIn(name), command, shift);
        } else {
            engine->clickTrack(id(name), command, shift);
        }
        const OptionalID& anchor = engine->selectedTrackID();
        ASSERT_TRUE(!anchor || engine->selectedTrackIDs().contains(*anchor)) << "after step " << step;
    }
}

// ---- The range selection ----------------------------------------------------------------------

TEST_F(Selection, TheRangeIsSnappedThenClampedToTheTimeline)
{
    struct Case {
        const char* label;
        bool snap;
        double from;
        double to;
        TimeRange expected;
    };
    const std::vector<Case> cases{
        {"snapped to 1 s", true, 8.2, 3.7, TimeRange(4, 8)},
        {"unsnapped", false, 8.2, 3.7, TimeRange(3.7, 8.2)},
        {"clamped to 0 … end", true, -3, 12, TimeRange(0, 10)},
        {"halves away from zero", true, 2.5, 7.5, TimeRange(3, 8)},
        {"zero length is kept", true, 5.2, 4.9, TimeRange(5, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        givenTracks({trackOf("A", {clipOf("A", 2, 8, levelModel(8))})});
        engine->setIsSnapEnabled(c.snap);

        engine->selectRange(c.from, c.to);

        EXPECT_EQ(engine->selection(), c.expected);
    }
}

TEST_F(Selection, WithoutClipsEveryRangeIsEmptyAtZero)
{
    givenTracks({});
    for (const auto& [from, to] : std::vector<std::pair<double, double>>{{3.7, 8.2}, {-3, 12}, {0, 0}}) {
        engine->selectRange(from, to);
        ASSERT_TRUE(engine->selection());
        EXPECT_EQ(*engine->selection(), TimeRange(0, 0));
    }
}

TEST_F(Selection, AnEffectiveSnapIntervalOfZeroLeavesTheRangeUnsnapped)
{
    givenTracks({trackOf("A", {clipOf("A", 0, 10, levelModel(10))})});

    engine->assignSnapInterval(0);
    engine->selectRange(8.2, 3.7);
    EXPECT_EQ(engine->selection(), TimeRange(3.7, 8.2));

    engine->assignSnapInterval(1);
    engine->setGridMode(MultiTrackEngine::GridMode::musical);
    engine->setGridDivision(GridDivision::note(4096)); // finer than one tick
    engine->selectRange(8.3, 3.6);
    EXPECT_EQ(engine->selection(), TimeRange(3.6, 8.3));
}

TEST_F(Selection, ARangeFollowsTheMusicalGrid)
{
    givenTracks({trackOf("A", {clipOf("A", 0, 10, levelModel(10))})});
    engine->setGridMode(MultiTrackEngine::GridMode::musical); // quarter notes at 120 BPM: 0.5 s

    engine->selectRange(1.3, 3.6);

    EXPECT_EQ(engine->selection(), TimeRange(1.5, 3.5));
}

TEST_F(Selection, ATimeThatIsNoNumberLeavesTheRangeAsItWas)
{
    givenTracks({trackOf("A", {clipOf("A", 0, 10, levelModel(10))})});
    engine->selectRange(2, 4);

    engine->selectRange(std::nan(""), 4);

    EXPECT_EQ(engine->selection(), TimeRange(2, 4));
}

TEST_F(Selection, ChangingTheSelectionRecordsNoUndoStep)
{
    givenFiveTracks();

    engine->clickTrack(id("B"), false, false);
    engine->clickClip(clipIn("D"), false, false);
    engine->selectRange(1, 3);
    settle();

    EXPECT_FALSE(engine->canUndo());
    EXPECT_TRUE(player->calls.empty());
}

} // namespace
} // namespace ve::test
