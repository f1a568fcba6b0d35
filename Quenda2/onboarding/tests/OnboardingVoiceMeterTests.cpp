// The narration meter's readings, its store and the presenter's smoothing.

#include <Quenda2/onboarding/OnboardingVoiceMeter.h>

#include <TestSupport/AllocationCounting.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace quenda::onboarding;

namespace {

// Each sample is the sum of the partials' sines, all starting at phase zero. The sum is kept in
// double and narrowed once; nothing is scaled down, so partials adding up to more than 1 would
// exceed full scale.
std::vector<float> tones(std::int64_t frames, double rate, std::vector<std::pair<double, double>> partials)
{
    std::vector<float> out(static_cast<std::size_t>(frames));
    for (std::int64_t i = 0; i < frames; ++i) {
        double v = 0;
        for (const auto& [hz, amplitude] : partials) {
            v += amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate);
        }
        out[static_cast<std::size_t>(i)] = static_cast<float>(v);
    }
    return out;
}

// The plane array lives just for the call, which suffices because the reading comes back by value.
OnboardingVoiceMeter measureMono(const std::vector<float>& samples, double rate)
{
    const float* planes[] = {samples.data()};
    return OnboardingVoiceMeter::measure(planes, 1, static_cast<std::int64_t>(samples.size()), rate);
}

} // namespace

TEST(OnboardingVoiceMeter, BuffersItCannotReadGiveTheZeroMeter)
{
    // This sine is readable on its own, so each row below is refused for its one bad value. The
    // 63-frame row reads a prefix of the same buffer.
    const auto sine = tones(1024, 48000, {{1000, 1.0}});
    const float* planes[] = {sine.data()};
    struct Row {
        const char* what;
        int channels;
        std::int64_t frames;
        double rate;
    };
    for (const Row& row : {Row{"63 frames", 1, 63, 48000}, Row{"no channels", 0, 1024, 48000},
                           Row{"rate 0", 1, 1024, 0}, Row{"rate NaN", 1, 1024, std::nan("")}}) {
        EXPECT_EQ(OnboardingVoiceMeter::measure(planes, row.channels, row.frames, row.rate), OnboardingVoiceMeter{})
            << row.what;
    }
    EXPECT_EQ(OnboardingVoiceMeter::measure(nullptr, 1, 1024, 48000), OnboardingVoiceMeter{});
    // Silence is readable, yet it gives the same zero meter, so a caller cannot tell the two cases
    // apart by the reading.
    EXPECT_EQ(measureMono(std::vector<float>(1024, 0.0f), 48000), OnboardingVoiceMeter{}) << "digital silence";
}

TEST(OnboardingVoiceMeter, AFullScaleSineReadsFullWithItsBandStrongest)
{
    for (std::int64_t frames : {1024, 700}) { // the tabled window and the closed-form one
        const auto meter = measureMono(tones(frames, 48000, {{1000, 1.0}}), 48000);
        // A full-scale sine has an rms near 0.707, about -3 dB. That is above the -24 dB where the
        // level reaches 1, so the reading is exactly full even though 1024 frames hold 21.33
        // cycles, not a whole number.
        EXPECT_DOUBLE_EQ(meter.rms, 1.0) << frames;
        EXPECT_DOUBLE_EQ(meter.peak, 1.0) << frames;
        const auto& s = meter.spectrum;
        EXPECT_GT(s.highMid, 0.0) << frames;
        // A tie is allowed because levels stop at 1 and a neighbouring band may reach it too.
        EXPECT_GE(s.highMid, s.low) << frames;
        EXPECT_GE(s.highMid, s.lowMid) << frames;
        EXPECT_GE(s.highMid, s.high) << frames;
    }
}

TEST(OnboardingVoiceMeter, ProbesAboveTheLimitOfTheRateAreSkipped)
{
    // At 12 kHz a tone at 4400 Hz is what a probe at 7600 Hz would hear; with that probe skipped
    // the high band rests on its lower probes and stays quiet.
    const auto at12k = measureMono(tones(1024, 12000, {{950, 0.4}, {4400, 0.4}}), 12000);
    // The 950 Hz tone proves that the buffer was measured, so the zero in the high band below does
    // not come from a refused buffer.
    EXPECT_GT(at12k.spectrum.highMid, 0.5);
    EXPECT_EQ(at12k.spectrum.high, 0.0);
    // Half of 16 kHz is 8 kHz, so 7600 Hz is a real tone here and not the mirror image of a lower
    // one.
    const auto at16k = measureMono(tones(1024, 16000, {{950, 0.4}, {7600, 0.4}}), 16000);
    EXPECT_GT(at16k.spectrum.high, 0.5) << "at 16 kHz every probe is measured";
}

TEST(OnboardingVoiceMeter, LevelsMapMinus36ToTheMiddleAndMinus48ToZero)
{
    // A sine's rms is its amplitude divided by the root of 2, so the factor makes the rms itself
    // -36 dB: 0.0224 in amplitude, 0.0158 in rms.
    const double amplitude36 = std::pow(10.0, -36.0 / 20.0) * std::sqrt(2.0);
    // -36 dB lies halfway between -48 and -24, and the reading is the root of that half, 0.7071.
    // The tolerance covers the incomplete last cycle.
    EXPECT_NEAR(measureMono(tones(1024, 48000, {{1000, amplitude36}}), 48000).rms, std::sqrt(0.5), 1e-3);
    // One dB below the floor, so the reading must be exactly zero and not merely small.
    const double amplitude49 = std::pow(10.0, -49.0 / 20.0) * std::sqrt(2.0);
    EXPECT_EQ(measureMono(tones(1024, 48000, {{1000, amplitude49}}), 48000).rms, 0.0);
    EXPECT_NEAR(onboardingMeterLevel(std::pow(10.0, -36.0 / 20.0)), std::sqrt(0.5), 1e-6);
    EXPECT_EQ(onboardingMeterLevel(std::pow(10.0, -24.0 / 20.0)), 1.0);
    // A negative level has no logarithm; it must give 0 and not NaN.
    EXPECT_EQ(onboardingMeterLevel(-1.0), 0.0);
}

TEST(OnboardingVoiceMeter, ChannelsCombineTheirEnergyAndTheirLoudestBands)
{
    const auto left = tones(1024, 48000, {{1000, 1.0}});
    const std::vector<float> right(1024, 0.0f);
    const float* planes[] = {left.data(), right.data()};
    const auto stereo = OnboardingVoiceMeter::measure(planes, 2, 1024, 48000);
    EXPECT_DOUBLE_EQ(stereo.peak, 1.0);
    // This is an upper bound alone: a silent second channel may lower the combined level but must
    // not lift it past full.
    EXPECT_LT(stereo.rms, 1.0 + 1e-12);
    // Taking the louder channel for each band leaves the left channel's spectrum exactly as it
    // was.
    EXPECT_EQ(stereo.spectrum, measureMono(left, 48000).spectrum);
}

TEST(OnboardingVoiceMeter, MeasuringAStereoBlockAllocatesNothing)
{
    // Called before the count starts, so anything it allocates is not charged to the measuring.
    // The sample vectors are filled outside the counted call for the same reason.
    OnboardingVoiceMeter::prepareTables();
    const auto left = tones(1024, 48000, {{440, 0.5}});
    const auto right = tones(1024, 48000, {{3000, 0.5}});
    const float* planes[] = {left.data(), right.data()};
    OnboardingVoiceMeterStore store;
    OnboardingVoiceMeter meter;
    const auto tally = quenda::test::allocationsDuring([&] {
        meter = OnboardingVoiceMeter::measure(planes, 2, 1024, 48000);
        store.offer(meter);
    });
    // An empty tally means that nothing was counted, which must not pass as zero allocations.
    if (!tally) {
        GTEST_SKIP() << "this build cannot count allocations";
    }
    EXPECT_EQ(tally->count, 0);
    EXPECT_EQ(store.read(), meter);
}

TEST(OnboardingVoiceMeterStore, KeepsTheLatestReadingAndResetsToZero)
{
    OnboardingVoiceMeterStore store;
    OnboardingVoiceMeter loud;
    loud.rms = 0.9;
    store.offer(loud);
    EXPECT_EQ(store.read(), loud);
    store.resetIfFree();
    EXPECT_EQ(store.read(), OnboardingVoiceMeter{});
}

TEST(PresenterMotion, BandsFollowTheVoiceAndDropAtOnceWithoutIt)
{
    PresenterMotion motion;
    OnboardingVoiceMeter meter;
    meter.rms = 0.8;
    meter.spectrum = {1.0, 0.5, 0.25, 0.0};
    motion.update(meter, 0, 1.0 / 60);
    // One step of an exponential approach with a time constant of 0.02 s: a 1/60 s tick covers 1 -
    // exp(-0.833), about 0.565 of the way to 1.0.
    EXPECT_NEAR(motion.bands.low, 1.0 - std::exp(-(1.0 / 60) / 0.02), 1e-12);
    EXPECT_GT(motion.bands.lowMid, 0.0);
    EXPECT_EQ(motion.bands.high, 0.0);
    const double flowAfterVoice = motion.flow;
    // The flow takes the rms unsmoothed: (0.32 x 0.8 + 0.012) / 360 is about 0.00074 for this
    // tick.
    EXPECT_NEAR(flowAfterVoice, (0.32 * 0.8 + 0.012) / 60 / 6, 1e-12);

    motion.update(OnboardingVoiceMeter{}, 0, 1.0 / 60);
    // Exactly zero after one silent tick: the bands rise smoothly but do not decay.
    EXPECT_EQ(motion.bands.low, 0.0);
    EXPECT_EQ(motion.bands.lowMid, 0.0);
    // Without a voice the flow keeps its idle drift of 0.012, so the picture never stands quite
    // still.
    EXPECT_NEAR(motion.flow - flowAfterVoice, 0.012 / 60 / 6, 1e-12);

    motion.update(OnboardingVoiceMeter{}, 3000, 1.0); // the panel's own speed drives the flow
    // A speed of 3000 adds 1 to the idle 0.012 for the one-second tick. The flow is a phase that
    // wraps at 1; here it stays near 0.169.
    EXPECT_NEAR(motion.flow, std::fmod(flowAfterVoice + 0.012 / 360 + 1.012 / 6, 1.0), 1e-12);
}
