// The timeline's options: the snap step and the effective snap interval, the tempo and its source,
// the time signature with the grid it bounds, the loop range and the forgetting of a detected
// tempo.

#include "TempoTestSupport.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace ve::test {
namespace {

using Options = TempoEngineTest;
using GridMode = MultiTrackEngine::GridMode;
using TempoSource = MultiTrackEngine::TempoSource;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Labels a division in failure messages, such as note(4) or ticks(240), so that equal numbers of
// different kinds can be told apart.
std::string describe(const GridDivision& d)
{
    return (d.kind == GridDivision::Kind::note ? "note(" : "ticks(") + std::to_string(d.value) + ")";
}

TEST_F(Options, TheSnapStepIsNeverNegative)
{
    struct Case {
        double given;
        double stored;
    };
    // Negative values, NaN and negative infinity all become 0, while zero and positive steps are
    // stored untouched. NaN compares unequal even to itself, so the check passes only if a real 0
    // was stored.
    for (const Case& c : {Case{-0.5, 0}, Case{nan, 0}, Case{-inf, 0}, Case{0, 0}, Case{0.25, 0.25}, Case{5, 5}}) {
        engine->setSnapInterval(c.given);
        EXPECT_EQ(engine->snapInterval(), c.stored) << c.given;
    }
}

TEST_F(Options, ANegativeStepLeavesTheSecondsGridWithNothingToSnapTo)
{
    givenTracks(namedTracks({"A"}));
    // With snapping on, the unmoved selection below must come from the step of 0 and not from the
    // switch.
    ASSERT_TRUE(engine->isSnapEnabled());
    engine->setSnapInterval(-0.5);
    EXPECT_EQ(engine->effectiveSnapInterval(), 0);

    // Neither edge lies on a whole second, so the default step of 1 would show if it were still in
    // force.
    engine->selectRange(1.3, 3.7);
    EXPECT_EQ(engine->selection(), TimeRange(1.3, 3.7));
}

TEST_F(Options, AssigningTheStepDirectlyStoresItAsGiven)
{
    // This path skips the clamping that setSnapInterval does, so a caller can leave a negative
    // step behind.
    engine->assignSnapInterval(-0.5);
    EXPECT_EQ(engine->snapInterval(), -0.5);
}

TEST_F(Options, TheTempoSettersRaiseTheTempoToOneAndRecordTheirSource)
{
    // An unusual 7/8 meter shows that both setters change only the beats per minute and carry the
    // signature over.
    engine->setTempo(Tempo(100, TimeSignature(7, 8)));
    struct Case {
        std::string call;
        double bpm;
        double storedBPM;
        TempoSource source;
    };
    // The engine is not reset between cases, so the first "detected" row also shows the source
    // changing over from user. Anything below 1, and NaN, is stored as 1: 0.25 becomes 1, while
    // 96.5 keeps its fraction.
    for (const Case& c :
         {Case{"user", 0, 1, TempoSource::user}, Case{"user", nan, 1, TempoSource::user},
          Case{"user", -20, 1, TempoSource::user}, Case{"user", 96.5, 96.5, TempoSource::user},
          Case{"detected", 0.25, 1, TempoSource::detected}, Case{"detected", 128, 128, TempoSource::detected}}) {
        if (c.call == "user") {
            engine->setUserTempo(c.bpm);
        } else {
            engine->applyDetectedTempo(c.bpm);
        }
        EXPECT_EQ(engine->tempo(), Tempo(c.storedBPM, TimeSignature(7, 8))) << c.call << " " << c.bpm;
        EXPECT_EQ(engine->tempoSource(), c.source) << c.call << " " << c.bpm;
    }
}

TEST_F(Options, SetTempoKeepsTheSignatureAndTheGridAndStartsNoDetection)
{
    givenTracks(namedTracks({"A"}));
    engine->setTempo(Tempo(120, TimeSignature(3, 4)));
    engine->setGridDivision(GridDivision::note(16));
    std::vector<std::string> notified;
    QObject::connect(engine.get(), &MultiTrackEngine::tempoChanged, [&] { notified.push_back("tempo"); });
    QObject::connect(engine.get(), &MultiTrackEngine::tempoSourceChanged, [&] { notified.push_back("source"); });

    engine->setTempo(128, TempoSource::detected);
    // Advancing the test clock by a second and settling gives a delayed detection the chance to
    // start, so that the count of 0 below means something.
    time.advance(std::chrono::seconds(1));
    settle();

    EXPECT_EQ(engine->tempo(), Tempo(128, TimeSignature(3, 4)));
    EXPECT_EQ(engine->tempoSource(), TempoSource::detected);
    EXPECT_EQ(engine->gridDivision(), GridDivision::note(16));
    // Each signal comes once and the tempo goes first, so a tempoChanged listener runs before the
    // source has been announced.
    EXPECT_EQ(notified, (std::vector<std::string>{"tempo", "source"}));
    EXPECT_EQ(analyses->started, 0);
}

TEST_F(Options, ANewSignatureShortensAGridStepLongerThanOneBeat)
{
    struct Case {
        GridDivision before;
        int beats;
        int noteValue;
        GridDivision after;
    };
    // A quarter note is 480 ticks, so note(n) is 1920 / n ticks and so is a beat of note value n.
    // A step longer than the new beat is replaced by note(noteValue): in 12/8, note(1) is 1920
    // ticks against 240 and becomes note(8). A step that fits keeps its kind and value, so
    // ticks(240) in 6/8 does not turn into note(8).
    const std::vector<Case> cases{
        {GridDivision::note(4), 6, 8, GridDivision::note(8)},    // a beat of 240 ticks is shorter than 480
        {GridDivision::note(16), 6, 8, GridDivision::note(16)},  // 120 ticks fit in a beat
        {GridDivision::note(4), 3, 4, GridDivision::note(4)},    // 480 is not fewer than 480
        {GridDivision::note(2), 3, 4, GridDivision::note(4)},    // a half note is longer than a beat
        {GridDivision::note(1), 12, 8, GridDivision::note(8)},   //
        {GridDivision::ticks(960), 4, 4, GridDivision::note(4)}, // ticks count too
        {GridDivision::ticks(240), 6, 8, GridDivision::ticks(240)},
        {GridDivision::note(8), 2, 2, GridDivision::note(8)},
        {GridDivision::note(0), 5, 4, GridDivision::note(4)}, // note(0) is a whole note
    };
    for (const Case& c : cases) {
        // Every case starts again from 4/4, so the meter left by the previous row has no part in
        // the result.
        engine->setTempo(Tempo(120, TimeSignature::fourFour));
        engine->setGridDivision(c.before);
        engine->setTimeSignature(c.beats, c.noteValue);
        EXPECT_EQ(engine->tempo().signature, TimeSignature(c.beats, c.noteValue))
            << describe(c.before) << " " << c.beats << "/" << c.noteValue;
        EXPECT_EQ(engine->gridDivision(), c.after) << describe(c.before) << " " << c.beats << "/" << c.noteValue;
    }
}

TEST_F(Options, ANewSignatureIsStoredAsGivenAndKeepsTempoAndSource)
{
    engine->setUserTempo(93);
    engine->setTimeSignature(5, 3);
    // The expected value is built with unnormalized so that 5/3 is compared exactly as given,
    // although 3 is not a usual note value.
    EXPECT_EQ(engine->tempo().signature, TimeSignature::unnormalized(5, 3));
    EXPECT_EQ(engine->tempo().bpm, 93);
    EXPECT_EQ(engine->tempoSource(), TempoSource::user);
}

TEST_F(Options, ANewSignatureRaisesADirectlyAssignedTempoBelowOne)
{
    Tempo slow;
    // The value goes into the field after construction. By the end of the two calls below it has
    // been raised to 1, alongside the new meter.
    slow.bpm = 0.5;
    engine->setTempo(slow);
    engine->setTimeSignature(3, 4);
    EXPECT_EQ(engine->tempo(), Tempo(1, TimeSignature(3, 4)));
}

TEST_F(Options, ANoteValueOfZeroChangesNothing)
{
    givenTracks(namedTracks({"A"}));
    // A half note is longer than a beat of 4/4, so if the grid were bounded in spite of the
    // rejected signature, it would show up as note(4).
    engine->setGridDivision(GridDivision::note(2));
    int notifications = 0;
    // The three signals have the same pointer type, which is what lets them share one braced list.
    // They are connected after the setup, so only setTimeSignature can raise the count.
    for (const auto signal : {&MultiTrackEngine::tempoChanged, &MultiTrackEngine::gridDivisionChanged,
                              &MultiTrackEngine::tempoSourceChanged}) {
        QObject::connect(engine.get(), signal, [&] { ++notifications; });
    }

    engine->setTimeSignature(3, 0);
    time.advance(std::chrono::seconds(1));
    settle();

    EXPECT_EQ(engine->tempo(), Tempo(120, TimeSignature::fourFour));
    EXPECT_EQ(engine->gridDivision(), GridDivision::note(2));
    EXPECT_EQ(notifications, 0);
    // The rejected call leaves no detection task behind, and none has begun even after the clock
    // has moved on.
    EXPECT_TRUE(engine->tempoDetectionTask().isEmpty());
    EXPECT_EQ(analyses->started, 0);
}

TEST_F(Options, BeatsPerBarGiveAQuarterNoteMeterOfAtLeastOneBeat)
{
    struct Case {
        int beats;
        TimeSignature signature;
    };
    for (const Case& c : {Case{0, TimeSignature(1, 4)}, Case{-2, TimeSignature(1, 4)}, Case{7, TimeSignature(7, 4)},
                          Case{3, TimeSignature(3, 4)}}) {
        // Going through 6/8 first cuts the default note(4) to note(8). The quarter-note meter that
        // follows leaves it there: a step is shortened when it has to be, but not lengthened
        // again.
        engine->setTimeSignature(6, 8);
        engine->setBeatsPerBar(c.beats);
        EXPECT_EQ(engine->tempo().signature, c.signature) << c.beats;
        EXPECT_EQ(engine->gridDivision(), GridDivision::note(8)) << c.beats; // an eighth fits in a quarter
    }
}

TEST_F(Options, TheMusicalGridStepFollowsTempoAndDivision)
{
    engine->setGridMode(GridMode::musical);
    struct Case {
        double bpm;
        GridDivision division;
        double seconds;
    };
    // The step is 60 / bpm seconds per quarter note times ticks / 480. At 120, note(16) is 120
    // ticks, so 0.5 * 120 / 480 = 0.125. Divisions of zero or less count as one whole note or one
    // tick. note(3000) would be 1920 / 3000 of a tick, which comes out as no step at all.
    const std::vector<Case> cases{
        {120, GridDivision::note(4), 0.5},         {120, GridDivision::note(8), 0.25},
        {120, GridDivision::note(16), 0.125},      {120, GridDivision::ticks(240), 0.25},
        {120, GridDivision::note(0), 2},          // counts as a whole note
        {120, GridDivision::note(-3), 2},         // counts as a whole note
        {120, GridDivision::ticks(0), 0.5 / 480}, // counts as one tick
        {120, GridDivision::ticks(-7), 0.5 / 480}, {120, GridDivision::note(1920), 0.5 / 480},
        {120, GridDivision::note(3000), 0}, // shorter than a tick: no step
        {90, GridDivision::note(4), 2.0 / 3},      {60, GridDivision::note(2), 2},
    };
    for (const Case& c : cases) {
        engine->setTempo(Tempo(c.bpm, TimeSignature::fourFour));
        engine->setGridDivision(c.division);
        // Values such as 2.0 / 3 and 0.5 / 480 have no exact binary form, so the comparison allows
        // for rounding.
        EXPECT_DOUBLE_EQ(engine->effectiveSnapInterval(), c.seconds) << c.bpm << " " << describe(c.division);
    }
}

TEST_F(Options, TheSecondsGridIgnoresTheTempoAndTheModeSwitchesTheNextStepAtOnce)
{
    engine->setSnapInterval(0.3);
    engine->setTempo(Tempo(90, TimeSignature::fourFour));
    engine->setGridDivision(GridDivision::note(16));
    EXPECT_EQ(engine->effectiveSnapInterval(), 0.3);

    engine->setGridMode(GridMode::musical);
    // At 90 a beat lasts 2/3 of a second, and a sixteenth is a quarter of that, 1/6. The step of
    // 0.3 is kept meanwhile and applies again once the mode goes back.
    EXPECT_DOUBLE_EQ(engine->effectiveSnapInterval(), 1.0 / 6);

    engine->setGridMode(GridMode::seconds);
    EXPECT_EQ(engine->effectiveSnapInterval(), 0.3);
}

TEST_F(Options, TheStepDoesNotLookAtTheSnapSwitch)
{
    engine->setIsSnapEnabled(false);
    // The step is reported even with snapping off, so code that uses it has to ask isSnapEnabled
    // separately. In musical mode the defaults of 120 and note(4) give 0.5.
    EXPECT_EQ(engine->effectiveSnapInterval(), 1.0);
    engine->setGridMode(GridMode::musical);
    EXPECT_EQ(engine->effectiveSnapInterval(), 0.5);
}

TEST_F(Options, TheLoopRangeIsTheSelectionWhileLooping)
{
    struct Case {
        bool looping;
        OptionalTimeRange selection;
        OptionalTimeRange loop;
    };
    for (const Case& c : {Case{false, std::nullopt, std::nullopt}, Case{false, TimeRange(1, 3), std::nullopt},
                          Case{true, std::nullopt, std::nullopt}, Case{true, TimeRange(1, 3), TimeRange(1, 3)}}) {
        // State carries over between the cases. In the third, looping goes on while the range from
        // 1 to 3 is still selected, and clearing the selection afterwards must clear the loop
        // range too.
        engine->setIsLooping(c.looping);
        engine->setSelection(c.selection);
        EXPECT_EQ(engine->loopRange(), c.loop) << c.looping << " " << c.selection.has_value();
    }
}

TEST_F(Options, CancellingWithNoPassRunningStillForgetsTheDetectedTempo)
{
    engine->applyDetectedTempo(100);
    engine->setTempoEstimate(TempoEstimate(100, 0.8, 2));
    // The flag is set by hand and no pass stands behind it, so cancelling has to clear it without
    // a task to stop.
    engine->setIsDetectingTempo(true);

    engine->cancelTempoDetection();

    EXPECT_EQ(engine->tempoSource(), TempoSource::none);
    EXPECT_FALSE(engine->tempoEstimate());
    EXPECT_FALSE(engine->isDetectingTempo());
    // Only the origin and the estimate are forgotten. The tempo stays at 100, so the grid does not
    // shift when a detection is cancelled.
    EXPECT_EQ(engine->tempo().bpm, 100);
    EXPECT_TRUE(engine->tempoDetectionTask().isEmpty());
}

TEST_F(Options, OptionsAreNoPartOfTheUndoHistory)
{
    givenTracks(namedTracks({"A"}));
    engine->setUserTempo(140);
    engine->setTimeSignature(6, 8);
    engine->setSnapInterval(0.5);
    engine->setGridMode(GridMode::musical);
    engine->setIsLooping(true);
    engine->setIsSnapEnabled(false);
    settle();

    // This also covers givenTracks: neither the setup nor any of the option setters leaves a step
    // to undo.
    EXPECT_FALSE(engine->canUndo());
    EXPECT_TRUE(engine->undoStack().empty());
}

TEST_F(Options, ResetForgetsTheDetectedTempoAndKeepsTheOptions)
{
    givenTracks(namedTracks({"A"}));
    engine->setTimeSignature(3, 4);
    engine->applyDetectedTempo(132);
    engine->setTempoEstimate(TempoEstimate(132, 0.7, 1));
    engine->setSnapInterval(0.25);
    engine->setIsLooping(true);

    engine->reset();
    settle();

    EXPECT_EQ(engine->tempoSource(), TempoSource::none);
    EXPECT_FALSE(engine->tempoEstimate());
    EXPECT_FALSE(engine->isDetectingTempo());
    // The detected 132 outlives the reset although its source is back to none, and so does the
    // meter. A new document therefore starts with the tempo of the last one.
    EXPECT_EQ(engine->tempo(), Tempo(132, TimeSignature(3, 4)));
    EXPECT_EQ(engine->snapInterval(), 0.25);
    EXPECT_TRUE(engine->isLooping());
}

} // namespace
} // namespace ve::test
