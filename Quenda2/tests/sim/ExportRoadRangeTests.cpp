// The part of the session each print of the Road export renders: a print with a marker range plays
// from its start marker to its end marker, one without a range of its own plays the timeline
// selection, through ExportMix and through the Bounce Mix dialog alike, and each file is exactly
// as long as its range at its own sample rate.

#include "tests/sim/ExportRoadWorld.h"

#include <gtest/gtest.h>

namespace quenda::test::exportroad {
namespace {

// At the session's 48 kHz: "Verse" at 0.25 s and "Chorus" at 0.75 s; the user's selection from
// 0.1 s to 0.4 s. No two of the ranges, nor the clips' one second, are equally long.
constexpr long long verseAt = 12000;
constexpr long long chorusAt = 36000;
constexpr long long selectionIn = 4800;
constexpr long long selectionOut = 19200;

MarkerRange verseToChorus()
{
    return MarkerRange{MarkerEndpoint::marker(1, "Verse"), MarkerEndpoint::marker(2, "Chorus")};
}

struct RangeCase {
    const char* file;
    int sampleRate;
    long long sessionFrames; // the range, in the session's samples
};

TEST(ExportRoadRange, EachFileIsAsLongAsItsMarkerRangeOrTheTimelineSelection)
{
    // GIVEN the Road session open with two markers and a selection of the user's
    ExportRoadWorld w;
    w.openRoad();
    ASSERT_TRUE(w.pt.proTools.editSession([](ptsim::Session& session) {
        ptsim::MemoryLocation verse;
        verse.number = 1;
        verse.name = "Verse";
        verse.start = verseAt;
        verse.end = verseAt;
        ptsim::MemoryLocation chorus = verse;
        chorus.number = 2;
        chorus.name = "Chorus";
        chorus.start = chorusAt;
        chorus.end = chorusAt;
        session.memoryLocations = {verse, chorus};
        session.selection.in = selectionIn;
        session.selection.out = selectionOut;
    }));
    // AND prints from Verse to Chorus through ExportMix (Keys), through the Bounce Mix dialog
    // (Keys again, bypassed) and in AIFF at 44.1 kHz (No Vox), and two without a range of their own
    Print markerKeys = keys(0, false);
    markerKeys.markerRange = verseToChorus();
    Print markerDialog = keys(1, true);
    markerDialog.name = "Keys Bypassed";
    markerDialog.markerRange = verseToChorus();
    Print markerAiff = noVox(2);
    markerAiff.markerRange = verseToChorus();
    ExportData data = w.exportOf({markerKeys, markerDialog, markerAiff, drumSum(3)});
    data.includeMp3 = false;
    data.timelineRecall = false;

    // WHEN the export runs
    const CompletionOf<ExportOutcome> completion = w.exportNow(std::move(data));

    // THEN every print is written, each file as long as its range
    ASSERT_TRUE(completion.result) << sk::text::joined(w.lines(), "\n");
    for (const std::string& line : resultLines(*completion.result)) {
        EXPECT_TRUE(line.ends_with(" | written")) << line;
    }
    // clang-format off
    const RangeCase cases[] = {
        {"Keys.wav",          48000, chorusAt - verseAt},
        {"Keys Bypassed.wav", 48000, chorusAt - verseAt},
        {"No Vox.aiff",       44100, chorusAt - verseAt},
        {"Drum Sum.wav",      48000, selectionOut - selectionIn},
        {"Master.wav",        48000, selectionOut - selectionIn},
    };
    // clang-format on
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.file);
        const WrittenAudio audio = readWritten(w.output / c.file);
        EXPECT_EQ(audio.info.samplerate, c.sampleRate);
        EXPECT_EQ(audio.info.frames, c.sessionFrames * c.sampleRate / 48000);
    }
}

} // namespace
} // namespace quenda::test::exportroad
