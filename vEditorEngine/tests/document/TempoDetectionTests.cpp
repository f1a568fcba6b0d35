// Tempo detection in the editor: the button's pass and the debounced automatic pass, what a pass
// analyses, what it publishes and when it adopts, how a newer pass, a reset or the engine's end
// stops an older one.

#include "TempoTestSupport.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace ve::test {
namespace {

using namespace std::chrono_literals;
using TempoSource = MultiTrackEngine::TempoSource;

using TempoDetection = TempoEngineTest;

// A click every `interval` seconds over `seconds`, on a quiet floor, in 10 ms bins.
TrackModel clickModel(double seconds, double interval)
{
    const auto bins = static_cast<std::size_t>(seconds * 100 + 0.5);
    const auto every = static_cast<std::size_t>(interval * 100 + 0.5);
    std::vector<float> peaks(bins, 0.01F);
    for (std::size_t i = 0; i < bins; i += every) {
        peaks[i] = 0.9F;
    }
    return peakModel(peaks);
}

TEST_F(TempoDetection, ABurstOfRequestsGivesOnePassAfterTheLastOne)
{
    givenTracks(namedTracks({"A"}));
    analysesFind(128, 0.9);

    engine->scheduleAutoTempoDetection();
    time.advance(100ms);
    engine->scheduleAutoTempoDetection();
    time.advance(100ms);
    engine->scheduleAutoTempoDetection();
    time.advance(399ms);
    settle();
    EXPECT_EQ(analyses->started, 0);
    EXPECT_FALSE(engine->isDetectingTempo());

    time.advance(1ms);
    settle();
    EXPECT_EQ(analyses->started, 1);
    EXPECT_TRUE(engine->isDetectingTempo());

    releaseAnalysis();
    time.advance(5s);
    settle();
    EXPECT_EQ(analyses->started, 1);
    EXPECT_FALSE(engine->isDetectingTempo());
    EXPECT_EQ(engine->tempoEstimate(), TempoEstimate(128, 0.9, 1));
    EXPECT_EQ(engine->tempo(), Tempo(128, TimeSignature::fourFour));
    EXPECT_EQ(engine->tempoSource(), TempoSource::detected);
}

TEST_F(TempoDetection, AnAutomaticPassStaysInPlaceWhenItEndsAndAPressedOneDoesNot)
{
    givenTracks(namedTracks({"A"}));
    analysesFind(128, 0.9);

    engine->scheduleAutoTempoDetection();
    debounceRunsOut();
    releaseAnalysis();
    EXPECT_FALSE(engine->tempoDetectionTask().isEmpty());
    EXPECT_TRUE(engine->tempoDetectionTask().isFinished());

    QCoro::Task<void> pressing = press();
    EXPECT_FALSE(engine->tempoDetectionTask().isEmpty());
    releaseAnalysis();
    finish(pressing);
    EXPECT_TRUE(engine->tempoDetectionTask().isEmpty());
}

TEST_F(TempoDetection, ANewSignatureStartsAPassInThatMeter)
{
    givenTracks(namedTracks({"A"}));
    analysesFind(96, 0.7);

    engine->setTimeSignature(6, 8);
    debounceRunsOut();
    releaseAnalysis();

    ASSERT_EQ(analysed.size(), 1U);
    EXPECT_EQ(analysed[0].signature, TimeSignature(6, 8));
    EXPECT_EQ(engine->tempo(), Tempo(96, TimeSignature(6, 8)));
}

TEST_F(TempoDetection, WithAutomaticDetectionOffOnlyTheButtonStartsAPass)
{
    engine->setIsAutoTempoDetectionEnabled(false);
    givenTracks(namedTracks({"A"}));
    analysesFind(128, 0.2);

    engine->scheduleAutoTempoDetection();
    engine->setTimeSignature(3, 4);
    time.advance(2s);
    settle();
    EXPECT_EQ(analyses->started, 0);
    EXPECT_TRUE(engine->tempoDetectionTask().isEmpty());

    QCoro::Task<void> pressing = press();
    releaseAnalysis();
    finish(pressing);
    EXPECT_EQ(engine->tempoEstimate(), TempoEstimate(128, 0.2, 1));
    EXPECT_EQ(engine->tempo(), Tempo(128, TimeSignature(3, 4)));
    EXPECT_EQ(engine->tempoSource(), TempoSource::detected);
}

TEST_F(TempoDetection, WithoutTracksNothingStartsAndNothingChanges)
{
    analysesFind(128, 0.9);
    int notifications = 0;
    QObject::connect(engine.get(), &MultiTrackEngine::isDetectingTempoChanged, [&] { ++notifications; });

    engine->scheduleAutoTempoDetection();
    time.advance(1s);
    QCoro::Task<void> pressing = press();
    finish(pressing);

    EXPECT_EQ(analyses->started, 0);
    EXPECT_EQ(notifications, 0);
    EXPECT_FALSE(engine->tempoEstimate());
    EXPECT_TRUE(engine->tempoDetectionTask().isEmpty());
}

TEST_F(TempoDetection, AnAutomaticPassKeepsAUserTempoAndTheButtonReplacesIt)
{
    givenTracks(namedTracks({"A", "B"}));
    engine->setUserTempo(100);
    analysesFind(128, 0.9);

    engine->scheduleAutoTempoDetection();
    debounceRunsOut();
    releaseAnalysis();
    EXPECT_EQ(engine->tempoEstimate(), TempoEstimate(128, 0.9, 2));
    EXPECT_EQ(engine->tempo().bpm, 100);
    EXPECT_EQ(engine->tempoSource(), TempoSource::user);

    analysesFind(131, 0.1);
    QCoro::Task<void> pressing = press();
    releaseAnalysis();
    finish(pressing);
    EXPECT_EQ(engine->tempoEstimate(), TempoEstimate(131, 0.1, 2));
    EXPECT_EQ(engine->tempo().bpm, 131);
    EXPECT_EQ(engine->tempoSource(), TempoSource::detected);
}

TEST_F(TempoDetection, WhatAPassAdoptsDependsOnHowItWasAskedFor)
{
    enum class Ask { automatic, button, buttonWithoutAdopting };
    struct Case {
        Ask ask;
        double confidence;
        bool adopted;
    };
    const std::vector<Case> cases{
        {Ask::automatic, 0.34, false}, {Ask::automatic, 0.35, true}, {Ask::automatic, 0.6, true},
        {Ask::button, 0.0, true},      {Ask::button, 0.34, true},    {Ask::buttonWithoutAdopting, 0.9, false},
    };
    for (const Case& c : cases) {
        makeEngine(3);
        givenTracks(namedTracks({"A"}));
        analysesFind(140, c.confidence);

        if (c.ask == Ask::automatic) {
            engine->scheduleAutoTempoDetection();
            debounceRunsOut();
            releaseAnalysis();
        } else {
            QCoro::Task<void> pressing = press(c.ask == Ask::button);
            releaseAnalysis();
            finish(pressing);
        }

        const auto why = "ask " + std::to_string(static_cast<int>(c.ask)) + " at " + std::to_string(c.confidence);
        EXPECT_EQ(engine->tempoEstimate(), TempoEstimate(140, c.confidence, 1)) << why;
        EXPECT_EQ(engine->tempo().bpm, c.adopted ? 140 : 120) << why;
        EXPECT_EQ(engine->tempoSource(), c.adopted ? TempoSource::detected : TempoSource::none) << why;
        EXPECT_FALSE(engine->isDetectingTempo()) << why;
    }
}

TEST_F(TempoDetection, AnAdoptedTempoKeepsTheSignatureAndTheGrid)
{
    givenTracks(namedTracks({"A"}));
    engine->setTimeSignature(7, 8);
    engine->setGridDivision(GridDivision::note(16));
    analysesFind(0.5, 0.9);

    QCoro::Task<void> pressing = press();
    releaseAnalysis();
    finish(pressing);

    EXPECT_EQ(engine->tempo(), Tempo(1, TimeSignature(7, 8)));
    EXPECT_EQ(engine->gridDivision(), GridDivision::note(16));
}

TEST_F(TempoDetection, TheFlagIsRaisedWhileThePassWaitsForItsAnalysis)
{
    givenTracks(namedTracks({"A"}));
    analysesFind(128, 0.9);
    std::vector<bool> flags;
    QObject::connect(engine.get(), &MultiTrackEngine::isDetectingTempoChanged,
                     [&] { flags.push_back(engine->isDetectingTempo()); });

    QCoro::Task<void> pressing = press();
    EXPECT_TRUE(engine->isDetectingTempo());
    EXPECT_FALSE(pressing.isReady());
    EXPECT_FALSE(engine->tempoEstimate());

    releaseAnalysis();
    finish(pressing);
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
}

TEST_F(TempoDetection, APassAnalysesWhatTheDocumentHeldWhenItStarted)
{
    const TrackList tracks{trackOf("A", {clipOf("A", 0, 10, levelModel(10))}),
                           trackOf("B", {clipOf("B", 5, 12.5, levelModel(20)), clipOf("B", 1, 2, levelModel(2))}),
                           trackOf("C")};
    givenTracks(tracks);
    engine->setTempo(Tempo(120, TimeSignature(6, 8)));
    analysesFind(128, 0.9);

    QCoro::Task<void> pressing = press();
    const TrackList atStart = engine->tracks();
    engine->setTracks({named("A")});
    engine->setTempo(Tempo(120, TimeSignature(3, 4)));
    releaseAnalysis();
    finish(pressing);

    ASSERT_EQ(analysed.size(), 1U);
    EXPECT_EQ(analysed[0].tracks, atStart);
    EXPECT_EQ(analysed[0].duration, 17.5);
    EXPECT_EQ(analysed[0].analysedLanes, 2);
    EXPECT_EQ(analysed[0].signature, TimeSignature(6, 8));
    EXPECT_EQ(engine->tempoEstimate(), TempoEstimate(128, 0.9, 2));
}

TEST_F(TempoDetection, PressingTwiceCancelsTheFirstPass)
{
    givenTracks(namedTracks({"A"}));
    int found = 0;
    nextEstimates = [&](const TempoAnalysisInput&) {
        ++found;
        return std::optional<TempoEstimate>(TempoEstimate(100 + found, 0.9, 1));
    };
    for (const std::size_t firstReleased : {std::size_t{0}, std::size_t{1}}) {
        found = 0;
        engine->cancelTempoDetection();
        analysed.clear();

        QCoro::Task<void> first = press();
        QCoro::Task<void> second = press();
        releaseAnalysis(firstReleased);
        releaseAnalysis();
        finish(first);
        finish(second);

        EXPECT_EQ(analysed.size(), 2U) << firstReleased;
        EXPECT_EQ(found, 1) << firstReleased; // the first analysis was told to stop
        EXPECT_EQ(engine->tempoEstimate(), TempoEstimate(101, 0.9, 1)) << firstReleased;
        EXPECT_FALSE(engine->isDetectingTempo()) << firstReleased;
        EXPECT_TRUE(engine->tempoDetectionTask().isEmpty()) << firstReleased;
    }
}

TEST_F(TempoDetection, ACancelledPassPublishesNothingEvenWhenItsAnalysisFindsATempo)
{
    std::vector<bool> stopped;
    makeEngineWithAnalysis([&](const TempoAnalysisInput& input, std::stop_token stop) {
        stopped.push_back(stop.stop_requested());
        return std::optional<TempoEstimate>(
            TempoEstimate(90 + 10 * static_cast<double>(stopped.size()), 0.9, input.analysedLanes));
    });
    givenTracks(namedTracks({"A"}));

    QCoro::Task<void> first = press();
    QCoro::Task<void> second = press();
    releaseAnalysis(0);
    finish(first);
    EXPECT_FALSE(engine->tempoEstimate());
    releaseAnalysis();
    finish(second);

    EXPECT_EQ(stopped, (std::vector<bool>{true, false}));
    EXPECT_EQ(engine->tempoEstimate(), TempoEstimate(110, 0.9, 1));
    EXPECT_EQ(engine->tempo().bpm, 110);
}

TEST_F(TempoDetection, AReplacedPassLeavesTheFlagToThePassThatReplacedIt)
{
    givenTracks(namedTracks({"A"}));
    analysesFind(128, 0.9);

    QCoro::Task<void> first = press();
    QCoro::Task<void> second = press();
    releaseAnalysis(0);
    finish(first);
    EXPECT_TRUE(engine->isDetectingTempo());

    releaseAnalysis();
    finish(second);
    EXPECT_FALSE(engine->isDetectingTempo());
}

TEST_F(TempoDetection, AnAutomaticPassReplacedDuringItsAnalysisLeavesTheFlagToTheNextOne)
{
    givenTracks(namedTracks({"A"}));
    analysesFind(128, 0.9);
    engine->scheduleAutoTempoDetection();
    debounceRunsOut();
    ASSERT_TRUE(engine->isDetectingTempo());

    engine->scheduleAutoTempoDetection();
    releaseAnalysis();
    EXPECT_TRUE(engine->isDetectingTempo());
    EXPECT_FALSE(engine->tempoEstimate());

    debounceRunsOut();
    EXPECT_TRUE(engine->isDetectingTempo());
    releaseAnalysis();
    EXPECT_FALSE(engine->isDetectingTempo());
    EXPECT_EQ(engine->tempoEstimate(), TempoEstimate(128, 0.9, 1));
}

TEST_F(TempoDetection, APassThatFindsNoTracksLowersAFlagLeftByThePassItReplaced)
{
    givenTracks(namedTracks({"A"}));
    analysesFind(128, 0.9);
    engine->scheduleAutoTempoDetection();
    debounceRunsOut();
    ASSERT_TRUE(engine->isDetectingTempo());

    engine->setTracks({});
    QCoro::Task<void> pressing = press();
    finish(pressing);
    EXPECT_FALSE(engine->isDetectingTempo());

    releaseAnalysis();
    EXPECT_FALSE(engine->isDetectingTempo());
    EXPECT_FALSE(engine->tempoEstimate());
}

TEST_F(TempoDetection, APassCancelledBeforeItStartsNeverRaisesTheFlag)
{
    givenTracks(namedTracks({"A"}));
    analysesFind(128, 0.9);
    std::vector<bool> flags;
    QObject::connect(engine.get(), &MultiTrackEngine::isDetectingTempoChanged,
                     [&] { flags.push_back(engine->isDetectingTempo()); });

    QCoro::Task<void> pressing = engine->detectTempo(true);
    engine->cancelTempoDetection();
    settle();
    analyses->releaseAll();
    finish(pressing);

    EXPECT_EQ(flags, (std::vector<bool>{false})); // the cancellation's own
    EXPECT_FALSE(engine->isDetectingTempo());
    EXPECT_FALSE(engine->tempoEstimate());
}

TEST_F(TempoDetection, AResetDuringAPassForgetsItAndThePassPublishesNothing)
{
    givenTracks(namedTracks({"A"}));
    analysesFind(128, 0.9);
    QCoro::Task<void> pressing = press();

    engine->reset();
    EXPECT_FALSE(engine->isDetectingTempo());
    EXPECT_TRUE(engine->tempoDetectionTask().isEmpty());
    releaseAnalysis();
    finish(pressing);

    EXPECT_FALSE(engine->tempoEstimate());
    EXPECT_FALSE(engine->isDetectingTempo());
    EXPECT_EQ(engine->tempoSource(), TempoSource::none);
    EXPECT_EQ(engine->tempo().bpm, 120);
}

TEST_F(TempoDetection, TracksWithoutClipsGiveNoEstimate)
{
    std::vector<TempoAnalysisInput> inputs;
    makeEngineWithAnalysis([&](const TempoAnalysisInput& input, std::stop_token stop) {
        inputs.push_back(input);
        return analyseTempo(input, stop);
    });
    givenTracks({trackOf("A"), trackOf("B")});

    QCoro::Task<void> pressing = press();
    EXPECT_TRUE(engine->isDetectingTempo());
    releaseAnalysis();
    finish(pressing);

    ASSERT_EQ(inputs.size(), 1U);
    EXPECT_EQ(inputs[0].analysedLanes, 0);
    EXPECT_EQ(inputs[0].duration, 0);
    EXPECT_FALSE(engine->tempoEstimate());
    EXPECT_FALSE(engine->isDetectingTempo());
    EXPECT_EQ(engine->tempoSource(), TempoSource::none);
}

TEST_F(TempoDetection, TheEnginesOwnAnalysisFindsTheTempoOfAClickTrack)
{
    makeEngineWithAnalysis({});
    givenTracks({trackOf("Click", {clipOf("Click", 0, 20, clickModel(20, 0.5))}), trackOf("Empty")});

    QCoro::Task<void> pressing = press();
    releaseAnalysis();
    finish(pressing);

    ASSERT_TRUE(engine->tempoEstimate());
    EXPECT_EQ(engine->tempoEstimate()->bpm, 120);
    EXPECT_EQ(engine->tempoEstimate()->analysedLanes, 1);
    EXPECT_EQ(engine->tempoSource(), TempoSource::detected);
}

TEST_F(TempoDetection, AnEngineGoneDuringTheDebounceEndsItsPass)
{
    givenTracks(namedTracks({"A"}));
    analysesFind(128, 0.9);
    engine->scheduleAutoTempoDetection();
    time.advance(100ms);
    const sk::TaskHandle<void> pass = engine->tempoDetectionTask();
    ASSERT_EQ(time.pendingSleepCount(), 1U);

    engine.reset();
    settle();
    time.advance(1s);
    settle();

    EXPECT_TRUE(pass.isFinished());
    EXPECT_EQ(time.pendingSleepCount(), 0U);
    EXPECT_EQ(analyses->started, 0);
}

TEST_F(TempoDetection, AnEngineGoneDuringTheAnalysisEndsItsPass)
{
    for (const bool pressed : {true, false}) {
        makeEngine(3);
        givenTracks(namedTracks({"A"}));
        int found = 0;
        nextEstimates = [&](const TempoAnalysisInput&) {
            ++found;
            return std::optional<TempoEstimate>(TempoEstimate(128, 0.9, 1));
        };
        std::optional<QCoro::Task<void>> pressing;
        if (pressed) {
            pressing.emplace(press());
        } else {
            engine->scheduleAutoTempoDetection();
            debounceRunsOut();
        }
        ASSERT_EQ(analyses->heldCount(), 1U) << pressed;
        const sk::TaskHandle<void> pass = engine->tempoDetectionTask();

        engine.reset();
        releaseAnalysis();
        if (pressing) {
            finish(*pressing);
        }

        EXPECT_TRUE(pass.isFinished()) << pressed;
        EXPECT_EQ(found, 0) << pressed; // the analysis was told to stop
    }
}

} // namespace
} // namespace ve::test
