// The engine's state as a whole: construction, the renumbering hook of the track list, reset, the
// playhead nudge, the output device and the document's duration.

#include "EngineTestSupport.h"

#include <limits>

namespace ve::test {
namespace {

using Engine = EngineTest;

// The call log is checked last, so it covers both construction and the getters read above it. The
// decode gate starts with as many free permits as the batch width, here 3.
TEST_F(Engine, StartsWithTheDefaultsAndCallsNothingOnThePlayer)
{
    EXPECT_TRUE(engine->tracks().empty());
    EXPECT_EQ(engine->decodeBatchWidth(), 3);
    EXPECT_EQ(engine->decodeGate().availablePermits(), 3);
    EXPECT_EQ(engine->baseBinSize(), 256);
    EXPECT_EQ(engine->snapInterval(), 1.0);
    EXPECT_TRUE(engine->isSnapEnabled());
    EXPECT_TRUE(engine->isFollowingPlayhead());
    EXPECT_EQ(engine->tempo(), Tempo(120, TimeSignature::fourFour));
    EXPECT_EQ(engine->gridDivision(), GridDivision::note(4));
    EXPECT_EQ(engine->gridMode(), MultiTrackEngine::GridMode::seconds);
    EXPECT_EQ(engine->tempoSource(), MultiTrackEngine::TempoSource::none);
    EXPECT_EQ(engine->waveformDisplayScale(), 1.0F);
    EXPECT_TRUE(engine->isAutoTempoDetectionEnabled());
    EXPECT_TRUE(engine->isUndoEnabled());
    EXPECT_FALSE(engine->canUndo());
    EXPECT_TRUE(player->calls.empty());
}

TEST_F(Engine, ADecodeWidthBelowOneCountsAsOne)
{
    // Both values are spelled as std::int64_t so that the braced list has one element type. 0 and
    // -4 each end as a width of 1, so the gate still has one permit to give out.
    for (const std::int64_t width : {std::int64_t{0}, std::int64_t{-4}}) {
        makeEngine(width);
        EXPECT_EQ(engine->decodeBatchWidth(), 1);
        EXPECT_EQ(engine->decodeGate().availablePermits(), 1);
    }
}

TEST_F(Engine, StaleIndexesAreRenumberedAndTheListIsPublishedTwice)
{
    TrackList tracks = namedTracks({"A", "B", "C"});
    // A and C carry wrong indexes and B happens to be right: by position, 7 becomes 0, 1 stays 1
    // and 0 becomes 2.
    tracks[0].index = 7;
    tracks[1].index = 1;
    tracks[2].index = 0;
    std::vector<std::vector<std::int64_t>> published;
    // A lambda connected without a context object runs directly inside the emit, so published is
    // complete once setTracks returns.
    QObject::connect(engine.get(), &MultiTrackEngine::tracksChanged, [&](const TrackList& list) {
        std::vector<std::int64_t> indexes;
        for (const Track& t : list) {
            indexes.push_back(t.index);
        }
        published.push_back(indexes);
    });

    engine->setTracks(tracks);

    ASSERT_EQ(published.size(), 2U);
    // Listeners first see the list exactly as it was assigned, stale indexes included, and then
    // the renumbered one. A listener must therefore not rely on index matching the position in the
    // first signal.
    EXPECT_EQ(published[0], (std::vector<std::int64_t>{7, 1, 0}));
    EXPECT_EQ(published[1], (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_EQ(engine->tracks()[2].index, 2);
    EXPECT_EQ(engine->lanePeaks().size(), 3U);
}

TEST_F(Engine, ResetEmptiesTheDocumentAndItsHistoryAndKeepsTheSettings)
{
    givenTracks(namedTracks({"A", "B"}));
    engine->setMutedTrackIDs({id("A")});
    engine->setSelectedTrackIDs({id("B")});
    engine->setSelectedTrackID(id("B"));
    engine->setMarkers({Marker{QUuid::createUuid(), 2, "Verse"}});
    engine->setSelection(TimeRange(1, 2));
    engine->setGridMode(MultiTrackEngine::GridMode::musical);
    settle();
    // Guards the checks below: without a recorded step, an empty history after the reset would
    // prove nothing.
    ASSERT_TRUE(engine->canUndo());

    engine->reset();
    settle();

    EXPECT_TRUE(engine->tracks().empty());
    EXPECT_TRUE(engine->mutedTrackIDs().empty());
    EXPECT_TRUE(engine->selectedTrackIDs().empty());
    EXPECT_FALSE(engine->selectedTrackID());
    EXPECT_TRUE(engine->lanePeaks().empty());
    EXPECT_FALSE(engine->canUndo());
    EXPECT_FALSE(engine->canRedo());
    EXPECT_TRUE(engine->undoStack().empty());
    // Markers, the selection and the grid mode outlive the reset, even though the selection from 1
    // to 2 no longer covers a track.
    EXPECT_EQ(engine->markers().size(), 1U);
    EXPECT_EQ(engine->selection(), TimeRange(1, 2));
    EXPECT_EQ(engine->gridMode(), MultiTrackEngine::GridMode::musical);
    EXPECT_EQ(player->tracks.size(), 0U);
    EXPECT_TRUE(player->gains.empty());
    EXPECT_EQ(engine->documentGeneration(), 1U);
}

TEST_F(Engine, NudgeHoldsThePlayheadWithinTheDocument)
{
    // A single clip from 0 to 12 makes the document 12 seconds long, which is the upper limit for
    // the nudges.
    givenTracks({trackOf("A", {clipOf("A", 0, 12, levelModel(12))})});
    struct Case {
        double at;
        double by;
        std::optional<double> seeksTo;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // 2 - 5 = -3 is held at 0, 10 + 5 = 15 is held at 12, and 4 + 1.5 = 5.5 passes through. An
    // infinite step is not taken as a jump to the end: like NaN, it causes no seek.
    for (const Case& c : {Case{2, -5, 0.0}, Case{10, 5, 12.0}, Case{4, 1.5, 5.5}, Case{4, inf, std::nullopt},
                          Case{4, std::numeric_limits<double>::quiet_NaN(), std::nullopt}}) {
        player->time = c.at;
        // Clearing the log leaves only this case's calls to compare, so a second seek would fail
        // the test too.
        player->calls.clear();
        engine->nudgePlayhead(c.by);
        if (c.seeksTo) {
            EXPECT_EQ(player->calls, (std::vector<std::string>{"seek " + sk::text::formatDouble(*c.seeksTo)}))
                << c.at << " by " << c.by;
        } else {
            EXPECT_TRUE(player->calls.empty()) << c.at << " by " << c.by;
        }
    }
}

TEST_F(Engine, TheOutputDeviceGoesToThePlayerUnchanged)
{
    // Passing no device is still forwarded as a call of its own, logged as "none", and not
    // swallowed.
    engine->setOutputDevice(std::nullopt);
    engine->setOutputDevice(std::string("interface"));
    EXPECT_EQ(player->calls, (std::vector<std::string>{"setOutputDevice none", "setOutputDevice interface"}));
}

TEST_F(Engine, DurationIsTheLatestClipEnd)
{
    EXPECT_EQ(engine->duration(), 0);
    // The ends are 2 + 10.5 = 12.5 on A, and 0 + 3 = 3 and 30 + 10 = 40 on B. The latest end
    // counts across all tracks, and the gap between B's clips is part of the duration.
    givenTracks({trackOf("A", {clipOf("A", 2, 10.5, levelModel(20))}),
                 trackOf("B", {clipOf("B", 0, 3, levelModel(3)), clipOf("B", 30, 10, levelModel(10))})});
    EXPECT_EQ(engine->duration(), 40);
}

} // namespace
} // namespace ve::test
