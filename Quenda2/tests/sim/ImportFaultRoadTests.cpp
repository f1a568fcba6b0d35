// Whole import and organise jobs against a Pro Tools that behaves as some releases and setups do:
// tracks created in another order and under names of its own, files refused for their sample rate,
// files whose embedded identifiers the session holds already, a track list that lags behind the
// Edit window, folders deleted with their members, and Pro Tools going away on its own. Each job
// tells the user what it did and what it left in the session.

#include "tests/sim/ImportRoadWorld.h"

#include <ProToolsSimulator/ptsl/CallRecord.h>

#include <SystemKit/concurrency/MainThread.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using Clips = std::map<std::string, std::vector<std::string>>;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(ImportFaultRoad, TracksProToolsMakesInReverseUnderItsOwnNamesArePairedByTheirClips)
{
    // GIVEN a Pro Tools that lists one call's tracks in the reverse of the files' order and names
    // them "Audio 1", "Audio 2", ..., and three drum files imported in one call
    ImportRoadWorld w;
    w.pt.openSession("Song", {"Click"});
    ptsim::CreatedTrackNaming naming;
    naming.reversed = true;
    naming.unlikeFile = true;
    w.pt.proTools.faults().setCreatedTrackNaming(naming);
    SourceAudio audio;
    MultiTrackImportData data =
        importOf({audio.mono("Kick.wav"), audio.mono("Snare.wav"), audio.mono("Tom.wav")}, modelLeftOut());
    data.placeTracks = PlaceTracksType::bottomOfSession;
    const QueueJob job = w.enqueueImport("Song", std::move(data));

    // WHEN the queue runs the job
    const JobEnd end = w.run(job);

    // THEN each track is named for the file its clip plays, whatever order and names Pro Tools gave
    ASSERT_EQ(end.state, "completed") << end.failure;
    ASSERT_TRUE(end.outcome.has_value());
    EXPECT_EQ(end.outcome->applied, 3);
    EXPECT_EQ(end.outcome->warnings, Names{});
    const Clips clips = w.clipNames();
    EXPECT_EQ(clips.at("Kick"), Names{"Kick"});
    EXPECT_EQ(clips.at("Snare"), Names{"Snare"});
    EXPECT_EQ(clips.at("Tom"), Names{"Tom"});
}

TEST(ImportFaultRoad, AFileRefusedForItsSampleRateFailsTheJobNamingWhatStaysInTheSession)
{
    // GIVEN a Pro Tools that refuses files at another rate than its session's, and a bass at 48 kHz
    // then a guitar at 44.1 kHz copied to the top of the session (through the helper track)
    ImportRoadWorld w;
    w.pt.openSession("Song", {"Click"});
    w.pt.proTools.faults().setRefuseOtherSampleRates(true);
    SourceAudio audio;
    MultiTrackImportData data =
        importOf({audio.mono("Bass.wav"), audio.add("Guitar.wav", shortTone(44100))}, modelLeftOut());
    data.importAudioMode = ImportAudioMode::copy;
    const QueueJob job = w.enqueueImport("Song", std::move(data));

    // WHEN the queue runs the job
    const JobEnd end = w.run(job);

    // THEN it fails with Pro Tools' reason and says that Bass is in the session already, so that a
    // second run is not taken for a clean one; the helper track is gone
    ASSERT_EQ(end.state, "failed");
    EXPECT_EQ(end.failure.rfind("import failed: ", 0), 0U) << end.failure;
    EXPECT_TRUE(contains(end.failure, "Already imported into the session: Bass.")) << end.failure;
    EXPECT_FALSE(hasAnchorTrack(w.trackNames())) << ::testing::PrintToString(w.trackNames());
    EXPECT_EQ(w.trackNames(), (Names{"Bass", "Click"}));
}

TEST(ImportFaultRoad, AFileProToolsPutsOnAnExistingTakeIsReportedNotCounted)
{
    // GIVEN a session that holds Kick, whose file carries the unique identifier "id-1", and a Pro
    // Tools that puts a re-stamped file's clip on the track holding the file it shared its
    // identifier with; a second kick file carrying "id-1" is imported with a snare
    ImportRoadWorld w;
    w.pt.openSession("Song");
    SourceAudio audio;
    w.pt.proTools.faults().setEmbeddedIdentifiers({{"Kick.wav", "id-1"}, {"Kick 2.wav", "id-1"}});
    w.pt.proTools.faults().setRestampedFilesReuseTracks(true);
    MultiTrackImportData first = importOf({audio.mono("Kick.wav")}, modelLeftOut());
    first.placeTracks = PlaceTracksType::bottomOfSession;
    ASSERT_EQ(w.run(w.enqueueImport("Kick", std::move(first))).state, "completed");
    MultiTrackImportData second = importOf({audio.mono("Kick 2.wav"), audio.mono("Snare.wav")}, modelLeftOut());
    second.placeTracks = PlaceTracksType::bottomOfSession;
    const QueueJob job = w.enqueueImport("More", std::move(second));

    // WHEN the queue runs the second job
    const JobEnd end = w.run(job);

    // THEN only the snare got a track of its own: the outcome counts it alone and warns about the
    // re-stamped file
    ASSERT_EQ(end.state, "completed") << end.failure;
    ASSERT_TRUE(end.outcome.has_value());
    EXPECT_EQ(end.outcome->requested, 2);
    EXPECT_EQ(end.outcome->applied, 1);
    EXPECT_EQ(end.outcome->skipped.size(), 1U);
    EXPECT_TRUE(std::any_of(end.outcome->warnings.begin(), end.outcome->warnings.end(), [](const std::string& text) {
        return contains(text, "re-stamped");
    })) << ::testing::PrintToString(end.outcome->warnings);
    EXPECT_EQ(w.trackNames(), (Names{"Kick", "Snare"}));
}

TEST(ImportFaultRoad, ProToolsQuittingOnItsOwnDuringAnImportPausesTheQueue)
{
    // GIVEN an import of three files, and a Pro Tools that goes away on its own after the job's
    // tenth call
    ImportRoadWorld w;
    w.pt.openSession("Song", {"Click"});
    SourceAudio audio;
    MultiTrackImportData data =
        importOf({audio.mono("Bass.wav"), audio.mono("Vox.wav"), audio.mono("Keys.wav")}, modelLeftOut());
    const QueueJob job = w.enqueueImport("Song", std::move(data));
    const QueueJob next = w.enqueueImport("Later", importOf({audio.mono("Pad.wav")}, modelLeftOut()));
    const std::size_t start = w.pt.proTools.server().callCount();
    auto fired = std::make_shared<std::atomic<bool>>(false);
    w.pt.proTools.server().setCallObserver([&w, start, fired](const ptsim::CallRecord& call) {
        if (call.index >= start + 10 && !fired->exchange(true)) {
            sk::postToMain([&w] { w.pt.proTools.quitOnItsOwn(); });
        }
    });

    // WHEN the queue runs
    const JobEnd end = w.run(job);
    w.pt.proTools.server().setCallObserver({});

    // THEN the job failed as cut off, and the next one waits
    ASSERT_TRUE(*fired);
    EXPECT_EQ(end.state, "failed");
    EXPECT_EQ(end.failure,
              "Pro Tools quit while this job was running. The queue is paused: press Start to continue with the rest.");
    EXPECT_EQ(w.endOf(next).state, "queued");
    EXPECT_FALSE(w.pt.isRunning());
}

// An editor track standing for the session track `oldName`, to be called `name`.
Instrument keptTrack(const std::string& oldName, const std::string& name, const std::string& type,
                     std::optional<RouteOutput> route = std::nullopt)
{
    Instrument instrument;
    instrument.oldName = oldName;
    instrument.name = name;
    instrument.type = type;
    instrument.colorArgb = *ptsim::paletteColour(14);
    instrument.outputRoute = std::move(route);
    return instrument;
}

TEST(ImportFaultRoad, TracksMovedIntoAFolderWhileTheTrackListLagsEndUpThereAndAreCounted)
{
    // GIVEN a session with the routing folder Drums (fed by Bus 1-2) and Kick and Snare below it,
    // a Pro Tools whose track list reports the old parents for the next three reads after a move,
    // and an organise pass sending both drums into their folder
    ImportRoadWorld w;
    openSong(w, {routingFolder("Drums", "Bus 1-2"), track("Kick"), track("Snare")});
    w.pt.proTools.faults().setLateParents(3);
    MultiTrackImportData data;
    data.routing = true;
    data.moveTracks = true;
    data.tracks = {keptTrack("Kick", "Kick", "Drums", folderRoute("Drums")),
                   keptTrack("Snare", "Snare", "Drums", folderRoute("Drums"))};
    const QueueJob job = w.enqueueOrganize("Song", std::move(data), w.openSessionFile());

    // WHEN the queue runs it
    const JobEnd end = w.run(job);

    // THEN both drums sit in the folder and the job says it organised both
    ASSERT_EQ(end.state, "completed") << end.failure;
    ASSERT_TRUE(end.outcome.has_value());
    EXPECT_EQ(end.outcome->applied, 2);
    const std::map<std::string, std::string> parents = w.parents();
    EXPECT_EQ(parents.at("Kick"), "Drums");
    EXPECT_EQ(parents.at("Snare"), "Drums");
    EXPECT_EQ(end.outcome->warnings, Names{}) << ::testing::PrintToString(end.outcome->warnings);
}

TEST(ImportFaultRoad, AReorderThroughAHelperFolderLosesNoTrackWhenDeletingAFolderTakesItsMembers)
{
    // GIVEN a session of four tracks, a Pro Tools that deletes a folder's members with it and whose
    // track list reports the old parents for the next three reads after a move, and an organise
    // pass that puts the tracks in the reverse order
    ImportRoadWorld w;
    openSong(w, {track("Kick"), track("Snare"), track("Bass"), track("Vox")});
    w.pt.proTools.faults().setFolderDeletionTakesMembers(true);
    w.pt.proTools.faults().setLateParents(3);
    MultiTrackImportData data;
    data.tracks = {keptTrack("Vox", "Vox", "Vocals"), keptTrack("Bass", "Bass", "Bass"),
                   keptTrack("Snare", "Snare", "Drums"), keptTrack("Kick", "Kick", "Drums")};
    const QueueJob job = w.enqueueOrganize("Song", std::move(data), w.openSessionFile());

    // WHEN the queue runs it
    const JobEnd end = w.run(job);

    // THEN every track is still in the session, whatever the helper folder's deletion could take
    ASSERT_EQ(end.state, "completed") << end.failure;
    ASSERT_TRUE(end.outcome.has_value());
    Names names = w.trackNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Names{"Bass", "Kick", "Snare", "Vox"})) << ::testing::PrintToString(w.trackNames());
    EXPECT_EQ(end.outcome->applied, 4);
}

} // namespace
} // namespace quenda::test
