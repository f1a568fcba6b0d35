/*
 * Checks how TimelineSampleSource turns a timeline frame into a segment: silence, part of a clip,
 * or the end of the content. The tests call segment() directly, with no queue or ring, and compare
 * whole Segment values. Their fields run kind, clip index, source time in seconds and frames left
 * from the asked frame.
 */
#include <vEditorEngine/audio/TrackPrefetcher.h>

#include "PlaybackTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ve {
namespace {

using Segment = TimelineSampleSource::Segment;
using test::makeClip;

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
    // Source time is the clip's source start plus the time since its timeline start: frame 72000
    // lies 12000 frames into the second clip, so 3.0 + 0.25 = 3.25, with 108000 − 72000 = 36000
    // frames left.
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
    // Source time counts from the exact start, not the rounded one: −0.75 + 0.625 + 1.0 = 0.875,
    // slightly before the clip's own source start of 1.0.
    EXPECT_EQ(earlier.segment(-3), (Segment{Segment::Kind::clip, 0, 0.875, 6}));
    EXPECT_EQ(earlier.segment(0), (Segment{Segment::Kind::clip, 0, 1.625, 3}));

    EXPECT_EQ(TimelineSampleSource{}.segment(0), Segment{});
    // makeClip takes the source start before the duration, ClipTiming the duration before the
    // source start.
    EXPECT_EQ(ClipTiming(makeClip("/nowhere.wav", 48000, 4800, 1, 2.0, 0.5, 0.25)), ClipTiming(2.0, 0.25, 0.5));
}

} // namespace
} // namespace ve
