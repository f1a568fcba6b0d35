// Import jobs end to end: queued, run by the job runner against the simulated Pro Tools through
// the real automation, with generated audio. What the user finds afterwards: the session's tracks
// in order with their colours, clips, heights, meter and tempo, and the job's outcome.

#include "tests/sim/ImportRoadWorld.h"

#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/ui/TimeOperationsDialogs.h>

#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quenda::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using Clips = std::map<std::string, std::vector<std::string>>;
using Tints = std::map<std::string, std::string>;

const std::string none = ptsim::colourText(ptsim::noneColour);

// The outcome of a job that imported `requested` tracks with nothing skipped, nothing routed and
// every setting applied.
AutomationOutcome cleanOutcome(std::int64_t requested, std::vector<std::string> warnings = {})
{
    AutomationOutcome outcome;
    outcome.requested = requested;
    outcome.applied = requested;
    outcome.warnings = std::move(warnings);
    return outcome;
}

// Which colour each track has, for the tracks named.
Tints coloursOf(const ImportRoadWorld& w, const Names& names)
{
    const Tints all = w.colours();
    Tints some;
    for (const std::string& name : names) {
        some[name] = all.count(name) != 0 ? all.at(name) : "missing";
    }
    return some;
}

TEST(ImportRoad, IntoANewSessionEveryFileBecomesATrackNamedAndColouredFromItsInstrument)
{
    // GIVEN Pro Tools 2025.10 running without a session, and mono files, a stereo file and a left
    // and right pair, whose names the classifier files under drums and keys
    ImportRoadWorld w;
    SourceAudio audio;
    const std::vector<fs::path> files{audio.mono("Kick.wav"), audio.mono("Snare.wav"), audio.stereo("Overheads.wav"),
                                      audio.mono("Piano L.wav"), audio.mono("Piano R.wav")};
    const QueueJob job =
        w.enqueueImport("Band", importOf(files), ImportDestination::newSession("Band", w.newSessionsFolder()));

    // WHEN the queue runs it
    const JobEnd end = w.run(job);

    // THEN the new session holds one track per file, in the editor's order, at the top of the
    // session, each named as the classifier proposes (Overheads as "Oh") and coloured from its
    // import category, each with its file's clip at the start
    ASSERT_EQ(end.state, "completed") << end.failure;
    EXPECT_EQ(end.outcome, cleanOutcome(5));
    const std::optional<ptsim::Session> session = w.pt.proTools.session();
    ASSERT_TRUE(session.has_value());
    EXPECT_EQ(session->sessionFile(), w.newSessionsFolder() / "Band" / "Band.ptx");
    const Names expected{"Kick", "Snare", "Oh", "Piano L", "Piano R"};
    EXPECT_EQ(w.trackNames(), expected);
    EXPECT_EQ(w.colours(), (Tints{{"Kick", categoryColour("Drums")},
                                    {"Snare", categoryColour("Drums")},
                                    {"Oh", categoryColour("Drums")},
                                    {"Piano L", categoryColour("Keys")},
                                    {"Piano R", categoryColour("Keys")}}));
    EXPECT_EQ(w.clipPlaces(), (Clips{{"Kick", {"Kick@0"}},
                                     {"Snare", {"Snare@0"}},
                                     {"Oh", {"Overheads@0"}},
                                     {"Piano L", {"Piano L@0"}},
                                     {"Piano R", {"Piano R@0"}}}));
    const ptsim::Track* overheads = session->findTrack("Oh");
    ASSERT_NE(overheads, nullptr);
    EXPECT_EQ(overheads->format, ptsim::TrackFormat::stereo);
}

// Where a job into the open session (Click, Guide) puts Bass and Vox.
struct PlacementCase {
    const char* name;
    PlaceTracksType place;
    std::optional<std::string> anchorTrack;
    ImportationType at;
    std::optional<std::string> spot;
    Names order;
    long long start; // where the clips begin, in samples at 48 kHz
};

TEST(ImportRoad, IntoTheOpenSessionTracksLandWhereThePlacementSaysAndClipsWhereTheSpotSays)
{
    const std::vector<PlacementCase> cases{
        {"top, session start",
         PlaceTracksType::topOfSession,
         std::nullopt,
         ImportationType::sessionStart,
         std::nullopt,
         {"Bass", "Vox", "Click", "Guide"},
         0},
        {"bottom, spot in minutes and seconds",
         PlaceTracksType::bottomOfSession,
         std::nullopt,
         ImportationType::spot,
         "0:02.000",
         {"Click", "Guide", "Bass", "Vox"},
         96000},
        {"below Click, spot in samples",
         PlaceTracksType::belowATrack,
         "Click",
         ImportationType::spot,
         "48000",
         {"Click", "Bass", "Vox", "Guide"},
         48000},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN Pro Tools with a session holding Click and Guide, and Bass and Vox to import
        ImportRoadWorld w;
        w.pt.openSession("Song", {"Click", "Guide"});
        SourceAudio audio;
        MultiTrackImportData data = importOf({audio.mono("Bass.wav"), audio.mono("Vox.wav")});
        data.placeTracks = c.place;
        data.anchorTrackName = c.anchorTrack;
        data.importAt = c.at;
        data.spotLocation = c.spot;
        const QueueJob job = w.enqueueImport("Song", std::move(data));

        // WHEN the queue runs the job
        const JobEnd end = w.run(job);

        // THEN the new tracks sit where asked, the temporary anchor is gone, and their clips
        // begin where asked
        ASSERT_EQ(end.state, "completed") << end.failure;
        EXPECT_EQ(end.outcome, cleanOutcome(2));
        EXPECT_EQ(w.trackNames(), c.order);
        const std::string at = "@" + std::to_string(c.start);
        EXPECT_EQ(w.clipPlaces(),
                  (Clips{{"Bass", {"Bass" + at}}, {"Vox", {"Vox" + at}}, {"Click", {}}, {"Guide", {}}}));
        EXPECT_EQ(coloursOf(w, {"Bass", "Vox", "Click"}),
                  (Tints{{"Bass", categoryColour("Bass")}, {"Vox", categoryColour("Vocals")}, {"Click", none}}));
    }
}

TEST(ImportRoad, ANameTheSessionHoldsGetsTheNumberedFormAndClipRenamingFollowsTheTrack)
{
    struct Case {
        const char* name;
        ClipRenaming renaming;
        Clips clips;
    };
    const std::vector<Case> cases{
        {"clips keep the file's name", ClipRenaming::none, {{"Kick", {}}, {"Kick 1", {"Kick"}}, {"Snare", {"Snare"}}}},
        {"clips take the track's name",
         ClipRenaming::fromTrackName,
         {{"Kick", {}}, {"Kick 1", {"Kick 1"}}, {"Snare", {"Snare"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a session holding a track Kick, and Kick and Snare to import below it
        ImportRoadWorld w;
        w.pt.openSession("Song", {"Kick"});
        SourceAudio audio;
        MultiTrackImportData data = importOf({audio.mono("Kick.wav"), audio.mono("Snare.wav")});
        data.placeTracks = PlaceTracksType::bottomOfSession;
        data.clipRenaming = c.renaming;
        const QueueJob job = w.enqueueImport("Song", std::move(data));

        // WHEN the queue runs the job
        const JobEnd end = w.run(job);

        // THEN the new Kick is "Kick 1" beside the session's own, Snare keeps its name, and the
        // clip of the renamed track is named as the renaming setting says
        ASSERT_EQ(end.state, "completed") << end.failure;
        EXPECT_EQ(end.outcome, cleanOutcome(2));
        EXPECT_EQ(w.trackNames(), (Names{"Kick", "Kick 1", "Snare"}));
        EXPECT_EQ(w.clipNames(), c.clips);
        EXPECT_EQ(coloursOf(w, {"Kick", "Kick 1", "Snare"}),
                  (Tints{{"Kick", none}, {"Kick 1", categoryColour("Drums")}, {"Snare", categoryColour("Drums")}}));
    }
}

TEST(ImportRoad, OnAnOlderProToolsColoursArePaintedThroughTheColorPaletteWindow)
{
    // GIVEN Pro Tools 2025.6 (no colours over PTSL) with a session holding Click, and Kick and
    // Snare (drums) and Piano L (keys) to import at the top
    ptsim::ProToolsOptions older;
    older.host = {2025, 6, 0};
    ImportRoadWorld w(older);
    w.pt.openSession("Song", {"Click"});
    SourceAudio audio;
    const QueueJob job =
        w.enqueueImport("Song", importOf({audio.mono("Kick.wav"), audio.mono("Snare.wav"), audio.mono("Piano L.wav")}));

    // WHEN the queue runs the job
    const JobEnd end = w.run(job);

    // THEN each track has its colour, pressed in the Color Palette window, the window is closed
    // again, and the anchor track was deleted through the Track menu
    ASSERT_EQ(end.state, "completed") << end.failure;
    EXPECT_EQ(end.outcome, cleanOutcome(3));
    EXPECT_EQ(w.trackNames(), (Names{"Kick", "Snare", "Piano L", "Click"}));
    EXPECT_EQ(w.colours(), (Tints{{"Kick", categoryColour("Drums")},
                                    {"Snare", categoryColour("Drums")},
                                    {"Piano L", categoryColour("Keys")},
                                    {"Click", none}}));
    EXPECT_FALSE(AXUIAutomator::axWindowTitled(w.pt.application(), "Color Palette").has_value());
}

TEST(ImportRoad, TheFinishingStepsSizeNormaliseStripAndSetTheMeterAndTempo)
{
    // GIVEN a session at 4/4 and 120 BPM holding Click, a kick that is silent for its first second
    // (drums: strip silence is on for them) and a vocal, and a job asking for large tracks, peaks
    // at -3 dBFS, 6/8 and 96 BPM
    ImportRoadWorld w;
    w.pt.openSession("Song", {"Click"});
    SourceAudio audio;
    MultiTrackImportData data = importOf(
        {audio.add("Kick.wav", silenceThenTone(1.0, 1.0, 0.25F)), audio.add("Vox.wav", silenceThenTone(0, 1.0, 0.1F))});
    data.placeTracks = PlaceTracksType::bottomOfSession;
    data.trackHeight = TrackHeight::large;
    data.normalizeCeilingDBFS = -3.0F;
    data.stripSilenceParams["Drums"] = StripSilenceParams{-50, 0.1, 0, 0};
    data.sessionMeter = SessionMeter{6, 8};
    data.sessionTempoBPM = 96.0;
    const QueueJob job = w.enqueueImport("Song", std::move(data));

    // WHEN the queue runs the job
    const JobEnd end = w.run(job);

    // THEN every track of the session is large, the kick's clip begins where its sound does, both
    // new tracks peak at -3 dBFS, and the session is at 6/8 and 96 BPM
    ASSERT_EQ(end.state, "completed") << end.failure;
    EXPECT_EQ(end.outcome, cleanOutcome(2));
    EXPECT_EQ(w.trackNames(), (Names{"Click", "Kick", "Vox"}));
    using Height = ptsim::TrackHeight;
    EXPECT_EQ(w.heights(), (std::map<std::string, Height>{
                               {"Click", Height::large}, {"Kick", Height::large}, {"Vox", Height::large}}));
    const std::optional<ptsim::Session> session = w.pt.proTools.session();
    ASSERT_TRUE(session.has_value());
    for (const std::string name : {"Kick", "Vox"}) {
        SCOPED_TRACE(name);
        const ptsim::Track* track = session->findTrack(name);
        ASSERT_NE(track, nullptr);
        const std::vector<const ptsim::Clip*> clips = session->clipsOnTrack(track->id);
        ASSERT_EQ(clips.size(), 1U);
        const ptsim::AudioFile* file = session->fileWithId(clips.front()->fileId);
        ASSERT_NE(file, nullptr);
        const Wave rendered = readWave(file->path);
        float peak = 0;
        for (const float sample : rendered.samples) {
            peak = std::max(peak, std::fabs(sample));
        }
        EXPECT_NEAR(20.0 * std::log10(peak), -3.0, 0.1);
        if (name == std::string("Kick")) {
            EXPECT_NEAR(static_cast<double>(clips.front()->start), 48000.0, 10.0);
        } else {
            EXPECT_EQ(clips.front()->start, 0);
        }
    }
    EXPECT_EQ(ptsim::sessionMeter(w.pt.proTools), (ptsim::TimeSignature{6, 8}));
    EXPECT_EQ(ptsim::sessionTempo(w.pt.proTools), 96.0);
}

TEST(ImportRoad, AFileAtAnotherSampleRateIsConvertedOrWarnedAbout)
{
    struct Case {
        const char* name;
        ImportAudioMode mode;
        std::vector<std::string> warnings;
        int sessionFileRate; // of the file the clip plays
    };
    const std::vector<Case> cases{
        {"copied",
         ImportAudioMode::copy,
         {"1 file(s) at 44100Hz go into a 48000Hz session without conversion \u2014 they will play back at the wrong "
          "speed and pitch"},
         44100},
        {"copied and converted", ImportAudioMode::copyAndConvert, {}, 48000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a 48 kHz session, and a guitar recorded at 44.1 kHz beside a bass at 48 kHz
        ImportRoadWorld w;
        w.pt.openSession("Song", {"Click"});
        SourceAudio audio;
        MultiTrackImportData data = importOf({audio.mono("Bass.wav"), audio.add("Guitar.wav", shortTone(44100))});
        data.importAudioMode = c.mode;
        data.placeTracks = PlaceTracksType::bottomOfSession;
        const QueueJob job = w.enqueueImport("Song", std::move(data));

        // WHEN the queue runs the job
        const JobEnd end = w.run(job);

        // THEN both tracks are made; a copy warns that the guitar plays at the wrong speed and
        // pitch, a conversion brings it to the session's rate
        ASSERT_EQ(end.state, "completed") << end.failure;
        EXPECT_EQ(end.outcome, cleanOutcome(2, c.warnings));
        EXPECT_EQ(w.trackNames(), (Names{"Click", "Bass", "Gtr"}));
        const std::optional<ptsim::Session> session = w.pt.proTools.session();
        ASSERT_TRUE(session.has_value());
        const ptsim::Track* guitar = session->findTrack("Gtr");
        ASSERT_NE(guitar, nullptr);
        const std::vector<const ptsim::Clip*> clips = session->clipsOnTrack(guitar->id);
        ASSERT_EQ(clips.size(), 1U);
        EXPECT_EQ(session->fileWithId(clips.front()->fileId)->sampleRate, c.sessionFileRate);
    }
}

TEST(ImportRoad, ARenameProToolsRefusesLeavesThatTrackUnderItsOwnNameAndTheJobGoesOn)
{
    // GIVEN a session holding Kick, Pro Tools refusing the next two renames (the new Kick's, which
    // it will call "Kick.1", and its retry), and Kick and Snare to import at the bottom
    ImportRoadWorld w;
    w.pt.openSession("Song", {"Kick"});
    w.pt.proTools.faults().failCalls(ptsim::command::renameTargetTrack, {1, 2});
    SourceAudio audio;
    MultiTrackImportData data = importOf({audio.mono("Kick.wav"), audio.mono("Snare.wav")});
    data.placeTracks = PlaceTracksType::bottomOfSession;
    data.trackHeight = TrackHeight::small;
    const QueueJob job = w.enqueueImport("Song", std::move(data));

    // WHEN the queue runs the job
    const JobEnd end = w.run(job);

    // THEN the job completes with the rename warning; the track keeps Pro Tools' name and is
    // coloured and sized under it, and the next track is named and coloured as usual
    ASSERT_EQ(end.state, "completed") << end.failure;
    EXPECT_EQ(end.outcome, cleanOutcome(2, {"Rename \u2014 Kick.1 \u2192 Kick 1"}));
    EXPECT_EQ(w.trackNames(), (Names{"Kick", "Kick.1", "Snare"}));
    EXPECT_EQ(coloursOf(w, {"Kick.1", "Snare"}),
              (Tints{{"Kick.1", categoryColour("Drums")}, {"Snare", categoryColour("Drums")}}));
    EXPECT_EQ(w.heights().at("Kick.1"), ptsim::TrackHeight::small);
}

TEST(ImportRoad, AFailingImportCallFailsTheJobAndTakesTheAnchorTrackAway)
{
    // GIVEN a session holding Click and Guide, and Pro Tools failing the next Import call
    ImportRoadWorld w;
    w.pt.openSession("Song", {"Click", "Guide"});
    w.pt.proTools.faults().failNthCall(ptsim::command::importData, 1);
    SourceAudio audio;
    const QueueJob job = w.enqueueImport("Song", importOf({audio.mono("Bass.wav"), audio.mono("Vox.wav")}));

    // WHEN the queue runs the job, whose tracks go to the top of the session
    const JobEnd end = w.run(job);

    // THEN the job fails as an import failure, and the session is as it was: no track was
    // created and no anchor track is left behind
    ASSERT_EQ(end.state, "failed");
    EXPECT_EQ(end.failure.rfind("import failed: ", 0), 0U) << end.failure;
    EXPECT_NE(end.failure.find("Import failed in Pro Tools."), std::string::npos) << end.failure;
    EXPECT_EQ(w.trackNames(), (Names{"Click", "Guide"}));
    EXPECT_FALSE(hasAnchorTrack(w.trackNames()));
}

} // namespace
} // namespace quenda::test
