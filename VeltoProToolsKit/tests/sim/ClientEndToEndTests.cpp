// Every operation of the production client against the simulated Pro Tools of each release:
// what the client returns, what Pro Tools then holds, and the bodies it received.
#include "ClientSimFixture.h"

#include <TestSupport/AudioProbe.h>

#include <sndfile.h>

namespace ptk::simtest {
namespace {

namespace fs = std::filesystem;

using EndToEnd = ClientOnEveryHost;

// A parameterised test: GetParam() is the host version that the simulator in sim plays, so the
// same body runs for each release and branches on isOlder() or is2025_10() where releases differ.
TEST_P(EndToEnd, ConnectRegistersOnceAndLearnsTheHostVersion)
{
    // WHEN the client connects (twice)
    sim.connect();
    sim.connect();
    // THEN Pro Tools issued one connection, and the client carries it and the host's version
    const auto registrations = sim.callsOf(command::registerConnection);
    // The count of one after two connects shows that a connected client keeps its registration. It
    // is an ASSERT because the next check indexes the first element.
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(registrations[0].body,
              (Json{{"company_name", testIdentity.companyName}, {"application_name", testIdentity.applicationName}}));
    EXPECT_EQ(sim.proTools.connectionCount(), 1u);
    EXPECT_FALSE(sim.client->sessionId().empty());
    ASSERT_TRUE(sim.client->hostVersion());
    EXPECT_EQ(*sim.client->hostVersion(), (PTSLVersion{GetParam().version, GetParam().minor, GetParam().revision}));
    // The flag has to agree with the version just learned: false on the older host, true on the
    // others.
    EXPECT_EQ(sim.client->hostIsAtLeast2025_06(), !isOlder());
    // AND the next command carries the issued connection id
    sim.openDemo();
    // This needs the open demo session, since without one the name read fails with noOpenSession
    // and runTask would throw before the header is compared.
    runTask(sim.client->sessionName());
    EXPECT_EQ(sim.callsOf(command::getSessionName).back().header.sessionId, sim.client->sessionId());
}

TEST_P(EndToEnd, CreatesClosesAndOpensSessionsOnDisk)
{
    sim.connect();
    const fs::path location = sim.sessionsFolder();
    // Made up front so that the location handed to createSession already exists on disk.
    fs::create_directories(location);

    // WHEN a session is created
    runTask(sim.client->createSession("Film Mix", location.string(), PTSLSampleRate::sr96000, PTSLBitDepth::bit32Float,
                                      std::nullopt));
    // THEN its folder and file are on disk and Pro Tools has it open as asked
    const fs::path file = location / "Film Mix" / "Film Mix.ptx";
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(fs::is_directory(location / "Film Mix" / "Audio Files"));
    EXPECT_EQ(runTask(sim.client->sessionName()), "Film Mix");
    const SessionInfo info = runTask(sim.client->sessionInfo());
    EXPECT_EQ(info.name, "Film Mix");
    ASSERT_TRUE(info.path);
    // Both sides are normalised, so that a symbolic link or another spelling of the same folder
    // does not fail the comparison.
    EXPECT_EQ(fs::weakly_canonical(*info.path), fs::weakly_canonical(file));
    EXPECT_EQ(info.sampleRate, 96000);
    // The depth is reported as a plain number of bits, so bit32Float reads back as 32.
    EXPECT_EQ(info.bitDepth, 32);

    // WHEN it is closed THEN nothing is open and reads fail with noOpenSession
    runTask(sim.client->closeSession(true));
    // The simulator's own state is checked first, then the client's view of it. A client that
    // merely remembered the old name would pass the first check and fail the second.
    EXPECT_FALSE(sim.proTools.session());
    const auto failure = failureOf(sim.client->sessionName());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), PTSLError::Case::noOpenSession);

    // WHEN it is opened again THEN it is the open session
    runTask(sim.client->openSession(file.string()));
    ASSERT_TRUE(sim.proTools.session());
    EXPECT_EQ(sim.proTools.session()->name, "Film Mix");
    // The close above left no session, so the 96000 found here comes from reopening the file and
    // shows that the rate survived the round trip.
    EXPECT_EQ(sim.proTools.session()->sampleRate, 96000);
    EXPECT_EQ(sim.lastBody(command::closeSession), (Json{{"save_on_close", true}}));
    // Only the path member is compared, so other members of the open body may differ between hosts
    // without failing this test.
    EXPECT_EQ(sim.lastBody(command::openSession).at("session_path"), file.string());
}

TEST_P(EndToEnd, ReadsTheTrackListSelectionAndIsolationAsProToolsHoldsThem)
{
    sim.connect();
    sim.openDemo();
    // The flags are set inside the simulator, not through the client, so the test covers the read
    // path alone. Each flag goes to a different track, so a mix-up between solo, mute, solo safe
    // and selection would show.
    ASSERT_TRUE(sim.proTools.editSession([](ptsim::Session& session) {
        session.findTrack("Bass")->soloed = true;
        session.findTrack("Kick")->muted = true;
        session.findTrack("Snare")->soloSafe = true;
        session.findTrack("Keys")->selected = true;
    }));

    const std::vector<Track> tracks = runTask(sim.client->trackList());
    EXPECT_EQ(namesOf(tracks), (std::vector<std::string>{"Drums", "Kick", "Snare", "Bass", "Keys"}));
    ASSERT_TRUE(find(tracks, "Kick"));
    EXPECT_EQ(find(tracks, "Kick")->parent, "Drums");
    EXPECT_EQ(find(tracks, "Drums")->type, TrackType::basicFolder);
    EXPECT_EQ(find(tracks, "Keys")->format, TrackFormat::stereo);
    EXPECT_EQ(find(tracks, "Bass")->color, sim.simTrack("Bass")->argb);
    EXPECT_EQ(namesOf(runTask(sim.client->selectedTracks())), (std::vector<std::string>{"Keys"}));

    const std::vector<TrackIsolationState> states = runTask(sim.client->isolationSnapshot());
    // Looks a track up by name, because the order of the snapshot is not part of what is tested. A
    // name that is not found gives a default state instead of dereferencing end().
    const auto state = [&](const std::string& name) {
        const auto it = std::find_if(states.begin(), states.end(), [&](const auto& s) { return s.name == name; });
        return it == states.end() ? TrackIsolationState{} : *it;
    };
    EXPECT_TRUE(state("Bass").isSoloed);
    EXPECT_TRUE(state("Kick").isMuted);
    EXPECT_TRUE(state("Snare").isSoloSafe);
    EXPECT_FALSE(state("Keys").isSoloed || state("Keys").isMuted);
    // AND every read sent a body this host accepts (none was refused)
    for (const ptsim::CallRecord& call : sim.callsOf(command::getTrackList)) {
        // The error is dereferenced only when the expectation fails, because GoogleTest evaluates
        // the streamed message only then. A call without an error never reaches it.
        EXPECT_FALSE(call.bodyError) << *call.bodyError;
    }
}

TEST_P(EndToEnd, CreatesRenamesAndSetsTheStatesOfTracks)
{
    sim.connect();
    sim.openDemo();

    // WHEN two tracks are created after Bass
    const std::vector<std::string> created = runTask(
        sim.client->createNewTracks(2, "Vox", PTSLTrackFormat::mono, PTSLNewTrackType::audio,
                                    PTSLTrackTimebase::samples, PTSLTrackInsertionPoint::after, std::string("Bass")));
    // The host chooses the names, so the test goes on with the returned ones. Both elements are
    // used below, hence the ASSERT.
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(namesOf(runTask(sim.client->trackList())),
              (std::vector<std::string>{"Drums", "Kick", "Snare", "Bass", created[0], created[1], "Keys"}));
    EXPECT_EQ(sim.lastBody(command::createNewTracks).at("number_of_tracks"), 2);

    // WHEN one is renamed, soloed, muted; a folder is closed; a track is selected
    runTask(sim.client->renameTargetTrack(created[0], "Lead Vox"));
    // The rename must come first: from here on the track is addressed by its new name.
    runTask(sim.client->setTrackSoloState({"Lead Vox", "Bass"}, true));
    runTask(sim.client->setTrackMuteState({"Keys"}, true));
    runTask(sim.client->setTrackOpenState({"Drums"}, false));
    runTask(sim.client->selectTracksByName({"Kick", "Keys"}, PTSLSelectionMode::replace));
    // Replace leaves Kick and Keys selected, and subtracting Kick leaves Keys alone, which the
    // last check of this test expects.
    runTask(sim.client->selectTracksByName({"Kick"}, PTSLSelectionMode::subtract));

    // THEN Pro Tools holds all of it, and the client reads it back
    ASSERT_TRUE(sim.simTrack("Lead Vox"));
    EXPECT_TRUE(sim.simTrack("Lead Vox")->soloed);
    EXPECT_TRUE(sim.simTrack("Bass")->soloed);
    EXPECT_TRUE(sim.simTrack("Keys")->muted);
    EXPECT_FALSE(sim.simTrack("Drums")->open);
    EXPECT_EQ(sim.lastBody(command::setTrackSoloState),
              (Json{{"track_names", {"Lead Vox", "Bass"}}, {"enabled", true}}));
    const std::vector<Track> tracks = runTask(sim.client->trackList());
    ASSERT_TRUE(find(tracks, "Drums"));
    EXPECT_FALSE(find(tracks, "Drums")->isOpen);
    EXPECT_EQ(namesOf(runTask(sim.client->selectedTracks())), (std::vector<std::string>{"Keys"}));
}

TEST_P(EndToEnd, ColoursAndDeletionReachOnlyA2025_10Host)
{
    sim.connect();
    sim.openDemo();
    // Taken after connecting and opening, so that the comparison at the end counts only what the
    // colour and deletion calls send.
    const std::size_t before = sim.proTools.server().callCount();

    if (is2025_10()) {
        const std::vector<std::string> palette = runTask(sim.client->colorPalette());
        ASSERT_GE(palette.size(), 3u);
        runTask(sim.client->setTrackColor({"Bass"}, 3));
        EXPECT_EQ(sim.simTrack("Bass")->colorIndex, 3);
        // The colour index counts from one while the vector counts from zero: index 3 is the third
        // palette entry, palette[2]. That is also why at least three entries are required above.
        EXPECT_EQ(find(runTask(sim.client->trackList()), "Bass")->color, Track::colorFromPTSL(palette[2]));
        runTask(sim.client->deleteTracks({"Keys"}));
        EXPECT_FALSE(sim.simTrack("Keys"));
        EXPECT_EQ(sim.lastBody(command::deleteTracks).at("track_names"), Json({"Keys"}));
        return;
    }
    // An older host is never sent them: the client refuses first
    for (auto failure : {failureOf(sim.client->colorPalette()), failureOf(sim.client->setTrackColor({"Bass"}, 3)),
                         failureOf(sim.client->deleteTracks({"Keys"}))}) {
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), PTSLError::Case::commandFailed);
        // A refusal by the host is a commandFailed too, so the kind alone would not tell who
        // refused. The text identifies the client's own check.
        EXPECT_NE(failure->text().find("requires Pro Tools 2025.10 or later"), std::string::npos);
    }
    EXPECT_EQ(sim.proTools.server().callCount(), before);
    EXPECT_TRUE(sim.simTrack("Keys"));
}

TEST_P(EndToEnd, WritesAndReadsTheTimelineSelectionKeepingTheRolls)
{
    sim.connect();
    sim.openDemo();
    ASSERT_TRUE(sim.proTools.editSession([](ptsim::Session& session) {
        // The fields are play start, in, out, pre-roll start, post-roll stop and the two enable
        // flags. In 4800 less pre-roll start 0 gives 4800; stop 19200 less out 9600 gives 9600.
        session.selection = {0, 4800, 9600, 0, 19200, true, false}; // 4800 pre-roll, 9600 post-roll
    }));

    runTask(sim.client->setTimelineSelectionWithRolls("48000", "96000", "48000", PTSLTimelineLocationType::samples));

    const ptsim::TimelineSelection selection = sim.proTools.session()->selection;
    EXPECT_EQ(selection.in, 48000);
    EXPECT_EQ(selection.out, 96000);
    EXPECT_EQ(selection.playStart, 48000);
    EXPECT_TRUE(selection.preRollEnabled);
    if (!isOlder()) {
        // the roll lengths stay around the new selection
        EXPECT_EQ(selection.in - selection.preRollStart, 4800);
        // Traced through: with 48000 to 96000 selected, the pre-roll has to start at 43200 and the
        // post-roll to stop at 105600. The older host is held only to the checks above.
        EXPECT_EQ(selection.postRollStop - selection.out, 9600);
    }
    const auto read = runTask(sim.client->timelineSelectionIn(PTSLTimelineLocationType::samples));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (SelectionRange{"48000", "96000"}));
    // AND a 2025.10 host is sent no roll members; the others always get them
    const auto writes = sim.callsOf(command::setTimelineSelection);
    ASSERT_FALSE(writes.empty());
    // The number of writes is not fixed here, so only the first is examined.
    EXPECT_EQ(writes.front().body.contains("pre_roll_start_time"), !is2025_10());
}

TEST_P(EndToEnd, ReadsClipsMarkersAndTransportAndCutsAndPastes)
{
    sim.connect();
    sim.openDemo();
    // One second is as many samples as the sample rate, so this value serves both as the rate for
    // the clip list and as the end of the cut.
    const int rate = sim.proTools.session()->sampleRate;

    // An older host has no clip list: the client does not ask and reads none
    const std::vector<PTSLClip> clips = runTask(sim.client->clipList(rate));
    EXPECT_EQ(sim.callsOf(command::getClipList).empty(), isOlder());
    // The demo has five tracks but four clips, because Drums is a folder and holds none.
    ASSERT_EQ(clips.size(), isOlder() ? 0u : 4u);
    if (!isOlder()) {
        const auto bass = std::find_if(clips.begin(), clips.end(), [](const PTSLClip& c) { return c.name == "Bass"; });
        ASSERT_NE(bass, clips.end());
        ASSERT_TRUE(bass->sourceDuration());
        // The clip is 192000 samples long, and 192000 / 48000 is exactly 4.0.
        EXPECT_DOUBLE_EQ(*bass->sourceDuration(), 4.0);
    }

    const std::vector<PTSLMemoryLocation> markers = runTask(sim.client->memoryLocations());
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].name, "Intro");
    EXPECT_EQ(markers[1].name, "Verse");
    EXPECT_TRUE(markers[1].isMarker);

    EXPECT_EQ(runTask(sim.client->transportState()), PTSLTransportState::stopped());
    runTask(sim.client->togglePlayState());
    EXPECT_EQ(runTask(sim.client->transportState()), PTSLTransportState::playing());
    // Toggles back, so that the edits below do not start during playback.
    runTask(sim.client->togglePlayState());

    // WHEN Bass's first second is cut and pasted on Keys
    const std::string bassId = sim.simTrack("Bass")->id;
    // The cut takes its range from the selected track and the timeline selection together, so both
    // have to be set before it.
    runTask(sim.client->selectTracksByName({"Bass"}, PTSLSelectionMode::replace));
    runTask(
        sim.client->setTimelineSelectionWithRolls("0", std::to_string(rate), "0", PTSLTimelineLocationType::samples));
    runTask(sim.client->cut());
    const auto onBass = [&] { return sim.proTools.session()->clipsOnTrack(sim.simTrack("Bass")->id).size(); };
    ASSERT_EQ(onBass(), 1u); // the rest of the clip stays
    // The clip ran from 0 to 192000. With the first 48000 samples cut away, what remains starts at
    // 48000, which is the rate.
    EXPECT_EQ(sim.proTools.session()->clipsOnTrack(bassId).front()->start, rate);
    runTask(sim.client->selectTracksByName({"Keys"}, PTSLSelectionMode::replace));
    runTask(sim.client->paste());
    // THEN Keys holds its clip and the pasted second
    EXPECT_EQ(sim.proTools.session()->clipsOnTrack(sim.simTrack("Keys")->id).size(), 2u);
}

TEST_P(EndToEnd, ImportsAWavFileOntoANewTrack)
{
    sim.connect();
    sim.openDemo();
    const fs::path wav = sim.folder.path() / "Tone.wav";
    // Half a second of mono at the session's own 48 kHz, so the imported clip should keep its
    // 24000 samples.
    quenda::test::writeToneFile(wav, 330.0, 24000, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);

    const std::vector<std::string> warnings =
        runTask(sim.client->importAudioFile({wav}, PTSLAudioOperation::copy, PTSLMediaDestination::newTrack,
                                            PTSLMediaLocation::sessionStart, std::nullopt, std::nullopt));
    EXPECT_TRUE(warnings.empty());

    // A local copy is kept because the track, clip and file pointers below point into it and must
    // not outlive it.
    const ptsim::Session session = *sim.proTools.session();
    // The new track takes its name from the file, without the extension.
    const ptsim::Track* track = session.findTrack("Tone");
    ASSERT_TRUE(track) << sim.lastBody(command::importData).dump();
    const auto clips = session.clipsOnTrack(track->id);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0]->length, 24000);
    const ptsim::AudioFile* file = session.fileWithId(clips[0]->fileId);
    ASSERT_TRUE(file);
    EXPECT_TRUE(fs::exists(file->path));
    EXPECT_EQ(file->path.parent_path(), session.audioFolder()); // copied into the session
    // The operation was a copy, so the source file must still be there.
    EXPECT_TRUE(fs::exists(wav));
}

TEST_P(EndToEnd, BouncesTheMixToAFileInTheSessionFolder)
{
    sim.connect();
    sim.openDemo();
    BodyExportMix mix;
    // The name carries no extension; the file type adds it, which is why "Stems Mix.wav" is looked
    // for below.
    mix.file_name = "Stems Mix";
    mix.file_type = PTSLExportFileType::wav;
    mix.audio_info.export_format = PTSLExportFormat::interleaved;
    mix.location_info.file_destination = PTSLFileDestination::sessionFolder;
    mix.offline_bounce = PTSLTripleBool::on;
    mix.mix_source_list = {{PTSLExportSourceType::output, "Out 1-2"}};
    mix.start_time = PTSLTimelineLocation{"0", PTSLTimelineLocationType::samples};
    mix.end_time = PTSLTimelineLocation{"48000", PTSLTimelineLocationType::samples};

    runTask(sim.client->exportMix(mix));

    const fs::path bounced = sim.proTools.session()->bouncedFolder() / "Stems Mix.wav";
    ASSERT_TRUE(fs::exists(bounced));
    const quenda::test::WrittenAudio audio = quenda::test::readWritten(bounced);
    // The range from 0 to 48000 samples has to give exactly that many frames. Interleaved export
    // puts both channels of the output into this one file.
    EXPECT_EQ(audio.info.frames, 48000);
    EXPECT_EQ(audio.info.channels, 2);
    // An older host bounces the selection, which the client set first
    EXPECT_EQ(sim.lastBody(command::exportMix).contains("start_time"), !isOlder());
}

TEST_P(EndToEnd, ExportsTheSessionInformationAsText)
{
    sim.connect();
    sim.openDemo();
    const std::string report = runTask(sim.client->exportSessionInfoAsText());
    // Only the session name and a track name are looked for, so the layout of the report may
    // change. A failure prints the whole report.
    EXPECT_NE(report.find("Demo"), std::string::npos) << report;
    EXPECT_NE(report.find("Bass"), std::string::npos) << report;
    EXPECT_FALSE(sim.callsOf(command::exportSessionInfoAsText).back().bodyError);
}

// Runs each test above once for every entry of everyHost, with hostName supplying the suffix of
// the test name. A host added to that list is covered without touching the tests, provided their
// version branches fit it.
INSTANTIATE_TEST_SUITE_P(Hosts, EndToEnd, ::testing::ValuesIn(everyHost), hostName);

} // namespace
} // namespace ptk::simtest
