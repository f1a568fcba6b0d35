/*
 * Plays one long editing script against a simulated host of a given release and reads the replies
 * strictly against the protobuf messages published for them. Most steps go through call(), which
 * sends a request, checks the reply and notes the command's id; event polling, being a stream,
 * does the same by hand. The steps share one simulator and depend on their order, since later ones
 * use the session, tracks, clips and names that earlier ones left. At the end the noted ids are
 * compared with the commands the release supports, so a command without a step fails the test.
 */
#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/schema/bodies.pb.h>
#include <ProToolsSimulator/tests/support/PublishedBodies.h>
#include <ProToolsSimulator/tests/support/SimulatorClient.h>
#include <TestSupport/AudioProbe.h>

#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/util/json_util.h>

#include <memory>
#include <set>

namespace ptsim {
namespace {

namespace fs = std::filesystem;
using test::Json;
using test::Simulator;

// The published reply message of a command, by the schema's naming; nullptr when its reply has
// no body.
const google::protobuf::Descriptor* replyMessage(const CommandInfo& command)
{
    // A command named "GetSessionName" is looked up as "ptsim.bodies.GetSessionNameResponseBody".
    // The pool gives nullptr for a name it does not hold, which the caller takes to mean that the
    // reply has no body.
    return google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName("ptsim.bodies." + command.name
                                                                                     + "ResponseBody");
}

// A reply body as a reader built from the published schema takes it: strictly, with no member
// or enumeration name left unknown.
void expectPublishedReply(int command, const std::string& text)
{
    const CommandInfo* info = findCommand(command);
    ASSERT_NE(info, nullptr);
    const google::protobuf::Descriptor* type = replyMessage(*info);
    if (type == nullptr) {
        EXPECT_EQ(text, "") << info->name << " has no reply body";
        return;
    }
    // The prototype is the type's default instance and stays owned by the factory; it serves to
    // tell which message the text must parse into.
    test::expectPublished(*google::protobuf::MessageFactory::generated_factory()->GetPrototype(type), text);
}

// Runs every command the host has, once or more, each of which must succeed, and checks each
// reply against its published message. Enumerations are sent as numbers, which every release
// reads, so one script serves all three.
class ReplySchemaTest : public ::testing::TestWithParam<HostVersion> {
protected:
    // Returns the parsed reply, so that a step can pick out names or ids for later ones. The
    // expectations do not stop the script, and a command that failed is still noted as covered:
    // the check at the end is about commands that were never sent.
    Json call(int command, const Json& body = nullptr)
    {
        const test::Answer answer = sim.send(command, body);
        EXPECT_TRUE(answer.ok()) << findCommand(command)->name << ": " << test::describe(answer);
        expectPublishedReply(command, answer.response.response_body_json());
        covered.insert(command);
        return answer.body;
    }

    bool atLeast(HostVersion version) const { return sim.proTools.host().isAtLeast(version); }

    Simulator sim{GetParam()};
    std::set<int> covered;
};

TEST_P(ReplySchemaTest, EveryReplyOfEveryCommandReadsAsItsPublishedMessage)
{
    using namespace command;
    // Registration goes through call() so that it is checked and counted as well. The id it
    // returns is stored in the simulator before any further request is sent.
    sim.connectionId = call(registerConnection, {{"company_name", "Velto!"}, {"application_name", "Quenda 2"}})
                           .value("session_id", "");
    call(getPTSLVersion);
    call(command::createSession, {{"session_name", "Schema"},
                                  {"session_location", sim.sessionsFolder().string()},
                                  {"file_type", 1},
                                  {"sample_rate", 48000},
                                  {"bit_depth", 3},
                                  {"input_output_settings", 2},
                                  {"is_interleaved", true}});
    // The transport state is read once before the first toggle and once after it, and the second
    // toggle ends playback before the editing steps.
    for (int getter : {getSessionName, getSessionPath, getSessionSampleRate, getSessionBitDepth, getSessionAudioFormat,
                       getTransportState, togglePlayState, getTransportState, togglePlayState}) {
        call(getter);
    }

    // Tracks: a folder and two audio tracks, listed, selected, muted, soloed, opened and renamed.
    call(createNewTracks, {{"number_of_tracks", 1}, {"track_name", "Band"}, {"track_type", 14}, {"track_format", 1}});
    const Json created = call(createNewTracks, {{"number_of_tracks", 2},
                                                {"track_name", "Gtr"},
                                                {"track_format", 1},
                                                {"track_type", 2},
                                                {"track_timebase", 1},
                                                {"insertion_point_position", 4}});
    // Two tracks were asked for under one name, so the steps below use the name the reply gives
    // instead of assuming it.
    const std::string first = created.at("created_track_names").at(0);
    call(getTrackList);
    call(selectTracksByName, {{"track_names", {first}}, {"selection_mode", 1}});
    for (int state : {setTrackMuteState, setTrackSoloState, setTrackOpenState}) {
        call(state, {{"track_names", {first}}, {"enabled", true}});
    }
    // The marker, the colour and the deletion further down refer to the track as "Lead".
    call(renameTargetTrack, {{"current_name", first}, {"new_name", "Lead"}});

    // Audio: a file imported onto a new track, its clip selected, renamed, cut and pasted back.
    const fs::path file = sim.folder.path() / "material" / "Take.wav";
    fs::create_directories(file.parent_path());
    quenda::test::writeToneFile(file, 440.0, 48000, 48000, 1);
    call(importData,
         {{"import_type", 2},
          {"audio_data",
           {{"file_list", {file.string()}}, {"audio_operations", 1}, {"destination", 3}, {"location", 2}}}});
    call(getFileLocation);
    if (atLeast({2025, 6, 0})) {
        call(getClipList);
    }
    // The import has named both the new track and its clip after the file Take.wav, and these two
    // steps rely on it.
    call(selectAllClipsOnTrack, {{"track_name", "Take"}});
    call(renameTargetClip, {{"clip_name", "Take"}, {"new_name", "Take A"}});
    Json selection = {{"play_start_marker_time", "0"},
                      {"in_time", "0"},
                      {"out_time", "24000"},
                      {"pre_roll_start_time", "0"},
                      {"post_roll_stop_time", "24000"},
                      {"pre_roll_enabled", 2},
                      {"post_roll_enabled", 2}};
    // The older host refuses location_type as an unknown member, so it is added just for releases
    // that read it. The query after it picks between the two member names in the same way.
    if (atLeast({2025, 6, 0})) {
        selection["location_type"] = 1;
    }
    call(setTimelineSelection, selection);
    call(getTimelineSelection, atLeast({2025, 6, 0}) ? Json{{"location_type", 1}} : Json{{"time_scale", 5}});
    call(cut);
    call(paste);
    // Put straight into the session, as no step of this script creates memory locations. The two
    // entries differ in which of their values are empty, so the reply is checked with both kinds.
    sim.proTools.editSession([](Session& s) {
        s.memoryLocations.push_back({1, "Verse", 0, 0, true, "", 2, "first verse"});
        s.memoryLocations.push_back({2, "Solo", 48000, 96000, false, "Lead", 3, ""});
    });
    call(getMemoryLocations);
    call(exportSessionInfoAsText, atLeast({2025, 6, 0}) ? Json{{"output_type", 2}, {"location_type", 4}}
                                                        : Json{{"output_type", 2}, {"track_offset_options", 2}});
    call(exportMix,
         {{"file_name", "Print"},
          {"file_type", 3},
          {"audio_info", {{"export_format", 4}, {"bit_depth", 3}, {"sample_rate", 48000}, {"delivery_format", 3}}},
          {"location_info", {{"file_destination", 2}}},
          {"offline_bounce", 3},
          {"mix_source_list", {{{"source_type", 3}, {"name", "Out 1-2"}}}}});

    if (atLeast({2025, 10, 0})) {
        call(getColorPalette, {{"color_palette_target", 1}});
        call(setTrackColor, {{"track_names", {"Lead"}}, {"color_index", 3}});
        // Deletion comes last, because the colour step still needs the track.
        call(deleteTracks, {{"track_names", {"Lead"}}});
    }

    // Session events, where the release has them, around closing and reopening the session.
    const std::string sessionFile = (sim.sessionsFolder() / "Schema" / "Schema.ptx").string();
    if (atLeast({2025, 6, 0})) {
        call(subscribeToEvents, {{"events", {{{"event_id", 3}}}}});
        grpc::ClientContext context;
        // With a deadline, an event that never arrives makes Read fail instead of leaving the test
        // waiting for good.
        test::TestClient::setDeadline(context);
        const auto reader = sim.client.stub().SendGrpcStreamingRequest(&context, sim.request(pollEvents, nullptr));
        // The close must not happen before the host has the stream open, or its event could come
        // too early for this reader.
        ASSERT_TRUE(sim.proTools.waitForEventStreams(1));
        call(command::closeSession, {{"save_on_close", true}});
        ptsl::Response event;
        ASSERT_TRUE(reader->Read(&event));
        expectPublishedReply(pollEvents, event.response_body_json());
        covered.insert(pollEvents);
        // Dropping the connections ends the stream, so the loop can read what remains until Read
        // returns false, after which Finish may be called. The simulator has to register again
        // before it can go on.
        sim.proTools.forgetConnections();
        while (reader->Read(&event)) {
        }
        reader->Finish();
        sim.registerConnection();
    } else {
        call(command::closeSession, {{"save_on_close", true}});
    }
    call(openSession, {{"session_path", sessionFile}});

    // Whoever adds a command to the host has to add a step above: a supported command that was not
    // run is reported here by name. Commands the release lacks are passed over.
    for (const CommandInfo& info : knownCommands()) {
        if (sim.proTools.host().supports(info.id)) {
            EXPECT_TRUE(covered.contains(info.id)) << info.name << " was not run";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, ReplySchemaTest,
                         ::testing::Values(test::olderHost, test::host2025_6, test::host2025_10), [](const auto& info) {
                             return "v" + std::to_string(info.param.version) + "_" + std::to_string(info.param.minor);
                         });

} // namespace
} // namespace ptsim
