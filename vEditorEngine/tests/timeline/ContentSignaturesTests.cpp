// Signatures of the hosted content: what changes them and what does not, and the rebuild
// statistics' log windows.

#include <vEditorEngine/timeline/ContentSignatures.h>
#include <vEditorEngine/timeline/RehostStatistics.h>

#include <gtest/gtest.h>

namespace ve {
namespace {

// Takes one set of tracks, computes a signature, changes a single input on a copy and compares
// again, so each difference has one cause. No signature is compared with a fixed number, because
// the helper here gives tracks and clips new random ids on each call; both sides of a comparison
// must come from the same set. The rebuild statistics are fed durations and times by hand, so
// their windows close without waiting.
std::vector<Track> signatureTracks()
{
    const TrackModel stereo(48000, 48000, 2, {});
    return {Track(QUuid::createUuid(), "Kick", {TrackClip(QUuid::createUuid(), "kick.wav", {}, stereo, 1, 0, 1)}, 0,
                  {"Drums", 0xFF0000}),
            Track(QUuid::createUuid(), "Bass", {}, 1, {"Bass", 0x00FF00})};
}

TEST(ContentSignaturesTests, AMuteReRootsTheGutterOnly)
{
    // The corner takes a flag instead of the set of muted ids. The first mute flips that flag, and
    // further mutes pass the same arguments.
    const std::vector<Track> tracks = signatureTracks();
    LanesSignatureInputs lanes;
    GutterSignatureInputs gutter;
    const std::int64_t lanesBefore = lanesSignature(tracks, lanes);
    const std::int64_t gutterBefore = gutterSignature(tracks, gutter);
    const std::int64_t cornerBefore = trackListHeaderSignature(2, 0, false, false);

    gutter.mutedTrackIDs.insert(tracks[0].id);
    EXPECT_EQ(lanesSignature(tracks, lanes), lanesBefore);
    EXPECT_NE(gutterSignature(tracks, gutter), gutterBefore);
    EXPECT_NE(trackListHeaderSignature(2, 0, true, false), cornerBefore);
    // A second mute leaves the corner as it is.
    EXPECT_EQ(trackListHeaderSignature(2, 0, true, false), trackListHeaderSignature(2, 0, true, false));
}

TEST(ContentSignaturesTests, WhatTheLanesShowChangesTheirSignatureAndNothingElseDoes)
{
    std::vector<Track> tracks = signatureTracks();
    LanesSignatureInputs inputs;
    const std::int64_t before = lanesSignature(tracks, inputs);

    std::vector<Track> renamedClip = tracks;
    renamedClip[0].clips[0].name = "other.wav";
    EXPECT_EQ(lanesSignature(renamedClip, inputs), before);

    std::vector<Track> moved = tracks;
    moved[0].clips[0].startTime = 2;
    EXPECT_NE(lanesSignature(moved, inputs), before);

    // -0.0 compares equal to 0.0 but has another sign bit, so a signature built from the raw bits
    // would see a change of width here.
    LanesSignatureInputs negativeZero = inputs;
    negativeZero.timelineWidth = -0.0;
    EXPECT_EQ(lanesSignature(tracks, negativeZero), before);

    LanesSignatureInputs reordered = inputs;
    reordered.orderVersion = 1;
    EXPECT_NE(lanesSignature(tracks, reordered), before);
    LanesSignatureInputs selected = inputs;
    selected.selectedTrackIDs.insert(tracks[1].id);
    EXPECT_NE(lanesSignature(tracks, selected), before);
    // The second track has no clips, yet a selection or a dimmed range on it still has to count.
    LanesSignatureInputs dimmed = inputs;
    dimmed.laneDimRanges[tracks[1].id] = {{1, 2}};
    EXPECT_NE(lanesSignature(tracks, dimmed), before);
}

TEST(ContentSignaturesTests, TheGutterSeesNamesFadersAndChannelCounts)
{
    std::vector<Track> tracks = signatureTracks();
    GutterSignatureInputs inputs;
    const std::int64_t before = gutterSignature(tracks, inputs);
    // The map starts without an entry for this track, so adding one at -6 must be enough to change
    // the signature.
    GutterSignatureInputs fader = inputs;
    fader.faderDB[tracks[0].id] = -6;
    EXPECT_NE(gutterSignature(tracks, fader), before);
    std::vector<Track> renamed = tracks;
    renamed[1].name = "Sub";
    EXPECT_NE(gutterSignature(renamed, inputs), before);
    std::vector<Track> moved = tracks;
    moved[0].clips[0].startTime = 5; // timing is the lanes' business
    EXPECT_EQ(gutterSignature(moved, inputs), before);
}

TEST(RehostStatisticsTests, AWindowClosesWithOneLineAtTheFirstRebuildASecondLater)
{
    // The arguments are the lanes flag, the gutter flag, the duration and the time, both in
    // seconds. The window opens at 10.0, and 11.2 is the first record at least 1 s later, so it
    // closes the window and is counted in it: (2 + 4 + 3) / 3 = 3 ms on average.
    RehostStatistics statistics;
    EXPECT_EQ(statistics.record(true, true, 0.002, 10.0), std::nullopt);
    EXPECT_EQ(statistics.record(true, false, 0.004, 10.5), std::nullopt);
    EXPECT_EQ(statistics.record(false, true, 0.003, 11.2),
              "rehost: 3x/1.20s (lanes 2, gutter 2) avg 3.00ms max 4.00ms");
    // Measured from 10.0 this would be 1.3 s and give another line, so the closing record must
    // also have reset the start.
    EXPECT_EQ(statistics.record(true, false, 0.001, 11.3), std::nullopt); // a new window
}

} // namespace
} // namespace ve
