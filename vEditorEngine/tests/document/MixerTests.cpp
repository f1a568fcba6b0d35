// The mixer: mute and solo buttons and their group forms, clearing, the faders, the normalisation
// and waveform targets, the gains the player receives, and the lane peaks read from the pyramids.

#include "MixerSupport.h"

#include <vEditorEngine/audio/FaderLevel.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

namespace ve::test {
namespace {

using namespace std::chrono_literals;

// Four tracks without fader, mute or solo, so each gain is 1 until a test changes something.
class Mixer : public MixerTest {
protected:
    Mixer() { givenTracks(namedTracks({"A", "B", "C", "D"})); }
};

// The toggles keep a track from being muted and soloed at once. Muting A ends the only solo, so B,
// silenced by that solo, is heard again. Both sets change in one step, and a single undo silences
// B once more.
TEST_F(Mixer, MutingASoloedTrackUnsolosItAndOneUndoRestoresBoth)
{
    givenMix({}, ids({"A"}));

    engine->toggleMute(id("A"));

    EXPECT_EQ(engine->mutedTrackIDs(), ids({"A"}));
    EXPECT_TRUE(engine->soloedTrackIDs().empty());
    EXPECT_EQ(gainOf("A"), 0.0F);
    EXPECT_EQ(gainOf("B"), 1.0F);
    ASSERT_TRUE(recordedStep());
    EXPECT_EQ(engine->undoStack().size(), 1U);
    EXPECT_EQ(engine->undoActionName(), "Mute / Solo");

    engine->undo();

    EXPECT_TRUE(engine->mutedTrackIDs().empty());
    EXPECT_EQ(engine->soloedTrackIDs(), ids({"A"}));
    EXPECT_EQ(gainOf("A"), 1.0F);
    EXPECT_EQ(gainOf("B"), 0.0F);
}

TEST_F(Mixer, UnmutingLeavesTheSoloSetAlone)
{
    // The setters write each set as given, so A can be both muted and soloed here. Only the
    // toggles clear the opposite set.
    givenMix(ids({"A"}), ids({"A", "B"}));

    engine->toggleMute(id("A"));

    EXPECT_TRUE(engine->mutedTrackIDs().empty());
    EXPECT_EQ(engine->soloedTrackIDs(), ids({"A", "B"}));
    // With A unmuted its solo takes effect, while C stays silent because it is not soloed.
    EXPECT_EQ(gainOf("A"), 1.0F);
    EXPECT_EQ(gainOf("C"), 0.0F);
}

// Soloing takes only the soloed track out of the mute set, so B stays muted. Switching a solo off
// never touches the mutes.
TEST_F(Mixer, SoloingAMutedTrackUnmutesItAndUnsoloingLeavesTheMuteSetAlone)
{
    givenMix(ids({"A", "B"}), {});

    engine->toggleSolo(id("A"));

    EXPECT_EQ(engine->soloedTrackIDs(), ids({"A"}));
    EXPECT_EQ(engine->mutedTrackIDs(), ids({"B"}));
    EXPECT_EQ(gainOf("A"), 1.0F);
    EXPECT_EQ(gainOf("C"), 0.0F);

    // A is put back into the mute set directly while it is still soloed, so that the unsolo below
    // could be caught changing the mutes.
    engine->setMutedTrackIDs(ids({"A", "B"}));
    engine->toggleSolo(id("A"));

    EXPECT_TRUE(engine->soloedTrackIDs().empty());
    EXPECT_EQ(engine->mutedTrackIDs(), ids({"A", "B"}));
}

// A partly muted selection is muted as a whole first. Even the button of B, which is already
// muted, mutes A and C instead of unmuting B. Only when all of the selection is muted does a press
// unmute it. The solos of A and C, lost on the first press, do not come back, and D, outside the
// selection, keeps its solo.
TEST_F(Mixer, TheMuteButtonOfAnySelectedTrackMutesTheWholeSelectionAndASecondPressUnmutesIt)
{
    for (const std::string button : {"A", "B", "C"}) {
        SCOPED_TRACE(button);
        givenMix(ids({"B"}), ids({"A", "C", "D"}), ids({"A", "B", "C"}));

        engine->toggleMute(id(button));

        EXPECT_EQ(engine->mutedTrackIDs(), ids({"A", "B", "C"}));
        EXPECT_EQ(engine->soloedTrackIDs(), ids({"D"}));
        ASSERT_TRUE(recordedStep());
        EXPECT_EQ(engine->undoStack().size(), 1U);

        engine->toggleMute(id(button));

        EXPECT_TRUE(engine->mutedTrackIDs().empty());
        EXPECT_EQ(engine->soloedTrackIDs(), ids({"D"}));
    }
}

// The press on B also acts on A, which is soloed and loses its mute, just as with a single track.
TEST_F(Mixer, TheSoloButtonOfASelectedTrackSolosTheWholeSelection)
{
    givenMix(ids({"A"}), {}, ids({"A", "B"}));

    engine->toggleSolo(id("B"));

    EXPECT_EQ(engine->soloedTrackIDs(), ids({"A", "B"}));
    EXPECT_TRUE(engine->mutedTrackIDs().empty());
}

// A button applies to the selection only if its own track belongs to it. C and D do not, so A and
// B stay as they are.
TEST_F(Mixer, AButtonOutsideTheMultiSelectionTogglesOnlyItsTrack)
{
    givenMix({}, {}, ids({"A", "B"}));

    engine->toggleMute(id("C"));
    EXPECT_EQ(engine->mutedTrackIDs(), ids({"C"}));

    engine->toggleSolo(id("D"));
    EXPECT_EQ(engine->soloedTrackIDs(), ids({"D"}));
    EXPECT_EQ(engine->mutedTrackIDs(), ids({"C"}));
}

// Setting a single selected track makes it the anchor that stands in for a missing id. Each call
// here flips what the one before it left: mute on, mute off, solo on, solo off.
TEST_F(Mixer, WithoutAnIdTheButtonsAndGroupTogglesActOnTheAnchorTrack)
{
    givenMix({}, {});
    engine->setSelectedTrackID(id("B"));

    engine->toggleMute(std::nullopt);
    EXPECT_EQ(engine->mutedTrackIDs(), ids({"B"}));

    engine->toggleMuteForSelection();
    EXPECT_TRUE(engine->mutedTrackIDs().empty());

    engine->soloSelection();
    EXPECT_EQ(engine->soloedTrackIDs(), ids({"B"}));

    engine->toggleSolo(std::nullopt);
    EXPECT_TRUE(engine->soloedTrackIDs().empty());
}

// A is already soloed, but B and C are not, so the first call completes the solo instead of ending
// it. It unmutes B, while D, outside the selection, stays muted.
TEST_F(Mixer, SoloSelectionSolosAllAndUnmutesThemThenASecondCallUnsolosAndLeavesMutesAlone)
{
    givenMix(ids({"B", "D"}), ids({"A"}), ids({"A", "B", "C"}));

    engine->soloSelection();

    EXPECT_EQ(engine->soloedTrackIDs(), ids({"A", "B", "C"}));
    EXPECT_EQ(engine->mutedTrackIDs(), ids({"D"}));
    EXPECT_EQ(gainOf("B"), 1.0F);
    EXPECT_EQ(gainOf("D"), 0.0F);
    ASSERT_TRUE(recordedStep());
    EXPECT_EQ(engine->undoStack().size(), 1U);
    EXPECT_EQ(engine->undoActionName(), "Mute / Solo");

    // A mute is added to a soloed track by hand. The second call finds the whole selection soloed,
    // ends the solos and must leave this mute in place.
    engine->setMutedTrackIDs(ids({"A", "D"}));
    engine->soloSelection();

    EXPECT_TRUE(engine->soloedTrackIDs().empty());
    EXPECT_EQ(engine->mutedTrackIDs(), ids({"A", "D"}));
}

// Covers three ways to have no target: no id with nothing selected, an id that belongs to no
// track, and a group toggle without a selection. An unknown id must not get into the sets, where
// no track would answer to it.
TEST_F(Mixer, WithNoTargetOrOneThatNamesNoTrackNothingHappensAndNothingIsRecorded)
{
    givenMix(ids({"A"}), ids({"B"}));
    // Counts changes of both sets together, since neither may change.
    int mixChanges = 0;
    QObject::connect(engine.get(), &MultiTrackEngine::mutedTrackIDsChanged, [&] { ++mixChanges; });
    QObject::connect(engine.get(), &MultiTrackEngine::soloedTrackIDsChanged, [&] { ++mixChanges; });

    engine->toggleMute(std::nullopt);
    engine->toggleSolo(std::nullopt);
    engine->toggleMute(QUuid::createUuid());
    engine->toggleSolo(QUuid::createUuid());
    engine->toggleMuteForSelection();
    engine->soloSelection();

    EXPECT_EQ(mixChanges, 0);
    EXPECT_TRUE(player->calls.empty());
    EXPECT_FALSE(recordedStep());
}

// Clearing a set that is already empty must stop early, without even sending the player the same
// gains again.
TEST_F(Mixer, ClearingAnEmptySetRecordsNothingAndLeavesThePlayerAlone)
{
    givenMix({}, {});

    engine->clearAllMutes();
    engine->clearAllSolos();

    EXPECT_TRUE(player->calls.empty());
    EXPECT_FALSE(recordedStep());
}

// Each clear empties only its own set and sends the gains once. A is heard only after the second
// clear, because the solo of C silences it until then.
TEST_F(Mixer, ClearingEmptiesTheSetAndHandsThePlayerTheGains)
{
    givenMix(ids({"A", "B"}), ids({"C"}));

    engine->clearAllMutes();

    EXPECT_TRUE(engine->mutedTrackIDs().empty());
    EXPECT_FALSE(engine->hasAnyMute());
    EXPECT_TRUE(engine->hasAnySolo());
    EXPECT_EQ(player->calls, std::vector<std::string>{"setGains"});

    engine->clearAllSolos();

    EXPECT_FALSE(engine->hasAnySolo());
    EXPECT_EQ(gainOf("A"), 1.0F);
    ASSERT_TRUE(recordedStep());
    // Both clears happened before the deferred commit ran, so they share a step and one undo
    // restores both sets.
    engine->undo();
    EXPECT_EQ(engine->mutedTrackIDs(), ids({"A", "B"}));
    EXPECT_EQ(engine->soloedTrackIDs(), ids({"C"}));
}

// The header buttons act on a selection only when it holds at least two tracks. A single selected
// track does not count, and the whole set is cleared. With A and B selected, they are added to the
// set and the track already in it stays.
TEST_F(Mixer, TheHeaderButtonsToggleAMultiSelectionElseClearTheSet)
{
    struct Case {
        const char* what;
        TrackIDSet selected;
        TrackIDSet mutedAfterMuteButton;
        TrackIDSet soloedAfterSoloButton;
    };
    const std::vector<Case> cases = {
        {"two selected", ids({"A", "B"}), ids({"A", "B", "C"}), ids({"A", "B", "D"})},
        {"one selected", ids({"A"}), {}, {}},
        {"none selected", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        givenMix(ids({"C"}), ids({"D"}), c.selected);
        engine->muteSelectionOrClearMutes();
        EXPECT_EQ(engine->mutedTrackIDs(), c.mutedAfterMuteButton);
        EXPECT_EQ(engine->soloedTrackIDs(), ids({"D"}));

        // The first press has changed the mix, so the starting state is set up again before the
        // solo button is tried.
        givenMix(ids({"C"}), ids({"D"}), c.selected);
        engine->soloSelectionOrClearSolos();
        EXPECT_EQ(engine->soloedTrackIDs(), c.soloedAfterSoloButton);
        EXPECT_EQ(engine->mutedTrackIDs(), ids({"C"}));
    }
}

// Levels are held between -60 and 12 dB before they are stored, and the player's gain is computed
// from the stored level, not from the requested one.
TEST_F(Mixer, FaderLevelsAreHeldWithinTheirRange)
{
    struct Case {
        float requested;
        float stored;
    };
    for (const Case& c : {Case{20, 12}, Case{-90, -60}, Case{-6, -6}, Case{0, 0}}) {
        SCOPED_TRACE(c.requested);
        player->calls.clear();

        engine->setFaderDB(id("B"), c.requested);

        EXPECT_EQ(engine->faderDB().at(id("B")), c.stored);
        EXPECT_EQ(player->calls, std::vector<std::string>{"setGains"});
        EXPECT_FLOAT_EQ(gainOf("B"), FaderLevel::gain(c.stored));
        EXPECT_EQ(gainOf("A"), 1.0F);
    }
    // All changes went to B and overwrote a single entry. Tracks whose fader was never moved have
    // no entry.
    EXPECT_EQ(engine->faderDB().size(), 1U);
}

// No level may be stored under an id without a track, as it would stay in the map with nothing to
// apply to.
TEST_F(Mixer, AFaderOfAnUnknownTrackChangesNothing)
{
    engine->setFaderDB(QUuid::createUuid(), -6);

    EXPECT_TRUE(engine->faderDB().empty());
    EXPECT_TRUE(player->calls.empty());
    EXPECT_FALSE(recordedStep());
}

// Changes to one fader that follow closely are merged into one step, however long the drag lasts
// as a whole: here it runs for ten seconds, from -3.5 down to -28 dB.
TEST_F(Mixer, OneFaderDragIsOneStepAndUndoReturnsTheLevelBeforeIt)
{
    // The starting level is set and its step dropped from the history, so that undo has a level of
    // -3 to return to that differs from a fader never moved.
    engine->setFaderDB(id("A"), -3);
    settle();
    engine->clearUndoHistory();

    for (int i = 1; i <= 50; ++i) { // ten seconds, a change every 0.2 s
        time.advance(200ms);
        engine->setFaderDB(id("A"), -3.0F - static_cast<float>(i) * 0.5F);
        // Each change is given the chance to be committed by itself, so it is the merging that
        // keeps the history at one step, not the delay of the commit.
        settle();
    }

    EXPECT_EQ(engine->undoStack().size(), 1U);
    EXPECT_EQ(engine->undoActionName(), "Fader");
    engine->undo();
    EXPECT_EQ(engine->faderDB().at(id("A")), -3.0F);
    EXPECT_EQ(gainOf("A"), FaderLevel::gain(-3));
    EXPECT_EQ(engine->redoActionName(), "Fader");
}

// The changes are only 100 ms apart, closer than those of the drag above, so the different track
// is what keeps them from merging.
TEST_F(Mixer, FaderChangesOfTwoTracksAreTwoSteps)
{
    engine->setFaderDB(id("A"), -3);
    settle();
    time.advance(100ms);
    engine->setFaderDB(id("B"), -3);
    settle();

    EXPECT_EQ(engine->undoStack().size(), 2U);
}

// Four tracks whose clips peak at 0.001, 0, 1 and 0.5.
class Normalisation : public MixerTest {
protected:
    // Each peak stands for one case of normalisation: one too quiet to be raised fully, one
    // silent, one at full scale and one in between.
    Normalisation()
    {
        givenTracks({trackOf("Quiet", {clipOf("Quiet", 0, 1, peakModel(std::vector<float>(100, 0.001F)))}),
                     trackOf("Silent", {clipOf("Silent", 0, 1, peakModel(std::vector<float>(100, 0.0F)))}),
                     trackOf("Full", {clipOf("Full", 0, 1, peakModel(std::vector<float>(100, 1.0F)))}),
                     trackOf("Half", {clipOf("Half", 0, 1, peakModel(std::vector<float>(100, 0.5F)))})});
    }
};

// The gain is the target's amplitude divided by the lane's peak. Quiet would need a factor of
// 1000, but the boost stops at about 15.85, which is 24 dB. Silent has no peak to divide by and
// stays at 1. Half gets 1 / 0.5 = 2. Lowering is not limited in this way: at -1 dB Full gets
// 10^(-1/20), about 0.891.
TEST_F(Normalisation, BoostsAreCappedSilenceKeepsUnityAndCutsAreWhole)
{
    engine->setNormalizeTargetDBFS(0.0F);

    EXPECT_FLOAT_EQ(gainOf("Quiet"), 15.848932F);
    EXPECT_EQ(gainOf("Silent"), 1.0F);
    EXPECT_EQ(gainOf("Full"), 1.0F);
    EXPECT_NEAR(gainOf("Half"), 2.0F, 1e-5);

    engine->setNormalizeTargetDBFS(-1.0F);

    EXPECT_FLOAT_EQ(gainOf("Full"), 0.8912509F);
}

// The normalisation gain is multiplied with the fader's gain, and a mute still gives 0. Removing
// the target takes away only its own factor, so Half is left with its fader and Quiet returns to
// 1.
TEST_F(Normalisation, GainsFollowTheFaderMuteAndSolo)
{
    engine->setFaderDB(id("Half"), -6);
    engine->setMutedTrackIDs({id("Full")});
    engine->setNormalizeTargetDBFS(0.0F);

    EXPECT_NEAR(gainOf("Half"), FaderLevel::gain(-6) * 2.0F, 1e-5);
    EXPECT_EQ(gainOf("Full"), 0.0F);

    engine->setNormalizeTargetDBFS(std::nullopt);

    EXPECT_FLOAT_EQ(gainOf("Half"), FaderLevel::gain(-6));
    EXPECT_EQ(gainOf("Quiet"), 1.0F);
}

// A target that is not finite is refused and the old one stays. Comparing with the old value could
// not catch NaN, which is unequal even to itself, and an infinite target would lead to infinite
// gains.
TEST_F(Normalisation, OnlyAChangedFiniteTargetRecomputesTheGains)
{
    struct Case {
        const char* what;
        std::optional<float> before;
        std::optional<float> after;
        bool recomputes;
        std::optional<float> kept; // the target afterwards
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Case> cases = {
        {"none to none", std::nullopt, std::nullopt, false, std::nullopt},
        {"same number", -3.0F, -3.0F, false, -3.0F},
        {"another number", -3.0F, -1.0F, true, -1.0F},
        {"none to a number", std::nullopt, -3.0F, true, -3.0F},
        {"a number to none", -3.0F, std::nullopt, true, std::nullopt},
        {"a number to NaN", -3.0F, nan, false, -3.0F},
        {"none to NaN", std::nullopt, nan, false, std::nullopt},
        {"a number to infinity", -3.0F, inf, false, -3.0F},
        {"a number to minus infinity", -3.0F, -inf, false, -3.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row sets its own starting target, because the one before leaves its result behind.
        // The calls this makes are cleared so that only the change under test is counted.
        engine->setNormalizeTargetDBFS(c.before);
        player->calls.clear();

        engine->setNormalizeTargetDBFS(c.after);

        EXPECT_EQ(player->calls.size(), c.recomputes ? 1U : 0U);
        EXPECT_EQ(engine->normalizeTargetDBFS(), c.kept);
        // Whatever the row, no NaN or infinity may reach the player, since it would spoil the
        // samples it is multiplied with.
        for (const auto& [track, gain] : player->gains) {
            EXPECT_TRUE(std::isfinite(gain));
        }
    }
}

// Infinity is refused and not held to the nearest limit as 20 dB would be, so the fader stays at
// -6. NaN needs a check of its own, because every ordered comparison with it is false.
TEST_F(Mixer, ANonFiniteFaderLevelIsRefused)
{
    // The track now has real peaks, so its lane has a level to work with, unlike an empty one.
    givenTracks({trackOf("A", {clipOf("A", 0, 1, peakModel(std::vector<float>(100, 0.5F)))})});
    engine->setFaderDB(id("A"), -6);
    for (const float level : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(level);
        player->calls.clear();

        engine->setFaderDB(id("A"), level);

        EXPECT_EQ(engine->faderDB().at(id("A")), -6.0F);
        EXPECT_TRUE(player->calls.empty());
    }
}

// The scale is 10^(target / 20), so -6 dB gives about 0.501 and 0 dB gives 1. Taking the target
// away brings the scale back to 1 and does not keep the last value.
TEST_F(Mixer, TheWaveformScaleIsTheTargetsAmplitude)
{
    engine->setWaveformScaleTargetDBFS(-6.0F);
    EXPECT_FLOAT_EQ(engine->waveformDisplayScale(), 0.5011872F);

    engine->setWaveformScaleTargetDBFS(0.0F);
    EXPECT_EQ(engine->waveformDisplayScale(), 1.0F);

    engine->setWaveformScaleTargetDBFS(-6.0F);
    engine->setWaveformScaleTargetDBFS(std::nullopt);
    EXPECT_EQ(engine->waveformDisplayScale(), 1.0F);
    EXPECT_FALSE(engine->waveformScaleTargetDBFS());
}

// Assigning the target it already has does nothing, so a scale written directly survives it. This
// holds for no target as well as for -6 dB. Only a real change of the target computes the scale
// again.
TEST_F(Mixer, AnUnchangedWaveformTargetLeavesADirectlyWrittenScale)
{
    engine->setWaveformDisplayScale(3.0F);
    engine->setWaveformScaleTargetDBFS(std::nullopt);
    EXPECT_EQ(engine->waveformDisplayScale(), 3.0F);

    engine->setWaveformScaleTargetDBFS(-6.0F);
    engine->setWaveformDisplayScale(2.0F);
    engine->setWaveformScaleTargetDBFS(-6.0F);
    EXPECT_EQ(engine->waveformDisplayScale(), 2.0F);
}

// ---- Lane peaks ---------------------------------------------------------------------------------

using LanePeaks = EngineTest;

// Both tracks have an entry in the map, holding 0, so a reader can look up any track without
// checking for it first.
TEST_F(LanePeaks, ATrackWithoutClipsOrPeaksHasPeakZero)
{
    givenTracks({trackOf("Empty"), trackOf("Barren", {clipOf("Barren", 0, 5, barrenModel(5))})});

    EXPECT_EQ(engine->lanePeaks().at(id("Empty")), 0.0F);
    EXPECT_EQ(engine->lanePeaks().at(id("Barren")), 0.0F);
}

// The start 0.0155 s is frame 15.5, cut to 15, and the length 0.0165 s is cut to 16 frames. The
// range therefore ends before frame 31 and touches the bins for frames 10 to 19, 20 to 29 and 30
// to 39.
TEST_F(LanePeaks, BinsPartlyInsideTheClipCountWhole)
{
    // 10-frame bins at 1000 frames/s; each clip plays frames 15 to 31, so bins 1 to 3 count, the
    // first and last only partly inside. The loudest bins lie wholly outside.
    std::vector<float> loudFirstBin(100, 0.1F);
    loudFirstBin[1] = 0.9F;
    // Bin 4 is louder than the expected 0.9, so reading one bin too many would show. Below, bin 0
    // does the same for reading one bin too early.
    loudFirstBin[4] = 0.95F;
    std::vector<float> loudLastBin(100, 0.1F);
    loudLastBin[3] = 0.8F;
    loudLastBin[0] = 0.95F;
    givenTracks({trackOf("A", {clipOf("A", 0, 0.0165, peakModel(loudFirstBin), 0.0155)}),
                 trackOf("B", {clipOf("B", 0, 0.0165, peakModel(loudLastBin), 0.0155)})});

    EXPECT_FLOAT_EQ(engine->lanePeaks().at(id("A")), 0.9F);
    EXPECT_FLOAT_EQ(engine->lanePeaks().at(id("B")), 0.8F);
}

// The peak is the largest distance from zero over all channels and clips. The 0.6 comes from a
// minimum of -0.6 in the second channel, so reading only maxima or only the first channel would
// give a lower value.
TEST_F(LanePeaks, ALaneTakesItsLoudestClipAndChannelAndRemovedTracksDisappear)
{
    const TrackModel stereo(1000, 1000, 2,
                            {PeakPyramid(std::vector<float>(100, -0.2F), std::vector<float>(100, 0.2F), {}, 10),
                             PeakPyramid(std::vector<float>(100, -0.6F), std::vector<float>(100, 0.1F), {}, 10)});
    TrackList tracks = {trackOf("A", {clipOf("A", 0, 1, stereo), clipOf("A2", 2, 1, levelModel(1, 0.3F))}),
                        trackOf("B", {clipOf("B", 0, 1, levelModel(1, 0.4F))})};
    givenTracks(tracks);

    EXPECT_FLOAT_EQ(engine->lanePeaks().at(id("A")), 0.6F);
    EXPECT_FLOAT_EQ(engine->lanePeaks().at(id("B")), 0.4F);

    // The id is fetched while B still exists, since looking it up by name needs the track in the
    // list.
    const QUuid b = id("B");
    engine->setTracks({tracks[0]});
    EXPECT_FALSE(engine->lanePeaks().contains(b));
}

// A peak kept from an earlier read is valid only while the clip's duration, source start and model
// are unchanged. Each case changes the clip so that the loud bin is no longer played, and a stale
// 0.9 would show.
TEST_F(LanePeaks, ALaneWhoseClipChangesIsReadAgainAndTheOthersKeepTheirs)
{
    // 100 bins of 0.2 with one of 0.9 at 0.8 s; B stays as it is through every change.
    std::vector<float> bins(100, 0.2F);
    bins[80] = 0.9F;
    const TrackModel loudLate = peakModel(bins);
    struct Case {
        const char* change;
        double duration;
        double sourceStart;
        std::optional<TrackModel> model;
        float peak;
    };
    const std::vector<Case> cases = {
        {"trimmed before the loud bin", 0.5, 0, std::nullopt, 0.2F},
        {"its start moved past the loud bin", 0.1, 0.85, std::nullopt, 0.2F},
        {"another file's model", 1, 0, levelModel(1, 0.4F), 0.4F},
    };
    for (const Case& c : cases) {
        TrackList tracks = {trackOf("A", {clipOf("A", 0, 1, loudLate)}),
                            trackOf("B", {clipOf("B", 0, 1, levelModel(1, 0.3F))})};
        givenTracks(tracks);
        // Reading the peak before the change makes sure there is an earlier value that could
        // wrongly be kept.
        ASSERT_FLOAT_EQ(engine->lanePeaks().at(id("A")), 0.9F) << c.change;

        // The clip is edited in place, so track and clip keep their ids and nothing but the
        // changed fields shows that the peak must be read again.
        TrackClip& clip = tracks[0].clips[0];
        clip.duration = c.duration;
        clip.sourceStart = c.sourceStart;
        if (c.model) {
            clip.model = *c.model;
        }
        engine->setTracks(tracks);

        EXPECT_FLOAT_EQ(engine->lanePeaks().at(id("A")), c.peak) << c.change;
        EXPECT_FLOAT_EQ(engine->lanePeaks().at(id("B")), 0.3F) << c.change;
    }
}

// The range is covered with the largest bins that start on their own boundary and fit inside it.
// Bins 1 to 7 split into 1, 2-3, 4-5 and 6, so level 1 is the coarsest and gives 0.2. Bins 4 to 8
// fit one bin of level 2, giving 0.3. The range 12 to 20 is first cut to the 16 bins there are.
TEST_F(LanePeaks, TheWalkReadsTheCoarsestAlignedBinInsideTheRange)
{
    // Every level holds its own value so that the result names the coarsest level read: level 0
    // 0.1, level 1 0.2, level 2 0.3, level 3 0.4.
    std::vector<Level> levels;
    // The levels have 16, 8, 4 and 2 bins of 10, 20, 40 and 80 frames, so each of them spans the
    // same 160 frames.
    for (std::int64_t k = 0, bins = 16; k < 4; ++k, bins /= 2) {
        // Values rise with the level, so the maximum found is that of the coarsest level used. In
        // a pyramid built from samples a coarse bin holds just the maximum of its finer bins, and
        // the result would not show which was read.
        const float v = 0.1F * static_cast<float>(k + 1);
        levels.push_back(Level{std::vector<float>(static_cast<std::size_t>(bins), -v),
                               std::vector<float>(static_cast<std::size_t>(bins), v),
                               {},
                               10 << k});
    }
    const TrackModel model(1000, 160, 1, {PeakPyramid::fromLevels(levels)});
    struct Case {
        std::int64_t firstBin;
        std::int64_t endBin;
        float peak;
    };
    for (const Case& c : {Case{1, 7, 0.2F}, Case{0, 8, 0.4F}, Case{4, 8, 0.3F}, Case{5, 6, 0.1F}, Case{1, 2, 0.1F},
                          Case{8, 16, 0.4F}, Case{12, 20, 0.3F}}) {
        SCOPED_TRACE(std::to_string(c.firstBin) + "-" + std::to_string(c.endBin));
        // Half a frame in, so that truncating to frames lands exactly on the bin edges.
        const double sourceStart = (static_cast<double>(c.firstBin * 10) + 0.5) / 1000;
        // The extra quarter frame keeps the end on a bin edge too. For bins 1 to 7 the start is
        // 10.5 and the length 60.25 frames, together 70.75, which cuts to 70 and leaves bin 7
        // untouched.
        const double length = (static_cast<double>((c.endBin - c.firstBin) * 10) + 0.25) / 1000;
        givenTracks({trackOf("A", {clipOf("A", 0, length, model, sourceStart)})});

        EXPECT_FLOAT_EQ(engine->lanePeaks().at(id("A")), c.peak);
    }
}

// Checks the shortcut through the coarser levels against a plain scan of level 0, on random ranges
// that start and end anywhere within a bin.
TEST_F(LanePeaks, TheWalkFindsWhatABruteForceMaximumFinds)
{
    // The seed is fixed, so a failing range comes up again on every run.
    std::mt19937 random(36);
    std::uniform_real_distribution<float> sample(-1.0F, 1.0F);
    std::vector<float> mins;
    std::vector<float> maxs;
    for (int i = 0; i < 1000; ++i) {
        const float a = sample(random) * 0.5F;
        const float b = sample(random) * 0.5F;
        mins.push_back(std::min(a, b));
        maxs.push_back(std::max(a, b));
    }
    const std::int64_t binSize = 8;
    const double rate = 8000; // a bin lasts 1 ms
    const TrackModel model(rate, 8000, 1, {PeakPyramid(mins, maxs, {}, binSize)});
    // The model has 8000 frames, so some clips start beyond its end. For those the first and end
    // bins are both 1000, the scan is empty and a peak of 0 is expected.
    std::uniform_int_distribution<std::int64_t> frame(0, 8200);

    for (int round = 0; round < 200; ++round) {
        const std::int64_t s = frame(random);
        const std::int64_t n = frame(random) / 4 + 1;
        // Brute force over the level-0 bins that the frames touch.
        const std::int64_t first = std::min<std::int64_t>(1000, s / binSize);
        // Rounds up so that a bin touched by a single frame counts. Frames 15 and 16 give an end
        // of (15 + 2 + 7) / 8 = 3, so bins 1 and 2 are read.
        const std::int64_t end = std::min<std::int64_t>(1000, (s + n + binSize - 1) / binSize);
        float expected = 0;
        for (std::int64_t i = first; i < end; ++i) {
            expected = std::max({expected, maxs[static_cast<std::size_t>(i)], -mins[static_cast<std::size_t>(i)]});
        }
        // Frame positions a little inside each frame, so that truncation lands on them.
        const double sourceStart = (static_cast<double>(s) + 0.25) / rate;
        // The fractions 0.25 and 0.5 add up to less than one frame, so start, length and end each
        // cut to the intended whole number.
        const double length = (static_cast<double>(n) + 0.5) / rate;
        givenTracks({trackOf("A", {clipOf("A", 0, length, model, sourceStart)})});

        // Exact equality is right here: both sides pick one of the stored values and do no
        // arithmetic that could round differently.
        ASSERT_EQ(engine->lanePeaks().at(id("A")), expected) << "frames " << s << " + " << n;
    }
}

} // namespace
} // namespace ve::test
