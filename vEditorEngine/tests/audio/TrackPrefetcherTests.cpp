#include "PlaybackTestSupport.h"

#include <vEditorEngine/audio/TrackPrefetcher.h>

#include <SystemKit/concurrency/SerialQueue.h>
#include <SystemKit/tests/audio/OpenWatch.h>
#include <SystemKit/time/VirtualTime.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ve {
namespace {

using namespace std::chrono_literals;
using Segment = TimelineSampleSource::Segment;
using test::drain;
using test::makeClip;
using test::makeTrack;
using test::rampSample;
using test::writeWave;
using Rings = std::vector<std::shared_ptr<SampleRingBuffer>>;

class TrackPrefetcherTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const auto& prefetcher : made) {
            prefetcher->stop();
        }
        time.advance(1s);
    }

    std::filesystem::path in(const std::string& name) const
    {
        return std::filesystem::path(folder.path().toStdString()) / name;
    }

    std::shared_ptr<TrackPrefetcher> make(double rate = 48000, int channels = 2, std::int64_t chunkFrames = 4096,
                                          TrackPrefetcher::ResetPermission permission = {})
    {
        made.push_back(TrackPrefetcher::make(queue, rate, channels, chunkFrames, std::move(permission)));
        return made.back();
    }

    // Hands a configuration to the queue, as the player does once its delay has passed, and lets
    // the queue run what is due now.
    void configure(const std::shared_ptr<TrackPrefetcher>& prefetcher, std::vector<Track> tracks, Rings rings,
                   std::int64_t startFrame = 0, double rate = 48000, std::function<void()> ready = {})
    {
        queue->async([prefetcher, tracks = std::move(tracks), rings = std::move(rings), startFrame, rate,
                      ready = std::move(ready)]() mutable {
            prefetcher->configure(std::move(tracks), std::move(rings), startFrame, rate, std::move(ready));
        });
        time.advance(0ms);
    }

    std::int64_t nowMs() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(time.monotonicNow().time_since_epoch()).count();
    }

    // What the ring delivers while the prefetcher refills it every pass, at least `samples` of it.
    std::vector<float> collect(SampleRingBuffer& ring, std::size_t samples)
    {
        std::vector<float> taken;
        for (int step = 0; taken.size() < samples && step < 100000; ++step) {
            const std::vector<float> more = drain(ring);
            taken.insert(taken.end(), more.begin(), more.end());
            time.advance(1ms);
        }
        return taken;
    }

    // The moments (ms) at which passes ran while time moved on by `span`, one millisecond at a time.
    std::vector<std::int64_t> passTimes(const TrackPrefetcher& prefetcher, std::chrono::milliseconds span,
                                        const std::function<void(std::int64_t)>& afterPass = {})
    {
        std::vector<std::int64_t> times;
        std::int64_t seen = prefetcher.wakeCount();
        for (auto elapsed = 0ms; elapsed < span; elapsed += 1ms) {
            time.advance(1ms);
            if (prefetcher.wakeCount() != seen) {
                seen = prefetcher.wakeCount();
                times.push_back(nowMs());
                if (afterPass) {
                    afterPass(nowMs());
                }
            }
        }
        return times;
    }

    static std::vector<std::int64_t> gaps(const std::vector<std::int64_t>& times)
    {
        std::vector<std::int64_t> result;
        for (std::size_t i = 1; i < times.size(); ++i) {
            result.push_back(times[i] - times[i - 1]);
        }
        return result;
    }

    QTemporaryDir folder;
    sk::VirtualTime time;
    std::shared_ptr<sk::VirtualSerialQueue> queue = std::make_shared<sk::VirtualSerialQueue>(time);
    std::vector<std::shared_ptr<TrackPrefetcher>> made;
};

std::shared_ptr<SampleRingBuffer> ringOf(std::int64_t samples)
{
    return std::make_shared<SampleRingBuffer>(samples);
}

// Frame `frame` of channel `channel` in interleaved samples.
float at(const std::vector<float>& samples, int channels, std::int64_t frame, int channel)
{
    return samples.at(static_cast<std::size_t>(frame * channels + channel));
}

TEST(TimelineSampleSourceTest, SegmentsCoverGapsOverlapsAndEmptyClips)
{
    const TimelineSampleSource source{{
                                          {1.0, 0.5, 0.25}, // 48,000 ..< 72,000
                                          {1.25, 1.0, 3.0}, // 60,000 ..< 108,000, under the first
                                          {3.0, 0.0, 0.0},  // no frames at all
                                          {4.0, 0.5, 0.0},  // 192,000 ..< 216,000
                                      },
                                      48000};
    struct Case {
        std::int64_t frame;
        Segment expected;
    };
    const std::vector<Case> cases = {
        {0, {Segment::Kind::silence, 0, 0, 48000}},
        {47999, {Segment::Kind::silence, 0, 0, 1}},
        {48000, {Segment::Kind::clip, 0, 0.25, 24000}},
        {60000, {Segment::Kind::clip, 0, 0.5, 12000}}, // the earlier clip plays to its end
        {72000, {Segment::Kind::clip, 1, 3.25, 36000}},
        {108000, {Segment::Kind::silence, 0, 0, 36000}}, // up to the empty clip's place
        {144000, {Segment::Kind::silence, 0, 0, 48000}}, // which is skipped
        {192000, {Segment::Kind::clip, 3, 0.0, 24000}},
        {216000, {Segment::Kind::endOfContent, 0, 0, 0}},
        {1000000, {Segment::Kind::endOfContent, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(source.segment(c.frame), c.expected) << "frame " << c.frame;
    }
}

TEST(TimelineSampleSourceTest, ClipEdgesRoundHalfAwayFromZero)
{
    // At 4 Hz: 2.5 frames → 3, 3.5 → 4, −2.5 → −3.
    const TimelineSampleSource later{{{0.625, 0.25, 0.0}}, 4};
    EXPECT_EQ(later.segment(0), (Segment{Segment::Kind::silence, 0, 0, 3}));
    EXPECT_EQ(later.segment(3), (Segment{Segment::Kind::clip, 0, 0.125, 1}));
    EXPECT_EQ(later.segment(4), Segment{});

    const TimelineSampleSource earlier{{{-0.625, 1.25, 1.0}}, 4};
    EXPECT_EQ(earlier.segment(-3), (Segment{Segment::Kind::clip, 0, 0.875, 6}));
    EXPECT_EQ(earlier.segment(0), (Segment{Segment::Kind::clip, 0, 1.625, 3}));

    EXPECT_EQ(TimelineSampleSource{}.segment(0), Segment{});
    EXPECT_EQ(ClipTiming(makeClip("/nowhere.wav", 48000, 4800, 1, 2.0, 0.5, 0.25)), ClipTiming(2.0, 0.25, 0.5));
}

TEST_F(TrackPrefetcherTest, ATrackWithoutClipsIsSilentFromTheFirstPassWhichComesBeforeReady)
{
    const auto prefetcher = make(48000, 2, 1024);
    const auto first = ringOf(1 << 16);
    const auto second = ringOf(1 << 16);
    const std::vector<float> garbage(100, 0.75F);
    first->write(garbage.data(), 100);

    std::vector<std::int64_t> heldAtReady;
    configure(prefetcher, {makeTrack({}), makeTrack({})}, {first, second}, 0, 48000, [&] {
        heldAtReady = {first->availableToRead(), second->availableToRead()};
    });

    // Every lane was reset and filled once before the ready callback.
    EXPECT_EQ(heldAtReady, (std::vector<std::int64_t>{2048, 2048}));
    EXPECT_TRUE(prefetcher->isRunning());
    EXPECT_EQ(prefetcher->wakeCount(), 1);
    const std::vector<float> samples = collect(*first, 48000);
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0.0F; }));
}

TEST_F(TrackPrefetcherTest, AClipAtOneSecondComesAfterSilenceWrittenInChunks)
{
    writeWave(in("ramp.wav"), 48000, 2, 48000);
    const auto prefetcher = make(48000, 2, 4096);
    const auto ring = ringOf(1 << 20);
    configure(prefetcher, {makeTrack({makeClip(in("ramp.wav"), 48000, 48000, 2, 1.0)})}, {ring});

    std::vector<std::int64_t> fillFrames = {prefetcher->laneFillFrame(0)};
    passTimes(*prefetcher, 30ms, [&](std::int64_t) { fillFrames.push_back(prefetcher->laneFillFrame(0)); });

    const std::vector<std::int64_t> expected = {4096,  8192,  12288, 16384, 20480, 24576, 28672, 32768,
                                                36864, 40960, 45056, 48000, 52096, 56192, 60288, 64384};
    EXPECT_EQ(fillFrames, expected);
    const std::vector<float> samples = drain(*ring);
    for (std::int64_t frame = 0; frame < 48000; ++frame) {
        ASSERT_EQ(at(samples, 2, frame, 0), 0.0F) << frame;
    }
    for (std::int64_t frame = 48000; frame < 64384; ++frame) {
        ASSERT_EQ(at(samples, 2, frame, 0), rampSample(frame - 48000, 0)) << frame;
        ASSERT_EQ(at(samples, 2, frame, 1), rampSample(frame - 48000, 1)) << frame;
    }
}

TEST_F(TrackPrefetcherTest, WakeRepositionsMidClipAfterTwelveMilliseconds)
{
    writeWave(in("ramp.wav"), 48000, 1, 96000);
    const auto prefetcher = make(48000, 1, 512);
    const auto ring = ringOf(4096);
    configure(prefetcher, {makeTrack({makeClip(in("ramp.wav"), 48000, 96000, 1, 0.5, 0.1, 1.0)})}, {ring});
    time.advance(20ms);

    int readies = 0;
    const std::int64_t frame = 36007;
    prefetcher->wake(frame, [&] { ++readies; });
    time.advance(11ms);
    EXPECT_EQ(readies, 0);
    time.advance(1ms);
    EXPECT_EQ(readies, 1);
    EXPECT_EQ(prefetcher->laneFillFrame(0), frame + 512);

    // The file opens at the integer part of the source time of the new frame.
    const auto opened = static_cast<std::int64_t>(std::trunc((frame / 48000.0 - 0.5 + 0.1) * 48000.0));
    const std::vector<float> samples = drain(*ring);
    ASSERT_EQ(samples.size(), 512U);
    for (std::int64_t i = 0; i < 512; ++i) {
        ASSERT_EQ(samples[static_cast<std::size_t>(i)], rampSample(opened + i, 0)) << i;
    }
}

TEST_F(TrackPrefetcherTest, AMissingFileIsSilenceOfItsLengthAndLaterClipsStayOnTime)
{
    writeWave(in("present.wav"), 48000, 2, 24000);
    const auto prefetcher = make(48000, 2, 1000);
    const auto ring = ringOf(1 << 14);
    configure(prefetcher,
              {makeTrack({makeClip(in("missing.wav"), 48000, 48000, 2, 0.0, 0.0, 0.5),
                          makeClip(in("present.wav"), 48000, 24000, 2, 0.5)})},
              {ring});

    const std::vector<float> samples = collect(*ring, 2 * 60000);
    ASSERT_GE(samples.size(), 2U * 60000);
    for (std::int64_t frame = 0; frame < 24000; ++frame) {
        ASSERT_EQ(at(samples, 2, frame, 0), 0.0F) << frame;
    }
    for (std::int64_t frame = 24000; frame < 48000; ++frame) {
        ASSERT_EQ(at(samples, 2, frame, 1), rampSample(frame - 24000, 1)) << frame;
    }
    for (std::int64_t frame = 48000; frame < 60000; ++frame) {
        ASSERT_EQ(at(samples, 2, frame, 0), 0.0F) << frame;
    }
    EXPECT_EQ(prefetcher->laneOpenFileCount(0), 1U);
}

TEST_F(TrackPrefetcherTest, TwoClipsOfOneFileShareItsReader)
{
    writeWave(in("shared.wav"), 48000, 1, 48000);
    sk::audio::test::OpenWatch watch(in(""));
    const auto prefetcher = make(48000, 1, 1200);
    const auto ring = ringOf(1 << 15);
    configure(prefetcher,
              {makeTrack({makeClip(in("shared.wav"), 48000, 48000, 1, 0.0, 0.5, 0.025),
                          makeClip(in("shared.wav"), 48000, 48000, 1, 0.025, 0.1, 0.025)})},
              {ring});
    EXPECT_EQ(watch.opened(), (std::set<std::string>{"shared.wav"}));

    const std::vector<float> samples = collect(*ring, 2400);
    EXPECT_TRUE(watch.opened().empty());
    EXPECT_EQ(prefetcher->laneFileOpenings(0), 1);
    EXPECT_EQ(prefetcher->laneOpenFileCount(0), 1U);
    EXPECT_EQ(samples.at(0), rampSample(24000, 0));
    EXPECT_EQ(samples.at(1199), rampSample(25199, 0));
    EXPECT_EQ(samples.at(1200), rampSample(4800, 0));
    EXPECT_EQ(samples.at(2399), rampSample(5999, 0));
}

// The descriptors of this process open on files of the folder.
std::size_t openDescriptorsIn(const std::filesystem::path& folder)
{
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target.parent_path() == folder) {
            ++count;
        }
    }
    return count;
}

TEST_F(TrackPrefetcherTest, ALaneKeepsOnlyTheFourFilesUsedLast)
{
    std::vector<TrackClip> clips;
    for (int file = 0; file < 6; ++file) {
        const auto path = in("file" + std::to_string(file) + ".wav");
        writeWave(path, 48000, 1, 4800);
        clips.push_back(makeClip(path, 48000, 4800, 1, 0.01 * file, 0.0, 0.01));
    }
    const auto prefetcher = make(48000, 1, 480);
    const auto ring = ringOf(1 << 14);
    configure(prefetcher, {makeTrack(clips)}, {ring});
    const std::vector<float> samples = collect(*ring, 6 * 480);

    const auto folderPath = std::filesystem::canonical(in(""));
    EXPECT_EQ(prefetcher->laneFileOpenings(0), 6);
    EXPECT_EQ(prefetcher->laneOpenFileCount(0), 4U);
    EXPECT_EQ(openDescriptorsIn(folderPath), 4U);
    for (int file = 0; file < 6; ++file) {
        EXPECT_EQ(samples.at(static_cast<std::size_t>(file * 480 + 7)), rampSample(7, 0)) << file;
    }
}

TEST_F(TrackPrefetcherTest, IdlePassesBackOffAndReturnToTwoMillisecondsWhenRoomAppears)
{
    const auto prefetcher = make(48000, 2, 256);
    const auto ring = ringOf(2048); // four chunks
    configure(prefetcher, {makeTrack({})}, {ring});
    const std::int64_t start = nowMs();

    std::vector<std::int64_t> times = {start};
    std::vector<std::int64_t> more = passTimes(*prefetcher, 1000ms);
    times.insert(times.end(), more.begin(), more.end());
    // Three more passes fill the ring, the fifth finds it full; then 30, 40, … 100, 100, … ms.
    std::vector<std::int64_t> expected = {2, 2, 2, 2, 30, 40, 50, 60, 70, 80, 90, 100, 100, 100, 100, 100};
    std::vector<std::int64_t> seen = gaps(times);
    seen.resize(std::min(seen.size(), expected.size()));
    EXPECT_EQ(seen, expected);

    // The render side takes a chunk: the next pass fills it, the one after comes 2 ms later.
    std::vector<float> chunk(512);
    ring->read(chunk.data(), 512);
    const std::vector<std::int64_t> after = passTimes(*prefetcher, 200ms);
    ASSERT_GE(after.size(), 3U);
    EXPECT_EQ(after[1] - after[0], 2);
    EXPECT_EQ(after[2] - after[1], 30);
    EXPECT_EQ(ring->availableToWrite(), 0);
}

TEST_F(TrackPrefetcherTest, RepositioningsKeepOneChainOfPasses)
{
    const auto prefetcher = make(48000, 2, 256);
    const auto ring = ringOf(2048);
    configure(prefetcher, {makeTrack({})}, {ring});
    passTimes(*prefetcher, 500ms);

    int readies = 0;
    prefetcher->wake(0, [&] { ++readies; });
    prefetcher->wake(0, [&] { ++readies; });
    const std::int64_t woken = nowMs() + 12;
    std::vector<std::int64_t> times = passTimes(*prefetcher, 300ms);
    EXPECT_EQ(readies, 2);
    times.erase(times.begin(), std::find_if(times.begin(), times.end(), [&](std::int64_t t) { return t > woken; }));
    const std::vector<std::int64_t> expected = {2, 2, 2, 30, 40, 50, 60};
    std::vector<std::int64_t> seen = gaps(times);
    seen.resize(std::min(seen.size(), expected.size()));
    EXPECT_EQ(seen, expected);
}

TEST_F(TrackPrefetcherTest, ConfiguringTheSameTracksKeepsLanesAndAChangedTrackResetsOnlyItsLane)
{
    writeWave(in("a.wav"), 48000, 2, 48000);
    writeWave(in("b.wav"), 48000, 2, 48000);
    const auto prefetcher = make(48000, 2, 1024);
    const Rings rings = {ringOf(1 << 14), ringOf(1 << 14)};
    Track first = makeTrack({makeClip(in("a.wav"), 48000, 48000, 2, 0.0)});
    Track second = makeTrack({makeClip(in("b.wav"), 48000, 48000, 2, 0.0)});
    configure(prefetcher, {first, second}, rings);
    time.advance(20ms);
    const std::int64_t filled = prefetcher->laneFillFrame(0);
    ASSERT_EQ(filled, 8192);

    int readies = 0;
    configure(prefetcher, {first, second}, rings, 0, 48000, [&] { ++readies; });
    EXPECT_EQ(readies, 1);
    EXPECT_EQ(prefetcher->laneFillFrame(0), 8192); // the ring was full: nothing to add
    EXPECT_EQ(rings[0]->writeIndex(), 8192 * 2);
    EXPECT_EQ(rings[1]->writeIndex(), 8192 * 2);
    EXPECT_EQ(prefetcher->laneFileOpenings(0), 1);
    EXPECT_EQ(prefetcher->laneFileOpenings(1), 1);

    second.clips.push_back(makeClip(in("a.wav"), 48000, 48000, 2, 2.0));
    configure(prefetcher, {first, second}, rings, 480, 48000, [&] { ++readies; });
    EXPECT_EQ(readies, 2);
    EXPECT_EQ(prefetcher->laneFillFrame(0), 8192);
    EXPECT_EQ(rings[0]->writeIndex(), 8192 * 2);
    EXPECT_EQ(prefetcher->laneFillFrame(1), 480 + 1024);
    EXPECT_EQ(rings[1]->writeIndex(), 1024 * 2);
    const std::vector<float> samples = drain(*rings[1]);
    EXPECT_EQ(samples.at(0), rampSample(480, 0));
}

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
    const auto runs = soundingRuns(samples, 2, 0.25F);
    ASSERT_EQ(runs.size(), 4U);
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

TEST_F(TrackPrefetcherTest, StoppingIsFinal)
{
    writeWave(in("ramp.wav"), 48000, 2, 48000);
    const auto prefetcher = make(48000, 2, 1024);
    const auto ring = ringOf(1 << 14);
    const Track track = makeTrack({makeClip(in("ramp.wav"), 48000, 48000, 2, 0.0)});
    configure(prefetcher, {track}, {ring});
    time.advance(4ms);

    int readies = 0;
    prefetcher->wake(0, [&] { ++readies; });
    queue->asyncAfter(12ms, [&, prefetcher] { prefetcher->configure({track}, {ring}, 0, 48000, [&] { ++readies; }); });
    prefetcher->stop();
    time.advance(1ms);
    const std::int64_t passes = prefetcher->wakeCount();
    const std::int64_t written = ring->writeIndex();
    std::vector<float> room(4096);
    ring->read(room.data(), 4096);

    time.advance(500ms);
    EXPECT_FALSE(prefetcher->isRunning());
    EXPECT_EQ(readies, 0);
    EXPECT_EQ(prefetcher->wakeCount(), passes);
    EXPECT_EQ(ring->writeIndex(), written);
    EXPECT_EQ(prefetcher->laneCount(), 0U);
    prefetcher->pump();
    EXPECT_EQ(prefetcher->wakeCount(), passes);
    EXPECT_EQ(queue->pendingCount(), 0);
}

TEST_F(TrackPrefetcherTest, RingsAreResetOnlyWithTheRenderSidesLeave)
{
    writeWave(in("ramp.wav"), 48000, 2, 48000);
    bool renderSilent = false;
    int asked = 0;
    const auto prefetcher = make(48000, 2, 1024, [&] {
        ++asked;
        return renderSilent;
    });
    const auto ring = ringOf(1 << 14);
    const std::vector<float> old(64, 0.75F);
    ring->write(old.data(), 64);
    const Track track = makeTrack({makeClip(in("ramp.wav"), 48000, 48000, 2, 0.0)});

    std::vector<std::int64_t> readyAt;
    configure(prefetcher, {track}, {ring}, 0, 48000, [&] { readyAt.push_back(nowMs()); });
    const std::int64_t start = nowMs();
    time.advance(7ms);
    EXPECT_TRUE(readyAt.empty());
    EXPECT_EQ(ring->writeIndex(), 64); // untouched
    EXPECT_EQ(asked, 4);               // at 0, 2, 4 and 6 ms

    renderSilent = true;
    time.advance(1ms);
    ASSERT_EQ(readyAt, (std::vector<std::int64_t>{start + 8}));
    EXPECT_EQ(ring->writeIndex(), 2048);

    // A wake waits in the same way; the same tracks again need no reset and ask for none.
    renderSilent = false;
    prefetcher->wake(0, [&] { readyAt.push_back(nowMs()); });
    time.advance(12ms);
    const int askedBefore = asked;
    configure(prefetcher, {track}, {ring}, 0, 48000, [&] { readyAt.push_back(nowMs()); });
    EXPECT_EQ(readyAt.size(), 1U); // the configuration waits behind the wake
    renderSilent = true;
    time.advance(2ms);
    EXPECT_EQ(readyAt, (std::vector<std::int64_t>{start + 8, start + 22, start + 22}));
    EXPECT_GT(asked, askedBefore);

    renderSilent = false;
    const int askedNow = asked;
    configure(prefetcher, {track}, {ring}, 0, 48000, [&] { readyAt.push_back(nowMs()); });
    EXPECT_EQ(readyAt.size(), 4U);
    EXPECT_EQ(asked, askedNow);
}

TEST_F(TrackPrefetcherTest, MakingAPrefetcherRaisesTheOpenFileLimit)
{
    make();
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_EQ(limit.rlim_cur, limit.rlim_max);
}

} // namespace
} // namespace ve
