// The tempo found in a timeline's onset curve: click tracks through the whole road (samples →
// pyramid → clip → track → envelope → detect), and the search's own rules (multiples, snapping,
// meter terms, correlation helpers, confidence levels).
#include "ClickTracks.h"

#include <vEditorEngine/audio/OnsetEnvelope.h>
#include <vEditorEngine/audio/TempoDetector.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using ve::TempoEstimate;
namespace onset = ve::OnsetEnvelope;
namespace tempo = ve::TempoDetector;
using namespace ve::tempotests;

// ---- click tracks ---------------------------------------------------------------------------

TEST(TempoDetector, ClickTracksAreFoundAtTheirTempo)
{
    struct Case {
        double bpm;
        int beats;
        int noteValue;
    };
    // The meters cover both kinds of pulse: a quarter note in 4/4 and a dotted quarter in 6/8.
    const std::vector<Case> cases{{90, 4, 4}, {120, 4, 4}, {90, 6, 8}, {120, 6, 8}};
    for (const Case& c : cases) {
        // GIVEN two tracks of clicks in the meter, the second starting a bar later
        const double seconds = 30;
        // Pulses in a bar times the seconds each one takes. The BPM counts quarter notes, so 90
        // BPM in 6/8 is 90 / 1.5 = 60 pulses a minute, and two of them make a bar of 2 s. In 4/4
        // it is 4 × 60 / 90, about 2.67 s.
        const double bar =
            tempo::pulsesPerBar(c.beats, c.noteValue) * (60 / (c.bpm / tempo::pulseQuarterNotes(c.beats, c.noteValue)));
        const std::vector<ve::Track> tracks{trackOf(modelOf(clickTrack(c.bpm, c.beats, c.noteValue, seconds, 1))),
                                            trackOf(modelOf(clickTrack(c.bpm, c.beats, c.noteValue, seconds, 2)), bar)};

        // WHEN the engine's analysis runs over the timeline
        const std::vector<float> envelope = onset::envelope(tracks, seconds + bar, framesPerSecond);
        // The frame rate has to be the one the envelope was made with, because detection measures
        // pulses as lags in frames. The envelope is a bar longer than the clicks, so it holds the
        // later track to its end.
        const std::optional<TempoEstimate> estimate =
            tempo::detect(envelope, c.beats, c.noteValue, framesPerSecond, tempo::defaultBPMRange.lower,
                          tempo::defaultBPMRange.upper);

        // THEN the tempo is found, with at least medium confidence
        const std::string meter =
            std::to_string(c.bpm) + " in " + std::to_string(c.beats) + "/" + std::to_string(c.noteValue);
        // An ASSERT, because the lines below dereference the estimate.
        ASSERT_TRUE(estimate.has_value()) << meter;
        EXPECT_EQ(estimate->bpm, c.bpm) << meter;
        EXPECT_GE(estimate->level(), TempoEstimate::Confidence::medium) << meter << ": " << estimate->confidence;
        // Detection sees a single curve and not the tracks behind it, so it leaves the lane count
        // at 0 even though two went in.
        EXPECT_EQ(estimate->analysedLanes, 0) << meter;
    }
}

TEST(TempoDetector, ATempoJustOffAWholeBPMIsReportedWhole)
{
    // The candidates run from 59.9 in half steps, so 120 BPM clicks are found as 119.9.
    const std::vector<float> envelope =
        onset::envelope({trackOf(modelOf(clickTrack(120, 4, 4, 30)))}, 30, framesPerSecond);
    // The odd lower bound of 59.9 keeps 120 itself out of the candidates, so a result of 120 can
    // only come from snapping.
    const std::optional<TempoEstimate> estimate = tempo::detect(envelope, 4, 4, framesPerSecond, 59.9, 200);
    ASSERT_TRUE(estimate.has_value());
    EXPECT_EQ(estimate->bpm, 120);

    // Only tempi close to a whole BPM are moved: 0.14 away still snaps, 0.2 away does not. A half
    // step such as 119.5 is therefore reported as it is.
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
    // A flat curve has a level but no variation, so there is nothing to correlate.
    const std::vector<float> constant(500, 0.7F);
    std::vector<float> clicks(1000, 0.0F);
    // One click every 50 frames is 0.5 s at the 100 frames per second used below, or 120 BPM, well
    // inside 60 to 200.
    for (std::size_t i = 0; i < clicks.size(); i += 50) {
        clicks[i] = 1;
    }
    EXPECT_FALSE(tempo::detect(short8, 4, 4, 100, 60, 200).has_value()) << "eight frames";
    EXPECT_FALSE(tempo::detect(constant, 4, 4, 100, 60, 200).has_value()) << "no energy";
    // The curve is cut to 100 frames, half of which is 50. Even at 60.4 BPM a pulse takes about 99
    // frames, so no candidate's pulse fits.
    EXPECT_FALSE(
        tempo::detect(std::vector<float>(clicks.begin(), clicks.begin() + 100), 4, 4, 100, 60, 60.4).has_value())
        << "less than one pulse at the fastest tempo in half the curve";
    EXPECT_FALSE(tempo::detect(clicks, 4, 4, 0, 60, 200).has_value()) << "no rate";
    EXPECT_FALSE(tempo::detect(clicks, 4, 4, 100, 0, 200).has_value()) << "no lowest tempo";
    EXPECT_FALSE(tempo::detect(clicks, 4, 4, 100, 120, 119).has_value()) << "an empty range";
    // The counterpart to the refusals above: the same clicks with a usable rate and range do give
    // a tempo, so those calls fail because of their arguments.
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
    // The factors 1.5, 2 and 3 are tried in that order, each on the tempo reached so far. For 60
    // with 90 and 180 repeating, 1.5 leads to 90 and 2 to 180, then 3 leaves the range. In the
    // last case 90 is taken first, so 120 is never reached however well it repeats, and 180 at 0.5
    // is too weak. A multiple at exactly 0.95 of the best still counts.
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
            // Looking up a double by equality works here because 60, 90, 120 and 180 and the
            // factors between them are exact in binary.
            const auto found = c.periodicity.find(bpm);
            return found == c.periodicity.end() ? 0.0 : found->second;
        };
        EXPECT_DOUBLE_EQ(tempo::walkMultiples(
                             60, 60, 200, [](double) { return true; }, periodicityOf),
                         c.chosen);
    }
    // A multiple whose pulse lag lies beyond the correlation is not taken.
    const auto flat = [](double) { return 1.0; };
    // Every tempo repeats fully here, so only reach decides: 90 is taken, while 180 fails the test
    // for less than 100 although it lies in the range.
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
    // At 120 BPM and 100 frames per second a quarter note lasts 50 frames, and the lag is that
    // times the pulse's length in quarters: 1.5 × 50 = 75 for 6/8 and 2 × 50 = 100 for 2/2. Three
    // beats alone do not make a meter compound: 3/8 keeps the eighth as its pulse, with a lag of
    // 25.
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
    // The energy passed in is the sum of squares, twelve values of ±1. Only 8 pairs overlap at lag
    // 4 and 4 at lag 8, yet both give 1, so each lag is scaled to the pairs it has; otherwise long
    // lags, and with them slow tempi, would score too low.
    const std::vector<double> r = tempo::autocorrelation(x, 8, 12.0F);
    // Lags 0 to 8 inclusive make nine entries.
    ASSERT_EQ(r.size(), 9U);
    EXPECT_DOUBLE_EQ(r[0], 1);
    EXPECT_DOUBLE_EQ(r[2], -1);
    EXPECT_DOUBLE_EQ(r[4], 1);
    EXPECT_DOUBLE_EQ(r[8], 1);
    // Without energy there is nothing to divide by: lag 0 stays 1 and all others are 0.
    EXPECT_EQ(tempo::autocorrelation(x, 3, 0.0F), (std::vector<double>{1, 0, 0, 0}));

    const std::vector<double> ramp{1, 0.5, 0.25, 0};
    // Halfway between 0.5 at lag 1 and 0.25 at lag 2.
    EXPECT_DOUBLE_EQ(tempo::interpolate(ramp, 1.5), 0.375);
    EXPECT_DOUBLE_EQ(tempo::interpolate(ramp, 3), 0);
    // Lags below 1 give 0 instead of a blend with lag 0, which is always 1 and would look like a
    // perfect repeat. Lags past the last entry give 0 too.
    EXPECT_DOUBLE_EQ(tempo::interpolate(ramp, 0.9), 0);
    EXPECT_DOUBLE_EQ(tempo::interpolate(ramp, 3.1), 0);

    // 4/4 at 100 frames per second: 150 BPM has a pulse lag of 40 and a bar of 160 frames.
    std::vector<double> bars(161, 0.0);
    bars[40] = 0.8;
    bars[80] = 0.4;
    bars[120] = 0.6;
    bars[160] = 0.2;
    // The mean over the bar's four pulse lags: (0.8 + 0.4 + 0.6 + 0.2) / 4. When the correlation
    // is too short, the mean is taken over the pulses that fit, so the missing ones do not lower
    // it: (0.8 + 0.4 + 0.6) / 3 = 0.6.
    EXPECT_DOUBLE_EQ(tempo::periodicity(bars, 150, 100, 4, 4), 0.5);
    EXPECT_DOUBLE_EQ(tempo::periodicity(std::span(bars).first(121), 150, 100, 4, 4), 0.6); // three pulses fit
    EXPECT_DOUBLE_EQ(tempo::periodicity(std::span(bars).first(40), 150, 100, 4, 4), 0);    // not one

    EXPECT_DOUBLE_EQ(tempo::median({}), 0);
    EXPECT_DOUBLE_EQ(tempo::median({3, 1, 2}), 2);
    // An even count gives the mean of the two middle values once sorted, 2 and 3. The input need
    // not be in order.
    EXPECT_DOUBLE_EQ(tempo::median({4, 1, 3, 2}), 2.5);

    const std::vector<double> scores{0, 1, 3, 5, 2, 2, 1, 4};
    using Extent = std::pair<std::int64_t, std::int64_t>;
    // Both ends are included, and the walk goes on only while scores strictly fall. From 5 at
    // index 3 it runs down to index 0 on the left, and on the right stops at index 4 because index
    // 5 is equal.
    EXPECT_EQ(tempo::peakExtent(scores, 3), (Extent{0, 4})); // a flat neighbour stops the walk
    // The peak is the last entry, so the right side ends there; on the left the score rises again
    // after index 6.
    EXPECT_EQ(tempo::peakExtent(scores, 7), (Extent{6, 7}));
    EXPECT_EQ(tempo::peakExtent(scores, 5), (Extent{5, 6}));
    // An index outside the scores, past the end or negative, gives the empty answer instead of a
    // read out of bounds.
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
    // Confidence is held within 0 to 1 with NaN becoming 0, and a negative lane count becomes 0.
    // The pairs around 0.35 and 0.6 show that each threshold belongs to the level above it.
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
        // Compared exactly, since a confidence already in range is stored unchanged.
        EXPECT_EQ(estimate.confidence, c.storedConfidence) << c.confidence;
        EXPECT_EQ(estimate.analysedLanes, c.storedLanes) << c.lanes;
        EXPECT_EQ(estimate.level(), c.level) << c.confidence;
    }
    EXPECT_EQ(TempoEstimate(120, 0.5, 1), TempoEstimate(120, 0.5, 1));
    // Equality takes the lane count into account, not only the tempo and its confidence.
    EXPECT_NE(TempoEstimate(120, 0.5, 1), TempoEstimate(120, 0.5, 2));
}

TEST(TempoEstimate, LevelsAreOrderedAndLabelled)
{
    using Confidence = TempoEstimate::Confidence;
    // The order has to hold for checks such as "at least medium" to work on the levels directly.
    EXPECT_LT(Confidence::low, Confidence::medium);
    EXPECT_LT(Confidence::medium, Confidence::high);
    EXPECT_EQ(ve::label(Confidence::low), "low");
    EXPECT_EQ(ve::label(Confidence::medium), "medium");
    EXPECT_EQ(ve::label(Confidence::high), "high");
    EXPECT_EQ(TempoEstimate::mediumThreshold, 0.35);
    EXPECT_EQ(TempoEstimate::highThreshold, 0.6);
}

} // namespace
