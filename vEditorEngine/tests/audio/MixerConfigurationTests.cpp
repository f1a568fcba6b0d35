/*
 * Pins the mixer settings by value: the defaults, the range each field is forced into, and the
 * seconds a ring holds once its size is a power of two. The tables use non-fatal checks, so one
 * failing row doesn't hide the rest.
 */
#include <vEditorEngine/audio/MixerConfiguration.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace ve {
namespace {

TEST(MixerConfigurationTest, DefaultsAreTheDeviceRateStereoAndAbout0_68SecondsOfRing)
{
    const MixerConfiguration defaults = MixerConfiguration::defaults();
    EXPECT_EQ(defaults.outputSampleRate, 0);
    EXPECT_EQ(defaults.channelCount, 2);
    EXPECT_EQ(defaults.ringBufferDuration, 0.68);
    EXPECT_EQ(defaults.prefetchChunkFrames, 4096);
    EXPECT_EQ(defaults.maxTracks, 512);
    EXPECT_EQ(MixerConfiguration::trackLimit, 512);
    // Ties defaults() to plain value-initialisation, so a default changed in only one of them
    // fails here.
    EXPECT_EQ(defaults, MixerConfiguration{});
}

TEST(MixerConfigurationTest, ThePlayerClampsEachField)
{
    struct Case {
        MixerConfiguration given;
        MixerConfiguration clamped;
    };
    // The rate comes out as the 48000 passed to clamped(), even from 96000. A NaN duration must
    // land on the 0.1 minimum.
    const std::vector<Case> cases{
        {{0, 0, 0.01, 100, 10000}, {48000, 1, 0.1, 256, 512}},
        {{0, 9, 11, 300000, 0}, {48000, 8, 10, 262144, 1}},
        {{96000, -3, std::nan(""), 4096, -5}, {48000, 1, 0.1, 4096, 1}},
        {{0, 4, 2.5, 8192, 64}, {48000, 4, 2.5, 8192, 64}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.given.clamped(48000), c.clamped) << c.given.channelCount << " channels";
    }
}

TEST(MixerConfigurationTest, EffectiveRingDurationIsWhatThePowerOfTwoRingHolds)
{
    struct Case {
        std::int64_t channels;
        double seconds;
        double rate;
        double expected;
    };
    // Expected seconds are slots / channels / rate: 2 * 0.68 * 48000 = 65,280 samples also take
    // 65,536 slots. Three channels don't divide 4,096 evenly, and the result keeps the fraction of
    // a frame.
    const std::vector<Case> cases{
        {2, 0.68, 44100, 65536.0 / 2 / 44100}, // 59,976 samples round up to 65,536
        {2, 0.68, 48000, 65536.0 / 2 / 48000}, {1, 0.1, 48000, 8192.0 / 48000},
        {0, 0.1, 48000, 8192.0 / 48000}, // no channels counts as one
        {2, 0, 48000, 2.0 / 2 / 48000},  // never below two samples
        {3, 1, 1000, 4096.0 / 3 / 1000}, // 3,000 samples: 4,096 slots
    };
    for (const Case& c : cases) {
        MixerConfiguration configuration;
        configuration.channelCount = c.channels;
        configuration.ringBufferDuration = c.seconds;
        EXPECT_DOUBLE_EQ(configuration.effectiveRingDuration(c.rate), c.expected)
            << c.channels << " channels, " << c.seconds << " s at " << c.rate;
    }
}

} // namespace
} // namespace ve
