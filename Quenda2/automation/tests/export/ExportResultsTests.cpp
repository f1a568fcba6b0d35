// The entries an export run gathers for its outcome and the reports it sends on the way.

#include <Quenda2/automation/export/ExportRun.h>

#include <Quenda2/model/ExportFormat.h>

#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenda {
namespace {

using Strings = std::vector<std::string>;

FormatBounceRequest wav()
{
    FormatBounceRequest request;
    request.audioFormat = AudioFormat::wav;
    return request;
}

Print print(std::string name, std::int64_t index, bool individualTracks = false, std::size_t tracks = 0)
{
    Print made;
    made.name = std::move(name);
    made.index = index;
    made.format.individualTracks = individualTracks;
    for (std::size_t n = 0; n < tracks; ++n) {
        ptk::Track track;
        track.name = "T" + std::to_string(n + 1);
        made.tracks.push_back(track);
    }
    return made;
}

// A run over the given prints with two format requests, recording its reports as
// (completedBounces, currentFormat).
struct RecordingRun {
    explicit RecordingRun(std::vector<Print> prints)
    {
        run.prints = std::move(prints);
        run.formatRequests = {wav(), wav()};
        run.progress = [this](const ExportProgress& progress) {
            reports.push_back(std::to_string(progress.completedBounces) + " " + progress.currentFormat);
            EXPECT_EQ(progress.totalBounces, run.bounceTotal);
            EXPECT_EQ(progress.printCount, static_cast<std::int64_t>(run.prints.size()));
        };
        run.startCounting();
    }
    PrintTurn turn(std::size_t position)
    {
        PrintTurn made;
        made.position = position;
        made.print = run.prints[position];
        made.displayName = made.print.displayName();
        made.requests = run.requestsFor(made.print);
        return made;
    }

    ExportRun run;
    Strings reports;
};

TEST(ExportResults, TheTotalCountsEveryTrackOfAnIndividualTracksPrintAndOneUnitForAnyOtherPrint)
{
    // GIVEN a whole-mix print, an individual-tracks print of three tracks and one of none, each in
    // the run's two format requests
    RecordingRun recording({print("Mix", 0), print("Stems", 1, true, 3), print("Empty", 2, true, 0)});

    // THEN the run asks for 1×2 + 3×2 + 0 bounces
    EXPECT_EQ(recording.run.bounceTotal, 8);
    EXPECT_EQ(recording.run.completed, 0);
}

TEST(ExportResults, ASkippedPrintCountsWhatItsMissingTracksHaveNotCountedAlready)
{
    // GIVEN an unnamed individual-tracks print at index 2 with three tracks, one not in the session
    sk::log::ScopedCapture capture;
    RecordingRun recording({print("", 2, true, 3)});
    PrintTurn turn = recording.turn(0);
    turn.presentTracks = {turn.print.tracks[0], turn.print.tracks[1]};

    // WHEN its missing track is counted and the print is then skipped
    recording.run.countMissingTracks(turn);
    recording.run.skipPrint(turn, "no source track could be traced from T1, T2");

    // THEN the count reaches the print's whole share, reported with no format, and the entry and
    // the log line both name it as the list shows it
    EXPECT_EQ(recording.reports, (Strings{"2 ", "6 "}));
    EXPECT_EQ(recording.run.skippedPrints, (Strings{"Print 3 \u2014 no source track could be traced from T1, T2"}));
    EXPECT_EQ(capture.lines("com.velto.Quenda2", "automation"),
              (Strings{"export 'Print 3': no source track could be traced from T1, T2 \u2014 skipped"}));
}

TEST(ExportResults, ASkipForTheRangeWritesNoLogLine)
{
    sk::log::ScopedCapture capture;
    RecordingRun recording({print("Intro", 0)});
    PrintTurn turn = recording.turn(0);

    recording.run.skipPrint(turn, "range end \u2014 marker 4 is no longer in this session", false);

    EXPECT_EQ(recording.run.skippedPrints,
              (Strings{"Intro \u2014 range end \u2014 marker 4 is no longer in this session"}));
    EXPECT_EQ(recording.reports, (Strings{"2 "}));
    EXPECT_TRUE(capture.lines("com.velto.Quenda2", "automation").empty());
}

TEST(ExportResults, NotesComeBeforeTheMainOutputWarningWhichEachNameAndLabelGetsOnce)
{
    // GIVEN two prints sharing the display name "Drums", bounced from the main output
    RecordingRun recording({print("Drums", 0), print("Drums", 1)});
    const std::string mainOutput = "'Out 1-2', the session's main output";
    PrintTurn first = recording.turn(0);
    first.sources = {{ptk::PTSLExportSourceType::bus, "Drum Bus"}};
    PrintTurn second = recording.turn(1);
    second.sources = first.sources;

    // WHEN each writes a file in one label, the first with a note, and the first again in another
    recording.run.recordWrittenFile(first, "WAV 48k/24b", "Drums", {"normalised"}, mainOutput);
    recording.run.recordWrittenFile(second, "WAV 48k/24b", "Drums_1", {}, mainOutput);
    recording.run.recordWrittenFile(first, "MP3 48k/24b", "Drums", {}, mainOutput);

    // THEN the note, then one warning per display name and label
    EXPECT_EQ(recording.run.warnings,
              (Strings{"Drums (WAV 48k/24b): normalised",
                       "Drums (WAV 48k/24b): mix source 'Drum Bus' not in the session \u2014 bounced from 'Out 1-2', "
                       "the session's main output",
                       "Drums (MP3 48k/24b): mix source 'Drum Bus' not in the session \u2014 bounced from 'Out 1-2', "
                       "the session's main output"}));
    ASSERT_EQ(recording.run.results.size(), 3U);
    EXPECT_FALSE(recording.run.results[1].error.has_value());
    EXPECT_EQ(recording.reports, (Strings{"1 WAV 48k/24b", "2 WAV 48k/24b", "3 MP3 48k/24b"}));
}

TEST(ExportResults, AFailedFileIsAResultWithItsErrorAndTheOutcomeHoldsEverythingInOrder)
{
    RecordingRun recording({print("", 0)});
    recording.run.outputFolder = "/Prints";
    PrintTurn turn = recording.turn(0);
    recording.run.warnAboutPrint(turn, "1 of 2 track(s) not in the open session \u2014 bounced without them");

    recording.run.recordWrittenFile(turn, "WAV 48k/24b", "Print 1", {});
    recording.run.recordFailedFile(turn, "WAV 48k/24b", "Print 1_1", "commandFailed(\"Unknown mix source 'X'\")");

    const ExportOutcome outcome = recording.run.outcome();
    EXPECT_EQ(outcome.requestedBounces, 2);
    ASSERT_EQ(outcome.results.size(), 2U);
    EXPECT_EQ(outcome.results[0].printName, "Print 1") << "an unnamed print by its display name, as its file";
    EXPECT_EQ(outcome.results[1].fileName, "Print 1_1");
    EXPECT_EQ(outcome.results[1].error, "commandFailed(\"Unknown mix source 'X'\")");
    EXPECT_NE(outcome.results[0].id, outcome.results[1].id);
    EXPECT_EQ(outcome.warnings,
              (Strings{"Print 1: 1 of 2 track(s) not in the open session \u2014 bounced without them"}));
    EXPECT_EQ(outcome.outputDirectory, std::filesystem::path("/Prints"));
    EXPECT_EQ(recording.reports, (Strings{"1 WAV 48k/24b", "2 WAV 48k/24b"}));
}

} // namespace
} // namespace quenda
