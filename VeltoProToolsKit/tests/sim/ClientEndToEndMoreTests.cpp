// More operations of the production client against the simulated Pro Tools of each release:
// file locations, clip selection and renaming, session import, the plain timeline selection,
// sessions made from a template, and a client re-armed for a newly started Pro Tools.
#include "ClientSimFixture.h"

namespace ptk::simtest {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> demoTracks{"Drums", "Kick", "Snare", "Bass", "Keys"};
constexpr long long demoClipLength = 4 * 48000; // every demo clip is four seconds at 48 kHz

using EndToEndMore = ClientOnEveryHost;

TEST_P(EndToEndMore, ListsTheAudioFilesOfTheOpenSessionWhereTheyLie)
{
    sim.connect();
    sim.openDemo();

    const std::vector<fs::path> locations = runTask(sim.client->fileLocations());

    // THEN every file of the session comes back, in Pro Tools' order, as a path on disk
    std::vector<fs::path> expected;
    const ptsim::Session session = *sim.proTools.session();
    for (const ptsim::AudioFile& file : session.files) {
        expected.push_back(file.path);
    }
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_EQ(locations, expected);
    for (const fs::path& location : locations) {
        EXPECT_TRUE(fs::exists(location)) << location;
    }
    // AND one page without limit was asked for
    EXPECT_EQ(sim.lastBody(command::getFileLocation), (Json{{"pagination_request", {{"limit", 0}, {"offset", 0}}}}));
}

TEST_P(EndToEndMore, SelectsEveryClipOfATrackAndTheirSpanOnTheTimeline)
{
    sim.connect();
    sim.openDemo();
    ASSERT_TRUE(sim.proTools.editSession([](ptsim::Session& session) {
        session.findTrack("Keys")->selected = true;
        session.selection = {96000, 96000, 144000, 91200, 153600, true, false}; // rolls of 4800 and 9600
    }));

    runTask(sim.client->selectAllClipsOnTrack("Bass"));

    // THEN Bass alone is selected, and the selection spans its clip with the rolls kept
    EXPECT_EQ(namesOf(runTask(sim.client->selectedTracks())), (std::vector<std::string>{"Bass"}));
    const auto selection = runTask(sim.client->timelineSelectionIn(PTSLTimelineLocationType::samples));
    ASSERT_TRUE(selection);
    EXPECT_EQ(*selection, (SelectionRange{"0", std::to_string(demoClipLength)}));
    EXPECT_EQ(sim.proTools.session()->selection.postRollStop, demoClipLength + 9600);
    EXPECT_EQ(sim.lastBody(command::selectAllClipsOnTrack), (Json{{"track_name", "Bass"}}));
}

TEST_P(EndToEndMore, ATrackWithoutClipsOrAnUnknownTrackIsRefusedAndNothingChanges)
{
    sim.connect();
    sim.openDemo();
    ASSERT_TRUE(sim.proTools.editSession([](ptsim::Session& session) { session.findTrack("Keys")->selected = true; }));

    for (const char* track : {"Drums", "Nowhere"}) { // a folder holds no clips
        SCOPED_TRACE(track);
        const auto failure = failureOf(sim.client->selectAllClipsOnTrack(track));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), PTSLError::Case::commandFailed) << failure->text();
        EXPECT_EQ(namesOf(runTask(sim.client->selectedTracks())), (std::vector<std::string>{"Keys"}));
    }
}

struct ClipRename {
    const char* clip; // also its track's and its file's name in the demo
    const char* newName;
    bool renameFile;
};

TEST_P(EndToEndMore, RenamesTheTargetClipAndItsFileOnlyWhenAsked)
{
    sim.connect();
    sim.openDemo();
    const fs::path audio = sim.proTools.session()->audioFolder();

    for (const ClipRename rename : {ClipRename{"Bass", "Bass Line", false}, ClipRename{"Keys", "Keys Pad", true}}) {
        SCOPED_TRACE(rename.clip);
        runTask(sim.client->renameTargetClip(rename.clip, rename.newName, rename.renameFile));

        // THEN the clip carries the new name
        const ptsim::Session session = *sim.proTools.session();
        const auto clips = session.clipsOnTrack(session.findTrack(rename.clip)->id);
        ASSERT_EQ(clips.size(), 1u);
        EXPECT_EQ(clips[0]->name, rename.newName);
        if (!isOlder()) {
            const std::vector<PTSLClip> listed = runTask(sim.client->clipList(48000));
            const auto named = [&](const PTSLClip& c) { return c.name == rename.newName; };
            EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), named));
        }
        // AND its file is renamed on disk only when asked, which the file locations show
        const fs::path kept = audio / (std::string(rename.clip) + ".wav");
        const fs::path renamed = audio / (std::string(rename.newName) + ".wav");
        EXPECT_EQ(fs::exists(renamed), rename.renameFile);
        EXPECT_EQ(fs::exists(kept), !rename.renameFile);
        const std::vector<fs::path> locations = runTask(sim.client->fileLocations());
        EXPECT_EQ(std::count(locations.begin(), locations.end(), rename.renameFile ? renamed : kept), 1);
        EXPECT_EQ(sim.lastBody(command::renameTargetClip),
                  (Json{{"clip_name", rename.clip}, {"new_name", rename.newName}, {"rename_file", rename.renameFile}}));
    }
}

struct SessionImportCase {
    const char* name;
    PTSLMatchTrackOptions match;
    PTSLMainPlaylistOptions playlists;
    bool clipsAndMedia;
    std::optional<std::string> presetPath;
    bool tracksArrive;
    bool clipsArrive;
};

TEST_P(EndToEndMore, ImportsTheTracksOfAnotherSessionAsTheOptionsSay)
{
    // The simulator imports as new tracks only: it refuses to match tracks, treats overlaying
    // like replacing, and leaves the imported clips on the source's files whatever the audio
    // media option.
    const std::vector<SessionImportCase> cases = {
        {"tracks with clips and media", PTSLMatchTrackOptions::importAsNewTrack,
         PTSLMainPlaylistOptions::replaceExisting, true, std::nullopt, true, true},
        {"overlaid playlists, with a preset", PTSLMatchTrackOptions::importAsNewTrack,
         PTSLMainPlaylistOptions::overlayNew, true, std::string("/Presets/Track Data.pttp"), true, true},
        {"tracks without clips and media", PTSLMatchTrackOptions::importAsNewTrack,
         PTSLMainPlaylistOptions::replaceExisting, false, std::nullopt, true, false},
        {"playlists not imported", PTSLMatchTrackOptions::importAsNewTrack, PTSLMainPlaylistOptions::doNotImport, true,
         std::nullopt, true, false},
        {"matching tracks, refused", PTSLMatchTrackOptions::matchTracks, PTSLMainPlaylistOptions::replaceExisting, true,
         std::nullopt, false, false},
    };
    sim.connect();
    const fs::path demo = sim.openDemo();
    // GIVEN another session (a copy of the demo) in a folder of its own
    const fs::path source = ptsim::writeDemoSession(sim.folder.path() / "Elsewhere");
    const std::vector<std::string> imported{"Drums.1", "Kick.1", "Snare.1", "Bass.1", "Keys.1"};

    for (const SessionImportCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim.proTools.closeSession(false);
        sim.proTools.openSession(demo);

        const auto failure = failureOf(sim.client->importSessionData(source.string(), c.match, c.playlists,
                                                                     PTSLAudioMediaOptions::copyFromSource,
                                                                     c.presetPath, false, c.clipsAndMedia, false));

        const std::vector<Track> tracks = runTask(sim.client->trackList());
        std::vector<std::string> expected = demoTracks;
        if (c.tracksArrive) {
            ASSERT_FALSE(failure) << failure->text();
            expected.insert(expected.end(), imported.begin(), imported.end());
            ASSERT_TRUE(find(tracks, "Kick.1"));
            EXPECT_EQ(find(tracks, "Kick.1")->parent, "Drums.1"); // the folder comes along
            const ptsim::Session session = *sim.proTools.session();
            const auto clips = session.clipsOnTrack(session.findTrack("Bass.1")->id);
            ASSERT_EQ(clips.size(), c.clipsArrive ? 1u : 0u);
            if (c.clipsArrive) {
                EXPECT_EQ(clips[0]->length, demoClipLength);
                EXPECT_EQ(session.fileWithId(clips[0]->fileId)->path.parent_path().parent_path(), source.parent_path());
            }
        } else {
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->kind(), PTSLError::Case::commandFailed) << failure->text();
        }
        EXPECT_EQ(namesOf(tracks), expected);
        // AND the body names the source, and a preset path only when one is given
        const Json body = sim.lastBody(command::importData);
        EXPECT_EQ(body.at("session_path"), source.string());
        const Json& trackData = body.at("session_data").at("track_data_to_import");
        EXPECT_EQ(trackData.contains("track_data_preset_path"), c.presetPath.has_value());
        EXPECT_EQ(trackData.at("clips_and_media"), c.clipsAndMedia);
    }
}

struct PlainSelectionCase {
    ptsim::HostVersion host;
    std::vector<int> commands; // what one plain write sends
    bool rollsKept;            // the user's roll lengths around the new selection
};

TEST_P(EndToEndMore, WritesAndReadsThePlainTimelineSelectionInTimeCode)
{
    const std::vector<PlainSelectionCase> cases = {
        {olderHost, {command::getTimelineSelection, command::setTimelineSelection}, false},
        {host2025_6,
         {command::getTimelineSelection, command::setTimelineSelection, command::getTimelineSelection,
          command::setTimelineSelection},
         true},
        {host2025_10, {command::setTimelineSelection}, true},
    };
    const auto c = std::find_if(cases.begin(), cases.end(), [&](const auto& e) { return e.host == GetParam(); });
    ASSERT_NE(c, cases.end());
    sim.connect();
    sim.openDemo();
    ASSERT_TRUE(sim.proTools.editSession([](ptsim::Session& session) {
        session.selection = {0, 4800, 9600, 0, 19200, true, false}; // 4800 pre-roll, 9600 post-roll
    }));
    const std::size_t from = sim.proTools.server().callCount();

    // WHEN one second to two and a half seconds is selected in time code (30 frames a second)
    runTask(sim.client->setTimelineSelection("00:00:01:00", "00:00:02:15"));

    // THEN Pro Tools holds it, with the play start at the in point
    EXPECT_EQ(sim.commandsFrom(from), c->commands);
    const ptsim::TimelineSelection selection = sim.proTools.session()->selection;
    EXPECT_EQ(selection.in, 48000);
    EXPECT_EQ(selection.out, 120000);
    EXPECT_EQ(selection.playStart, 48000);
    EXPECT_TRUE(selection.preRollEnabled);
    EXPECT_EQ(selection.in - selection.preRollStart, c->rollsKept ? 4800 : 0);
    EXPECT_EQ(selection.postRollStop - selection.out, c->rollsKept ? 9600 : 0);

    // AND it reads back in time code, asked in this host's words
    const auto read = runTask(sim.client->timelineSelection());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (SelectionRange{"00:00:01:00", "00:00:02:15"}));
    const Json asked = isOlder() ? Json{{"time_scale", "TimeCode"}} : Json{{"location_type", "TLType_TimeCode"}};
    EXPECT_EQ(sim.lastBody(command::getTimelineSelection), asked);
}

TEST_P(EndToEndMore, ASelectionWithoutLengthReadsAsNoneInTimeCodeButAsAPointInSamples)
{
    sim.connect();
    sim.openDemo();
    ASSERT_TRUE(sim.proTools.editSession(
        [](ptsim::Session& session) { session.selection = {48000, 48000, 48000, 48000, 48000, false, false}; }));

    EXPECT_FALSE(runTask(sim.client->timelineSelection()));
    const auto point = runTask(sim.client->timelineSelectionIn(PTSLTimelineLocationType::samples));
    ASSERT_TRUE(point);
    EXPECT_EQ(*point, (SelectionRange{"48000", "48000"}));
}

TEST_P(EndToEndMore, CreatesASessionFromATemplateWithTheTemplatesTracks)
{
    sim.connect();
    ptsim::writeDemoSession(sim.sessionsFolder()); // writes the "Demo" group's "Band" template too
    const fs::path location = sim.sessionsFolder();

    runTask(sim.client->createSession("Gig", location.string(), PTSLSampleRate::sr48000, PTSLBitDepth::bit24,
                                      PTSLSessionTemplate{"Demo", "Band"}));

    // THEN the new session is open on disk with the template's tracks and folders, and no clips
    EXPECT_TRUE(fs::exists(location / "Gig" / "Gig.ptx"));
    EXPECT_EQ(runTask(sim.client->sessionName()), "Gig");
    const std::vector<Track> tracks = runTask(sim.client->trackList());
    EXPECT_EQ(namesOf(tracks), demoTracks);
    ASSERT_TRUE(find(tracks, "Snare"));
    EXPECT_EQ(find(tracks, "Snare")->parent, "Drums");
    EXPECT_TRUE(sim.proTools.session()->clips.empty());
    const Json body = sim.lastBody(command::createSession);
    EXPECT_EQ(body.at("create_from_template"), true);
    EXPECT_EQ(body.at("template_group"), "Demo");
    EXPECT_EQ(body.at("template_name"), "Band");

    // WHEN the template does not exist THEN the creation fails and leaves no session behind
    const PTSLSessionTemplate missing{"Demo", "Choir"};
    const auto failure = failureOf(
        sim.client->createSession("Gig 2", location.string(), PTSLSampleRate::sr48000, PTSLBitDepth::bit24, missing));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), PTSLError::Case::commandFailed) << failure->text();
    EXPECT_FALSE(fs::exists(location / "Gig 2"));
    EXPECT_EQ(sim.proTools.session()->name, "Gig");
}

INSTANTIATE_TEST_SUITE_P(Hosts, EndToEndMore, ::testing::ValuesIn(everyHost), hostName);

// A channel may still hold the stopped Pro Tools' connection when the next one listens; a call
// sent on it then fails ("GOAWAY received") and the transport, by design, does not resend it.
// Probes straight through the transport (the client's state stays untouched) until one reaches
// the new Pro Tools, as time would do between two real launches.
bool channelReaches(SimulatedHost& sim)
{
    const PTSLRequest probe{0, PTSLCommand::getPTSLVersion, "", "", PTSLHeaderVersion::v2025_10};
    for (int attempt = 0; attempt < 20; ++attempt) {
        try {
            runTask(sim.transport->send(probe));
            return true;
        } catch (const PTSLError&) {
        }
    }
    return false;
}

struct NewHost {
    const char* name;
    ptsim::HostVersion before;
    ptsim::HostVersion after;
    bool sameProcess; // false: another Pro Tools listens on the port; true: the same one restarted
    std::optional<std::string> versionText;
    PTSLHeaderVersion header;
    bool rollsWantedBefore;
};

TEST(ClientAdoptsANewHost, DropsTheRegistrationAndTheNextConnectRegistersAndLearnsTheNewVersion)
{
    const PTSLHeaderVersion header5{5, std::nullopt, std::nullopt};
    const std::vector<NewHost> cases = {
        {"older replaced by 2025.10", olderHost, host2025_10, false, "2025.10.0", PTSLHeaderVersion::v2025_10, false},
        {"2025.10 replaced by older", host2025_10, olderHost, false, "2024.10.2", header5, true},
        {"2025.6 replaced by 2025.10, version unreadable", host2025_6, host2025_10, false, std::nullopt,
         PTSLHeaderVersion::v2025_10, false},
        {"older restarted", olderHost, olderHost, true, "2024.10.0", header5, false},
    };
    for (const NewHost& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedHost sim(c.before);
        if (c.rollsWantedBefore) {
            sim.proTools.faults().setRequireTimelineRolls(true);
        }
        sim.connect();
        if (c.rollsWantedBefore) {
            sim.openDemo();
            runTask(sim.client->setTimelineSelectionWithRolls("0", "100", "0", PTSLTimelineLocationType::samples));
            ASSERT_TRUE(sim.client->hostWantsTimelineRolls());
        }
        const std::string firstConnection = sim.client->sessionId();
        ASSERT_FALSE(firstConnection.empty());

        // GIVEN a newly started Pro Tools on the same port
        std::unique_ptr<ptsim::ProTools> other;
        if (c.sameProcess) {
            sim.proTools.forgetConnections();
        } else {
            sim.proTools.server().stop();
            ptsim::ProToolsOptions options;
            options.host = c.after;
            other = std::make_unique<ptsim::ProTools>(options);
            ASSERT_EQ(other->server().start(sim.port), sim.port);
            ASSERT_TRUE(channelReaches(sim));
        }
        ptsim::ProTools& now = other ? *other : sim.proTools;
        const std::size_t from = now.server().callCount();

        // WHEN the client adopts it
        sim.client->adoptNewHost(c.versionText);
        // THEN it holds no registration and no host version, chose the header anew, sent nothing
        EXPECT_TRUE(sim.client->sessionId().empty());
        EXPECT_FALSE(sim.client->hostVersion());
        EXPECT_FALSE(sim.client->hostIsAtLeast2025_06());
        EXPECT_FALSE(sim.client->hostWantsTimelineRolls());
        EXPECT_EQ(sim.client->headerVersion(), c.header);
        EXPECT_EQ(now.server().callCount(), from);

        // WHEN it connects THEN it registers once with that header and learns the new version
        sim.connect();
        std::vector<ptsim::CallRecord> registrations;
        for (const ptsim::CallRecord& call : now.server().calls()) {
            if (call.index >= from && call.command() == command::registerConnection) {
                registrations.push_back(call);
            }
        }
        ASSERT_EQ(registrations.size(), 1u);
        EXPECT_EQ(registrations[0].header.version, c.header.major);
        EXPECT_EQ(now.connectionCount(), 1u);
        EXPECT_FALSE(sim.client->sessionId().empty());
        EXPECT_NE(sim.client->sessionId(), firstConnection);
        ASSERT_TRUE(sim.client->hostVersion());
        EXPECT_EQ(*sim.client->hostVersion(), (PTSLVersion{c.after.version, c.after.minor, c.after.revision}));
        EXPECT_EQ(sim.client->hostIsAtLeast2025_06(), !(c.after == olderHost));
        // AND commands go through on the new connection
        now.openSession(ptsim::writeDemoSession(sim.sessionsFolder()));
        EXPECT_EQ(runTask(sim.client->sessionName()), "Demo");
        EXPECT_EQ(now.server().calls().back().header.sessionId, sim.client->sessionId());
    }
}

} // namespace
} // namespace ptk::simtest
