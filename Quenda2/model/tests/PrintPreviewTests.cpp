/*
 * Covers two pure computations behind previewing a print. The first compares the wanted solo and
 * mute state with the current state of the session's tracks, yields four name lists of changes,
 * and turns those into an ordered list of writes. The second counts clips per time bucket to form
 * a small activity map, which can then be resampled for a narrower or wider window. Tracks and
 * clips are made by small helpers, and input that gives nothing to draw must end in the one empty
 * map.
 */
#include <Quenda2/model/PrintPreview.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using ptk::SessionClipImport;
using ptk::SessionTrackImport;
using ptk::TrackIsolationState;
using quenda::PreviewIsolationPlan;
using quenda::PreviewIsolationWrite;
using quenda::PrintClipMap;
using Names = std::vector<std::string>;
using Control = PreviewIsolationWrite::Control;

// "S" soloed, "M" muted, "SM" both.
TrackIsolationState state(std::string name, std::string_view flags = "")
{
    // The last field stays false here; the solo-safe row sets it by filling in the struct
    // directly.
    return {std::move(name), flags.find('S') != std::string_view::npos, flags.find('M') != std::string_view::npos,
            false};
}

// A plan holds changes, not the full target state. Soloing {A, B} while A and C are soloed gives
// soloOn {B} and soloOff {C}, as A is already right. Muting instead clears the solos that are on
// and mutes the print tracks that are not muted yet. Existing mutes on other tracks stay as they
// are in both modes.
TEST(PreviewIsolationPlan, BuildSolosOrMutesThePrintTracksAgainstTheCurrentState)
{
    const struct {
        const char* what;
        Names print;
        bool solo;
        std::vector<TrackIsolationState> current;
        PreviewIsolationPlan plan;
    } cases[] = {
        {"solo: A already soloed, C soloed",
         {"A", "B"},
         true,
         {state("A", "S"), state("B"), state("C", "S")},
         {.soloOn = {"B"}, .soloOff = {"C"}}},
        {"mute: C soloed, A muted",
         {"A", "B"},
         false,
         {state("A", "M"), state("B"), state("C", "S")},
         {.soloOff = {"C"}, .muteOn = {"B"}}},
        {"a print track not in the session is left out",
         {"A", "Gone"},
         true,
         {state("A"), state("B", "M")},
         {.soloOn = {"A"}}},
        {"mute plan with no targets plays the full mix",
         {"Gone"},
         false,
         {state("A", "S"), state("B", "SM")},
         {.soloOff = {"A", "B"}}},
        {"a name given twice stays twice", {"A", "A"}, true, {state("A")}, {.soloOn = {"A", "A"}}},
        {"names match case-sensitively", {"a"}, true, {state("A", "S")}, {.soloOff = {"A"}}},
        {"canonically equivalent names match", {"Cafe\u0301"}, true, {state("Caf\u00E9")}, {.soloOn = {"Cafe\u0301"}}},
        {"solo leaves mutes alone", {"A"}, true, {state("A", "M"), state("B", "M")}, {.soloOn = {"A"}}},
        {"solo-safe is not consulted",
         {"A"},
         true,
         {{"A", false, false, true}, {"B", true, false, true}},
         {.soloOn = {"A"}, .soloOff = {"B"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PreviewIsolationPlan::build(c.print, c.solo, c.current), c.plan) << c.what;
    }
}

// The saved state is the target, limited to tracks that exist now. B was muted and is now soloed,
// so it needs soloOff and muteOn. "Gone" is no longer in the session and is dropped, while "New"
// has no saved state and is taken as neither soloed nor muted, which clears both of its flags.
TEST(PreviewIsolationPlan, BuildForBounceRestoresTheSavedStateOfTheCurrentTracks)
{
    const std::vector<TrackIsolationState> saved{state("A", "S"), state("B", "M"), state("Gone", "SM")};
    const std::vector<TrackIsolationState> current{state("A"), state("B", "S"), state("New", "SM")};
    const PreviewIsolationPlan plan = PreviewIsolationPlan::buildForBounce(saved, current);
    EXPECT_EQ(plan,
              (PreviewIsolationPlan{.soloOn = {"A"}, .soloOff = {"B", "New"}, .muteOn = {"B"}, .muteOff = {"New"}}));
    // With the target equal to the current state there is nothing to change.
    EXPECT_EQ(PreviewIsolationPlan::buildForBounce(current, current), PreviewIsolationPlan{});
}

// The order of the writes is part of the contract: solo off, solo on, mute off, mute on. The
// boolean in a write is the value to set, and a list without names produces no write at all.
TEST(PreviewIsolationPlan, WritesUnsoloBeforeSoloAndUnmuteBeforeMuteSkippingEmptyLists)
{
    EXPECT_TRUE(PreviewIsolationPlan{}.writes().empty());
    EXPECT_EQ((PreviewIsolationPlan{.soloOn = {"A"}}.writes()),
              (std::vector<PreviewIsolationWrite>{{Control::solo, {"A"}, true}}));
    const PreviewIsolationPlan full{.soloOn = {"A"}, .soloOff = {"B", "C"}, .muteOn = {"D"}, .muteOff = {"E"}};
    EXPECT_EQ(full.writes(), (std::vector<PreviewIsolationWrite>{{Control::solo, {"B", "C"}, false},
                                                                 {Control::solo, {"A"}, true},
                                                                 {Control::mute, {"E"}, false},
                                                                 {Control::mute, {"D"}, true}}));
}

// Takes pairs of start and duration, where nullopt leaves the clip without a duration.
SessionTrackImport clipTrack(std::vector<std::pair<double, std::optional<double>>> clips)
{
    SessionTrackImport result{.name = "T"};
    for (const auto& [start, duration] : clips) {
        result.clips.push_back(SessionClipImport{.startTime = start, .duration = duration});
    }
    return result;
}

// The timeline runs from 0 to the latest clip end and is cut into equal buckets; counts are then
// divided by the highest one. With clips 0 to 5 and 0 to 10 in 4 buckets of 2.5, the short clip
// ends at 5 / 2.5 = 2 and so still counts in bucket 2. The counts 2, 2, 2, 1 become 1, 1, 1, 0.5.
// A clip that ends with the timeline would land in bucket 4 and is held to the last bucket, 3.
TEST(PrintClipMap, BuildCountsClipsPerBucketScaledByTheBusiest)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        std::vector<SessionTrackImport> tracks;
        std::int64_t buckets;
        std::vector<float> activity;
        double duration;
    } cases[] = {
        {"one clip over the whole timeline", {clipTrack({{0, 10}})}, 4, {1, 1, 1, 1}, 10},
        {"a clip ending on a bucket boundary counts in the next",
         {clipTrack({{0, 5}}), clipTrack({{0, 10}})},
         4,
         {1, 1, 1, 0.5f},
         10},
        {"a clip without duration ends at its start but spans one bucket width",
         {clipTrack({{0, 8}, {3, std::nullopt}})},
         4,
         {0.5f, 1, 1, 0.5f},
         8},
        {"a negative start counts from 0", {clipTrack({{-4, 6}, {0, 8}})}, 4, {1, 1, 0.5f, 0.5f}, 8},
        {"clips with times that are not numbers are left out", {clipTrack({{nan, 4}, {0, inf}, {0, 8}})}, 2, {1, 1}, 8},
        {"a huge bucket count over a tiny span stays in range", {clipTrack({{0, 1e-300}})}, 3, {1, 1, 1}, 1e-300},
    };
    for (const auto& c : cases) {
        const PrintClipMap map = PrintClipMap::build(c.tracks, c.buckets);
        // Exact comparison of floats works because the expected values, 0.5 and 1, have exact
        // binary forms.
        EXPECT_EQ(map.activity, c.activity) << c.what;
        EXPECT_EQ(map.duration, c.duration) << c.what;
        EXPECT_FALSE(map.isMeasured) << c.what;
    }
}

// A map needs at least one bucket and a clip that ends after 0. The clips {0, 0} and {-5, 2} end
// at 0 and -3, so they leave no timeline to divide.
TEST(PrintClipMap, BuildGivesTheEmptyMapWhenThereIsNothingToDraw)
{
    const std::vector<std::pair<std::vector<SessionTrackImport>, std::int64_t>> cases{
        {{clipTrack({{0, 10}})}, 0},
        {{clipTrack({{0, 10}})}, -3},
        {{}, 480},
        {{clipTrack({})}, 480},
        {{clipTrack({{0, 0}, {-5, 2}})}, 480},
        {{clipTrack({{std::numeric_limits<double>::quiet_NaN(), 1}})}, 480},
    };
    for (const auto& [tracks, buckets] : cases) {
        EXPECT_EQ(PrintClipMap::build(tracks, buckets), PrintClipMap::empty());
    }
    // Spells out what the empty map holds, since the comparisons above would pass for whatever
    // value empty() returned.
    EXPECT_TRUE(PrintClipMap::empty().activity.empty());
    EXPECT_EQ(PrintClipMap::empty().duration, 0);
    EXPECT_FALSE(PrintClipMap::empty().isMeasured);
}

// A window has as many buckets as the map, and each takes the map's value at its own midpoint, or
// 0 outside the map. The window from -8 to 24 has buckets 8 wide with midpoints -4, 4, 12 and 20;
// only 4 lies inside the map, in bucket 4 / 2 = 2, which gives 0, 1, 0, 0.
TEST(PrintClipMap, ActivityBucketsResampleAWindowOfTheMap)
{
    const PrintClipMap map{{0.25f, 0.5f, 1, 0.75f}, 8, true};
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        double start;
        double end;
        std::vector<float> activity;
    } cases[] = {
        {"the whole map", 0, 8, {0.25f, 0.5f, 1, 0.75f}},
        {"the second half, stretched", 4, 8, {1, 1, 0.75f, 0.75f}},
        {"a window past the end", 9, 13, {0, 0, 0, 0}},
        {"a window before the start", -8, 0, {0, 0, 0, 0}},
        {"a window wider than the map", -8, 24, {0, 1, 0, 0}},
        {"a window straddling bucket edges", 1, 5, {0.25f, 0.5f, 0.5f, 1}},
        {"a window too wide to measure", -1e308, 1e308, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const PrintClipMap window = map.activityBuckets(c.start, c.end);
        EXPECT_EQ(window.activity, c.activity) << c.what;
        // For the widest window the difference overflows to infinity on both sides, which still
        // compares equal.
        EXPECT_EQ(window.duration, c.end - c.start) << c.what;
        EXPECT_TRUE(window.isMeasured) << c.what;
    }
    // Zero-width, reversed and infinite windows give the empty map. That differs from the window
    // too wide to measure, whose bounds are finite and which keeps its four zero buckets.
    for (const auto& [start, end] : std::vector<std::pair<double, double>>{{5, 5}, {6, 2}, {0, inf}, {-inf, 4}}) {
        EXPECT_EQ(map.activityBuckets(start, end), PrintClipMap::empty()) << start << ".." << end;
    }
    EXPECT_EQ(PrintClipMap::empty().activityBuckets(0, 8), PrintClipMap::empty());
}

} // namespace
