/*
 * Sends JSON bodies for the Import and ExportMix commands to a simulated host and checks the
 * answer together with what changed in the session or on disk. Most tests start from one accepted
 * body, derive variants that differ in spelling or in a few members, and run the variants through
 * a single loop that expects the same effect. Other tables break one thing per case and expect an
 * error naming it, with nothing imported or bounced. The import tests open a new session for each
 * case, while the mix tests keep one session and share one output path. The last part runs the
 * same kind of edits against several host releases, building a simulator per case.
 */
#include <ProToolsSimulator/demo/DemoSession.h>
#include <ProToolsSimulator/schema/bodies.pb.h>
#include <ProToolsSimulator/tests/support/PublishedBodies.h>
#include <ProToolsSimulator/tests/support/SimulatorClient.h>
#include <TestSupport/AudioProbe.h>

#include <google/protobuf/util/json_util.h>

#include <cctype>
#include <functional>

// Import and ExportMix bodies written as any correct PTSL client may write them: member names in
// either form, enumeration values by number or by any published name, published members this
// product does not send, members at their zero value left out. Each is served with the same
// effect; what the message does not have, and what the host's release does not know, is refused.

namespace ptsim {
namespace {

namespace fs = std::filesystem;
using google::protobuf::EnumDescriptor;
using test::Json;
using test::Simulator;

// An enumeration member of a body, by its JSON pointer.
struct EnumMember {
    // The pointer must lead to a string in the body that is one of the type's value names. A
    // missing member makes the lookup in spellings throw, and a name the type lacks is recorded as
    // a failure there.
    const char* at;
    const EnumDescriptor* type;
};

// The name appears in the failure trace, so it should tell which spelling or member set was sent.
struct Variant {
    std::string name;
    Json body;
};

// The body with each enumeration member written every other published way: by each of its value's
// other names, one at a time, and with all of them as numbers.
std::vector<Variant> spellings(const Json& body, const std::vector<EnumMember>& members)
{
    // Single-name variants are copied from the untouched body, so a failing one points at one
    // member. The numbers copy is changed cumulatively across the loop and becomes a single
    // variant with all members numeric.
    std::vector<Variant> variants;
    Json numbers = body;
    for (const EnumMember& member : members) {
        const Json::json_pointer at(member.at);
        const std::string sent = body.at(at).get<std::string>();
        const auto* value = member.type->FindValueByName(sent);
        // The lookup is by exact value name. It also gives the number by which the other names are
        // found, since protobuf aliases are separate values of the descriptor that share a number.
        if (value == nullptr) {
            // The function returns a value, so a fatal assertion cannot be used here. The failure
            // is recorded, the member keeps its spelling in the numbers variant, and the remaining
            // members are still tried.
            ADD_FAILURE() << sent << " is not a name of " << member.type->full_name();
            continue;
        }
        numbers[at] = value->number();
        for (int i = 0; i < member.type->value_count(); ++i) {
            const auto* alias = member.type->value(i);
            // The name already in the body is skipped because the callers list that body as a case
            // of their own. For a member sent as "Audio", another name with the same number yields
            // one variant, and names with other numbers yield none.
            if (alias->number() == value->number() && alias->name() != sent) {
                Json variant = body;
                variant[at] = alias->name();
                variants.push_back({std::string(member.at) + " as " + alias->name(), variant});
            }
        }
    }
    // This variant is added even when no member has a second name, so the result is never empty.
    variants.push_back({"every enumeration value as its number", numbers});
    return variants;
}

// The body a client writing canonical protobuf JSON sends: lowerCamelCase names, members at their
// zero value left out.
template <class Message> Json canonical(const Message& message)
{
    // The default print options give lowerCamelCase names and drop unset members. Parsing the text
    // back lets the result go through the same send path as the bodies written by hand.
    std::string text;
    EXPECT_TRUE(google::protobuf::util::MessageToJsonString(message, &text).ok());
    return Json::parse(text);
}

// What a refused body must say.
struct Refusal {
    // The message is searched for within the answer's error text, so a case may give just the
    // offending word, such as "fade_in" or "99", or a whole sentence.
    std::string name;
    Json body;
    std::string message; // a part of the error message
};

// ---- Import ----

// A mono file of a tenth of a second, imported onto a new track spotted at one second.
class ImportBodyTest : public ::testing::Test {
protected:
    // The folder has to exist before the tone is written into it. 4800 frames at 48000 per second
    // make the tenth of a second that the length checks rely on. No session is created here, so
    // each test calls freshSession before it sends anything.
    void SetUp() override
    {
        sim.registerConnection();
        fs::create_directories(material);
        quenda::test::writeToneFile(take, 440.0, 4800, 48000, 1);
        source = writeDemoSession(sim.folder.path() / "Elsewhere");
    }

    // GIVEN an empty session of its own for each case
    void freshSession()
    {
        // This also runs before the first case, when the fixture has not yet created a session.
        // The counter gives the sessions distinct names, Imports1, Imports2 and so on, so no case
        // reuses the name of an earlier one.
        sim.proTools.closeSession(false);
        ASSERT_TRUE(sim.createSession("Imports" + std::to_string(++sessions)).ok());
    }

    // The body this product sends to 2025.10.
    Json audioBody() const
    {
        // The names mix short forms such as "Audio" with prefixed ones such as
        // "MDestination_NewTrack", and 2025.10 takes both. The position 0:01.000 is what
        // expectTakeSpotted later looks for as sample 48000. Tests copy this body and edit the
        // copy, so a change here reaches nearly all import cases.
        return {{"import_type", "Audio"},
                {"audio_data",
                 {{"file_list", {take.string()}},
                  {"audio_operations", "AddAudio"},
                  {"destination", "MDestination_NewTrack"},
                  {"location", "MLocation_Spot"},
                  {"location_data",
                   {{"location_type", "SLType_Start"},
                    {"location", {{"time_type", "TLType_MinSecs"}, {"location", "0:01.000"}}}}}}}};
    }

    Json sessionBody() const
    {
        // The path is the session written by SetUp, outside the sessions created for the cases.
        // Clips and media are asked for along with a playlist option, which is the combination the
        // tests expect to bring clips as well as tracks.
        return {
            {"import_type", "Session"},
            {"session_path", source.string()},
            {"session_data",
             {{"audio_options", "AMOptions_CopyFromSourceAudio"},
              {"audio_handle_size", 0},
              {"video_options", "VMOptions_LinkToSourceVideo"},
              {"match_options", "MTOptions_ImportAsNewTrack"},
              {"playlist_options", "MPOptions_ImportReplaceExistingPlaylists"},
              {"track_data_to_import", {{"clip_gain", true}, {"clips_and_media", true}, {"volume_automation", true}}},
              {"timecode_mapping_units", "TCMOptions_MaintainAbsoluteTimeCodeValues"},
              {"timecode_mapping_start_time", "00:00:00:00"},
              {"adjust_session_start_time_to_match_source", false}}}};
    }

    // THEN the file is on a new mono track named after it, one clip at one second playing it
    void expectTakeSpotted()
    {
        // Works on a copy of the session, which stays alive while the clips found through it are
        // read. The size assertions come before each index, so a failed import ends the check
        // instead of reading past an empty list.
        const Session session = *sim.proTools.session();
        ASSERT_EQ(session.tracks.size(), 1u);
        EXPECT_EQ(session.tracks[0].name, "take");
        EXPECT_EQ(session.tracks[0].format, TrackFormat::mono);
        const auto clips = session.clipsOnTrack(session.tracks[0].id);
        ASSERT_EQ(clips.size(), 1u);
        // One second at 48000 samples per second is 48000, and the whole file is used, hence 4800
        // samples of length.
        EXPECT_EQ(clips[0]->start, 48000);
        EXPECT_EQ(clips[0]->length, 4800);
        EXPECT_EQ(session.fileWithId(clips[0]->fileId)->path, take);
    }

    // Members are initialised in the order they are declared: material needs the simulator's
    // folder and take needs material, so this order must be kept. The source path stays empty
    // until SetUp fills it.
    Simulator sim{test::host2025_10};
    fs::path material = sim.folder.path() / "material";
    fs::path take = material / "take.wav";
    fs::path source;
    int sessions = 0;
};

// Collects all spellings first and then imports each into its own session, where the same track,
// clip and file must be found.
TEST_F(ImportBodyTest, AnAudioImportWrittenAnyPublishedWayIsSpottedAlike)
{
    const Json product = audioBody();
    std::vector<Variant> variants = {{"as this product sends it", product},
                                     {"lowerCamelCase names", test::camelCased(product)}};
    // The list returned by spellings lives until the loop ends, so its elements can be moved out.
    for (Variant& variant : spellings(
             product, {{"/import_type", bodies::ImportType_descriptor()},
                       {"/audio_data/audio_operations", bodies::AudioOperations_descriptor()},
                       {"/audio_data/destination", bodies::MediaDestination_descriptor()},
                       {"/audio_data/location", bodies::MediaLocation_descriptor()},
                       {"/audio_data/location_data/location_type", bodies::SpotLocationType_descriptor()},
                       {"/audio_data/location_data/location/time_type", bodies::TimelineLocationType_descriptor()}})) {
        variants.push_back(std::move(variant));
    }
    // The original pair is erased first, so the import can only learn its destination and location
    // from the twin members.
    Json twins = product;
    twins["audio_data"].erase("destination");
    twins["audio_data"].erase("location");
    twins["audio_data"]["audio_destination"] = "MDestination_NewTrack";
    twins["audio_data"]["audio_location"] = "MLocation_Spot";
    variants.push_back({"the published twins of destination and location", twins});
    // The twins carry contradicting values on purpose. If they won, the file would go to the clip
    // list or to the session start, and the check for one track with a clip at sample 48000 would
    // fail.
    Json both = product;
    both["audio_data"]["audio_destination"] = "MDestination_ClipList";
    both["audio_data"]["audio_location"] = "MLocation_SessionStart";
    variants.push_back({"destination and location beside their twins, which they outrank", both});
    // Replaces the whole location_data object, so no nested location is left and the position must
    // come from location_value read in the notation location_options names.
    Json olderSpot = product;
    olderSpot["audio_data"]["location_data"] = {
        {"location_type", "Start"}, {"location_value", "0:01.000"}, {"location_options", "MinSecs"}};
    variants.push_back({"the older spot members", olderSpot});
    // The older members say sample 96000, which is two seconds, while the nested location says one
    // second. A clip found at 48000 therefore proves that the nested location was used.
    Json bothSpots = product;
    bothSpots["audio_data"]["location_data"]["location_value"] = "96000";
    bothSpots["audio_data"]["location_data"]["location_options"] = "TOOptions_Samples";
    variants.push_back({"the older spot members beside the nested location, which outranks them", bothSpots});
    // Session members beside an audio import must neither turn it into a session import nor be
    // refused, and the file must still arrive as in the plain case.
    Json others = product;
    others["session_path"] = "";
    others["session_data"] = Json::object();
    others["audio_data"]["destination_path"] = material.string();
    variants.push_back({"the other published members", others});

    // Built through the generated message classes and not from the handwritten JSON, so names and
    // omissions are those of the protobuf printer. The fields set are the ones the handwritten
    // body carries.
    bodies::ImportRequestBody message;
    message.set_import_type(bodies::IType_Audio);
    bodies::AudioData& audio = *message.mutable_audio_data();
    audio.add_file_list(take.string());
    audio.set_audio_operations(bodies::AOperations_AddAudio);
    audio.set_destination(bodies::MDestination_NewTrack);
    audio.set_location(bodies::MLocation_Spot);
    audio.mutable_location_data()->set_location_type(bodies::SLType_Start);
    audio.mutable_location_data()->mutable_location()->set_time_type(bodies::TLType_MinSecs);
    audio.mutable_location_data()->mutable_location()->set_location("0:01.000");
    variants.push_back({"canonical protobuf JSON", canonical(message)});

    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name + ": " + variant.body.dump());
        // expectTakeSpotted demands exactly one track, so a track left from the previous variant
        // would make the next one fail.
        freshSession();
        // WHEN the file is imported with this body
        const test::Answer answer = sim.send(ptsl::CId_Import, variant.body);
        ASSERT_TRUE(answer.ok()) << test::describe(answer);
        // Checks the answer's body against the published response message, after the assertion
        // above has established that the command succeeded.
        test::expectPublished(bodies::ImportResponseBody::default_instance(), answer.response.response_body_json());
        expectTakeSpotted();
    }
}

// The counterpart of the refusals for missing members: location and spot data are only required
// when the destination and location chosen make use of them.
TEST_F(ImportBodyTest, AnAudioImportDoesNotAskForWhatItsDestinationDoesNotUse)
{
    // The expected track count tells the clip list, with no track, from a new track. The clip is
    // expected in the session in both situations.
    struct Case {
        const char* name;
        Json audioData;
        std::size_t tracks;
        long long clipStart; // of the one clip
    };
    // In the last case the position marks the end of the clip: 48000 minus the file's 4800 samples
    // gives the expected start of 43200. Its location_options is a bare number, which covers the
    // numeric form for the older member too.
    const std::vector<Case> cases = {
        {"the clip list, without a location",
         {{"file_list", {take.string()}}, {"audio_operations", "AddAudio"}, {"destination", "MDestination_ClipList"}},
         0,
         0},
        {"a new track at the session start, without spot data",
         {{"file_list", {take.string()}},
          {"audio_operations", "AddAudio"},
          {"audio_destination", "MDestination_NewTrack"},
          {"audio_location", "MLocation_SessionStart"}},
         1,
         0},
        {"a new track spotted by its end, in the older spot members without a notation name",
         {{"file_list", {take.string()}},
          {"audio_operations", "AddAudio"},
          {"destination", "MDestination_NewTrack"},
          {"location", "MLocation_Spot"},
          {"location_data", {{"location_type", "SLType_End"}, {"location_value", "48000"}, {"location_options", 5}}}},
         1,
         43200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshSession();
        // WHEN the file is imported with only the members its destination uses
        sim.expectOk(ptsl::CId_Import, {{"import_type", "IType_Audio"}, {"audio_data", c.audioData}});
        // THEN it lands there: one clip, on a new track or in the clip list only
        const Session session = *sim.proTools.session();
        // A wrong track count is recorded and the test goes on, but the clip count must hold
        // before the first clip is read.
        EXPECT_EQ(session.tracks.size(), c.tracks);
        ASSERT_EQ(session.clips.size(), 1u);
        EXPECT_EQ(session.clips[0].start, c.clipStart);
        EXPECT_EQ(session.files.size(), 1u);
    }
}

// Each body imports the demo session's tracks into an empty session. Track names must match in
// order, and the clip count depends on whether the body asks for playlists and media.
TEST_F(ImportBodyTest, ASessionImportWrittenAnyPublishedWayBringsTheSameTracks)
{
    // clipsArrive separates bodies that ask for clips from the one that gives only the path, for
    // which the tracks come without clips.
    struct Case {
        std::string name;
        Json body;
        bool clipsArrive;
    };
    const Json product = sessionBody();
    std::vector<Case> cases = {{"as this product sends it", product, true},
                               {"lowerCamelCase names", test::camelCased(product), true}};
    for (Variant& variant :
         spellings(product, {{"/import_type", bodies::ImportType_descriptor()},
                             {"/session_data/audio_options", bodies::AudioMediaOptions_descriptor()},
                             {"/session_data/video_options", bodies::VideoMediaOptions_descriptor()},
                             {"/session_data/match_options", bodies::MatchTrackOptions_descriptor()},
                             {"/session_data/playlist_options", bodies::MainPlaylistOptions_descriptor()},
                             {"/session_data/timecode_mapping_units", bodies::TimeCodeMappingOptions_descriptor()}})) {
        cases.push_back({variant.name, variant.body, true});
    }
    // Both edits are made in one case: a different playlist option and an extra preset path among
    // the track data. The expected result is unchanged because the target session is empty, so
    // there are no existing playlists to overlay.
    Json overlay = product;
    overlay["session_data"]["playlist_options"] = "ImportOverlayNewOnExistingPlaylists";
    overlay["session_data"]["track_data_to_import"]["track_data_preset_path"] = "/Presets/Track Data.pttp";
    cases.push_back({"overlaid playlists with a track data preset", overlay, true});
    Json withAudioData = product;
    withAudioData["audio_data"] = Json::object();
    cases.push_back({"an audio data member beside the session data", withAudioData, true});

    // A canonical client leaves out everything at its zero value: no options, so no clips.
    bodies::ImportRequestBody message;
    // Only the type and the path are set, so session_data is absent from the JSON altogether. The
    // import still has to succeed and bring the five tracks.
    message.set_import_type(bodies::IType_Session);
    message.set_session_path(source.string());
    cases.push_back({"canonical protobuf JSON with only the path", canonical(message), false});
    // The same message is extended after the previous case was turned into JSON, so that earlier
    // case keeps only the path. These two options are enough to bring the clips.
    message.mutable_session_data()->set_playlist_options(bodies::MPOptions_ImportReplaceExistingPlaylists);
    message.mutable_session_data()->mutable_track_data_to_import()->set_clips_and_media(true);
    cases.push_back({"canonical protobuf JSON with playlists, clips and media", canonical(message), true});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + ": " + c.body.dump());
        freshSession();
        // WHEN the demo session's tracks are imported with this body
        const test::Answer answer = sim.send(ptsl::CId_Import, c.body);
        ASSERT_TRUE(answer.ok()) << test::describe(answer);
        test::expectPublished(bodies::ImportResponseBody::default_instance(), answer.response.response_body_json());
        // THEN its five tracks arrive, with their four clips when playlists and media come along
        const Session session = *sim.proTools.session();
        std::vector<std::string> names;
        for (const Track& track : session.tracks) {
            names.push_back(track.name);
        }
        // Comparing the whole list checks count, names and order at once, and a mismatch prints
        // both lists.
        EXPECT_EQ(names, (std::vector<std::string>{"Drums", "Kick", "Snare", "Bass", "Keys"}));
        EXPECT_EQ(session.clips.size(), c.clipsArrive ? 4u : 0u);
    }
}

// Each case makes one change to a body that is otherwise accepted, so the refusal can be put down
// to that change.
TEST_F(ImportBodyTest, RefusesWhatTheMessageDoesNotHaveAndWhatTheImportCannotGoWithout)
{
    // The body is taken by value, so the shared one stays intact for the other cases. Writing
    // through a pointer creates a member that is not there yet, which is how fade_in gets into the
    // body.
    auto edited = [](Json body, const char* at, Json value) {
        body[Json::json_pointer(at)] = std::move(value);
        return body;
    };
    // The pointer names the object that holds the member. Erasing "destination" from
    // "/audio_data", for example, must lead to a refusal that spells the full path,
    // audio_data.destination.
    auto without = [](Json body, const char* parent, const char* member) {
        body[Json::json_pointer(parent)].erase(member);
        return body;
    };
    const Json audio = audioBody();
    // The position is required here because the body spots the clip, whereas an import at the
    // session start goes without it. The last case uses a matching option and expects a message
    // about matching tracks in place of one about an invalid value.
    const std::vector<Refusal> refusals = {
        {"a member the message does not have", edited(audio, "/audio_data/fade_in", true), "fade_in"},
        {"an object for a list", edited(audio, "/audio_data/file_list", {{"path", take.string()}}), "file_list"},
        {"a flag for an enumeration", edited(audio, "/audio_data/audio_operations", true), "audio_operations"},
        {"a name no value has", edited(audio, "/audio_data/audio_operations", "AOperations_Teleport"),
         "AOperations_Teleport"},
        {"a number no value has", edited(audio, "/audio_data/audio_operations", 99), "99"},
        {"no import type", without(audio, "", "import_type"), "Missing required parameter 'import_type'"},
        {"no audio data", without(audio, "", "audio_data"), "Missing required parameter 'audio_data'"},
        {"no operation", without(audio, "/audio_data", "audio_operations"),
         "Missing required parameter 'audio_data.audio_operations'"},
        {"no destination", without(audio, "/audio_data", "destination"),
         "Missing required parameter 'audio_data.destination'"},
        {"no spot position", without(audio, "/audio_data/location_data", "location"),
         "Missing required parameter 'audio_data.location_data.location'"},
        {"no session path", without(sessionBody(), "", "session_path"), "Missing required parameter 'session_path'"},
        {"matching tracks", edited(sessionBody(), "/session_data/match_options", "MT_MatchTracks"), "Matching tracks"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        // The check that no track exists needs an empty session for each case.
        freshSession();
        // WHEN the body is sent, THEN it is refused naming what is wrong, and nothing is imported
        const test::Answer answer = sim.send(ptsl::CId_Import, refusal.body);
        EXPECT_EQ(answer.errorType(), "PT_InvalidParameter");
        EXPECT_NE(answer.errorMessage().find(refusal.message), std::string::npos) << answer.errorMessage();
        EXPECT_TRUE(sim.proTools.session()->tracks.empty());
    }
}

// ---- Export mix ----

// One audio track, Tone, with a clip over the first second.
class ExportMixBodyTest : public ::testing::Test {
protected:
    // The clip refers to the track and the file by id, so both are made before it. The audio file
    // is only registered in the session and not written here; the tests check format, channels,
    // rate and length, not the sound.
    void SetUp() override
    {
        sim.registerConnection();
        ASSERT_TRUE(sim.createSession("Mix").ok());
        sim.proTools.editSession([](Session& s) {
            Track track = makeTrack("Tone");
            AudioFile file{makeUuid(), s.audioFolder() / "Tone.wav", 1, 48000, 48000};
            s.clips.push_back({makeUuid(), "Tone", track.id, file.id, 0, 0, 48000});
            s.tracks.push_back(track);
            s.files.push_back(file);
        });
    }

    // Follows from the session name given in SetUp and the file_name in mixBody. Changing either
    // one without this path would make the refusal test's check for an absent file pass for the
    // wrong reason.
    fs::path bounced() const { return sim.sessionsFolder() / "Mix" / "Bounced Files" / "mix.wav"; }

    Simulator sim{test::host2025_10};
};

// The body this product sends: a mono 16-bit WAV at 44.1 kHz of the output Out 1-2.
Json mixBody()
{
    // No time range is given, and the tests then expect the one second of the clip. The extra pair
    // of braces around the mix source makes a list holding one object; without it the JSON would
    // be a plain object and the pointer /mix_source_list/0/source_type would not fit.
    return {{"file_name", "mix"},
            {"file_type", "EM_WAV"},
            {"audio_info",
             {{"export_format", "EF_Mono"},
              {"bit_depth", "Bit16"},
              {"sample_rate", "SR_44100"},
              {"pad_to_frame_boundary", "TB_False"},
              {"delivery_format", "EM_DF_SingleFile"}}},
            {"video_info", {{"include_video", "TB_False"}}},
            {"location_info",
             {{"file_destination", "EM_FD_SessionFolder"}, {"directory", ""}, {"import_after_bounce", "TB_False"}}},
            {"offline_bounce", "TB_True"},
            {"mix_source_list", {{{"source_type", "Output"}, {"name", "Out 1-2"}}}}};
}

// Bounces the same session with each body and reads the file back, so an accepted body that was
// misread shows in the format or the length.
TEST_F(ExportMixBodyTest, AMixBounceWrittenAnyPublishedWayWritesTheSameFile)
{
    // One second of material becomes 44100 frames at the requested rate, whatever rate the session
    // runs at.
    struct Case {
        std::string name;
        Json body;
        long long frames; // at 44.1 kHz
    };
    const Json product = mixBody();
    std::vector<Case> cases = {{"as this product sends it", product, 44100},
                               {"lowerCamelCase names", test::camelCased(product), 44100}};
    for (Variant& variant :
         spellings(product, {{"/file_type", bodies::EM_FileType_descriptor()},
                             {"/audio_info/export_format", bodies::ExportFormat_descriptor()},
                             {"/audio_info/bit_depth", bodies::BitDepth_descriptor()},
                             {"/audio_info/sample_rate", bodies::SampleRate_descriptor()},
                             {"/audio_info/pad_to_frame_boundary", bodies::TripleBool_descriptor()},
                             {"/audio_info/delivery_format", bodies::EM_DeliveryFormat_descriptor()},
                             {"/video_info/include_video", bodies::TripleBool_descriptor()},
                             {"/location_info/file_destination", bodies::EM_FileDestination_descriptor()},
                             {"/location_info/import_after_bounce", bodies::TripleBool_descriptor()},
                             {"/offline_bounce", bodies::TripleBool_descriptor()},
                             {"/mix_source_list/0/source_type", bodies::EM_SourceType_descriptor()}})) {
        cases.push_back({variant.name, variant.body, 44100});
    }
    // Gathers published members that must be accepted without altering the file: a custom rate of
    // 0 does not displace the named rate, and the video, encoding and import options leave a
    // one-second mono WAV.
    Json others = product;
    others["preset_path"] = "";
    others["files_list"] = {{{"source_type", "EMSType_Bus"}, {"name", "Bus 1"}}};
    others["audio_info"]["compression_type"] = "CT_PCM";
    others["audio_info"]["sample_rate_custom"] = 0;
    others["video_info"]["export_option"] = "VE_None";
    others["video_info"]["replace_timecode_track"] = "TB_False";
    others["video_info"]["codec_info"] = {
        {"codec_name", "H.264"},
        {"property_list", {{{"container_name", "q"}, {"type", "DP_VT_int32"}, {"value", "1"}}}}};
    others["location_info"]["import_options"] = {{"import_destination", "MDestination_NewTrack"},
                                                 {"import_location", "MLocation_SessionStart"},
                                                 {"gaps_between_clips", 0},
                                                 {"import_audio_from_file", "TB_True"},
                                                 {"remove_existing_video_tracks", "TB_False"},
                                                 {"remove_existing_video_clips", "TB_False"},
                                                 {"clear_destination_video_track_playlist", "TB_False"}};
    others["dolby_atmos_info"] = {{"add_first_frame_of_action", "TB_False"},
                                  {"timecode_value", "00:00:00:00"},
                                  {"frame_rate", 25},
                                  {"property_list", Json::array()}};
    others["audio_encoding_options"] = {
        {"encoding_options_mp3", {{"bit_rate", "MP3EOCBRate_320kbps"}, {"quality", "MP3EOQuality_Highest"}}}};
    cases.push_back({"the other published members", others, 44100});
    // The named rate is erased so that only the custom one can supply 44100, unlike the case
    // before, which sends both.
    Json custom = product;
    custom["audio_info"].erase("sample_rate");
    custom["audio_info"]["sample_rate_custom"] = 44100;
    cases.push_back({"a custom sample rate in place of a named one", custom, 44100});
    // The two ends use different notations. The start is 0.25 seconds and the end is 36000 / 48000
    // = 0.75 seconds, so half a second remains, which is 22050 frames at 44.1 kHz.
    Json ranged = product;
    ranged["start_time"] = {{"location", "0:00.250"}, {"time_type", "TLType_MinSecs"}};
    ranged["end_time"] = {{"location", "36000"}, {"time_type", "TLType_Samples"}};
    cases.push_back({"a range", ranged, 22050});

    // Leaves out padding, delivery, video, location and offline settings. The bounce must still
    // succeed and write to the same place as the full body.
    bodies::ExportMixRequestBody message;
    message.set_file_name("mix");
    message.set_file_type(bodies::EMFType_WAV);
    message.mutable_audio_info()->set_export_format(bodies::EFormat_Mono);
    message.mutable_audio_info()->set_bit_depth(bodies::BDepth_16);
    message.mutable_audio_info()->set_sample_rate(bodies::SRate_44100);
    bodies::EM_SourceInfo& out = *message.add_mix_source_list();
    out.set_source_type(bodies::EMSType_Output);
    out.set_name("Out 1-2");
    cases.push_back({"canonical protobuf JSON", canonical(message), 44100});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + ": " + c.body.dump());
        // All cases write to the same path, so a file left by the previous case could pass for the
        // result of this one. Removing a file that does not exist yet is not an error.
        fs::remove(bounced());
        // WHEN the mix is bounced with this body
        const test::Answer answer = sim.send(ptsl::CId_ExportMix, c.body);
        ASSERT_TRUE(answer.ok()) << test::describe(answer);
        EXPECT_TRUE(answer.response.response_body_json().empty()); // ExportMix answers without a body
        // THEN the session's bounce folder holds the file in the format asked
        const quenda::test::WrittenAudio audio = quenda::test::readWritten(bounced());
        // In libsndfile the container and the sample encoding are combined in one number, so this
        // comparison checks WAV and 16-bit PCM together.
        EXPECT_EQ(audio.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        EXPECT_EQ(audio.info.channels, 1);
        EXPECT_EQ(audio.info.samplerate, 44100);
        EXPECT_EQ(audio.info.frames, c.frames);
    }
}

// Covers wrong types, unknown names and numbers, and missing members, each as a single change to
// mixBody.
TEST_F(ExportMixBodyTest, RefusesWhatTheMessageDoesNotHaveAndWhatTheBounceCannotGoWithout)
{
    // Starts from a new mixBody on each call, so edits do not add up. A pointer to an absent
    // member, such as /start_time, adds it.
    auto edited = [](const char* at, Json value) {
        Json body = mixBody();
        body[Json::json_pointer(at)] = std::move(value);
        return body;
    };
    auto without = [](const char* parent, const char* member) {
        Json body = mixBody();
        body[Json::json_pointer(parent)].erase(member);
        return body;
    };
    // In error messages a list element is written with empty brackets and not its index, so the
    // member at /mix_source_list/0/source_type is reported as mix_source_list[].source_type. The
    // missing file name has a wording of its own.
    const std::vector<Refusal> refusals = {
        {"a member the message does not have", edited("/audio_info/dither", true), "dither"},
        {"an object for a string", edited("/file_name", Json::object()), "file_name"},
        {"a string for a list", edited("/mix_source_list", "Out 1-2"), "mix_source_list"},
        {"a name no value has", edited("/audio_info/export_format", "EF_Quad"), "EF_Quad"},
        {"a number no value has", edited("/audio_info/export_format", 99), "99"},
        {"no file type", without("", "file_type"), "Missing required parameter 'file_type'"},
        {"no export format", without("/audio_info", "export_format"),
         "Missing required parameter 'audio_info.export_format'"},
        {"no bit depth", without("/audio_info", "bit_depth"), "Missing required parameter 'audio_info.bit_depth'"},
        {"no sample rate", without("/audio_info", "sample_rate"),
         "Missing required parameter 'audio_info.sample_rate'"},
        {"a start without its notation", edited("/start_time", {{"location", "0"}}),
         "Missing required parameter 'start_time.time_type'"},
        {"no file name", without("", "file_name"), "The bounce needs a file name"},
        {"a mix source without its type", without("/mix_source_list/0", "source_type"),
         "Missing required parameter 'mix_source_list[].source_type'"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        // WHEN the body is sent, THEN it is refused naming what is wrong, and nothing is bounced
        const test::Answer answer = sim.send(ptsl::CId_ExportMix, refusal.body);
        EXPECT_EQ(answer.errorType(), "PT_InvalidParameter");
        EXPECT_NE(answer.errorMessage().find(refusal.message), std::string::npos) << answer.errorMessage();
        // The cases share a session and nothing is removed between them, so a file written by one
        // refused body would make the following cases fail as well.
        EXPECT_FALSE(fs::exists(bounced()));
    }
}

// ---- Each release's words and members ----

struct ReleaseCase {
    // Also used as the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    HostVersion host;
    int command;
    // A function and not a finished body, because the path of the file to import is known only
    // once the test has created its simulator.
    std::function<Json(const fs::path& take)> body;
    // Compared with the whole error message, unlike the partial match used for Refusal, so any
    // change of wording has to be made here too.
    std::string refusal; // empty when the release takes the body
};

// The import body an older host takes: the older words and spot members.
Json olderImport(const fs::path& take)
{
    // The base for the cases that add one newer word or member. Everything else must stay
    // acceptable to the older host, or the refusal would name something other than the edit.
    return {{"import_type", "Audio"},
            {"audio_data",
             {{"file_list", {take.string()}},
              {"audio_operations", "AddAudio"},
              {"destination", "MD_NewTrack"},
              {"location", "ML_Spot"},
              {"location_data",
               {{"location_type", "Start"}, {"location_value", "0:01.000"}, {"location_options", "MinSecs"}}}}}};
}

// The import body 2025.6 takes: the 2025.6 words and the nested spot location.
Json newerImport(const fs::path& take)
{
    // The opposite base: prefixed names throughout, so that a single older word or the older spot
    // members stand out on 2025.6.
    return {{"import_type", "IType_Audio"},
            {"audio_data",
             {{"file_list", {take.string()}},
              {"audio_operations", "AOperations_AddAudio"},
              {"destination", "MDestination_NewTrack"},
              {"location", "MLocation_Spot"},
              {"location_data",
               {{"location_type", "SLType_Start"},
                {"location", {{"time_type", "TLType_MinSecs"}, {"location", "0:01.000"}}}}}}}};
}

// Replaces whatever the pointer leads to as a whole. For an object such as location_data the
// former members are gone, not merged with the new ones.
Json importEdited(Json body, const char* at, const Json& value)
{
    body[Json::json_pointer(at)] = value;
    return body;
}

// The mix counterpart of importEdited, with mixBody as its fixed base. A member that mixBody does
// not have, such as end_time, is added.
Json mixEdited(const char* at, const Json& value)
{
    Json body = mixBody();
    body[Json::json_pointer(at)] = value;
    return body;
}

// GoogleTest finds this through the argument's namespace, so it must stay beside ReleaseCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const ReleaseCase& c, std::ostream* out)
{
    *out << c.name;
}

// Has no simulator member because the host release comes from the parameter. The test creates its
// own.
class ReleaseBodyTest : public ::testing::TestWithParam<ReleaseCase> {};

// Runs one body against one release. The command decides which effect is checked when the body is
// accepted.
TEST_P(ReleaseBodyTest, EachReleaseRefusesTheWordsAndMembersItDoesNotKnow)
{
    const ReleaseCase& c = GetParam();
    // GIVEN a session on this release and a file to import
    Simulator sim(c.host);
    sim.registerConnection();
    ASSERT_TRUE(sim.createSession("Release").ok());
    const fs::path take = sim.folder.path() / "take.wav";
    quenda::test::writeToneFile(take, 440.0, 4800, 48000, 1);
    // Gives the mix something to bounce and puts exactly one track in the session, the count a
    // refused import must leave unchanged.
    sim.proTools.editSession([](Session& s) {
        Track track = makeTrack("Tone");
        s.clips.push_back({makeUuid(), "Tone", track.id, makeUuid(), 0, 0, 48000});
        s.tracks.push_back(track);
    });
    const fs::path bounced = sim.sessionsFolder() / "Release" / "Bounced Files" / "mix.wav";
    // WHEN the body is sent
    const test::Answer answer = sim.send(c.command, c.body(take));
    // THEN the release refuses it naming the word or member, or takes it with its effect
    if (!c.refusal.empty()) {
        // A refusal must be complete: the exact message, still just the Tone track, and no bounced
        // file. The return keeps the checks for an accepted body from running.
        EXPECT_EQ(answer.errorType(), "PT_InvalidParameter");
        EXPECT_EQ(answer.errorMessage(), c.refusal);
        EXPECT_EQ(sim.proTools.session()->tracks.size(), 1u);
        EXPECT_FALSE(fs::exists(bounced));
        return;
    }
    ASSERT_TRUE(answer.ok()) << test::describe(answer);
    const Session session = *sim.proTools.session();
    // The imported track is looked up by name because Tone is in the session too. The base bodies
    // and their edits all place the clip at 0:01.000, hence sample 48000.
    if (c.command == ptsl::CId_Import) {
        const Track* imported = session.findTrack("take");
        ASSERT_NE(imported, nullptr);
        EXPECT_EQ(session.clipsOnTrack(imported->id).at(0)->start, 48000);
    } else {
        // Reading the file back shows that it was written, and the single channel matches the mono
        // format mixBody asks for.
        EXPECT_EQ(quenda::test::readWritten(bounced).info.channels, 1);
    }
}

// Short names for the hosts and commands keep each row of the table below readable. The older host
// refuses the newer words, 2025.6 refuses the older ones, and 2025.10 takes both.
const HostVersion older = test::olderHost;
const HostVersion v2025_6 = test::host2025_6;
const HostVersion v2025_10 = test::host2025_10;
constexpr int importing = ptsl::CId_Import;
constexpr int bouncing = ptsl::CId_ExportMix;

// Changes only the destination word, so the older host has nothing else to object to.
const auto newerDestination = [](const fs::path& take) {
    return importEdited(olderImport(take), "/audio_data/destination", "MDestination_NewTrack");
};
// Keeps the older word "Start" and swaps the value and notation for a nested location, so the
// member reported as unknown is the nested one and not the type's name.
const auto nestedSpot = [](const fs::path& take) {
    return importEdited(
        olderImport(take), "/audio_data/location_data",
        {{"location_type", "Start"}, {"location", {{"time_type", "TLType_MinSecs"}, {"location", "0:01.000"}}}});
};
// Puts the older destination word into a body that is otherwise in the newer form, the reverse of
// newerDestination.
const auto olderDestination = [](const fs::path& take) {
    return importEdited(newerImport(take), "/audio_data/destination", "MD_NewTrack");
};
// The location type keeps its newer name, so the refusal comes from the older spot members. The
// expected message names location_options.
const auto olderSpot = [](const fs::path& take) {
    return importEdited(
        newerImport(take), "/audio_data/location_data",
        {{"location_type", "SLType_Start"}, {"location_value", "0:01.000"}, {"location_options", "MinSecs"}});
};
// The mix bodies do not use the imported file, but they take its path so that they fit the same
// function type as the import bodies.
const auto newerFileType = [](const fs::path&) { return mixEdited("/file_type", "EMFType_WAV"); };
const auto newerSourceType = [](const fs::path&) {
    return mixEdited("/mix_source_list/0/source_type", "EMSType_Output");
};
// The bounce is still a WAV. The case is about whether the release knows the member, not about
// encoding an MP3.
const auto encodingOptions = [](const fs::path&) {
    return mixEdited("/audio_encoding_options", {{"encoding_options_mp3", {{"bit_rate", "MP3EOCBRate_128kbps"}}}});
};
// Gives an end without a start, which 2025.10 must accept.
const auto endTime = [](const fs::path&) {
    return mixEdited("/end_time", {{"location", "0:00.500"}, {"time_type", "TLType_MinSecs"}});
};

// The rows come in pairs: a body is refused by one release and then taken by 2025.10, so a refusal
// cannot be blamed on a body that is wrong everywhere. A new word or member should get both rows.
// The last argument names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Releases, ReleaseBodyTest,
    ::testing::Values(ReleaseCase{"NewerDestinationWordOnAnOlderHost", older, importing, newerDestination,
                                  "Invalid value 'MDestination_NewTrack' for parameter 'audio_data.destination'"},
                      ReleaseCase{"NewerDestinationWordOn2025_10", v2025_10, importing, newerDestination, ""},
                      ReleaseCase{"NestedSpotLocationOnAnOlderHost", older, importing, nestedSpot,
                                  "Unknown parameter 'audio_data.location_data.location'"},
                      ReleaseCase{"NestedSpotLocationOn2025_10", v2025_10, importing, nestedSpot, ""},
                      ReleaseCase{"OlderDestinationWordOn2025_6", v2025_6, importing, olderDestination,
                                  "Invalid value 'MD_NewTrack' for parameter 'audio_data.destination'"},
                      ReleaseCase{"OlderDestinationWordOn2025_10", v2025_10, importing, olderDestination, ""},
                      ReleaseCase{"OlderSpotMembersOn2025_6", v2025_6, importing, olderSpot,
                                  "Unknown parameter 'audio_data.location_data.location_options'"},
                      ReleaseCase{"OlderSpotMembersOn2025_10", v2025_10, importing, olderSpot, ""},
                      ReleaseCase{"NewerFileTypeOnAnOlderHost", older, bouncing, newerFileType,
                                  "Invalid value 'EMFType_WAV' for parameter 'file_type'"},
                      ReleaseCase{"NewerFileTypeOn2025_10", v2025_10, bouncing, newerFileType, ""},
                      ReleaseCase{"NewerSourceTypeOnAnOlderHost", older, bouncing, newerSourceType,
                                  "Invalid value 'EMSType_Output' for parameter 'mix_source_list[].source_type'"},
                      ReleaseCase{"NewerSourceTypeOn2025_10", v2025_10, bouncing, newerSourceType, ""},
                      ReleaseCase{"EncodingOptionsOnAnOlderHost", older, bouncing, encodingOptions,
                                  "Unknown parameter 'audio_encoding_options'"},
                      ReleaseCase{"EncodingOptionsOn2025_10", v2025_10, bouncing, encodingOptions, ""},
                      ReleaseCase{"EndTimeOnAnOlderHost", older, bouncing, endTime, "Unknown parameter 'end_time'"},
                      ReleaseCase{"EndTimeOn2025_10", v2025_10, bouncing, endTime, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ptsim
