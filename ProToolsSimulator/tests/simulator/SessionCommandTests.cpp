/*
 * Drives session commands through a simulator and checks the replies, the error types, the files
 * on disk and the session held in memory. In the command tests a connection is registered first,
 * and a created or opened session stays current for the commands that follow, so the order of the
 * sends matters. The tests at the end bypass the commands and call saveSession and loadSession
 * directly, once for a round trip and once for a file with keys taken out.
 */
#include <ProToolsSimulator/model/SessionFile.h>
#include <ProToolsSimulator/schema/bodies.pb.h>
#include <ProToolsSimulator/tests/support/SimulatorClient.h>

#include <TestSupport/Fixtures.h>

#include <google/protobuf/util/json_util.h>

#include <cstdint>
#include <fstream>
#include <optional>

namespace ptsim {
namespace {

namespace fs = std::filesystem;
using test::Json;
using test::Simulator;

// Shared by track creation and track listing. The tests compare complete lists while sending a
// limit of 0, so 0 has to mean "no cap" and not "no tracks".
const Json page = {{"limit", 0}, {"offset", 0}};

// Builds the request body for one audio track. It is inserted last, which is why a test that adds
// "Kept" and then "Later" can expect them in that order.
Json newTrack(const std::string& name, const char* format = "TF_Mono")
{
    return {{"number_of_tracks", 1},
            {"track_name", name},
            {"track_format", format},
            {"track_type", "TType_Audio"},
            {"track_timebase", "TTB_Samples"},
            {"pagination_request", page},
            {"insertion_point_position", "TIPoint_Last"}};
}

// Lists the open session's tracks through the command, not from memory, and keeps the reply's
// order, so callers check the order along with the names. It needs an open session, because
// expectOk wants a successful answer.
std::vector<std::string> trackNames(Simulator& sim)
{
    // The extra level of braces makes track_filter_list an array holding one filter object.
    // Without it the value would be the object itself.
    const Json reply = sim.expectOk(ptsl::CId_GetTrackList,
                                    {{"track_filter_list", {{{"filter", "TLFilter_All"}, {"is_inverted", false}}}},
                                     {"is_filter_list_additive", true},
                                     {"pagination_request", page}});
    std::vector<std::string> names;
    // at() throws when a key is absent, so a malformed reply fails the test instead of adding an
    // empty name.
    for (const Json& track : reply.at("track_list")) {
        names.push_back(track.at("name").get<std::string>());
    }
    return names;
}

// GoogleTest builds a new fixture for each test, so no session or folder carries over from one
// test to the next. Within a test, loop rounds do share the simulator.
class SessionCommandTest : public ::testing::Test {
protected:
    void SetUp() override { sim.registerConnection(); }
    Simulator sim;
};

TEST_F(SessionCommandTest, CreateSessionMakesTheSessionFolderAndReportsItsFormat)
{
    struct Case {
        const char* name;
        const char* sampleRate;
        const char* bitDepth;
    };
    const std::vector<Case> cases = {
        {"Song44", "SR_44100", "Bit16"}, {"Song48", "SR_48000", "Bit24"}, {"Song96", "SR_96000", "Bit32Float"}};
    // The rounds share one simulator and nothing is closed between them, so creating "Song48"
    // while "Song44" is open must also make the queries answer for the new session.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // WHEN a session is created
        ASSERT_TRUE(sim.createSession(c.name, c.sampleRate, c.bitDepth).ok());
        // THEN its folder holds the session file and the audio and bounce folders
        const fs::path folder = sim.sessionsFolder() / c.name;
        EXPECT_TRUE(fs::is_regular_file(folder / (std::string(c.name) + ".ptx")));
        EXPECT_TRUE(fs::is_directory(folder / "Audio Files"));
        EXPECT_TRUE(fs::is_directory(folder / "Bounced Files"));
        // AND the session queries describe it
        EXPECT_EQ(sim.expectOk(ptsl::CId_GetSessionName).value("session_name", ""), c.name);
        // The path is nested one level down, inside the session_path object, and names the .ptx
        // file, not its folder. A missing member falls back to "" and fails the comparison.
        EXPECT_EQ(sim.expectOk(ptsl::CId_GetSessionPath).at("session_path").value("path", ""),
                  (folder / (std::string(c.name) + ".ptx")).string());
        // Rate and depth are reported in the same words the request used, so one string per case
        // serves as both input and expectation.
        EXPECT_EQ(sim.expectOk(ptsl::CId_GetSessionSampleRate).value("sample_rate", ""), c.sampleRate);
        EXPECT_EQ(sim.expectOk(ptsl::CId_GetSessionBitDepth).value("current_setting", ""), c.bitDepth);
    }
}

TEST_F(SessionCommandTest, CreateSessionRefusesAnExistingSessionAndBadWords)
{
    ASSERT_TRUE(sim.createSession("Twice").ok());
    // The first "Twice" is on disk and still open at this point; the second request must fail, not
    // replace it.
    EXPECT_EQ(sim.createSession("Twice").errorType(), "PT_InvalidParameter");
    const test::Answer badRate = sim.createSession("Odd", "SR_32000");
    EXPECT_EQ(badRate.errorType(), "PT_InvalidParameter");
    // The message has to quote the refused word, so the client can tell which value was wrong.
    EXPECT_NE(badRate.errorMessage().find("SR_32000"), std::string::npos);
}

TEST_F(SessionCommandTest, CreateSessionRefusesWhatItCannotMakeAndAFormatLeftOut)
{
    struct Case {
        const char* name;
        Json members; // over the product's own body; null erases a member
        std::string refusal;
    };
    // The messages name a bad value differently from the request: FT_AAF comes back as FType_AAF,
    // SR_None as SRate_None and Bit_None as BDepth_None. The expected text therefore has to be
    // written out and cannot be built from the value sent.
    const std::vector<Case> cases = {
        {"a cloud project", {{"is_cloud_project", true}}, "Cloud projects cannot be created here"},
        {"from an AAF file",
         {{"create_from_aaf", true}, {"path_to_aaf", "/tmp/mix.aaf"}},
         "Sessions cannot be created from an AAF file here"},
        {"no file type", {{"file_type", nullptr}}, "Missing required parameter 'file_type'"},
        {"no sample rate", {{"sample_rate", nullptr}}, "Missing required parameter 'sample_rate'"},
        {"no bit depth", {{"bit_depth", nullptr}}, "Missing required parameter 'bit_depth'"},
        {"an AAF file type", {{"file_type", "FT_AAF"}}, "Invalid value 'FType_AAF' for parameter 'file_type'"},
        {"no rate", {{"sample_rate", "SR_None"}}, "Invalid value 'SRate_None' for parameter 'sample_rate'"},
        {"no depth", {{"bit_depth", "Bit_None"}}, "Invalid value 'BDepth_None' for parameter 'bit_depth'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The full body is built again in each round, so a member erased or changed for one case
        // does not leak into the next.
        Json body = {{"session_name", "Refused"},    {"session_location", sim.sessionsFolder().string()},
                     {"file_type", "FT_WAVE"},       {"sample_rate", "SR_48000"},
                     {"bit_depth", "Bit24"},         {"input_output_settings", "IO_Last"},
                     {"is_interleaved", true},       {"is_cloud_project", false},
                     {"create_from_template", false}};
        // For example, {"file_type", null} removes the key and leads to "Missing required
        // parameter", while {"file_type", "FT_AAF"} overwrites FT_WAVE and leads to "Invalid
        // value". As null means removal, a case cannot send a null itself.
        for (const auto& [key, value] : c.members.items()) {
            if (value.is_null()) {
                body.erase(key);
            } else {
                body[key] = value;
            }
        }
        // WHEN such a session is asked for THEN it is refused, saying why, and nothing is made
        const test::Answer answer = sim.send(ptsl::CId_CreateSession, body);
        EXPECT_EQ(answer.errorType(), "PT_InvalidParameter");
        EXPECT_EQ(answer.errorMessage(), c.refusal);
        // The cases share the name "Refused" and one simulator, so a session or folder left by one
        // case would also fail the checks of those after it.
        EXPECT_FALSE(sim.proTools.session());
        EXPECT_FALSE(fs::exists(sim.sessionsFolder() / "Refused"));
    }
}

// The host version is given when the simulator is constructed, so this test builds one per case
// and registers it by hand instead of using the fixture.
TEST(SessionFormatReplyTest, TheAudioFormatIsOneOfTheFormatsNamesInTheHostsWords)
{
    struct Case {
        HostVersion host;
        SessionFileType fileType;
        const char* reply;
    };
    const std::vector<Case> cases = {
        {test::olderHost, SessionFileType::wave, "SAF_WAVE"},
        {test::olderHost, SessionFileType::aiff, "SAF_AIFF"},
        {test::host2025_6, SessionFileType::wave, "SAFormat_WAVE"},
        {test::host2025_10, SessionFileType::aiff, "SAFormat_AIFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(versionText(c.host) + " " + c.reply);
        // GIVEN a host of one release with a session of one format
        Simulator sim(c.host);
        sim.registerConnection();
        // The session is made directly on the model, so the file type is set as an enum value and
        // the host's wording for requests plays no part in the result.
        NewSession wanted = test::newSession("Format", sim.sessionsFolder());
        wanted.fileType = c.fileType;
        sim.proTools.createSession(wanted);
        // WHEN the format is asked for THEN it is named as that release names it, not as a file type
        const test::Answer answer = sim.send(ptsl::CId_GetSessionAudioFormat);
        ASSERT_TRUE(answer.ok()) << test::describe(answer);
        // Comparing the whole body also catches an additional member, which a lookup of
        // current_setting alone would let through.
        EXPECT_EQ(answer.body, Json({{"current_setting", c.reply}}));
        bodies::GetSessionAudioFormatResponseBody reply;
        // The raw JSON text must also parse into the schema's message. By default protobuf's
        // parser rejects unknown fields and unknown enum names, so this ties the reply to the
        // schema as well as to the expected string.
        EXPECT_TRUE(google::protobuf::util::JsonStringToMessage(answer.response.response_body_json(), &reply).ok());
    }
}

TEST_F(SessionCommandTest, ClosingWithSaveKeepsTheChangesAndWithoutSaveDropsThem)
{
    struct Case {
        const char* session;
        bool save;
        std::vector<std::string> tracksAfterReopening;
    };
    // Both cases follow the same steps and differ in the last close: saving yields "Kept" and
    // "Later", not saving yields "Kept" alone.
    const std::vector<Case> cases = {{"Saved", true, {"Kept", "Later"}}, {"Dropped", false, {"Kept"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.session);
        // GIVEN a saved session with one track, opened again, and a track added since
        ASSERT_TRUE(sim.createSession(c.session).ok());
        // This track is saved by the close that follows, so both cases reopen a file that already
        // holds "Kept". Only "Later" depends on the flag being tested.
        sim.expectOk(ptsl::CId_CreateNewTracks, newTrack("Kept"));
        sim.expectOk(ptsl::CId_CloseSession, {{"save_on_close", true}});
        const std::string file = (sim.sessionsFolder() / c.session / (std::string(c.session) + ".ptx")).string();
        const Json open = {{"session_path", file}, {"behavior_options", Json::object()}};
        sim.expectOk(ptsl::CId_OpenSession, open);
        // An assertion, because the result after the second close says nothing unless the reopened
        // session starts with exactly this one track.
        ASSERT_EQ(trackNames(sim), std::vector<std::string>({"Kept"}));
        sim.expectOk(ptsl::CId_CreateNewTracks, newTrack("Later"));
        // WHEN it is closed with or without saving
        sim.expectOk(ptsl::CId_CloseSession, {{"save_on_close", c.save}});
        // Shows that the session is really gone before it is reopened. Otherwise the track list
        // below could come from memory instead of from the file.
        EXPECT_EQ(sim.send(ptsl::CId_GetSessionName).errorType(), "PT_NoOpenedSession");
        // THEN opening it again shows what was saved
        sim.expectOk(ptsl::CId_OpenSession, open);
        EXPECT_EQ(trackNames(sim), c.tracksAfterReopening);
    }
}

TEST_F(SessionCommandTest, OpenSessionRefusesWhatIsNotASessionFile)
{
    // The two errors separate a path where nothing exists from an existing file that is no
    // session. The second path must exist on the machine for its case to get past the first error.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {(sim.sessionsFolder() / "Missing" / "Missing.ptx").string(), "PT_FileNotFound"},
        {"/etc/hostname", "PT_InvalidParameter"},
    };
    for (const auto& [path, type] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(
            sim.send(ptsl::CId_OpenSession, {{"session_path", path}, {"behavior_options", Json::object()}}).errorType(),
            type);
    }
}

TEST_F(SessionCommandTest, OpensTheApplicationsDefaultTemplateSessionWhereItIsInstalled)
{
    // GIVEN the application's default template session copied into its own folder
    const fs::path installed = sim.folder.path() / "velto_templates" / "Velto_Template" / "Velto_Template.ptx";
    // copy_file does not create directories, so the parent folders have to exist first. Working on
    // a copy also keeps the session away from the application's own resource.
    fs::create_directories(installed.parent_path());
    fs::copy_file(quenda::test::besideExecutable(QUENDA_APP_RESOURCES_RELATIVE) / "Velto_Template.ptx", installed);
    // WHEN Pro Tools opens it
    sim.expectOk(ptsl::CId_OpenSession, {{"session_path", installed.string()}, {"behavior_options", Json::object()}});
    // THEN it shows the template's routing folders with their tracks
    const std::vector<std::string> names = trackNames(sim);
    // Stops the test before the indexing and back() below, which would be undefined on a list that
    // is too short.
    ASSERT_GE(names.size(), 3u);
    // The escape is the character ƒ, which is part of the folder track's name. Only the first two
    // names and the last are compared, so the tracks between them may change without breaking this
    // test.
    EXPECT_EQ(names[0], "\u0192 Drums");
    EXPECT_EQ(names[1], "Kick");
    EXPECT_EQ(names.back(), "Reverb");
}

TEST_F(SessionCommandTest, CreateSessionFromATemplateStartsWithItsTracksAndItsIO)
{
    // GIVEN a template "Band" in the group "Music"
    Session layout;
    layout.name = "Band";
    Track folder = makeTrack("Drums", TrackType::basicFolder, TrackFormat::none);
    Track kick = makeTrack("Kick");
    // The link is made by id, so the folder track must exist before its child. "Bass" gets no
    // parent and stays at the top level.
    kick.parentId = folder.id;
    layout.tracks = {folder, kick, makeTrack("Bass")};
    layout.io.outputs = {{"Main", true, "Stereo", "A 1-2"}};
    layout.io.buses = {{"Drum Bus", true, "Stereo", "Main"}};
    // The location has to match the request below: template_group "Music" and template_name "Band"
    // lead to Music/Band.ptxt under "Session Templates".
    writeSessionFile(layout, sim.folder.path() / "Session Templates" / "Music" / "Band.ptxt");

    Json body = {{"session_name", "FromTemplate"}, {"session_location", sim.sessionsFolder().string()},
                 {"file_type", "FT_WAVE"},         {"sample_rate", "SR_48000"},
                 {"bit_depth", "Bit24"},           {"input_output_settings", "IO_Last"},
                 {"is_interleaved", true},         {"is_cloud_project", false},
                 {"create_from_template", true},   {"template_group", "Music"},
                 {"template_name", "Band"}};
    // WHEN a session is created from it THEN it has the template's tracks, folders kept
    sim.expectOk(ptsl::CId_CreateSession, body);
    EXPECT_EQ(trackNames(sim), std::vector<std::string>({"Drums", "Kick", "Bass"}));
    // The track list reply is flat, so nesting is read from the model. Both ids come from the new
    // session, so the check holds whether the template's ids are kept or replaced.
    EXPECT_EQ(sim.proTools.session()->findTrack("Kick")->parentId, sim.proTools.session()->findTrack("Drums")->id);
    // AND the template's I/O Setup: its outputs and buses
    EXPECT_EQ(sim.proTools.session()->io, layout.io);
    // AND an unknown template is refused
    body["session_name"] = "Other";
    body["template_name"] = "Orchestra";
    EXPECT_EQ(sim.send(ptsl::CId_CreateSession, body).errorType(), "PT_InvalidParameter");
}

TEST_F(SessionCommandTest, CommandsThatNeedASessionAreRefusedWithoutOne)
{
    // The list mixes session queries with a transport query and an edit command, to show that the
    // refusal is not particular to the session queries. Closing is checked separately because it
    // is sent with a body.
    for (int command : {int(ptsl::CId_GetSessionName), int(ptsl::CId_GetSessionPath), int(ptsl::CId_GetTransportState),
                        int(ptsl::CId_Cut)}) {
        SCOPED_TRACE(command);
        const test::Answer answer = sim.send(command);
        EXPECT_EQ(answer.status, ptsl::TStatus_Failed);
        EXPECT_EQ(answer.errorType(), "PT_NoOpenedSession");
    }
    EXPECT_EQ(sim.send(ptsl::CId_CloseSession, {{"save_on_close", false}}).errorType(), "PT_NoOpenedSession");
}

TEST(SessionFileTest, SavingAndLoadingRoundTripsTheSessionState)
{
    test::TempFolder folder;
    Session session;
    session.name = "Saved";
    // Set before audioFolder() and sessionFile() are called on this session. The folder is not
    // created here, so saveSession has to make it.
    session.folder = folder.path() / "Saved";
    session.sampleRate = 96000;
    session.bitDepth = BitDepth::bit32Float;
    Track track = makeTrack("Vox", TrackType::audio, TrackFormat::stereo);
    track.soloed = true;
    track.colorIndex = 3;
    // With FF in the top byte this exceeds the largest signed 32-bit value, so a colour narrowed
    // to a signed number on the way would not come back equal.
    track.argb = 0xFF8331F3;
    track.height = TrackHeight::jumbo;
    track.inserts = {"EQ3 7-Band", "Dyn3 Compressor/Limiter"};
    track.panLeft = -40;
    track.panRight = 60;
    session.tracks = {track};
    // One file lies in the session's audio folder and one outside it, so both kinds of path must
    // survive. The second leaves out its identifier and must load with an empty one.
    session.files = {{makeUuid(), session.audioFolder() / "vox.wav", 2, 48000, 96000, "take-identifier"},
                     {makeUuid(), "/elsewhere/take.wav", 1, 10, 96000}};
    // Clips refer to their track and file by id. The first has its own colour and the second
    // leaves it out, which must load as nullopt, not as a colour of zero.
    session.clips = {{makeUuid(), "vox", track.id, session.files[0].id, 100, 5, 400, 0xFF31F383},
                     {makeUuid(), "take", track.id, session.files[1].id, 500, 0, 10}};
    session.memoryLocations = {{7, "Chorus", 96000, 96000, true, "", 2, "loud"}};
    // The five positions are all different, so values swapped between fields would show: the
    // third, 30, must come back as out.
    session.selection = {10, 20, 30, 5, 40, true, false};
    session.tempo = 96.5;
    session.meter = {6, 8};
    saveSession(session);

    const Session loaded = loadSession(session.sessionFile());
    EXPECT_EQ(loaded.name, "Saved");
    EXPECT_EQ(loaded.sampleRate, 96000);
    EXPECT_EQ(loaded.bitDepth, BitDepth::bit32Float);
    ASSERT_EQ(loaded.tracks.size(), 1u);
    EXPECT_EQ(loaded.tracks[0].id, track.id);
    EXPECT_TRUE(loaded.tracks[0].soloed);
    EXPECT_EQ(loaded.tracks[0].argb, 0xFF8331F3u);
    EXPECT_EQ(loaded.tracks[0].height, TrackHeight::jumbo);
    EXPECT_EQ(loaded.tracks[0].inserts, track.inserts);
    EXPECT_EQ(loaded.tracks[0].panLeft, -40);
    EXPECT_EQ(loaded.tracks[0].panRight, 60);
    EXPECT_EQ(loaded.files[0].path, session.audioFolder() / "vox.wav");
    EXPECT_EQ(loaded.files[0].identifier, "take-identifier");
    EXPECT_EQ(loaded.files[1].path, fs::path("/elsewhere/take.wav"));
    EXPECT_EQ(loaded.files[1].identifier, "");
    EXPECT_EQ(loaded.clips[0].start, 100);
    EXPECT_EQ(loaded.clips[0].sourceStart, 5);
    EXPECT_EQ(loaded.clips[0].argb, std::optional<std::uint32_t>(0xFF31F383));
    EXPECT_EQ(loaded.clips[1].argb, std::nullopt);
    EXPECT_EQ(loaded.memoryLocations[0].comments, "loud");
    EXPECT_EQ(loaded.selection.out, 30);
    EXPECT_TRUE(loaded.selection.preRollEnabled);
    // 96.5 has an exact binary form, so comparing for equality without a tolerance is sound here.
    EXPECT_EQ(loaded.tempo, 96.5);
    EXPECT_EQ(loaded.meter, (TimeSignature{6, 8}));
    // A missing file must throw; an empty session returned instead would look like a successful
    // load.
    EXPECT_THROW(loadSession(folder.path() / "none.ptx"), SessionFileError);
}

// Gets an older file by saving with the current code and then deleting the newer keys from the
// JSON, so the rest of the document stays as saveSession writes it.
TEST(SessionFileTest, AFileSavedBeforeTheSessionKeptTempoMeterHeightsAndColoursOpensWithANewSessionsValues)
{
    // GIVEN a session file written before the session kept its tempo and meter, its tracks' heights,
    // inserts and pans, its files' identifiers and its clips' own colours
    test::TempFolder folder;
    Session session;
    session.name = "Older";
    session.folder = folder.path() / "Older";
    Track track = makeTrack("Vox");
    // These values are set so that a key that was not really removed can show up: a saved tempo of
    // 90, for instance, would load in place of the default. Erasing a key that is absent raises no
    // error by itself.
    track.height = TrackHeight::micro;
    track.inserts = {"EQ3 7-Band"};
    track.panLeft = 20;
    session.tracks = {track};
    session.files = {{makeUuid(), session.audioFolder() / "vox.wav", 1, 480, 48000, "take-identifier"}};
    session.clips = {{makeUuid(), "vox", track.id, session.files[0].id, 0, 0, 480, 0xFF31F383}};
    session.tempo = 90;
    session.meter = {3, 4};
    saveSession(session);
    Json document;
    {
        // The inner block closes the input stream before the same file is opened again for
        // writing.
        std::ifstream in(session.sessionFile());
        in >> document;
    }
    document.erase("tempo");
    document.erase("meter");
    for (const char* key : {"height", "inserts", "pan_left", "pan_right"}) {
        document["tracks"][0].erase(key);
    }
    document["files"][0].erase("identifier");
    document["clips"][0].erase("argb");
    {
        // The stream is closed at the end of this block, which flushes the text to disk before
        // loadSession reads it.
        std::ofstream out(session.sessionFile(), std::ios::trunc);
        out << document.dump(2);
    }

    // WHEN it is opened
    const Session loaded = loadSession(session.sessionFile());

    // THEN what it does not hold is as a new session, track, file and clip have it
    const Session fresh;
    // Expected values come from newly made objects and not from literals, so changing a default
    // does not require changing this test.
    const Track freshTrack = makeTrack("Fresh");
    EXPECT_EQ(loaded.tempo, fresh.tempo);
    EXPECT_EQ(loaded.meter, fresh.meter);
    ASSERT_EQ(loaded.tracks.size(), 1u);
    EXPECT_EQ(loaded.tracks[0].height, freshTrack.height);
    EXPECT_EQ(loaded.tracks[0].inserts, freshTrack.inserts);
    EXPECT_EQ(loaded.tracks[0].panLeft, freshTrack.panLeft);
    EXPECT_EQ(loaded.tracks[0].panRight, freshTrack.panRight);
    ASSERT_EQ(loaded.files.size(), 1u);
    // The saved file and clip had an identifier and a colour, so the empty results here come from
    // the removed keys.
    EXPECT_EQ(loaded.files[0].identifier, "");
    ASSERT_EQ(loaded.clips.size(), 1u);
    EXPECT_EQ(loaded.clips[0].argb, std::nullopt);
}

} // namespace
} // namespace ptsim
