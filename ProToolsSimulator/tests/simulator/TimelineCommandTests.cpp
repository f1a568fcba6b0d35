/*
 * Drives a simulated host through its timeline commands and checks the replies, the session model
 * or the error returned. Commands go through one Simulator held by the fixture, which first
 * registers a connection and opens a session; content that no command creates here, such as clips
 * and memory locations, is written straight into the model. State set by one command is what the
 * next one acts on, so the order of calls within a test matters. A derived fixture repeats the
 * selection checks against an older host, and the last test calls the time formatter and parser
 * directly, with no host.
 */
#include <ProToolsSimulator/model/TimeFormat.h>
#include <ProToolsSimulator/tests/support/SimulatorClient.h>

namespace ptsim {
namespace {

using test::Json;
using test::Simulator;

// Sample positions in these tests count at this rate, so 2952000 is 61.5 s and 24000 is half a
// second.
constexpr int rate48k = 48000;

class TimelineTest : public ::testing::Test {
protected:
    // The host version is fixed before the simulator is built, so a derived fixture picks another
    // one through this constructor.
    explicit TimelineTest(HostVersion host = test::host2025_10) : sim(host) {}

    void SetUp() override
    {
        // Registration comes before the session is created. If creation fails, the fatal assertion
        // in SetUp keeps the test body from running.
        sim.registerConnection();
        ASSERT_TRUE(sim.createSession("Timeline").ok());
    }

    // A track with clips placed directly, as a user would have arranged them.
    void arrange(const std::string& trackName, std::vector<std::pair<long long, long long>> clips)
    {
        // Clips refer to their track and file by id, so both objects are made first and appended
        // once the clips exist. With an empty clip list the track is still added, which gives a
        // paste target.
        sim.proTools.editSession([&](Session& s) {
            Track track = makeTrack(trackName);
            AudioFile file{makeUuid(), s.audioFolder() / (trackName + ".wav"), 1, 10 * rate48k, rate48k};
            for (const auto& [start, length] : clips) {
                // Each clip is stored before the next name is asked for, so uniqueClipName sees
                // the earlier ones: two clips on Vox become "Vox" and "Vox-01". The 0 is the
                // offset into the file, so a clip starts at the beginning of its source wherever
                // it sits on the timeline.
                s.clips.push_back({makeUuid(), s.uniqueClipName(trackName), track.id, file.id, start, 0, length});
            }
            s.tracks.push_back(track);
            s.files.push_back(file);
        });
    }

    Json selection(const char* type) { return sim.expectOk(ptsl::CId_GetTimelineSelection, {{"location_type", type}}); }

    Simulator sim;
};

TEST_F(TimelineTest, TheSelectionIsReadInTheNotationAsked)
{
    // GIVEN a selection from 61.5 s to 62 s, set in samples without roll members (2025.10)
    sim.expectOk(ptsl::CId_SetTimelineSelection, {{"play_start_marker_time", "2952000"},
                                                  {"in_time", "2952000"},
                                                  {"out_time", "2976000"},
                                                  {"location_type", "TLType_Samples"}});
    struct Case {
        const char* type;
        const char* in;
        const char* out;
    };
    // The expected texts follow from 30 frames a second and four beats a bar at 120 beats a
    // minute. Half a second is frame 15, and 61.5 s is 123 beats: 30 full bars and 3 beats,
    // written 31|4|000 because bars and beats count from 1.
    const std::vector<Case> cases = {{"TLType_Samples", "2952000", "2976000"},
                                     {"TLType_MinSecs", "1:01.500", "1:02.000"},
                                     {"TLType_TimeCode", "00:01:01:15", "00:01:02:00"},
                                     {"TLType_BarsBeats", "31|4|000", "32|1|000"},
                                     {"TLType_Seconds", "61.500000", "62.000000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const Json reply = selection(c.type);
        EXPECT_EQ(reply.at("in_time"), c.in);
        EXPECT_EQ(reply.at("out_time"), c.out);
        EXPECT_EQ(reply.at("play_start_marker_time"), c.in);
        EXPECT_TRUE(reply.at("pre_roll_enabled").is_boolean());
    }
}

TEST_F(TimelineTest, RollsAreKeptAroundANewSelectionWrittenWithoutThem)
{
    // This leaves a pre-roll of 24000 samples before the in point and a post-roll of 48000 after
    // the out point.
    sim.expectOk(ptsl::CId_SetTimelineSelection, {{"play_start_marker_time", "48000"},
                                                  {"in_time", "48000"},
                                                  {"out_time", "96000"},
                                                  {"location_type", "TLType_Samples"},
                                                  {"pre_roll_start_time", "24000"},
                                                  {"post_roll_stop_time", "144000"},
                                                  {"pre_roll_enabled", "TBool_True"},
                                                  {"post_roll_enabled", "TBool_False"}});
    sim.expectOk(ptsl::CId_SetTimelineSelection, {{"play_start_marker_time", "0:10.000"},
                                                  {"in_time", "0:10.000"},
                                                  {"out_time", "0:20.000"},
                                                  {"location_type", "TLType_MinSecs"}});
    // The rolls keep their lengths, not their positions: 10 s is 480000, less 24000 gives 456000,
    // and 20 s is 960000, plus 48000 gives 1008000. The enabled flags carry over too, and come
    // back as booleans although they were sent as words.
    const Json reply = selection("TLType_Samples");
    EXPECT_EQ(reply.at("in_time"), "480000");
    EXPECT_EQ(reply.at("pre_roll_start_time"), "456000");
    EXPECT_EQ(reply.at("post_roll_stop_time"), "1008000");
    EXPECT_EQ(reply.at("pre_roll_enabled"), true);
    EXPECT_EQ(reply.at("post_roll_enabled"), false);
}

TEST_F(TimelineTest, AHostThatWantsRollsRefusesASelectionWithoutThemNamingTheMember)
{
    // The fault switch makes the 2025.10 host insist on roll members, which it otherwise accepts
    // as absent.
    sim.proTools.faults().setRequireTimelineRolls(true);
    const test::Answer answer = sim.send(ptsl::CId_SetTimelineSelection,
                                         {{"play_start_marker_time", "0"}, {"in_time", "0"}, {"out_time", "48000"}});
    EXPECT_EQ(answer.errorType(), "PT_InvalidParameter");
    EXPECT_NE(answer.errorMessage().find("pre_roll_start_time"), std::string::npos);
}

TEST_F(TimelineTest, MemoryLocationsListMarkersAndSelections)
{
    sim.proTools.editSession([](Session& s) {
        // The boolean decides the reported kind: true gives a marker, false a selection. The
        // marker has equal start and end, while the selection spans 96000 to 192000.
        s.memoryLocations = {{1, "Verse", 48000, 48000, true, "", 3, ""}, {2, "Loop", 96000, 192000, false, "", 0, ""}};
    });
    const Json reply =
        sim.expectOk(ptsl::CId_GetMemoryLocations, {{"pagination_request", {{"limit", 1000}, {"offset", 0}}}});
    const Json& list = reply.at("memory_locations");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].at("number"), 1);
    EXPECT_EQ(list[0].at("name"), "Verse");
    EXPECT_EQ(list[0].at("start_time"), "48000");
    EXPECT_EQ(list[0].at("time_properties"), "TProperties_Marker");
    EXPECT_EQ(list[0].at("color_index"), 3);
    EXPECT_EQ(list[1].at("time_properties"), "TProperties_Selection");
    EXPECT_EQ(list[1].at("end_time"), "192000");
}

TEST_F(TimelineTest, TheClipListGivesSamplePositionsOnTheTimelineAndInTheFile)
{
    arrange("Vox", {{48000, 24000}, {144000, 48000}});
    const Json list =
        sim.expectOk(ptsl::CId_GetClipList, {{"pagination_request", {{"limit", 10000}, {"offset", 0}}}}).at("clips");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].at("clip_full_name"), "Vox");
    EXPECT_EQ(list[1].at("clip_full_name"), "Vox-01");
    // Timeline and source positions are independent: the second clip starts at 144000 on the
    // timeline but covers 0 to 48000 in its file.
    EXPECT_EQ(list[1].at("start_point"), (Json{{"position", 144000}, {"time_type", "BTType_Samples"}}));
    EXPECT_EQ(list[1].at("src_start_point").at("position"), 0);
    EXPECT_EQ(list[1].at("src_end_point").at("position"), 48000);
    EXPECT_FALSE(list[0].at("file_id").get<std::string>().empty());
}

TEST_F(TimelineTest, CutAndPasteMoveTheSelectedPartOfAClip)
{
    arrange("Gtr", {{0, 96000}});
    arrange("Bass", {});
    // WHEN all clips of Gtr are selected, its second half selected and cut, and pasted on Bass
    sim.expectOk(ptsl::CId_SelectAllClipsOnTrack, {{"track_name", "Gtr"}});
    // Selecting the clips also moves the timeline selection to span them, so its end is the end of
    // the 96000-sample clip.
    EXPECT_EQ(selection("TLType_Samples").at("out_time"), "96000");
    // Narrowing the range to the second half makes the cut split the clip at 48000 instead of
    // removing it whole.
    sim.expectOk(ptsl::CId_SetTimelineSelection, {{"play_start_marker_time", "48000"},
                                                  {"in_time", "48000"},
                                                  {"out_time", "96000"},
                                                  {"location_type", "TLType_Samples"}});
    sim.expectOk(ptsl::CId_Cut);
    // Only the target track changes here. The timeline selection still begins at 48000, and that
    // is where the paste lands.
    sim.expectOk(ptsl::CId_SelectTracksByName, {{"track_names", {"Bass"}},
                                                {"selection_mode", "SM_Replace"},
                                                {"pagination_request", {{"limit", 0}, {"offset", 0}}}});
    sim.expectOk(ptsl::CId_Paste);
    // THEN each track holds half of the clip
    const Session session = *sim.proTools.session();
    const auto gtr = session.clipsOnTrack(session.findTrack("Gtr")->id);
    const auto bass = session.clipsOnTrack(session.findTrack("Bass")->id);
    ASSERT_EQ(gtr.size(), 1u);
    ASSERT_EQ(bass.size(), 1u);
    EXPECT_EQ(gtr[0]->length, 48000);
    EXPECT_EQ(bass[0]->start, 48000);
    // The pasted half must still play the same audio, so its source offset is 48000, the distance
    // from the original clip's start to the cut.
    EXPECT_EQ(bass[0]->sourceStart, 48000);
    EXPECT_EQ(sim.send(ptsl::CId_SelectAllClipsOnTrack, {{"track_name", "Nobody"}}).errorType(), "PT_NoTracksFound");
}

TEST_F(TimelineTest, TogglePlayStateStartsAndStopsTheTransport)
{
    // Each pass reads the state before toggling, so the first value is the state of a new session
    // and the next two are the results of the first two toggles.
    for (const char* expected : {"TS_TransportStopped", "TS_TransportPlaying", "TS_TransportStopped"}) {
        EXPECT_EQ(sim.expectOk(ptsl::CId_GetTransportState).at("current_setting"), expected);
        sim.expectOk(ptsl::CId_TogglePlayState);
    }
}

// Runs the inherited setup against the older host, whose selection command has different rules for
// its members.
class OlderHostTimelineTest : public TimelineTest {
protected:
    OlderHostTimelineTest() : TimelineTest(test::olderHost) {}
};

TEST_F(OlderHostTimelineTest, SelectionsNeedRollMembersInTheOlderWordsAndNoNotation)
{
    const Json plain = {{"play_start_marker_time", "48000"}, {"in_time", "48000"}, {"out_time", "96000"}};
    Json withRolls = plain;
    withRolls.update({{"pre_roll_start_time", "48000"},
                      {"post_roll_stop_time", "96000"},
                      {"pre_roll_enabled", "TB_False"},
                      {"post_roll_enabled", "TB_False"}});
    // Built from the request that is accepted below, so the added notation member is the only
    // possible cause of the refusal.
    Json withNotation = withRolls;
    withNotation["location_type"] = "TLType_Samples";

    const test::Answer noRolls = sim.send(ptsl::CId_SetTimelineSelection, plain);
    EXPECT_NE(noRolls.errorMessage().find("pre_roll_start_time"), std::string::npos);
    const test::Answer notation = sim.send(ptsl::CId_SetTimelineSelection, withNotation);
    EXPECT_NE(notation.errorMessage().find("location_type"), std::string::npos);
    sim.expectOk(ptsl::CId_SetTimelineSelection, withRolls);
    // This host is asked for its notation through time_scale with a plain word, not through
    // location_type.
    const Json reply = sim.expectOk(ptsl::CId_GetTimelineSelection, {{"time_scale", "Samples"}});
    EXPECT_EQ(reply.at("in_time"), "48000");
    EXPECT_EQ(reply.at("out_time"), "96000");
}

TEST(TimeFormatTest, PositionsRoundTripThroughEveryNotation)
{
    // These are 0, 1 s, 61.5 s and 1 h. Each falls on a whole millisecond, a whole frame at 30 a
    // second and a whole beat, so coarse notations lose nothing; a position between two frames
    // could not come back exactly from timecode.
    const std::vector<long long> positions = {0, 48000, 2952000, 172800000};
    for (TimeType type : {TimeType::samples, TimeType::minSecs, TimeType::timeCode, TimeType::barsBeats,
                          TimeType::seconds, TimeType::feetFrames, TimeType::frames, TimeType::ticks}) {
        for (long long position : positions) {
            SCOPED_TRACE(formatTime(position, type, rate48k));
            EXPECT_EQ(parseTime(formatTime(position, type, rate48k), type, rate48k), position);
            // Frame and tick counts look like sample counts: only the other notations are told apart.
            if (type != TimeType::frames && type != TimeType::ticks) {
                EXPECT_EQ(parseTimeOfAnyType(formatTime(position, type, rate48k), rate48k), position) << "guessed";
            }
        }
    }
    EXPECT_EQ(formatTime(172800000, TimeType::minSecs, rate48k), "1:00:00.000");
    // Out-of-range fields yield no value instead of carrying over: beats run from 1 to 4 in a bar,
    // frames from 0 to 29 in a second, and a sample position cannot be negative.
    EXPECT_EQ(parseTime("1|5|000", TimeType::barsBeats, rate48k), std::nullopt);
    EXPECT_EQ(parseTime("00:00:01:30", TimeType::timeCode, rate48k), std::nullopt);
    EXPECT_EQ(parseTime("-5", TimeType::samples, rate48k), std::nullopt);
}

} // namespace
} // namespace ptsim
