// The onset curve of a timeline read from its pyramids, and the tempo found in it: the curve's
// building blocks by value, click tracks through the whole road (samples → pyramid → clip → track
// → envelope → detect), and the search's own rules (multiples, snapping, confidence levels).
#include <vEditorEngine/audio/OnsetEnvelope.h>
#include <vEditorEngine/audio/PeakPyramid.h>
#include <vEditorEngine/audio/TempoDetector.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <optional>
#include <random>
#include <stop_token>
#include <string>
#include <vector>

namespace {

using ve::TempoEstimate;
namespace onset = ve::OnsetEnvelope;
namespace tempo = ve::TempoDetector;

constexpr double sampleRate = 48000;
constexpr double framesPerSecond = 100;

// A pyramid as loading builds it: base 256, RMS on, fed in the loader's chunks.
ve::PeakPyramid pyramidOf(const std::vector<float>& samples)
{
    ve::VDSPPyramidBuilder builder(256, true);
    constexpr std::size_t chunk = 65536;
    builder.reserve(static_cast<std::int64_t>(samples.size() / 256 + 1));
    for (std::size_t offset = 0; offset < samples.size(); offset += chunk) {
        builder.append(samples.data() + offset, static_cast<std::int64_t>(std::min(chunk, samples.size() - offset)));
    }
    return builder.finish();
}

ve::TrackModel modelOf(const std::vector<float>& samples)
{
    return ve::TrackModel(sampleRate, static_cast<std::int64_t>(samples.size()), 1, {pyramidOf(samples)});
}

ve::Track trackOf(const ve::TrackModel& model, double startTime = 0, double sourceStart = 0)
{
    ve::TrackClip clip(QUuid::createUuid(), "Clip", sk::FileURL("/audio/clip.wav"), model, startTime, sourceStart);
    return ve::Track(QUuid::createUuid(), "Track", {clip}, 0, ve::TrackCategory{"Drums", 0xff8800});
}

// A click on every pulse of the meter (the dotted quarter in 6/8), the first of each bar louder,
// over quiet noise: 5 ms of a decaying 2 kHz tone.
std::vector<float> clickTrack(double bpm, int beats, int noteValue, double seconds, unsigned seed = 7)
{
    std::vector<float> samples(static_cast<std::size_t>(seconds * sampleRate));
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-0.001F, 0.001F);
    for (float& sample : samples) {
        sample = noise(random);
    }
    const double pulseSeconds = 60 / (bpm / tempo::pulseQuarterNotes(beats, noteValue));
    const int pulses = tempo::pulsesPerBar(beats, noteValue);
    for (int pulse = 0;; ++pulse) {
        const auto start = static_cast<std::size_t>(std::llround(pulse * pulseSeconds * sampleRate));
        if (start >= samples.size()) {
            break;
        }
        const double amplitude = pulse % pulses == 0 ? 0.9 : 0.6;
        for (std::size_t n = 0; n < 240 && start + n < samples.size(); ++n) {
            const double t = static_cast<double>(n) / sampleRate;
            samples[start + n] +=
                static_cast<float>(amplitude * std::exp(-t / 0.001) * std::sin(2 * std::numbers::pi * 2000 * t));
        }
    }
    return samples;
}

std::vector<float> constantSamples(double seconds, float value)
{
    return std::vector<float>(static_cast<std::size_t>(seconds * sampleRate), value);
}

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

// ---- click tracks ---------------------------------------------------------------------------

TEST(TempoDetector, ClickTracksAreFoundAtTheirTempo)
{
    struct Case {
        double bpm;
        int beats;
        int noteValue;
    };
    const std::vector<Case> cases{{90, 4, 4}, {120, 4, 4}, {90, 6, 8}, {120, 6, 8}};
    for (const Case& c : cases) {
        // GIVEN two tracks of clicks in the meter, the second starting a bar later
        const double seconds = 30;
        const double bar =
            tempo::pulsesPerBar(c.beats, c.noteValue) * (60 / (c.bpm / tempo::pulseQuarterNotes(c.beats, c.noteValue)));
        const std::vector<ve::Track> tracks{trackOf(modelOf(clickTrack(c.bpm, c.beats, c.noteValue, seconds, 1))),
                                            trackOf(modelOf(clickTrack(c.bpm, c.beats, c.noteValue, seconds, 2)), bar)};

        // WHEN the engine's analysis runs over the timeline
        const std::vector<float> envelope = onset::envelope(tracks, seconds + bar, framesPerSecond);
        const std::optional<TempoEstimate> estimate =
            tempo::detect(envelope, c.beats, c.noteValue, framesPerSecond, tempo::defaultBPMRange.lower,
                          tempo::defaultBPMRange.upper);

        // THEN the tempo is found, with at least medium confidence
        const std::string meter =
            std::to_string(c.bpm) + " in " + std::to_string(c.beats) + "/" + std::to_string(c.noteValue);
        ASSERT_TRUE(estimate.has_value()) << meter;
        EXPECT_EQ(estimate->bpm, c.bpm) << meter;
        EXPECT_GE(estimate->level(), TempoEstimate::Confidence::medium) << meter << ": " << estimate->confidence;
        EXPECT_EQ(estimate->analysedLanes, 0) << meter;
    }
}

TEST(TempoDetector, ATempoJustOffAWholeBPMIsReportedWhole)
{
    // The candidates run from 59.9 in half steps, so 120 BPM clicks are found as 119.9.
    const std::vector<float> envelope =
        onset::envelope({trackOf(modelOf(clickTrack(120, 4, 4, 30)))}, 30, framesPerSecond);
    const std::optional<TempoEstimate> estimate = tempo::detect(envelope, 4, 4, framesPerSecond, 59.9, 200);
    ASSERT_TRUE(estimate.has_value());
    EXPECT_EQ(estimate->bpm, 120);

    const std::vector<std::pair<double, double>> cases{{119.9, 120},   {120.1, 120}, {119.5, 119.5},
                                                       {119.8, 119.8}, {90.14, 90},  {60, 60}};
    for (const auto& [chosen, reported] : cases) {
        EXPECT_DOUBLE_EQ(tempo::snappedBPM(chosen), reported) << chosen;
    }
}

TEST(TempoDetector, CurvesWithoutATempoGiveNone)
{
    const std::vector<float> eight(8, 1.0F);
    std::vector<float> short8{0, 1, 0, 1, 0, 1, 0, 1};
    const std::vector<float> constant(500, 0.7F);
    std::vector<float> clicks(1000, 0.0F);
    for (std::size_t i = 0; i < clicks.size(); i += 50) {
        clicks[i] = 1;
    }
    EXPECT_FALSE(tempo::detect(short8, 4, 4, 100, 60, 200).has_value()) << "eight frames";
    EXPECT_FALSE(tempo::detect(constant, 4, 4, 100, 60, 200).has_value()) << "no energy";
    EXPECT_FALSE(
        tempo::detect(std::vector<float>(clicks.begin(), clicks.begin() + 100), 4, 4, 100, 60, 60.4).has_value())
        << "less than one pulse at the fastest tempo in half the curve";
    EXPECT_FALSE(tempo::detect(clicks, 4, 4, 0, 60, 200).has_value()) << "no rate";
    EXPECT_FALSE(tempo::detect(clicks, 4, 4, 100, 0, 200).has_value()) << "no lowest tempo";
    EXPECT_FALSE(tempo::detect(clicks, 4, 4, 100, 120, 119).has_value()) << "an empty range";
    EXPECT_TRUE(tempo::detect(clicks, 4, 4, 100, 60, 200).has_value()) << "clicks every half second";
}

// ---- the search's rules ---------------------------------------------------------------------

TEST(TempoDetector, MultiplesOfTheBestAreTakenWhenTheyRepeatAsWell)
{
    // Periodicity by tempo; the tempi not listed have none.
    struct Case {
        std::map<double, double> periodicity;
        double chosen;
    };
    const std::vector<Case> cases{
        {{{60, 1.0}}, 60},                                     // nothing else repeats
        {{{60, 1.0}, {90, 0.95}}, 90},                         // 1.5 × 60, then 180 does not repeat
        {{{60, 1.0}, {90, 0.96}, {180, 0.97}}, 180},           // 1.5 × 60, then twice that
        {{{60, 1.0}, {120, 0.95}}, 120},                       // twice 60; three times 120 is out of range
        {{{60, 1.0}, {90, 0.94}, {120, 0.99}}, 120},           // 90 falls short of 0.95
        {{{60, 1.0}, {180, 1.0}}, 180},                        // three times an unchanged 60
        {{{60, 1.0}, {90, 0.96}, {120, 1.0}, {180, 0.5}}, 90}, // after 90, only 180 and 270 are tried
    };
    for (const Case& c : cases) {
        const auto periodicityOf = [&c](double bpm) {
            const auto found = c.periodicity.find(bpm);
            return found == c.periodicity.end() ? 0.0 : found->second;
        };
        EXPECT_DOUBLE_EQ(tempo::walkMultiples(
                             60, 60, 200, [](double) { return true; }, periodicityOf),
                         c.chosen);
    }
    // A multiple whose pulse lag lies beyond the correlation is not taken.
    const auto flat = [](double) { return 1.0; };
    EXPECT_DOUBLE_EQ(tempo::walkMultiples(
                         60, 60, 200, [](double bpm) { return bpm < 100; }, flat),
                     90);
    // Nothing is tried from a best candidate that does not repeat.
    EXPECT_DOUBLE_EQ(tempo::walkMultiples(
                         60, 60, 200, [](double) { return true; }, [](double bpm) { return bpm == 60 ? 0.0 : 1.0; }),
                     60);
}

TEST(TempoDetector, MeterTermsSetThePulse)
{
    struct Case {
        int beats;
        int noteValue;
        bool compound;
        double pulseQuarterNotes;
        int pulsesPerBar;
        double lagAt120;
    };
    const std::vector<Case> cases{
        {4, 4, false, 1, 4, 50},   {3, 4, false, 1, 3, 50},   {6, 8, true, 1.5, 2, 75},
        {12, 8, true, 1.5, 4, 75}, {3, 8, false, 0.5, 3, 25}, {2, 2, false, 2, 2, 100},
    };
    for (const Case& c : cases) {
        const std::string meter = std::to_string(c.beats) + "/" + std::to_string(c.noteValue);
        EXPECT_EQ(tempo::isCompound(c.beats, c.noteValue), c.compound) << meter;
        EXPECT_DOUBLE_EQ(tempo::pulseQuarterNotes(c.beats, c.noteValue), c.pulseQuarterNotes) << meter;
        EXPECT_EQ(tempo::pulsesPerBar(c.beats, c.noteValue), c.pulsesPerBar) << meter;
        EXPECT_DOUBLE_EQ(tempo::pulseLag(120, 100, c.beats, c.noteValue), c.lagAt120) << meter;
    }
}

TEST(TempoDetector, CorrelationHelpers)
{
    // A curve repeating every 4 frames correlates fully at 4 and 8, negatively at 2.
    const std::vector<float> x{1, -1, -1, 1, 1, -1, -1, 1, 1, -1, -1, 1};
    const std::vector<double> r = tempo::autocorrelation(x, 8, 12.0F);
    ASSERT_EQ(r.size(), 9U);
    EXPECT_DOUBLE_EQ(r[0], 1);
    EXPECT_DOUBLE_EQ(r[2], -1);
    EXPECT_DOUBLE_EQ(r[4], 1);
    EXPECT_DOUBLE_EQ(r[8], 1);
    EXPECT_EQ(tempo::autocorrelation(x, 3, 0.0F), (std::vector<double>{1, 0, 0, 0}));

    const std::vector<double> ramp{1, 0.5, 0.25, 0};
    EXPECT_DOUBLE_EQ(tempo::interpolate(ramp, 1.5), 0.375);
    EXPECT_DOUBLE_EQ(tempo::interpolate(ramp, 3), 0);
    EXPECT_DOUBLE_EQ(tempo::interpolate(ramp, 0.9), 0);
    EXPECT_DOUBLE_EQ(tempo::interpolate(ramp, 3.1), 0);

    // 4/4 at 100 frames per second: 150 BPM has a pulse lag of 40 and a bar of 160 frames.
    std::vector<double> bars(161, 0.0);
    bars[40] = 0.8;
    bars[80] = 0.4;
    bars[120] = 0.6;
    bars[160] = 0.2;
    EXPECT_DOUBLE_EQ(tempo::periodicity(bars, 150, 100, 4, 4), 0.5);
    EXPECT_DOUBLE_EQ(tempo::periodicity(std::span(bars).first(121), 150, 100, 4, 4), 0.6); // three pulses fit
    EXPECT_DOUBLE_EQ(tempo::periodicity(std::span(bars).first(40), 150, 100, 4, 4), 0);    // not one

    EXPECT_DOUBLE_EQ(tempo::median({}), 0);
    EXPECT_DOUBLE_EQ(tempo::median({3, 1, 2}), 2);
    EXPECT_DOUBLE_EQ(tempo::median({4, 1, 3, 2}), 2.5);

    const std::vector<double> scores{0, 1, 3, 5, 2, 2, 1, 4};
    using Extent = std::pair<std::int64_t, std::int64_t>;
    EXPECT_EQ(tempo::peakExtent(scores, 3), (Extent{0, 4})); // a flat neighbour stops the walk
    EXPECT_EQ(tempo::peakExtent(scores, 7), (Extent{6, 7}));
    EXPECT_EQ(tempo::peakExtent(scores, 5), (Extent{5, 6}));
    EXPECT_EQ(tempo::peakExtent(scores, 8), (Extent{0, 0}));
    EXPECT_EQ(tempo::peakExtent(scores, -1), (Extent{0, 0}));
}

// ---- estimates ------------------------------------------------------------------------------

TEST(TempoEstimate, ConfidenceIsClampedAndLevelled)
{
    struct Case {
        double confidence;
        std::int64_t lanes;
        double storedConfidence;
        std::int64_t storedLanes;
        TempoEstimate::Confidence level;
    };
    const std::vector<Case> cases{
        {1.7, 2, 1, 2, TempoEstimate::Confidence::high},
        {-0.2, 1, 0, 1, TempoEstimate::Confidence::low},
        {std::nan(""), 1, 0, 1, TempoEstimate::Confidence::low},
        {0.5, -3, 0.5, 0, TempoEstimate::Confidence::medium},
        {0.3499, 0, 0.3499, 0, TempoEstimate::Confidence::low},
        {0.35, 0, 0.35, 0, TempoEstimate::Confidence::medium},
        {0.5999, 0, 0.5999, 0, TempoEstimate::Confidence::medium},
        {0.6, 0, 0.6, 0, TempoEstimate::Confidence::high},
    };
    for (const Case& c : cases) {
        const TempoEstimate estimate(128, c.confidence, c.lanes);
        EXPECT_EQ(estimate.bpm, 128);
        EXPECT_EQ(estimate.confidence, c.storedConfidence) << c.confidence;
        EXPECT_EQ(estimate.analysedLanes, c.storedLanes) << c.lanes;
        EXPECT_EQ(estimate.level(), c.level) << c.confidence;
    }
    EXPECT_EQ(TempoEstimate(120, 0.5, 1), TempoEstimate(120, 0.5, 1));
    EXPECT_NE(TempoEstimate(120, 0.5, 1), TempoEstimate(120, 0.5, 2));
}

TEST(TempoEstimate, LevelsAreOrderedAndLabelled)
{
    using Confidence = TempoEstimate::Confidence;
    EXPECT_LT(Confidence::low, Confidence::medium);
    EXPECT_LT(Confidence::medium, Confidence::high);
    EXPECT_EQ(ve::label(Confidence::low), "low");
    EXPECT_EQ(ve::label(Confidence::medium), "medium");
    EXPECT_EQ(ve::label(Confidence::high), "high");
    EXPECT_EQ(TempoEstimate::mediumThreshold, 0.35);
    EXPECT_EQ(TempoEstimate::highThreshold, 0.6);
}

} // namespace
