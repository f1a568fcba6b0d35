// Feature extraction's signal routines: where windows go, frame energies and trimming, the Kaiser
// low-pass, the low-frequency measure and the packing into tensors.

#include <Quenda2/model/CoreError.h>
#include <Quenda2/recognition/WaveformFeatureExtractor.h>
#include <Quenda2/recognition/internal/SignalMeters.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <numeric>
#include <span>
#include <string>
#include <vector>

namespace {

using quenda::CoreError;
using quenda::WaveformFeatureExtractor;
using sk::inference::ElementType;
using Starts = std::vector<std::int64_t>;

// The phase is worked out afresh from i in double precision, so no rounding error builds up over
// long signals. Sample 0 is always 0, and a tone at exactly half the rate would come out as zeros
// but for rounding.
std::vector<float> sine(double frequency, std::size_t count, float amplitude = 0.5F, double rate = 32000)
{
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] =
            amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / rate));
    }
    return samples;
}

// Covers the half-open range from `from` up to but not including `to`. The range must hold at
// least one sample and end within the vector; the low-pass tests use it to leave out the edges.
double rms(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return std::sqrt(sum / static_cast<double>(to - from));
}

// Serves both window tests: `count` is the most windows to cut in the first and the number of
// placements to spread in the second.
struct StartsCase {
    std::int64_t length;
    std::int64_t window;
    int count;
    Starts expected;
};

// Candidates lie at multiples of the window, and a last one with fewer than 96,000 samples left is
// dropped, unless it is the only one. If more remain than allowed, evenly spread indices are
// picked: 2,000,000 samples leave six candidates, so three picks fall on indices 0, 2.5 and 5. The
// middle one rounds to 3, which is 960,000.
TEST(WaveformWindowStarts, CutsAtMostThreeWindowsAndDropsAShortLastOne)
{
    // clang-format off
    const StartsCase cases[] = {
        {700000, 320000, 3, {0, 320000}},             // 640,000 would leave 60,000
        {1000000, 320000, 3, {0, 320000, 640000}},
        {2000000, 320000, 3, {0, 960000, 1600000}},   // six candidates once 1,920,000 is dropped
        {320000, 320000, 3, {0}},                     // no longer than one window
        {96000, 320000, 3, {0}},
        {415999, 320000, 3, {0}},                     // 95,999 left over
        {416000, 320000, 3, {0, 320000}},             // 96,000 left over
        {1280000, 320000, 3, {0, 640000, 960000}},    // index 1.5 rounds away from zero
        {1000000, 320000, 0, {}},
    };
    // clang-format on
    for (const StartsCase& row : cases) {
        EXPECT_EQ(WaveformFeatureExtractor::windowStarts(row.length, row.window, row.count), row.expected)
            << row.length << " samples, at most " << row.count;
    }
}

// A clip of h samples can slide by W − h within a window of W, and c placements divide that slack
// into c − 1 steps. For 64,000 samples the slack is 256,000 and five placements lie 64,000 apart.
// Each offset is rounded from its exact value, not added up from a rounded step: 95,999 samples
// give steps of 56,000.25, so the fourth is 168,000.75 → 168,001.
TEST(WaveformWindowOffsets, SpreadsTheClipEvenlyRoundingHalvesAway)
{
    // clang-format off
    const StartsCase cases[] = {
        {64000, 320000, 5, {0, 64000, 128000, 192000, 256000}},
        {95999, 320000, 5, {0, 56000, 112001, 168001, 224001}}, // 112,000.5 → 112,001
        {319998, 320000, 5, {0, 1, 2}},                          // 0.5 → 1 and 1.5 → 2; repeats dropped
        {320000, 320000, 5, {0}},                                // W − h ≤ 0
        {400000, 320000, 5, {0}},
        {64000, 320000, 1, {0}},                                 // c < 2
        {64000, 320000, 2, {0, 256000}},
    };
    // clang-format on
    for (const StartsCase& row : cases) {
        EXPECT_EQ(WaveformFeatureExtractor::windowOffsets(row.length, row.window, row.count), row.expected)
            << row.length << " samples, " << row.count << " placements";
    }
}

TEST(WaveformFrameEnergies, WeighEveryFrameOverTwoThousandFortyEightSamples)
{
    // Frame k covers 512·k − 1,024 up to 512·k + 1,024; samples beyond the edges count as zeros.
    const std::vector<float> ones(4096, 1.0F);
    // 4,096 samples make 4,096 / 512 + 1 = 9 frames. Frame 0 has 1,024 real samples out of 2,048,
    // hence 0.5, and frame 1 has 1,536, hence 0.75.
    const std::vector<float> expected{0.5F, 0.75F, 1, 1, 1, 1, 1, 0.75F, 0.5F};
    EXPECT_EQ(WaveformFeatureExtractor::frameEnergies(ones), expected);

    // Frame 0 exists even without samples, so the result is one zero and not an empty list.
    EXPECT_EQ(WaveformFeatureExtractor::frameEnergies({}), std::vector<float>{0});
    const std::vector<float> short100(100, 1.0F);
    // The divisor stays 2,048 however few samples a frame really holds.
    EXPECT_EQ(WaveformFeatureExtractor::frameEnergies(short100), std::vector<float>{100.0F / 2048});
    const std::vector<float> halves(1000, 0.5F); // two frames: 0 … 1,023 and 0 … 1,535
    // Both frames take in all 1,000 samples. These sums are exact in binary floating point, which
    // is why plain equality works here.
    EXPECT_EQ(WaveformFeatureExtractor::frameEnergies(halves),
              (std::vector<float>{0.25F * 1000 / 2048, 0.25F * 1000 / 2048}));
}

TEST(WaveformTrimming, KeepsTheLoudRunsFromFrameCentreToFrameCentre)
{
    // A signal of 20,480 samples, loud at 4,096 … 8,191 and 14,336 … 16,383: the frames that
    // reach into a loud stretch are 7 … 17 and 27 … 33.
    std::vector<float> signal(20480, 0.0F);
    for (std::size_t i = 0; i < signal.size(); ++i) {
        if ((i >= 4096 && i < 8192) || (i >= 14336 && i < 16384)) {
            signal[i] = i % 2 == 0 ? 0.5F : -0.5F;
        }
        // The trace gives the quiet samples values of their own. Both kept runs begin and end in
        // quiet stretches, so a cut one sample off would show in the comparison.
        signal[i] += static_cast<float>(i) * 1e-9F; // a trace, far below the margin
    }
    // A run goes from the centre of its first loud frame to the centre of the frame after its
    // last: 7 · 512 = 3,584 to 18 · 512 = 9,216, then 27 · 512 = 13,824 to 34 · 512 = 17,408. The
    // runs are joined with nothing between them.
    std::vector<float> expected(signal.begin() + 3584, signal.begin() + 9216);
    expected.insert(expected.end(), signal.begin() + 13824, signal.begin() + 17408);
    EXPECT_EQ(WaveformFeatureExtractor::trimSilentFrames(signal, 35), expected);
}

TEST(WaveformTrimming, LeavesShortAndEvenSignalsWholeAndDropsSilence)
{
    // One sample less than a frame's length, so the signal comes back untouched although it is all
    // but silent.
    std::vector<float> shortSignal(2047, 0.0F);
    shortSignal[5] = 1e-9F;
    EXPECT_EQ(WaveformFeatureExtractor::trimSilentFrames(shortSignal, 35), shortSignal) << "2,047 samples";

    // The last frame, 93, is centred on 47,616, and the next centre would be 48,128. The run
    // therefore has to stop at the signal's own end, 48,000, for the tone to come back whole.
    const std::vector<float> tone = sine(440, 48000);
    EXPECT_EQ(WaveformFeatureExtractor::trimSilentFrames(tone, 35), tone) << "every frame loud";

    // In pure silence every frame equals the loudest one, yet none may count as loud, or the whole
    // signal would be kept.
    EXPECT_TRUE(WaveformFeatureExtractor::trimSilentFrames(std::vector<float>(48000, 0.0F), 35).empty());
    EXPECT_TRUE(WaveformFeatureExtractor::trimSilentFrames({}, 35).empty());
    EXPECT_EQ(WaveformFeatureExtractor::trimSilentFrames(std::vector<float>(2048, 0.0F), 35).size(), 0U)
        << "2,048 silent samples are trimmed";
}

TEST(WaveformKaiserTaps, AreSymmetricWithUnityGainAtDC)
{
    const std::vector<float> taps = WaveformFeatureExtractor::kaiserLowPassTaps(321, 7700, 32000, 9);
    ASSERT_EQ(taps.size(), 321U);
    // Symmetry gives the filter the same delay at every frequency, which centring on tap 160 then
    // cancels. It also makes correlation and convolution with the taps the same.
    for (std::size_t j = 0; j < taps.size(); ++j) {
        EXPECT_FLOAT_EQ(taps[j], taps[taps.size() - 1 - j]) << "tap " << j;
    }
    // The sum of the taps is the gain for a constant signal, so a sum of 1 leaves levels in the
    // pass band as they were.
    EXPECT_NEAR(std::accumulate(taps.begin(), taps.end(), 0.0), 1.0, 1e-6);
    EXPECT_EQ(std::max_element(taps.begin(), taps.end()) - taps.begin(), 160);
    EXPECT_NEAR(taps[160], 2 * 7700.0 / 32000, 1e-3); // the ideal centre, barely changed by the scaling
    EXPECT_LT(std::fabs(taps.front()), 1e-5F);        // the window's edge, I0(0)/I0(9)
}

TEST(WaveformLowPass, PassesOneKilohertzAndStopsTwelveKeepingTheLength)
{
    // One second of each tone at 32 kHz, the first well below the 7,700 Hz cut-off and the second
    // well above it.
    const std::vector<float> low = sine(1000, 32000);
    const std::vector<float> high = sine(12000, 32000);
    const std::vector<float> lowOut = WaveformFeatureExtractor::lowPass(low, 32000, 7700);
    const std::vector<float> highOut = WaveformFeatureExtractor::lowPass(high, 32000, 7700);
    ASSERT_EQ(lowOut.size(), low.size());
    ASSERT_EQ(highOut.size(), high.size());
    // Away from the edges, where the filter sees zeros beyond the signal.
    EXPECT_NEAR(rms(lowOut, 1000, 31000) / rms(low, 1000, 31000), 1.0, 1e-3);
    // 997 is no multiple of the tone's 32-sample period, so the checks fall on changing phases. A
    // delay of a single sample would shift values by up to about 0.1, far beyond the tolerance.
    for (std::size_t i = 1000; i < 31000; i += 997) {
        EXPECT_NEAR(lowOut[i], low[i], 1e-3) << "no delay at sample " << i;
    }
    EXPECT_LT(rms(highOut, 1000, 31000) / rms(high, 1000, 31000), 1e-3) << "at least 60 dB down";
}

// The low-pass as the model's front end was fitted with it: the signal with 160 zeros either side,
// correlated with the 321 taps, summed here in double precision.
std::vector<double> timeDomainLowPass(const std::vector<float>& signal)
{
    // The arguments have to match what lowPass uses for 32,000 and 7,700, or the comparison would
    // measure two different filters.
    const std::vector<float> taps = WaveformFeatureExtractor::kaiserLowPassTaps(321, 7700, 32000, 9);
    // Signed, because positions before the first sample come out negative below.
    const auto n = static_cast<std::ptrdiff_t>(signal.size());
    std::vector<double> output(signal.size());
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        double sum = 0;
        for (std::ptrdiff_t p = 0; p < 321; ++p) {
            // Tap 160 lies on sample i, so the output has no delay. Output 0 uses taps 160 to 320
            // only, since the earlier ones would fall before the signal.
            const std::ptrdiff_t at = i + p - 160;
            if (at >= 0 && at < n) {
                sum += static_cast<double>(signal[static_cast<std::size_t>(at)]) * taps[static_cast<std::size_t>(p)];
            }
        }
        output[static_cast<std::size_t>(i)] = sum;
    }
    return output;
}

// Also used by the low-frequency test further down, which compares against a definition in the
// same way.
struct LowPassCase {
    const char* label;
    std::vector<float> signal;
};

// Repeatable noise: the same seed gives the same samples on every run and platform, so a failure
// can be reproduced.
std::vector<float> noise(std::size_t count, unsigned seed, float amplitude)
{
    std::vector<float> samples(count);
    for (float& sample : samples) {
        // Relies on unsigned arithmetic wrapping at 32 bits, which the language defines.
        seed = seed * 1664525U + 1013904223U;
        // The upper 24 bits fit a float exactly. Divided by 2^23 and less 1, they span −1 up to
        // just under 1 before the amplitude is applied.
        sample = amplitude * (static_cast<float>(seed >> 8) / 8388608.0F - 1.0F);
    }
    return samples;
}

TEST(WaveformLowPass, GivesTheTimeDomainSumWithinOnePartInAHundredThousand)
{
    // Single clicks show where each tap lands. Those at the ends test the zeros assumed beyond the
    // signal, and the pair at 3,775 and 3,776 lies on either side of the edge after one block's
    // 3,776 outputs. Their different sign and height would reveal a swap or a loss.
    std::vector<float> clicks(10000, 0.0F);
    clicks.front() = 1.0F;
    clicks[3775] = -1.0F;
    clicks[3776] = 0.5F;
    clicks.back() = 1.0F;
    std::vector<float> toneOverNoise = sine(220, 320000, 0.9F);
    const std::vector<float> hiss = noise(320000, 5, 0.05F);
    for (std::size_t i = 0; i < toneOverNoise.size(); ++i) {
        toneOverNoise[i] += hiss[i];
    }
    // clang-format off
    const LowPassCase cases[] = {
        {"shorter than the taps", noise(200, 1, 0.5F)},
        {"one block's outputs less one", noise(3775, 2, 0.5F)},
        {"one block's outputs", noise(3776, 3, 0.5F)},
        {"one block's outputs and one", noise(3777, 4, 0.5F)},
        {"clicks at the ends and across a block's edge", clicks},
        {"a quiet short clip", noise(95999, 6, 0.004F)},
        {"a full window of a tone over noise", toneOverNoise},
        {"a tone at the cut-off", sine(7700, 50000, 1.0F)},
    };
    // clang-format on
    for (const LowPassCase& row : cases) {
        const std::vector<double> expected = timeDomainLowPass(row.signal);

        const std::vector<float> filtered = WaveformFeatureExtractor::lowPass(row.signal, 32000, 7700);

        ASSERT_EQ(filtered.size(), expected.size()) << row.label;
        // The error is measured against the expected output's peak, so the quiet clip at amplitude
        // 0.004 is judged as strictly as the full-scale tone.
        double peak = 0;
        double largestError = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            peak = std::max(peak, std::fabs(expected[i]));
            largestError = std::max(largestError, std::fabs(filtered[i] - expected[i]));
        }
        EXPECT_LE(largestError, 1e-5 * peak) << row.label;
    }
}

TEST(WaveformLowPass, LeavesTheSignalAloneWithoutAUsableCutoff)
{
    // Without a usable rate, or with a cut-off of zero or of half the rate, the samples must come
    // back bit for bit and not merely close, hence plain equality.
    const std::vector<float> signal = sine(1000, 5000);
    EXPECT_EQ(WaveformFeatureExtractor::lowPass(signal, 32000, 16000), signal) << "cut-off at half the rate";
    EXPECT_EQ(WaveformFeatureExtractor::lowPass(signal, 32000, 0), signal);
    EXPECT_EQ(WaveformFeatureExtractor::lowPass(signal, 0, 7700), signal);
    EXPECT_TRUE(WaveformFeatureExtractor::lowPass({}, 32000, 7700).empty());
    const std::vector<float> one{1.0F}; // a single sample takes the centre tap alone
    EXPECT_NEAR(WaveformFeatureExtractor::lowPass(one, 32000, 7700)[0],
                WaveformFeatureExtractor::kaiserLowPassTaps(321, 7700, 32000, 9)[160], 1e-7);
}

TEST(WaveformLowFrequencyShares, TellALowHumFromAMidTone)
{
    // Bins are 32,000 / 2,048 = 15.625 Hz wide and a Hann window spreads a tone over about two
    // bins either side. 60 Hz lies at bin 3.84, well inside the bins below 150 Hz, which end at 9;
    // 1,000 Hz lies at bin 64, far above both limits.
    const auto hum = WaveformFeatureExtractor::lowFrequencyShares(sine(60, 32000), 32000);
    ASSERT_TRUE(hum.has_value());
    EXPECT_GT(hum->below150, 0.99F);
    EXPECT_GT(hum->below300, 0.99F);

    const auto tone = WaveformFeatureExtractor::lowFrequencyShares(sine(1000, 32000), 32000);
    ASSERT_TRUE(tone.has_value());
    EXPECT_LT(tone->below150, 0.01F);
    EXPECT_LT(tone->below300, 0.01F);

    // 200 Hz lies below 300 Hz but above 150 Hz.
    const auto between = WaveformFeatureExtractor::lowFrequencyShares(sine(200, 32000), 32000);
    ASSERT_TRUE(between.has_value());
    EXPECT_LT(between->below150, 0.01F);
    EXPECT_GT(between->below300, 0.99F);
}

// The shares as their definition gives them, in double precision: every 2,048-sample frame at hop
// 512 Hann-windowed and its DFT taken bin by bin, bins 0 … 1,023 summed.
WaveformFeatureExtractor::LowFrequencyShares sharesByDefinition(const std::vector<float>& signal)
{
    constexpr std::size_t length = 2048;
    // The sums of one frame. They are kept for all frames because the loudest total has to be
    // known before it can be decided which frames count.
    struct Powers {
        double total = 0;
        double below150 = 0;
        double below300 = 0;
    };
    std::vector<Powers> frames;
    double largest = 0;
    // Only whole frames are taken, with no padding. 6,000 samples give eight, starting at 0 to
    // 3,584, and the last 368 samples go unused.
    for (std::size_t start = 0; start + length <= signal.size(); start += 512) {
        Powers powers;
        // Stops before bin 1,024, half the rate, so energy there is in no sum, not even the total.
        for (std::size_t k = 0; k < length / 2; ++k) {
            double re = 0;
            double im = 0;
            for (std::size_t n = 0; n < length; ++n) {
                // Divides by the length and not by the length less one, which is the periodic form
                // of the window. The symmetric form would give slightly different shares.
                const double hann = 0.5 * (1 - std::cos(2 * std::numbers::pi * static_cast<double>(n) / length));
                // Taking k · n modulo the length in integers keeps the angle within one turn, so
                // no precision is lost for large products.
                const double angle = 2 * std::numbers::pi * static_cast<double>(k * n % length) / length;
                re += signal[start + n] * hann * std::cos(angle);
                im -= signal[start + n] * hann * std::sin(angle);
            }
            // Left unscaled, because any constant factor cancels when a share is divided by the
            // total.
            const double power = re * re + im * im;
            powers.total += power;
            // Bin 9 is 140.625 Hz and bin 10 is 156.25 Hz; bin 19 is 296.875 Hz and bin 20 is
            // 312.5 Hz. At another rate these limits would be wrong.
            powers.below150 += k <= 9 ? power : 0; // 15.625 Hz bins at 32 kHz
            powers.below300 += k <= 19 ? power : 0;
        }
        largest = std::max(largest, powers.total);
        frames.push_back(powers);
    }
    double share150 = 0;
    double share300 = 0;
    int counted = 0;
    for (const Powers& frame : frames) {
        // The comparison is strict, so a silent frame never counts and never divides by zero.
        if (frame.total > 0.0025 * largest) {
            share150 += frame.below150 / frame.total;
            share300 += frame.below300 / frame.total;
            ++counted;
        }
    }
    // Each counted frame weighs the same however loud it is. The signal must hold at least one
    // whole frame that is not silent, or `counted` stays 0.
    return {static_cast<float>(share150 / counted), static_cast<float>(share300 / counted)};
}

TEST(WaveformLowFrequencyShares, AreThoseOfTheirDefinition)
{
    std::vector<float> hum = sine(60, 6000, 0.5F);
    const std::vector<float> hiss = noise(6000, 9, 0.2F);
    for (std::size_t i = 0; i < hum.size(); ++i) {
        hum[i] += hiss[i] + 0.1F; // and an offset, which bin 0 carries
    }
    // 140 Hz is bin 8.96, so its main lobe straddles the limit between bins 9 and 10, where a
    // limit one bin off would change the share.
    std::vector<float> mixed = sine(140, 7000, 0.3F);
    const std::vector<float> mid = sine(2500, 7000, 0.3F);
    for (std::size_t i = 0; i < mixed.size(); ++i) {
        // The swell gives every frame a different share, so averaging the shares and dividing
        // summed powers would give different results.
        mixed[i] += mid[i] * static_cast<float>(i) / 7000.0F; // the mid tone swelling
    }
    // The slightly higher rate keeps the samples from all being near zero. Seen at 32 kHz the tone
    // lies just under bin 1,024, so the result depends on that bin being left out.
    const std::vector<float> nyquist = sine(16000, 4000, 0.5F, 32000 * 1.0001);
    // clang-format off
    const LowPassCase cases[] = {
        {"a hum under noise and an offset", hum},
        {"a low tone and a swelling mid one", mixed},
        {"noise alone", noise(5000, 10, 0.5F)},
        {"a tone near half the rate", nyquist},
    };
    // clang-format on
    for (const LowPassCase& row : cases) {
        const WaveformFeatureExtractor::LowFrequencyShares expected = sharesByDefinition(row.signal);

        const auto shares = WaveformFeatureExtractor::lowFrequencyShares(row.signal, 32000);

        ASSERT_TRUE(shares.has_value()) << row.label;
        EXPECT_NEAR(shares->below150, expected.below150, 1e-5) << row.label;
        EXPECT_NEAR(shares->below300, expected.below300, 1e-5) << row.label;
    }
}

TEST(WaveformLowFrequencyShares, CountOnlyFramesNearTheLoudest)
{
    // Half a second of a 60 Hz hum, then a 1 kHz tone 40 dB down: its frames fall under the
    // 0.0025 share and leave the hum's measure alone.
    std::vector<float> signal = sine(60, 16000);
    // A hundredth of the hum's amplitude is a ten-thousandth of its power, under the 0.0025 limit.
    // If these frames counted, 27 of the 59 would bring shares near 0 and pull the mean down to
    // about a half.
    const std::vector<float> quiet = sine(1000, 16000, 0.005F);
    signal.insert(signal.end(), quiet.begin(), quiet.end());
    const auto shares = WaveformFeatureExtractor::lowFrequencyShares(signal, 32000);
    ASSERT_TRUE(shares.has_value());
    EXPECT_GT(shares->below150, 0.99F);
}

TEST(WaveformLowFrequencyShares, GiveNothingForShortSilentOrRatelessSignals)
{
    // 2,047 samples do not fill a frame and 2,048 fill exactly one, which is enough for a measure.
    EXPECT_FALSE(WaveformFeatureExtractor::lowFrequencyShares(sine(60, 2047), 32000).has_value());
    EXPECT_TRUE(WaveformFeatureExtractor::lowFrequencyShares(sine(60, 2048), 32000).has_value());
    EXPECT_FALSE(WaveformFeatureExtractor::lowFrequencyShares(std::vector<float>(8000, 0.0F), 32000).has_value());
    EXPECT_FALSE(WaveformFeatureExtractor::lowFrequencyShares(sine(60, 8000), 0).has_value());
}

TEST(WaveformSignalMeters, MeasureASignalInChunksAsTheRoutinesMeasureItWhole)
{
    // GIVEN a hum and a tone with a near-silent stretch, as a decode hands it on in chunks of
    // every awkward size (within a block, across blocks and frames, longer than a whole read)
    std::vector<float> signal = sine(60, 40000);
    const std::vector<float> tone = sine(1000, 90000, 0.3F);
    signal.insert(signal.end(), 30000, 1e-6F);
    signal.insert(signal.end(), tone.begin(), tone.end());
    // One round of these sizes adds up to 77,691 samples, so the 160,000 samples go through the
    // list twice and begin a third round at other block positions.
    const std::size_t chunkSizes[] = {1, 511, 512, 513, 7, 2047, 2048, 2049, 70000, 3};
    quenda::extraction::FrameEnergyMeter energies;
    quenda::extraction::LowFrequencyMeter lowFrequencies(32000);
    for (std::size_t at = 0, k = 0; at < signal.size(); ++k) {
        // The last chunk is cut to what is left. No size may be 0, or a step would make no
        // progress.
        const std::size_t size = std::min(chunkSizes[k % std::size(chunkSizes)], signal.size() - at);
        const std::span<const float> chunk(signal.data() + at, size);
        energies.add(chunk);
        lowFrequencies.add(chunk);
        at += size;
    }

    // WHEN the meters finish / THEN they give exactly what the routines give for the whole signal
    const std::vector<float> expectedEnergies = WaveformFeatureExtractor::frameEnergies(signal);
    // finish() comes after the last add(), when the frames that reach past the end can be
    // completed with zeros.
    const std::vector<float> measured = energies.finish();
    // Equality is exact on purpose: rounding must not depend on where the chunks were cut.
    EXPECT_EQ(measured, expectedEnergies);
    // The signal's length is passed separately because the number of frames does not give it: any
    // length from 159,744 to 160,255 has 313 frames.
    const auto runs = quenda::extraction::loudRuns(measured, static_cast<std::int64_t>(signal.size()),
                                                   WaveformFeatureExtractor::trimMarginDb);
    std::vector<float> kept;
    for (const auto& run : runs) {
        // `to` is exclusive, so joining the runs in order gives what trimSilentFrames returns.
        kept.insert(kept.end(), signal.begin() + run.from, signal.begin() + run.to);
    }
    ASSERT_EQ(runs.size(), 2U) << "the near-silent stretch is cut out";
    EXPECT_EQ(kept, WaveformFeatureExtractor::trimSilentFrames(signal, WaveformFeatureExtractor::trimMarginDb));
    const auto shares = lowFrequencies.finish();
    const auto expectedShares = WaveformFeatureExtractor::lowFrequencyShares(signal, 32000);
    ASSERT_TRUE(shares.has_value() && expectedShares.has_value());
    EXPECT_EQ(shares->below150, expectedShares->below150);
    EXPECT_EQ(shares->below300, expectedShares->below300);
}

TEST(WaveformPacking, ConvertsToHalvesAndFillsTheRestWithZeros)
{
    // Packing starts at index 1, so 0.1 is skipped. 65,504 is the largest finite half (0x7BFF),
    // 70,000 overflows to infinity (0x7C00) and 1e-8 is too small even for a subnormal half and
    // becomes 0. Five values fill the first places and zeros the other three.
    const std::vector<float> samples{0.1F, -1.0F, 65504.0F, 1e-8F, 0.33333334F, 70000.0F};
    const sk::inference::Tensor tensor = WaveformFeatureExtractor::makeMultiArray(samples, 1, 8, ElementType::float16);
    EXPECT_EQ(tensor.elementType(), ElementType::float16);
    EXPECT_EQ(tensor.shape(), (std::vector<std::int64_t>{1, 8}));
    const std::vector<std::uint16_t> expected{0xBC00, 0x7BFF, 0x0000, 0x3555, 0x7C00, 0, 0, 0};
    const auto halves = tensor.halves();
    EXPECT_EQ(std::vector<std::uint16_t>(halves.begin(), halves.end()), expected);
}

TEST(WaveformPacking, CopiesFloatsAndFillsTheRestWithZeros)
{
    const std::vector<float> samples{0.25F, -0.5F, 0.75F};
    const sk::inference::Tensor tensor = WaveformFeatureExtractor::makeMultiArray(samples, 0, 5, ElementType::float32);
    EXPECT_EQ(tensor.shape(), (std::vector<std::int64_t>{1, 5}));
    const auto floats = tensor.floats();
    EXPECT_EQ(std::vector<float>(floats.begin(), floats.end()), (std::vector<float>{0.25F, -0.5F, 0.75F, 0, 0}));

    // A start beyond the three samples leaves nothing to copy and must give zeros, not read
    // outside the vector.
    const sk::inference::Tensor beyond = WaveformFeatureExtractor::makeMultiArray(samples, 7, 2, ElementType::float32);
    EXPECT_EQ(std::vector<float>(beyond.floats().begin(), beyond.floats().end()), (std::vector<float>{0, 0}));
}

// Returns the message so that callers can compare the whole text. "no error" matches none of the
// expected messages, so a call that wrongly succeeds fails the test, and an exception of another
// type passes through and fails it too.
std::string packingFailure(std::int64_t length, ElementType type)
{
    try {
        WaveformFeatureExtractor::makeMultiArray(std::vector<float>{1.0F}, 0, length, type);
    } catch (const CoreError& error) {
        EXPECT_EQ(error.kind(), CoreError::Kind::invalidState);
        return error.text();
    }
    return "no error";
}

TEST(WaveformPacking, RefusesOtherElementTypesByTheirNumber)
{
    // The raw numbers come from ElementType's values, so renumbering that enum changes this text.
    EXPECT_EQ(packingFailure(320000, ElementType::int32),
              "WaveformFeatureExtractor: unsupported model input dataType (raw 6); expected float32 or float16.");
    EXPECT_EQ(packingFailure(4, ElementType::float64),
              "WaveformFeatureExtractor: unsupported model input dataType (raw 11); expected float32 or float16.");
    EXPECT_EQ(packingFailure(4, ElementType::string),
              "WaveformFeatureExtractor: unsupported model input dataType (raw 8); expected float32 or float16.");
}

TEST(WaveformPacking, ReportsATensorThatCannotBeHad)
{
    // 2^62 − 1 floats need 2^64 − 4 bytes: the size still fits 64 bits unsigned, but no allocator
    // can supply it. The standard exception has to arrive as a CoreError that carries its text.
    EXPECT_EQ(packingFailure(std::numeric_limits<std::int64_t>::max() / 2, ElementType::float32),
              "WaveformFeatureExtractor: cannot allocate MLMultiArray: std::bad_alloc");
}

} // namespace
