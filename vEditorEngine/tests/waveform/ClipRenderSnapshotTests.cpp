// The overlay's clip snapshots: what they carry, when their peaks are measured again and what
// makes the clips' signature change.

#include "WaveformTestSupport.h"

#include <vEditorEngine/waveform/ClipRenderSnapshot.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using ve::ClipRenderSnapshot;
using ve::Track;
using ve::TrackClip;
using namespace ve::wavetest;

// 8 frames at 8 Hz, one frame per bin: peaks 0.1 … 0.8 rising, so a window's peak names its end.
ve::TrackModel risingModel()
{
    // The minima grow half as fast as the maxima, so the loudest value of a window is the maximum
    // of its last frame. Both channels get the same values, which is why the expected peaks come
    // in equal pairs.
    std::vector<float> mins;
    std::vector<float> maxs;
    for (int i = 1; i <= 8; ++i) {
        mins.push_back(-0.05F * static_cast<float>(i));
        maxs.push_back(0.1F * static_cast<float>(i));
    }
    return modelOf(8, 8, {pyramidOf(mins, maxs), pyramidOf(mins, maxs)});
}

TEST(ClipRenderSnapshots, CarryTheClipTheTrackRowAndColour)
{
    const ve::TrackModel model = risingModel();
    // The middle track has no clips and so adds no snapshot. The outer two share index 3 but keep
    // their own colours, and their snapshots come in the order of the tracks.
    const std::vector<Track> tracks{trackOf(3, {clipOf(idOf(1), model, 2, 0.25, 0.5)}, 0xAABBCC), trackOf(7, {}),
                                    trackOf(3, {clipOf(idOf(2), model, 0, 0, 1)}, 0x112233)};
    const auto snapshots = ClipRenderSnapshot::snapshots(tracks, {});
    ASSERT_EQ(snapshots.size(), 2U);
    EXPECT_EQ(snapshots[0].clipID, idOf(1));
    EXPECT_EQ(snapshots[0].row, 3);
    EXPECT_EQ(snapshots[0].startTime, 2);
    EXPECT_EQ(snapshots[0].sourceStart, 0.25);
    EXPECT_EQ(snapshots[0].duration, 0.5);
    EXPECT_EQ(snapshots[0].sampleRate, 8);
    EXPECT_EQ(snapshots[0].colorRGB, 0xAABBCCU);
    EXPECT_EQ(snapshots[0].endTime(), 2.5);
    // Frames 2 … 5: the loudest is frame 5's 0.6.
    EXPECT_EQ(snapshots[0].channelPeaks, (std::vector<float>{0.6F, 0.6F}));
    EXPECT_EQ(snapshots[1].row, 3); // equal indices share a row
    // The previous snapshots are there for their peaks alone: a clip that is gone from the tracks
    // does not come back through them.
    EXPECT_TRUE(ClipRenderSnapshot::snapshots({}, snapshots).empty());
    EXPECT_TRUE(ClipRenderSnapshot::snapshots({trackOf(0, {})}, snapshots).empty());
}

TEST(ClipRenderSnapshots, PeaksOfTheSourceWindow)
{
    const ve::TrackModel model = risingModel();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* what;
        double sourceStart;
        double duration;
        float expected;
    };
    // At 8 Hz the first half is frames 0 to 3, so 0.4. A duration of 0.1 s is 0.8 of a frame and
    // falls back to the whole file. From -0.5 s for 0.75 s the window ends at 0.25 s, which leaves
    // frames 0 and 1, so 0.2; moving the whole window to frame 0 would give 0.6 instead.
    for (const Row& row : {
             Row{"whole file", 0, 1, 0.8F},
             Row{"first half", 0, 0.5, 0.4F},
             Row{"under one frame: the whole file", 0.5, 0.1, 0.8F},
             Row{"before frame 0: measured from frame 0", -0.5, 0.75, 0.2F},
             Row{"after the end", 2, 1, 0.0F},
             Row{"not a number", nan, 1, 0.0F},
             Row{"infinite", 0, std::numeric_limits<double>::infinity(), 0.0F},
         }) {
        // No previous snapshot is passed, so the peaks have to be measured.
        const TrackClip clip = clipOf(idOf(1), model, 0, row.sourceStart, row.duration);
        EXPECT_EQ(ClipRenderSnapshot::computeChannelPeaks(clip, nullptr), (std::vector<float>{row.expected, row.expected}))
            << row.what;
    }
    // A model without channels has no peaks at all, which differs from channels of silence, yet
    // its clip still gets a snapshot and so is still drawn.
    const TrackClip silent = clipOf(idOf(1), modelOf(8, 8, {}), 0, 0, 1);
    EXPECT_TRUE(ClipRenderSnapshot::computeChannelPeaks(silent, nullptr).empty());
    EXPECT_EQ(ClipRenderSnapshot::snapshots({trackOf(0, {silent})}, {}).size(), 1U);
}

TEST(ClipRenderSnapshots, NonFiniteBinsReadAsSilence)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const ve::TrackModel model =
        modelOf(4, 4, {pyramidOf({nan, -inf, -0.25F, nan}, {nan, inf, 0.5F, nan}), pyramidOf({nan}, {nan})});
    // The first channel has one sound bin, -0.25 to 0.5, so its peak is 0.5. The second has
    // nothing but a NaN, which counts as 0 and must not spread into the result.
    const auto peaks = ClipRenderSnapshot::computeChannelPeaks(clipOf(idOf(1), model, 0, 0, 1), nullptr);
    EXPECT_EQ(peaks, (std::vector<float>{0.5F, 0.0F}));
    // 0.1 s at 4 Hz is under one frame, so this takes the whole-file path, which must pass over
    // damaged values in the same way.
    const auto whole = ClipRenderSnapshot::computeChannelPeaks(clipOf(idOf(1), model, 0, 0, 0.1), nullptr);
    EXPECT_EQ(whole, (std::vector<float>{0.5F, 0.0F}));
}

TEST(ClipRenderSnapshots, PeaksAreReusedWhileTheSourceWindowStays)
{
    const ve::TrackModel model = risingModel();
    // These peaks could not be measured from the model, whose two channels are equal. Finding them
    // in a result therefore proves that they were taken over.
    ClipRenderSnapshot previous{idOf(1), 0, 0, 0.5, 0.25, 8, model.pyramids, {0.123F, 0.456F}, 0};
    struct Row {
        const char* what;
        double startTime;
        double sourceStart;
        double duration;
        bool reused;
    };
    // Reuse hangs on the source start and the duration, not on the clip's place in the timeline.
    // The trim at the start keeps the window's end at 0.75 s and the trim at the end keeps its
    // start at 0.25 s, so either value changing must be enough to measure again.
    for (const Row& row : {
             Row{"moved in time", 5, 0.25, 0.5, true},
             Row{"trimmed at its start", 0, 0.375, 0.375, false},
             Row{"trimmed at its end", 0, 0.25, 0.25, false},
         }) {
        const auto peaks = ClipRenderSnapshot::computeChannelPeaks(
            clipOf(idOf(1), model, row.startTime, row.sourceStart, row.duration), &previous);
        EXPECT_EQ(peaks == previous.channelPeaks, row.reused) << row.what;
    }
    // Moved to another track of another colour: new row and colour, the old peaks.
    const auto moved = ClipRenderSnapshot::snapshots({trackOf(4, {clipOf(idOf(1), model, 9, 0.25, 0.5)}, 0x00FF00)},
                                                     {previous});
    ASSERT_EQ(moved.size(), 1U);
    EXPECT_EQ(moved[0].row, 4);
    EXPECT_EQ(moved[0].startTime, 9);
    EXPECT_EQ(moved[0].colorRGB, 0x00FF00U);
    EXPECT_EQ(moved[0].channelPeaks, previous.channelPeaks);
    // Of two previous snapshots with one id, the later is the source.
    ClipRenderSnapshot later = previous;
    // Both snapshots match the clip's source window, so the different peaks are what tells which
    // of them was used.
    later.channelPeaks = {0.9F, 0.9F};
    const auto twice = ClipRenderSnapshot::snapshots({trackOf(0, {clipOf(idOf(1), model, 0, 0.25, 0.5)})},
                                                     {previous, later});
    EXPECT_EQ(twice[0].channelPeaks, later.channelPeaks);
}

TEST(ClipRenderSnapshots, SignatureFollowsOnlyWhatTheSnapshotsShow)
{
    const ve::TrackModel model = risingModel();
    // Builds the tracks anew for each call and signs them after the change, so a row's change does
    // not reach the next row. The ids are set by hand to be the same in every build.
    const auto tracksWith = [&](auto change) {
        std::vector<Track> tracks{trackOf(0, {clipOf(idOf(1), model, 1, 0, 0.5)}, 0x123456, "Kick"),
                                  trackOf(1, {clipOf(idOf(2), model, 2, 0.25, 0.5)})};
        tracks[0].id = idOf(10);
        tracks[1].id = idOf(11);
        change(tracks);
        return ClipRenderSnapshot::clipsSignature(tracks);
    };
    const auto base = tracksWith([](std::vector<Track>&) {});
    struct Row {
        const char* what;
        std::function<void(std::vector<Track>&)> change;
        bool changes;
    };
    const Row rows[] = {
        {"name", [](auto& t) { t[0].name = "Snare"; }, false},
        {"another model", [&](auto& t) { t[0].clips[0].model = modelOf(8, 8, {}); }, false},
        {"start at -0 for 0", [](auto& t) { t[1].clips[0].startTime = 2; }, false},
        {"colour", [](auto& t) { t[0].category.color = 0x654321; }, true},
        {"index", [](auto& t) { t[1].index = 5; }, true},
        {"start", [](auto& t) { t[0].clips[0].startTime = 1.5; }, true},
        {"duration", [](auto& t) { t[0].clips[0].duration = 0.25; }, true},
        {"source start", [](auto& t) { t[1].clips[0].sourceStart = 0; }, true},
        {"clip id", [](auto& t) { t[1].clips[0].id = idOf(3); }, true},
        {"clip gone", [](auto& t) { t[1].clips.clear(); }, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(tracksWith(row.change) != base, row.changes) << row.what;
    }
    // 0.0 and -0.0 are equal as numbers but differ in their bits. A signature that took the raw
    // bits would report a change where nothing on screen moved.
    const auto zero = tracksWith([](auto& t) { t[0].clips[0].sourceStart = 0.0; });
    const auto negativeZero = tracksWith([](auto& t) { t[0].clips[0].sourceStart = -0.0; });
    EXPECT_EQ(zero, negativeZero);
}

} // namespace
