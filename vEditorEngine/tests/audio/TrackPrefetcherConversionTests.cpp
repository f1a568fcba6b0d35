/*
 * Checks what the prefetcher does to samples when a file's channel count or sample rate differs
 * from the output's. Each test writes a wave file of known levels, configures one track on the
 * fixture's virtual queue and looks at the interleaved samples the ring delivers. The channel test
 * drains the ring once after the first pass, while the resampling test collects two seconds and
 * measures where sound begins and ends.
 */
#include "TrackPrefetcherFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace ve {
namespace {

using test::at;
using test::drain;
using test::makeClip;
using test::makeTrack;
using test::ringOf;
using test::TrackPrefetcherTest;
using test::writeWave;

struct ChannelCase {
    int fileChannels;
    int outputChannels;
    std::vector<float> frame; // the first output frame of levels 0.1, 0.2, … per file channel
};

class TrackPrefetcherChannelTest : public TrackPrefetcherTest, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(TrackPrefetcherChannelTest, ChannelsMapOntoTheOutput)
{
    const ChannelCase& c = GetParam();
    writeWave(in("levels.wav"), 48000, c.fileChannels, 4800, test::levelSample);
    const auto prefetcher = make(48000, c.outputChannels, 256);
    const auto ring = ringOf(4096);
    configure(prefetcher, {makeTrack({makeClip(in("levels.wav"), 48000, 4800, c.fileChannels, 0.0)})}, {ring});

    const std::vector<float> samples = drain(*ring);
    ASSERT_GE(samples.size(), c.frame.size() * 2);
    for (std::size_t channel = 0; channel < c.frame.size(); ++channel) {
        EXPECT_FLOAT_EQ(samples[channel], c.frame[channel]) << "channel " << channel;
        EXPECT_FLOAT_EQ(samples[c.frame.size() + channel], c.frame[channel]) << "channel " << channel;
    }
}

// Equal counts pass straight through, and a single file channel is repeated on every output
// channel. Several channels into one are averaged: 6 to 1 gives (0.1 + … + 0.6) / 6 = 0.35.
// Otherwise channels pair by index, and the surplus is dropped, as in 6 to 2, or left at zero, as
// in 2 to 6.
INSTANTIATE_TEST_SUITE_P(
    Table, TrackPrefetcherChannelTest,
    ::testing::Values(ChannelCase{1, 1, {0.1F}}, ChannelCase{2, 2, {0.1F, 0.2F}}, ChannelCase{1, 2, {0.1F, 0.1F}},
                      ChannelCase{1, 6, {0.1F, 0.1F, 0.1F, 0.1F, 0.1F, 0.1F}}, ChannelCase{2, 1, {0.15F}},
                      ChannelCase{6, 1, {0.35F}}, ChannelCase{6, 2, {0.1F, 0.2F}},
                      ChannelCase{2, 6, {0.1F, 0.2F, 0.0F, 0.0F, 0.0F, 0.0F}}, ChannelCase{3, 2, {0.1F, 0.2F}}));

// The runs of frames whose first channel is above the level: (first frame, length).
std::vector<std::pair<std::int64_t, std::int64_t>> soundingRuns(const std::vector<float>& samples, int channels,
                                                                float level)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> runs;
    const auto frames = static_cast<std::int64_t>(samples.size()) / channels;
    for (std::int64_t frame = 0; frame < frames; ++frame) {
        const bool sounding = std::fabs(at(samples, channels, frame, 0)) > level;
        // A run stays open while its first frame plus its length equals the current frame, so
        // sounding frames 3, 4 and 7 give (3, 2) and (7, 1).
        if (sounding && (runs.empty() || runs.back().first + runs.back().second != frame)) {
            runs.emplace_back(frame, 0);
        }
        if (sounding) {
            ++runs.back().second;
        }
    }
    return runs;
}

TEST_F(TrackPrefetcherTest, ResampledClipsStartAndEndOnTime)
{
    // 0.45 s at 44.1 kHz of a steady 0.5 in both channels.
    writeWave(in("steady.wav"), 44100, 2, 19845, [](std::int64_t, int) { return 0.5F; });
    const auto file = in("steady.wav");
    const auto prefetcher = make(48000, 2, 4096);
    const auto ring = ringOf(1 << 16);
    configure(prefetcher,
              {makeTrack({
                  makeClip(file, 44100, 19845, 2, 0.1, 0.0, 0.3),  // inside the file
                  makeClip(file, 44100, 19845, 2, 0.5, 0.2),       // to the file's end: 0.25 s
                  makeClip(file, 44100, 19845, 2, 0.8, 0.3, 0.5),  // past it: 0.15 s of sound
                  makeClip(file, 44100, 19845, 2, 1.4, 0.0, 0.45), // the whole file
              })},
              {ring});

    const std::vector<float> samples = collect(*ring, 2 * 96000);
    // The threshold is half the steady level, so an edge softened by resampling is counted from
    // about its midpoint.
    const auto runs = soundingRuns(samples, 2, 0.25F);
    ASSERT_EQ(runs.size(), 4U);
    // Timeline seconds times 48000: the third clip starts at 0.8 s, frame 38400, and has only 0.45
    // − 0.3 = 0.15 s of file left, 7200 frames, although it asks for 0.5 s.
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {
        {4800, 14400}, {24000, 12000}, {38400, 7200}, {67200, 21600}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(runs[i].first, expected[i].first, 1) << "clip " << i;
        EXPECT_NEAR(runs[i].second, expected[i].second, 1) << "clip " << i;
    }
    // Inside the clips the level comes through.
    EXPECT_NEAR(at(samples, 2, 4800 + 7200, 1), 0.5F, 1e-3);
    EXPECT_NEAR(at(samples, 2, 67200 + 10000, 0), 0.5F, 1e-3);
}

} // namespace
} // namespace ve
