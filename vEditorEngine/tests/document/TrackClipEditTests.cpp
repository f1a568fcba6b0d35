// A clip's edits: moves, edge trims bounded by the file and a minimum length, splits, and the cuts
// that follow the sound in channel 0's peak pyramid.

#include "EngineTestSupport.h"

#include <vEditorEngine/document/TrackClip.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using ve::TrackClip;
using ve::TrackModel;
using ve::test::barrenModel;
using ve::test::levelModel;
using ve::test::peakModel;

constexpr double minimumLength = 0.05;
constexpr double tolerance = 1e-9;

std::vector<float> bins(std::size_t count, float peak)
{
    return std::vector<float>(count, peak);
}

// 3.5 s at 1000 frames per second in 10-frame bins: silence to 0.5 s, loud sound to 1.5 s, silence
// to 2.5 s, softer sound to 3.0 s, silence to the end. With the automatic threshold (0.08), 0.5 s
// of minimum silence and 0.3 s of minimum sound its regions are [0.5, 1.5) and [2.5, 3.0).
TrackModel twoSounds()
{
    std::vector<float> peaks;
    for (const auto& [count, peak] : {std::pair{50, 0.0F}, {100, 0.8F}, {100, 0.0F}, {50, 0.6F}, {50, 0.0F}}) {
        const std::vector<float> run = bins(static_cast<std::size_t>(count), peak);
        peaks.insert(peaks.end(), run.begin(), run.end());
    }
    return peakModel(peaks);
}

TrackClip clip(TrackModel model, double startTime, double sourceStart, std::optional<double> duration)
{
    return TrackClip(QUuid::createUuid(), "Vox", sk::FileURL("/audio/Vox.wav"), std::move(model), startTime,
                     sourceStart, duration);
}

// A clip at 10 s playing 2 s … 6 s of a 10-second file.
TrackClip middleOfTenSeconds()
{
    return clip(barrenModel(10), 10, 2, 4);
}

struct Span {
    double startTime;
    double sourceStart;
    double duration;
};

void expectSpan(const TrackClip& c, const Span& span, const std::string& name)
{
    EXPECT_NEAR(c.startTime, span.startTime, tolerance) << name;
    EXPECT_NEAR(c.sourceStart, span.sourceStart, tolerance) << name;
    EXPECT_NEAR(c.duration, span.duration, tolerance) << name;
}

void expectSameSource(const TrackClip& c, const TrackClip& original, const std::string& name)
{
    EXPECT_EQ(c.name, original.name) << name;
    EXPECT_EQ(c.sourceURL, original.sourceURL) << name;
    EXPECT_EQ(c.model, original.model) << name;
}

TEST(TrackClipEdits, MovedChangesOnlyTheStart)
{
    const TrackClip original = middleOfTenSeconds();
    const TrackClip moved = original.moved(3.5);

    TrackClip expected = original;
    expected.startTime = 3.5;
    EXPECT_EQ(moved, expected);
    EXPECT_EQ(original.startTime, 10) << "the receiver is unchanged";
}

TEST(TrackClipEdits, TrimmingStartKeepsTheAudioInPlaceWithinTheFileAndTheMinimumLength)
{
    struct Row {
        const char* name;
        TrackClip clip;
        double t;
        Span expected;
    };
    const Row rows[] = {
        {"later", middleOfTenSeconds(), 11, {11, 3, 3}},
        {"earlier", middleOfTenSeconds(), 9, {9, 1, 5}},
        {"before the file's start stops at it", middleOfTenSeconds(), 5, {8, 0, 6}},
        {"past the end stops the minimum before it", middleOfTenSeconds(), 20, {13.95, 5.95, 0.05}},
        {"at the end", middleOfTenSeconds(), 14, {13.95, 5.95, 0.05}},
        {"unmoved", middleOfTenSeconds(), 10, {10, 2, 4}},
        // 10 ms of sound 10 ms into the file: shorter than the minimum after the file's start, so
        // the clip starts at the file's start instead of before it.
        {"a short clip near the file's start", clip(barrenModel(10), 10, 0.01, 0.01), 10, {9.99, 0, 0.02}},
    };
    for (const Row& row : rows) {
        const TrackClip trimmed = row.clip.trimmingStart(row.t, minimumLength);
        expectSpan(trimmed, row.expected, row.name);
        EXPECT_EQ(trimmed.id, row.clip.id) << row.name;
        expectSameSource(trimmed, row.clip, row.name);
        EXPECT_NEAR(trimmed.sourceStart - trimmed.startTime, row.clip.sourceStart - row.clip.startTime, tolerance)
            << row.name << ": the audio stays where it was on the timeline";
    }
}

TEST(TrackClipEdits, TrimmingEndStaysWithinTheSourceAndTheMinimumLength)
{
    struct Row {
        const char* name;
        TrackClip clip;
        double t;
        double duration;
    };
    const Row rows[] = {
        {"shorter", middleOfTenSeconds(), 12, 2},
        {"longer", middleOfTenSeconds(), 16, 6},
        {"past the source stops at its end", middleOfTenSeconds(), 25, 8},
        {"before the start keeps the minimum", middleOfTenSeconds(), 9, 0.05},
        {"a source ending within the minimum ends there", clip(barrenModel(10), 10, 9.98, 0.01), 10, 0.02},
        {"a source start past the file's end keeps no length", clip(barrenModel(10), 10, 12, 1), 15, 0},
    };
    for (const Row& row : rows) {
        const TrackClip trimmed = row.clip.trimmingEnd(row.t, minimumLength);
        expectSpan(trimmed, {row.clip.startTime, row.clip.sourceStart, row.duration}, row.name);
        EXPECT_EQ(trimmed.id, row.clip.id) << row.name;
        expectSameSource(trimmed, row.clip, row.name);
    }
}

TEST(TrackClipEdits, SplitInsideGivesTwoNewClipsCoveringTheSpanAndSource)
{
    // GIVEN a clip at 10 s playing 2 s … 6 s of its file
    const TrackClip original = middleOfTenSeconds();

    // WHEN it is split at 11.5 s
    const auto halves = original.split(11.5);

    // THEN two new clips meet at the cut and cover exactly the clip's span and source range
    ASSERT_TRUE(halves.has_value());
    const auto& [left, right] = *halves;
    expectSpan(left, {10, 2, 1.5}, "left");
    expectSpan(right, {11.5, 3.5, 2.5}, "right");
    EXPECT_EQ(left.endTime(), right.startTime);
    EXPECT_EQ(right.endTime(), original.endTime());
    EXPECT_EQ(right.sourceStart + right.duration, original.sourceStart + original.duration);
    EXPECT_NE(left.id, original.id);
    EXPECT_NE(right.id, original.id);
    EXPECT_NE(left.id, right.id);
    expectSameSource(left, original, "left");
    expectSameSource(right, original, "right");
}

TEST(TrackClipEdits, SplitAtOrOutsideTheEdgesGivesNone)
{
    const TrackClip original = middleOfTenSeconds();
    for (const double t : {10.0, 14.0, 9.0, 15.0}) {
        EXPECT_FALSE(original.split(t).has_value()) << t;
    }
}

TEST(TrackClipEdits, SoundRegionClipsGivesANewClipPerRegionOfTheFile)
{
    // GIVEN a whole-file clip placed at 4 s
    const TrackClip whole = clip(twoSounds(), 4, 0, std::nullopt);

    // WHEN it is cut with the loading's parameters
    const std::vector<TrackClip> regions = whole.soundRegionClips(std::nullopt, 0.5, 0.3);

    // THEN one clip per region, placed where its sound plays
    ASSERT_EQ(regions.size(), 2u);
    expectSpan(regions[0], {4.5, 0.5, 1.0}, "first region");
    expectSpan(regions[1], {6.5, 2.5, 0.5}, "second region");
    for (const TrackClip& region : regions) {
        EXPECT_NE(region.id, whole.id);
        expectSameSource(region, whole, "region");
    }
    EXPECT_NE(regions[0].id, regions[1].id);
}

TEST(TrackClipEdits, SoundRegionClipsFollowTheDetectorsParameters)
{
    const TrackClip whole = clip(twoSounds(), 0, 0, std::nullopt);
    struct Row {
        const char* name;
        std::optional<float> threshold;
        double minimumSilence;
        double minimumSound;
        std::vector<Span> expected;
    };
    const Row rows[] = {
        {"a threshold above the softer sound", 0.7F, 0.5, 0.3, {{0.5, 0.5, 1.0}}},
        {"a gap shorter than the minimum silence is bridged", std::nullopt, 1.5, 0.3, {{0.5, 0.5, 2.5}}},
        {"sound shorter than the minimum sound is dropped", std::nullopt, 0.5, 0.6, {{0.5, 0.5, 1.0}}},
        {"a threshold above everything", 0.9F, 0.5, 0.3, {}},
    };
    for (const Row& row : rows) {
        const std::vector<TrackClip> regions =
            whole.soundRegionClips(row.threshold, row.minimumSilence, row.minimumSound);
        ASSERT_EQ(regions.size(), row.expected.size()) << row.name;
        for (std::size_t i = 0; i < regions.size(); ++i) {
            expectSpan(regions[i], row.expected[i], row.name);
        }
    }
}

TEST(TrackClipEdits, SilentOrUnreadableAudio)
{
    // A silent file has no regions: no clips, and both trims leave the clip as it is.
    const TrackClip silent = clip(peakModel(bins(300, 0)), 1, 0, std::nullopt);
    EXPECT_TRUE(silent.soundRegionClips(std::nullopt, 0.5, 0.3).empty());
    EXPECT_EQ(silent.trimmingLeadingSilence(std::nullopt, 0.5, 0.3), silent);
    EXPECT_EQ(silent.trimmingTrailingSilence(std::nullopt, 0.5, 0.3), silent);

    // Without a pyramid nothing can be read: the clip itself, unchanged.
    const TrackClip barren = clip(barrenModel(3), 1, 0, std::nullopt);
    EXPECT_EQ(barren.soundRegionClips(std::nullopt, 0.5, 0.3), std::vector<TrackClip>{barren});
    EXPECT_EQ(barren.trimmingLeadingSilence(std::nullopt, 0.5, 0.3), barren);
    EXPECT_EQ(barren.trimmingTrailingSilence(std::nullopt, 0.5, 0.3), barren);
}

TEST(TrackClipEdits, TrimmingLeadingSilenceStartsAtTheFirstSoundInsideTheClip)
{
    struct Row {
        const char* name;
        double sourceStart;
        double duration;
        Span expected; // the clip sits at 10 s before the trim
    };
    const Row rows[] = {
        {"the whole file", 0, 3.5, {10.5, 0.5, 3.0}},
        {"starting inside a sound: unchanged", 0.8, 2.0, {10, 0.8, 2.0}},
        {"starting in the gap: the next sound", 1.7, 1.5, {10.8, 2.5, 0.7}},
        {"wholly inside the gap: unchanged", 1.6, 0.8, {10, 1.6, 0.8}},
        {"sound only near the end keeps the minimum length", 2.0, 0.52, {10.47, 2.47, 0.05}},
    };
    for (const Row& row : rows) {
        const TrackClip original = clip(twoSounds(), 10, row.sourceStart, row.duration);
        const TrackClip trimmed = original.trimmingLeadingSilence(std::nullopt, 0.5, 0.3);
        expectSpan(trimmed, row.expected, row.name);
        EXPECT_EQ(trimmed.id, original.id) << row.name;
    }

    // Sound from the first sample: nothing to trim.
    const TrackClip loud = clip(levelModel(2), 10, 0, std::nullopt);
    EXPECT_EQ(loud.trimmingLeadingSilence(std::nullopt, 0.5, 0.3), loud);
}

TEST(TrackClipEdits, TrimmingTrailingSilenceEndsAtTheLastSoundInsideTheClip)
{
    struct Row {
        const char* name;
        double sourceStart;
        double duration;
        double expectedDuration; // start and source start stay
    };
    const Row rows[] = {
        {"the whole file", 0, 3.5, 3.0},
        {"ending inside a sound: unchanged", 0, 1.0, 1.0},
        {"ending in the gap: the earlier sound", 0, 2.0, 1.5},
        {"wholly inside the gap: unchanged", 1.6, 0.8, 0.8},
        {"sound only near the start keeps the minimum length", 1.48, 0.5, 0.05},
    };
    for (const Row& row : rows) {
        const TrackClip original = clip(twoSounds(), 10, row.sourceStart, row.duration);
        const TrackClip trimmed = original.trimmingTrailingSilence(std::nullopt, 0.5, 0.3);
        expectSpan(trimmed, {10, row.sourceStart, row.expectedDuration}, row.name);
        EXPECT_EQ(trimmed.id, original.id) << row.name;
    }

    const TrackClip loud = clip(levelModel(2), 10, 0, std::nullopt);
    EXPECT_EQ(loud.trimmingTrailingSilence(std::nullopt, 0.5, 0.3), loud);
}

} // namespace
