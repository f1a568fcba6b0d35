// One queued export of every kind of print, end to end over the simulated Pro Tools: a soloed aux
// whose feeders (one of them in a closed folder) are traced and soloed with it, a category print
// bounced through the Bounce Mix dialog with its effects bypassed, an individual-tracks print with
// a track missing, a print of another session, a mute print in AIFF, and the Master; in WAV with
// an MP3 copy, into a folder of the user's. What the files hold, what the job reports, and the
// session left as the user had it.

#include "tests/sim/ExportRoadWorld.h"

#include <SystemKit/errors/Describe.h>

#include <gtest/gtest.h>

#include <regex>
#include <variant>

namespace quenda::test::exportroad {
namespace {

// The export of every kind of print queued and run to its end.
struct EveryKindRun {
    explicit EveryKindRun(ExportRoadWorld& w)
    {
        job = w.enqueueRoad("Road prints", w.everyKindOfPrint());
        w.run([&] { w.queue->start(); });
        const QueueJobStatus status = w.queue->statusOf(job.id);
        if (const auto* completed = status.as<QueueJobStatus::Completed>()) {
            if (const auto* exported = std::get_if<ExportOutcome>(&completed->outcome.value)) {
                outcome = *exported;
            }
        } else if (const auto* failed = status.as<QueueJobStatus::Failed>()) {
            ADD_FAILURE() << "the job failed: " << failed->message << "\n" << sk::text::joined(w.lines(), "\n");
        }
    }
    QueueJob job;
    std::optional<ExportOutcome> outcome;
};

struct WrittenFile {
    const char* name;
    const char* format;
    Strings heard;
};

TEST(ExportRoad, EachPrintsFilesHoldItsOwnTracksInTheFormatAskedInTheUsersFolder)
{
    // GIVEN the Road session on disk and its export of every kind of print queued
    ExportRoadWorld w;

    // WHEN the queue runs it
    const EveryKindRun run(w);
    ASSERT_TRUE(run.outcome);

    // THEN every file is in the user's folder, made by the export, and nothing stays behind
    const Strings drums{"Kick", "Snare", "Shaker"};
    const Strings allButVox{"Kick", "Snare", "Shaker", "Piano", "Organ"};
    const Strings everyPlayingTrack{"Kick", "Snare", "Shaker", "Piano", "Organ", "Vox"};
    // clang-format off
    const WrittenFile files[] = {
        {"Drum Sum.wav",      "2ch 48000 Hz 24-bit", drums},
        {"Drum Sum_1.mp3",    "2ch 48000 Hz 0-bit",  drums},
        {"Keys.wav",          "2ch 48000 Hz 24-bit", {"Piano", "Organ"}},
        {"Master.wav",        "2ch 48000 Hz 24-bit", everyPlayingTrack},
        {"Master_1.mp3",      "2ch 48000 Hz 0-bit",  everyPlayingTrack},
        {"No Vox.aiff",       "2ch 44100 Hz 16-bit", allButVox},
        {"Stems_Kick.wav",    "2ch 48000 Hz 24-bit", {"Kick"}},
        {"Stems_Kick_1.mp3",  "2ch 48000 Hz 0-bit",  {"Kick"}},
        {"Stems_Snare.wav",   "2ch 48000 Hz 24-bit", {"Snare"}},
        {"Stems_Snare_1.mp3", "2ch 48000 Hz 0-bit",  {"Snare"}},
    };
    // clang-format on
    Strings names;
    for (const WrittenFile& file : files) {
        names.push_back(file.name);
    }
    EXPECT_EQ(namesIn(w.output), names);
    EXPECT_EQ(namesIn(w.staging()), Strings{});
    // each in its format, holding the tracks its print is about: the aux's feeders, Shaker in the
    // closed folder among them; Vox only where nothing is soloed; Click, muted, nowhere
    for (const WrittenFile& file : files) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(formatOf(w.output / file.name), file.format);
        EXPECT_EQ(heardIn(w.output / file.name), file.heard);
    }
    // AND Keys, rendered with its effects bypassed, at its tracks' own level
    EXPECT_NEAR(levelIn(w.output / "Keys.wav", "Piano"), 0.2, 0.01);
    EXPECT_NEAR(levelIn(w.output / "Master.wav", "Piano"), 0.1, 0.01);
}

TEST(ExportRoad, TheOutcomeNamesEveryFileSkipAndWarningAndTheProgressClimbsToTheTotal)
{
    ExportRoadWorld w;

    const EveryKindRun run(w);
    ASSERT_TRUE(run.outcome);

    // THEN the job completed with one result per bounce, the print of another session skipped
    // and the missing stem warned about
    const ExportOutcome& outcome = *run.outcome;
    EXPECT_EQ(outcome.requestedBounces, 14);
    EXPECT_EQ(resultLines(outcome), (Strings{
                                        "Drum Sum | WAV 48k/24b | Drum Sum | written",
                                        "Drum Sum | MP3 48k/24b | Drum Sum_1 | written",
                                        "Keys | WAV 48k/24b | Keys | written",
                                        "Stems | WAV 48k/24b | Stems_Kick | written",
                                        "Stems | WAV 48k/24b | Stems_Snare | written",
                                        "Stems | MP3 48k/24b | Stems_Kick_1 | written",
                                        "Stems | MP3 48k/24b | Stems_Snare_1 | written",
                                        "No Vox | AIFF 44k/16b | No Vox | written",
                                        "Master | WAV 48k/24b | Master | written",
                                        "Master | MP3 48k/24b | Master_1 | written",
                                    }));
    EXPECT_EQ(outcome.skippedPrints, Strings{"Old Print \u2014 none of its 1 track(s) are in the open session"});
    EXPECT_EQ(outcome.warnings, Strings{"Stems: 1 of 3 track(s) not in the open session \u2014 bounced without them"});
    EXPECT_EQ(outcome.outputDirectory, w.output);
    EXPECT_EQ(w.queue->completionSummary(), "1 of 1 complete");

    // AND the progress went print by print, never back, and ended at the total
    const std::vector<ExportProgress>& reports = w.automation.exportReports;
    ASSERT_FALSE(reports.empty());
    for (std::size_t i = 1; i < reports.size(); ++i) {
        EXPECT_GE(reports[i].completedBounces, reports[i - 1].completedBounces) << i;
    }
    EXPECT_EQ(reports.back().completedBounces, reports.back().totalBounces);
    EXPECT_EQ(reportLines(w.automation.exportReports), (Strings{
                                                           "Drum Sum | WAV 48k/24b | 0/14 | 0/6",
                                                           "Drum Sum | WAV 48k/24b | 1/14 | 0/6",
                                                           "Drum Sum | MP3 48k/24b | 1/14 | 0/6",
                                                           "Drum Sum | MP3 48k/24b | 2/14 | 0/6",
                                                           "Keys | WAV 48k/24b | 2/14 | 1/6",
                                                           "Keys | WAV 48k/24b | 3/14 | 1/6",
                                                           "Stems |  | 5/14 | 2/6",
                                                           "Stems | WAV 48k/24b | 5/14 | 2/6",
                                                           "Stems | WAV 48k/24b | 6/14 | 2/6",
                                                           "Stems | WAV 48k/24b | 6/14 | 2/6",
                                                           "Stems | WAV 48k/24b | 7/14 | 2/6",
                                                           "Stems | MP3 48k/24b | 7/14 | 2/6",
                                                           "Stems | MP3 48k/24b | 8/14 | 2/6",
                                                           "Stems | MP3 48k/24b | 8/14 | 2/6",
                                                           "Stems | MP3 48k/24b | 9/14 | 2/6",
                                                           "Old Print |  | 11/14 | 3/6",
                                                           "No Vox | AIFF 44k/16b | 11/14 | 4/6",
                                                           "No Vox | AIFF 44k/16b | 12/14 | 4/6",
                                                           "Master | WAV 48k/24b | 12/14 | 5/6",
                                                           "Master | WAV 48k/24b | 13/14 | 5/6",
                                                           "Master | MP3 48k/24b | 13/14 | 5/6",
                                                           "Master | MP3 48k/24b | 14/14 | 5/6",
                                                       }));
}

// The line with its elapsed time, which the test does not fix, as "<t>".
std::string withoutElapsed(const std::string& line)
{
    return std::regex_replace(line, std::regex(", in .+$"), ", in <t>");
}

TEST(ExportRoad, TheUsersSoloAndMuteAreBackAndTheClosedFolderClosedAgain)
{
    ExportRoadWorld w;

    const EveryKindRun run(w);
    ASSERT_TRUE(run.outcome);

    // THEN Vox is soloed and Click muted as the user left them, and nothing else
    EXPECT_EQ(w.soloed(), Strings{"Vox"});
    EXPECT_EQ(w.muted(), Strings{"Click"});
    EXPECT_EQ(w.tracksWhere([](const ptsim::Track& track) { return !track.open; }), Strings{"Perc"});
    // AND the log tells how: Vox's solo cleared first, Perc opened for the strips and closed again,
    // the aux's feeders soloed with it, and Vox soloed again at the end
    EXPECT_EQ(linesContaining(w.lines(), "solo(s) before printing"),
              Strings{"export: cleared 1 solo(s) before printing [Vox] \u2014 restored afterwards"});
    Strings routing;
    for (const std::string& line : linesContaining(w.lines(), "export routing for solo sources")) {
        routing.push_back(withoutElapsed(line));
    }
    EXPECT_EQ(routing, Strings{"export routing for solo sources: 8 strip(s) read, 1 closed folder(s) opened and "
                               "closed again, in <t>"});
    EXPECT_EQ(linesContaining(w.lines(), "climbed from"),
              Strings{"export 'Drum Sum': soloing 4 row(s), 3 source(s), climbed from [Drums]"});
    EXPECT_EQ(linesContaining(w.lines(), "restored solo/mute"),
              Strings{"export: restored solo/mute \u2014 solo on [Vox] off [], mute on [] off []"});
}

} // namespace
} // namespace quenda::test::exportroad
