/*
 * Drives the prefetcher through its life on virtual time: configuring, filling rings pass by pass,
 * repositioning with wake() and stopping. A pass adds at most one chunk to a lane and schedules
 * the next pass, so tests advance the clock in milliseconds and read lane counters, ring indices
 * and samples in between. Expected samples come from rampSample, whose value depends on frame and
 * channel, so a shift in time shows up as a mismatch. Configurations go through the fixture's
 * queue, and the first pass has normally run by the time configure() returns.
 */
#include "TrackPrefetcherFixture.h"

#include <vEditorEngine/audio/TrackPrefetcher.h>

#include <SystemKit/audio/AudioFile.h>
#include <SystemKit/tests/audio/OpenWatch.h>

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
using test::at;
using test::drain;
using test::makeClip;
using test::makeTrack;
using test::rampSample;
using test::ringOf;
using test::Rings;
using test::TrackPrefetcherTest;
using test::writeWave;

TEST_F(TrackPrefetcherTest, ATrackWithoutClipsIsSilentFromTheFirstPassWhichComesBeforeReady)
{
    const auto prefetcher = make(48000, 2, 1024);
    const auto first = ringOf(1 << 16);
    const auto second = ringOf(1 << 16);
    const std::vector<float> garbage(100, 0.75F);
    // These samples are in the ring before the lane is. Without a reset the first ring would hold
    // 2148 samples at the ready callback instead of one chunk of 1024 stereo frames, 2048 samples,
    // and the silence check would meet 0.75.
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
    // Passes come every 2 ms while there is room, so 30 ms add 15 entries to the one recorded
    // after the first pass.
    passTimes(*prefetcher, 30ms, [&](std::int64_t) { fillFrames.push_back(prefetcher->laneFillFrame(0)); });

    // A chunk never crosses a segment boundary: eleven full chunks reach 45056, the twelfth is cut
    // to 2944 frames to stop at the clip's start, 48000, and full chunks continue from there.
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
    // Eight chunks of 512 fill the ring by 14 ms, so the wake below meets a full ring and has to
    // discard old samples before it can write.
    time.advance(20ms);

    int readies = 0;
    const std::int64_t frame = 36007;
    // The repositioning is delayed by 12 ms. Its ready callback comes after the first chunk from
    // the new frame is written, which is why the fill frame already stands at frame + 512 when it
    // has been called.
    prefetcher->wake(frame, [&] { ++readies; });
    time.advance(11ms);
    EXPECT_EQ(readies, 0);
    time.advance(1ms);
    EXPECT_EQ(readies, 1);
    EXPECT_EQ(prefetcher->laneFillFrame(0), frame + 512);

    // The file opens at the integer part of the source time of the new frame.
    const auto opened = static_cast<std::int64_t>(std::trunc((frame / 48000.0 - 0.5 + 0.1) * 48000.0));
    const std::vector<float> samples = drain(*ring);
    // Exactly one chunk: the 4096 samples from before the wake are gone.
    ASSERT_EQ(samples.size(), 512U);
    for (std::int64_t i = 0; i < 512; ++i) {
        ASSERT_EQ(samples[static_cast<std::size_t>(i)], rampSample(opened + i, 0)) << i;
    }
}

// The frames a reader really delivers from a file.
std::int64_t framesReadable(const std::filesystem::path& file)
{
    sk::audio::AudioFileReader reader(file);
    sk::audio::AudioBuffer buffer(reader.channelCount(), 4096);
    std::int64_t frames = 0;
    // A read that returns 0 ends the loop. The count comes from the frames delivered, not from the
    // length the file claims, which matters for a file cut short.
    while (const std::int64_t got = reader.read(buffer)) {
        frames += got;
    }
    return frames;
}

TEST_F(TrackPrefetcherTest, MissingAndShortFilesAreSilenceOfExactlyTheirFramesAndLaterClipsStayOnTime)
{
    writeWave(in("present.wav"), 48000, 2, 24000);
    writeWave(in("cut.wav"), 48000, 2, 24000);
    // Half the bytes are removed while the clip model still says 24000 frames, so the reader runs
    // dry in the middle of the clip.
    std::filesystem::resize_file(in("cut.wav"), std::filesystem::file_size(in("cut.wav")) / 2);
    const std::int64_t cutFrames = framesReadable(in("cut.wav"));
    ASSERT_GT(cutFrames, 0);
    ASSERT_LT(cutFrames, 24000);
    const auto prefetcher = make(48000, 2, 1000);
    const auto ring = ringOf(1 << 14);
    configure(prefetcher,
              {makeTrack({makeClip(in("missing.wav"), 48000, 48000, 2, 0.0, 0.0, 0.5),
                          makeClip(in("present.wav"), 48000, 24000, 2, 0.5),
                          makeClip(in("cut.wav"), 48000, 24000, 2, 1.0), // its model claims 0.5 s
                          makeClip(in("present.wav"), 48000, 24000, 2, 1.5)})},
              {ring});

    const std::vector<float> samples = collect(*ring, 2 * 100000);
    ASSERT_GE(samples.size(), 2U * 100000);
    // What each timeline frame should hold in the second channel.
    const auto expected = [&](std::int64_t frame) {
        if (frame >= 24000 && frame < 48000) {
            return rampSample(frame - 24000, 1);
        }
        // The cut clip sounds only as far as its file reaches. The rest of its 24000 frames stays
        // silent, so the next clip still begins at 72000 instead of moving forward.
        if (frame >= 48000 && frame < 48000 + cutFrames) {
            return rampSample(frame - 48000, 1);
        }
        if (frame >= 72000 && frame < 96000) {
            return rampSample(frame - 72000, 1);
        }
        return 0.0F;
    };
    for (std::int64_t frame = 0; frame < 100000; ++frame) {
        ASSERT_EQ(at(samples, 2, frame, 1), expected(frame)) << frame;
    }
    // The file that plays twice counts once, and the missing one takes no place among the open
    // files.
    EXPECT_EQ(prefetcher->laneOpenFileCount(0), 2U);
}

TEST_F(TrackPrefetcherTest, TwoClipsOfOneFileShareItsReader)
{
    writeWave(in("shared.wav"), 48000, 1, 48000);
    // The watch starts after the file is written, so it cannot report the writing as an opening.
    sk::audio::test::OpenWatch watch(in(""));
    const auto prefetcher = make(48000, 1, 1200);
    const auto ring = ringOf(1 << 15);
    // Each clip lasts 0.025 s, 1200 frames or exactly one chunk. The first reads from source frame
    // 24000 and the second from 4800, so the shared reader has to seek backwards between them.
    configure(prefetcher,
              {makeTrack({makeClip(in("shared.wav"), 48000, 48000, 1, 0.0, 0.5, 0.025),
                          makeClip(in("shared.wav"), 48000, 48000, 1, 0.025, 0.1, 0.025)})},
              {ring});
    EXPECT_EQ(watch.opened(), (std::set<std::string>{"shared.wav"}));

    const std::vector<float> samples = collect(*ring, 2400);
    // The earlier call already took the first opening, so an empty set here means that the second
    // clip opened nothing.
    EXPECT_TRUE(watch.opened().empty());
    EXPECT_EQ(prefetcher->laneFileOpenings(0), 1);
    EXPECT_EQ(prefetcher->laneOpenFileCount(0), 1U);
    EXPECT_EQ(samples.at(0), rampSample(24000, 0));
    EXPECT_EQ(samples.at(1199), rampSample(25199, 0));
    EXPECT_EQ(samples.at(1200), rampSample(4800, 0));
    EXPECT_EQ(samples.at(2399), rampSample(5999, 0));
}

// The names of the folder's files this process holds open.
std::set<std::string> filesOpenIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    // On Linux each entry here is a link to what a descriptor refers to. A descriptor may close
    // during the walk, so a failed read_symlink is skipped through its error code instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target.parent_path() == folder) {
            names.insert(target.filename().string());
        }
    }
    return names;
}

TEST_F(TrackPrefetcherTest, ALaneKeepsOnlyTheFourFilesUsedLast)
{
    for (int file = 0; file < 6; ++file) {
        writeWave(in("file" + std::to_string(file) + ".wav"), 48000, 1, 4800);
    }
    // Six files, the first played again in between and at the end.
    const std::vector<int> order = {0, 1, 2, 3, 0, 4, 5, 0};
    std::vector<TrackClip> clips;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto path = in("file" + std::to_string(order[i]) + ".wav");
        clips.push_back(makeClip(path, 48000, 4800, 1, 0.01 * static_cast<double>(i), 0.0, 0.01));
    }
    const auto prefetcher = make(48000, 1, 480);
    const auto ring = ringOf(1 << 14);
    configure(prefetcher, {makeTrack(clips)}, {ring});
    const std::vector<float> samples = collect(*ring, order.size() * 480);

    // The descriptor links hold resolved paths. canonical() resolves links in the temporary
    // folder's path and removes the trailing separator that in("") leaves; either would make the
    // parent path comparison fail.
    EXPECT_EQ(filesOpenIn(std::filesystem::canonical(in(""))),
              (std::set<std::string>{"file0.wav", "file3.wav", "file4.wav", "file5.wav"}));
    EXPECT_EQ(prefetcher->laneOpenFileCount(0), 4U);
    // This count tells last use from opening order: dropping the file opened first would end with
    // the same four files open, but would need a seventh opening for file 0.
    EXPECT_EQ(prefetcher->laneFileOpenings(0), 6); // the first file stayed open throughout
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(samples.at(i * 480 + 7), rampSample(7, 0)) << i;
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
    // Only surplus gaps are trimmed. If passes stop early, the list stays shorter than the
    // expected one and the comparison fails.
    seen.resize(std::min(seen.size(), expected.size()));
    EXPECT_EQ(seen, expected);

    // The render side takes a chunk: the next pass fills it, the one after comes 2 ms later.
    std::vector<float> chunk(512);
    // Reading does not trigger a pass: the room is noticed at the next scheduled one, up to 100 ms
    // later. After that fill a pass 2 ms later finds the ring full, and the back-off starts again
    // at 30 ms, not at 100.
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
    // By now the chain is idling with long gaps, so a pass is still scheduled when the wakes
    // arrive. If it survived beside the new chain, it would break up the gaps measured below.
    passTimes(*prefetcher, 500ms);

    int readies = 0;
    prefetcher->wake(0, [&] { ++readies; });
    prefetcher->wake(0, [&] { ++readies; });
    const std::int64_t woken = nowMs() + 12;
    std::vector<std::int64_t> times = passTimes(*prefetcher, 300ms);
    EXPECT_EQ(readies, 2);
    // The passes up to and including the repositioning are dropped. The first chunk is written at
    // that moment and three more follow 2, 4 and 6 ms later; the pass at 8 ms finds the ring full,
    // which leaves three gaps of 2 ms before the back-off.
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
    // Each ring holds 16384 samples, 8192 stereo frames or eight chunks, and is full after 14 ms.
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
    // The write index is still at its old total, so the ring was neither reset nor written again.
    EXPECT_EQ(rings[0]->writeIndex(), 8192 * 2);
    EXPECT_EQ(rings[1]->writeIndex(), 8192 * 2);
    EXPECT_EQ(prefetcher->laneFileOpenings(0), 1);
    EXPECT_EQ(prefetcher->laneFileOpenings(1), 1);

    second.clips.push_back(makeClip(in("a.wav"), 48000, 48000, 2, 2.0));
    // The start frame applies only to lanes that are reset: the unchanged lane stays at 8192,
    // while the changed one restarts at 480 and gets one chunk, up to 1504.
    configure(prefetcher, {first, second}, rings, 480, 48000, [&] { ++readies; });
    EXPECT_EQ(readies, 2);
    EXPECT_EQ(prefetcher->laneFillFrame(0), 8192);
    EXPECT_EQ(rings[0]->writeIndex(), 8192 * 2);
    EXPECT_EQ(prefetcher->laneFillFrame(1), 480 + 1024);
    EXPECT_EQ(rings[1]->writeIndex(), 1024 * 2);
    const std::vector<float> samples = drain(*rings[1]);
    EXPECT_EQ(samples.at(0), rampSample(480, 0));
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
    // The block holds track, ring and readies by reference, so it has to run before the test
    // returns; the 500 ms advance below sees to that. It comes due after the stop, when
    // configuring must neither start a pass nor call ready.
    queue->asyncAfter(12ms, [&, prefetcher] { prefetcher->configure({track}, {ring}, 0, 48000, [&] { ++readies; }); });
    prefetcher->stop();
    time.advance(1ms);
    const std::int64_t passes = prefetcher->wakeCount();
    const std::int64_t written = ring->writeIndex();
    std::vector<float> room(4096);
    // Emptying part of the ring gives a surviving pass room to write, so an unchanged write index
    // means that no pass did.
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

TEST_F(TrackPrefetcherTest, APrefetcherLivesUntilItsLastScheduledBlock)
{
    // Made directly, because the fixture's make() keeps a shared pointer in its list and the weak
    // pointer could then never expire during the test.
    auto prefetcher = TrackPrefetcher::make(*queue, 48000, 2, 256);
    const std::weak_ptr<TrackPrefetcher> watched = prefetcher;
    configure(prefetcher, {makeTrack({})}, {ringOf(1 << 12)});
    prefetcher->stop();
    prefetcher.reset();

    // With the test's own pointer gone, the block scheduled for the next pass keeps the object
    // alive. That pass sees the stop, schedules nothing more and lets go of the last reference.
    time.advance(0ms); // the stop has run; the next pass is still scheduled
    EXPECT_FALSE(watched.expired());
    time.advance(2ms); // that pass ends the chain
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(queue->pendingCount(), 0);
}

TEST_F(TrackPrefetcherTest, RingsAreResetOnlyWithTheRenderSidesLeave)
{
    writeWave(in("ramp.wav"), 48000, 2, 48000);
    bool renderSilent = false;
    int asked = 0;
    // The permission is asked before a reset, and a refusal is retried every 2 ms. Until it is
    // granted, the ring keeps its contents and ready is not called.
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
    // One chunk of 1024 stereo frames and not 64 + 2048: the reset also takes the write index back
    // to zero.
    EXPECT_EQ(ring->writeIndex(), 2048);

    // A wake waits in the same way; the same tracks again need no reset and ask for none.
    renderSilent = false;
    prefetcher->wake(0, [&] { readyAt.push_back(nowMs()); });
    time.advance(12ms);
    const int askedBefore = asked;
    // Requests keep their order. The tracks are unchanged and need no reset, but the wake, due at
    // start + 20, is still refused, so this configuration waits and both finish at the retry at
    // start + 22.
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
    // With no wake pending, the same tracks are ready at once even though the render side refuses,
    // and the permission is not asked.
    EXPECT_EQ(asked, askedNow);
}

TEST_F(TrackPrefetcherTest, MakingAPrefetcherRaisesTheOpenFileLimit)
{
    make();
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    // rlim_cur is the soft limit in force and rlim_max the ceiling up to which a process may raise
    // it without privileges. The limit belongs to the whole process, not to one prefetcher.
    EXPECT_EQ(limit.rlim_cur, limit.rlim_max);
}

} // namespace
} // namespace ve
