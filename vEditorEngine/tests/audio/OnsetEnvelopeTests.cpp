// The onset curve of a timeline read from its pyramids: its building blocks by value, clips folded
// into lanes, and the whole timeline's envelope from tracks made as loading makes them.
#include "ClickTracks.h"

#include <vEditorEngine/audio/OnsetEnvelope.h>
#include <vEditorEngine/audio/TempoDetector.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <stop_token>
#include <vector>

namespace {

namespace onset = ve::OnsetEnvelope;
namespace tempo = ve::TempoDetector;
using namespace ve::tempotests;

// ---- onset strength and the local mean -------------------------------------------------------

TEST(OnsetEnvelope, OnsetStrengthIsThePositiveLogStepsOverTheirMean)
{
    const std::optional<std::vector<float>> strength =
        onset::onsetStrength(std::vector<float>{0, 0.001F, 0.001F, 0.002F});
    ASSERT_TRUE(strength.has_value());
    const std::vector<float> expected{0, 2.524F, 0, 1.476F};
    ASSERT_EQ(strength->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR((*strength)[i], expected[i], 0.001) << "frame " << i;
    }
}

TEST(OnsetEnvelope, OnsetStrengthFollowsItsFormulaOverAWholeLane)
{
    // GIVEN levels over four decades, some negative, of a length that is no multiple of four
    std::mt19937 random(11);
    std::uniform_real_distribution<double> exponent(-5, 0.5);
    std::vector<float> levels(1003);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        levels[i] = static_cast<float>((i % 7 == 3 ? -1 : 1) * std::pow(10.0, exponent(random)));
    }

    const std::optional<std::vector<float>> strength = onset::onsetStrength(levels);

    // THEN each value is the positive step of ln(1 + 1000 x) over the mean step
    std::vector<double> rises(levels.size(), 0.0);
    for (std::size_t i = 1; i < levels.size(); ++i) {
        const auto compressed = [](float x) { return std::log(1 + 1000 * std::max(static_cast<double>(x), 0.0)); };
        rises[i] = std::max(compressed(levels[i]) - compressed(levels[i - 1]), 0.0);
    }
    double mean = 0;
    for (const double rise : rises) {
        mean += rise / static_cast<double>(rises.size());
    }
    ASSERT_TRUE(strength.has_value());
    ASSERT_EQ(strength->size(), levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_NEAR((*strength)[i], rises[i] / mean, 2e-5 * std::max(1.0, rises[i] / mean)) << "frame " << i;
    }
}

TEST(OnsetEnvelope, OnsetStrengthIsNoneWithoutARise)
{
    const std::vector<std::vector<float>> cases{
        {}, {0.5F}, {0.3F, 0.3F, 0.3F}, {0.4F, 0.2F, 0.1F}, {0, -0.5F, 0}, std::vector<float>(1001, 0.123F)};
    for (const std::vector<float>& levels : cases) {
        EXPECT_FALSE(onset::onsetStrength(levels).has_value()) << levels.size() << " levels";
    }
}

TEST(OnsetEnvelope, SubtractLocalMeanTakesOutTheTrend)
{
    struct Case {
        std::vector<float> values;
        double rate;
        std::vector<float> expected;
    };
    const std::vector<Case> cases{
        {{0, 3, 0, 3, 0}, 2, {0, 2, 0, 2, 0}},         // window 3, half 1
        {{4, 4, 4, 4, 4, 4}, 100, {0, 0, 0, 0, 0, 0}}, // a constant has no excess
        {{1, 2, 3, 4, 5}, 4, {0, 0, 0, 1, 1.5F}},      // window 6, half 3
        {{7}, 100, {7}},                               // too short: unchanged
        {{}, 100, {}},
    };
    for (const Case& c : cases) {
        const std::vector<float> result = onset::subtractLocalMean(c.values, c.rate);
        ASSERT_EQ(result.size(), c.expected.size());
        for (std::size_t i = 0; i < result.size(); ++i) {
            EXPECT_NEAR(result[i], c.expected[i], 1e-6) << "rate " << c.rate << ", value " << i;
        }
    }
}

// ---- clips into lanes -----------------------------------------------------------------------

TEST(OnsetEnvelope, AClipWritesItsLevelsAtItsPlaceOnTheTimeline)
{
    // GIVEN one second of silence then one second at 0.5, placed from 0.5 s of the file at 2 s
    std::vector<float> samples = constantSamples(1, 0);
    const std::vector<float> loud = constantSamples(1, 0.5F);
    samples.insert(samples.end(), loud.begin(), loud.end());
    const ve::TrackModel model = modelOf(samples);
    ve::TrackClip clip(QUuid::createUuid(), "Clip", sk::FileURL("/audio/a.wav"), model, 2.0, 0.5, 1.0);
    std::vector<float> lane(400, 0.0F);

    // WHEN it is folded into a lane at 100 frames per second
    ASSERT_TRUE(onset::accumulateClip(clip, lane, framesPerSecond));

    // THEN nothing before 2 s, the quiet half until 2.5 s, the loud half until 3 s, nothing after
    EXPECT_EQ(std::count_if(lane.begin(), lane.begin() + 200, [](float v) { return v != 0; }), 0);
    EXPECT_NEAR(lane[210], 0, 1e-6);
    EXPECT_NEAR(lane[260], 0.5, 1e-6);
    EXPECT_NEAR(lane[299], 0.5, 1e-6);
    EXPECT_EQ(std::count_if(lane.begin() + 302, lane.end(), [](float v) { return v != 0; }), 0);
}

TEST(OnsetEnvelope, ClipsThatCannotWriteReportFalse)
{
    const ve::TrackModel model = modelOf(constantSamples(1, 0.5F));
    ve::TrackModel withoutRate = model;
    withoutRate.sampleRate = 0;
    ve::TrackModel withoutPyramids = model;
    withoutPyramids.pyramids.clear();
    struct Case {
        const char* name;
        ve::TrackModel model;
        double startTime;
        double duration;
    };
    const std::vector<Case> cases{
        {"no sample rate", withoutRate, 0, 1},
        {"no pyramids", withoutPyramids, 0, 1},
        {"no duration", model, 0, 0},
        {"after the lane's end", model, 5, 1},
    };
    for (const Case& c : cases) {
        ve::TrackClip clip(QUuid::createUuid(), "Clip", sk::FileURL("/audio/a.wav"), c.model, c.startTime, 0,
                           c.duration);
        std::vector<float> lane(300, 0.0F);
        EXPECT_FALSE(onset::accumulateClip(clip, lane, framesPerSecond)) << c.name;
    }
}

// ---- the timeline's envelope ----------------------------------------------------------------

TEST(OnsetEnvelope, ATimelineOfEightFramesGivesNoTempo)
{
    const ve::Track track = trackOf(modelOf(clickTrack(120, 4, 4, 0.08)));
    const double end = track.clips.front().endTime();
    ASSERT_DOUBLE_EQ(end, 0.08);

    const std::vector<float> envelope = onset::envelope({track}, end, framesPerSecond);

    EXPECT_EQ(envelope.size(), 8U);
    EXPECT_FALSE(tempo::detect(envelope, 4, 4, framesPerSecond, 60, 200).has_value());
}

TEST(OnsetEnvelope, TheEnvelopeIsTheSumOfTheLanesOnsetStrengthsLessTheLocalMean)
{
    // GIVEN tracks placed alike and apart, in turn, one of them stereo and one with two clips
    const ve::TrackModel clicks = modelOf(clickTrack(120, 4, 4, 6, 1));
    const ve::TrackModel other = modelOf(clickTrack(90, 3, 4, 6, 2));
    const ve::TrackModel stereo(sampleRate, clicks.frameCount, 2, {clicks.pyramids.front(), other.pyramids.front()});
    ve::Track twoClips = trackOf(other, 0.5, 1);
    twoClips.clips.push_back(
        ve::TrackClip(QUuid::createUuid(), "Late", sk::FileURL("/audio/late.wav"), clicks, 5.2, 0.25, 1.5));
    // (the second and third differ only in where they start in their files)
    const auto placed = [](const ve::TrackModel& model, double startTime, double sourceStart) {
        ve::Track track = trackOf(model);
        track.clips.front() = ve::TrackClip(QUuid::createUuid(), "Clip", sk::FileURL("/audio/clip.wav"), model,
                                            startTime, sourceStart, 5.5);
        return track;
    };
    const std::vector<ve::Track> tracks{trackOf(clicks), placed(other, 0.37, 0.5), placed(clicks, 0.37, 0.25),
                                        trackOf(stereo), twoClips};
    const double duration = 7;

    // WHEN the timeline's envelope is made
    const std::vector<float> envelope = onset::envelope(tracks, duration, framesPerSecond);

    // THEN it is what the lanes give one by one
    std::vector<float> total(700, 0.0F);
    for (const ve::Track& track : tracks) {
        std::vector<float> lane(700, 0.0F);
        for (const ve::TrackClip& clip : track.clips) {
            ASSERT_TRUE(onset::accumulateClip(clip, lane, framesPerSecond));
        }
        const std::optional<std::vector<float>> strength = onset::onsetStrength(lane);
        ASSERT_TRUE(strength.has_value());
        for (std::size_t j = 0; j < total.size(); ++j) {
            total[j] += (*strength)[j];
        }
    }
    EXPECT_EQ(envelope, onset::subtractLocalMean(total, framesPerSecond));
}

TEST(OnsetEnvelope, AConstantLaneIsLeftOut)
{
    const ve::Track clicks = trackOf(modelOf(clickTrack(120, 4, 4, 10)));
    const ve::Track constant = trackOf(modelOf(constantSamples(10, 0.5F)));

    const std::vector<float> alone = onset::envelope({clicks}, 10, framesPerSecond);
    const std::vector<float> withConstant = onset::envelope({constant, clicks}, 10, framesPerSecond);

    ASSERT_EQ(alone.size(), 1000U);
    EXPECT_EQ(withConstant, alone);
    EXPECT_TRUE(onset::envelope({constant, constant}, 10, framesPerSecond).empty());
}

TEST(OnsetEnvelope, NothingToAnalyseGivesAnEmptyEnvelope)
{
    const ve::Track clicks = trackOf(modelOf(clickTrack(120, 4, 4, 2)));
    const ve::Track empty(QUuid::createUuid(), "Empty", {}, 0, ve::TrackCategory{});
    EXPECT_TRUE(onset::envelope({}, 2, framesPerSecond).empty());
    EXPECT_TRUE(onset::envelope({clicks}, 0, framesPerSecond).empty());
    EXPECT_TRUE(onset::envelope({clicks}, 2, 0).empty());
    EXPECT_TRUE(onset::envelope({clicks}, 0.01, framesPerSecond).empty()); // one frame
    EXPECT_TRUE(onset::envelope({empty}, 2, framesPerSecond).empty());
}

TEST(OnsetEnvelope, AStoppedAnalysisGivesAnEmptyEnvelope)
{
    const ve::Track clicks = trackOf(modelOf(clickTrack(120, 4, 4, 5)));
    ASSERT_FALSE(onset::envelope({clicks}, 5, framesPerSecond).empty());

    std::stop_source stop;
    stop.request_stop();

    EXPECT_TRUE(onset::envelope({clicks, clicks}, 5, framesPerSecond, stop.get_token()).empty());
}

} // namespace
