// The timeline commands read their bodies as Pro Tools does: any correct client's body is served,
// whatever names, enumeration forms and optional members it uses, and each release refuses only
// what it does not know.

#include <ProToolsSimulator/schema/bodies.pb.h>
#include <ProToolsSimulator/tests/support/PublishedBodies.h>
#include <ProToolsSimulator/tests/support/SimulatorClient.h>

#include <google/protobuf/util/json_util.h>

#include <functional>
#include <tuple>

namespace ptsim {
namespace {

using test::Json;
using test::Simulator;

// At this rate 48000 samples are one second, which is how the sample positions below translate:
// 24000 is 0.5 s, 96000 is 2 s and 144000 is 3 s.
constexpr int rate = 48000;
// Fixed ids let the case tables name a track in a body or an expected reply, although those tables
// are built without a simulator at hand.
const std::string gtrId = "6f1c2a5e-0b7d-4c1e-9a51-3d2f7e8a0001";
const std::string bassId = "6f1c2a5e-0b7d-4c1e-9a51-3d2f7e8a0002";

// A session with two tracks, Gtr (selected, one clip over 0–2 s) and Bass (one clip at 3–4 s), a
// selection of 1–2 s on Gtr with rolls of half a second and two memory locations.
void arrange(Simulator& sim)
{
    // A failed ASSERT here returns from arrange only, not from the test that called it, so the
    // caller carries on with whatever state was reached.
    sim.registerConnection();
    ASSERT_TRUE(sim.createSession("Bodies").ok());
    sim.proTools.editSession([](Session& s) {
        // Both tuples must deduce to the same type for the braced list to compile, hence the LL
        // suffix on each number. The last two values are start and length, so Bass runs from
        // 144000 to 144000 + 48000 = 192000, which is 3 to 4 s.
        const auto placed = {std::tuple{gtrId, "Gtr", 0LL, 96000LL}, std::tuple{bassId, "Bass", 144000LL, 48000LL}};
        for (const auto& [id, name, start, length] : placed) {
            Track track = makeTrack(name);
            // Replaces the id from makeTrack before the clip below copies it; the other way round,
            // the clip would belong to no track.
            track.id = id;
            track.selected = id == gtrId;
            // Ten seconds of source, longer than either clip needs. Only the file's description is
            // added to the session here; no audio is written.
            AudioFile file{makeUuid(), s.audioFolder() / (std::string(name) + ".wav"), 1, 10 * rate, rate};
            s.clips.push_back({makeUuid(), name, track.id, file.id, start, 0, length});
            s.tracks.push_back(track);
            s.files.push_back(file);
        }
        s.selection.playStart = 48000;
        s.selection.in = 48000;
        s.selection.out = 96000;
        // Rolls are stored as absolute positions, not lengths: 48000 - 24000 and 120000 - 96000
        // both give a roll of 24000 samples.
        s.selection.preRollStart = 24000;
        s.selection.postRollStop = 120000;
        s.memoryLocations = {{1, "Verse", 48000, 48000, true, "", 3, ""},
                             {2, "Loop", 96000, 192000, false, "Bass", 0, ""}};
    });
}

// Takes the body by value, so the shared base bodies stay as they are. A key present in both takes
// the value from extra, which lets a case swap one member: own with location_type 1 loses its
// "TLType_Samples".
Json merged(Json body, const Json& extra)
{
    body.update(extra);
    return body;
}

// Returns a copy, so a snapshot taken before a command is unaffected by it. Needs an open session.
// Keep the copy in a named variable when clip or track pointers are taken from it, or they dangle.
Session sessionOf(const Simulator& sim)
{
    return *sim.proTools.session();
}

std::vector<std::string> clipNames(const Session& session, const std::string& trackId)
{
    std::vector<std::string> names;
    for (const Clip* clip : session.clipsOnTrack(trackId)) {
        names.push_back(clip->name);
    }
    return names;
}

// One body and what the caller then sees.
struct BodyCase {
    std::string name;
    int command = 0;
    Json body;
    // Run only once the command has succeeded. Commands that answer without a body hand over a
    // null reply.
    std::function<void(const Simulator&, const Json& reply)> then;
    // The default lets most rows leave this out; it is for commands that depend on an earlier one,
    // as Paste does on Cut.
    std::vector<std::pair<int, Json>> before = {}; // commands sent first, each expected to succeed
};

// Googletest finds this overload through the argument's namespace and uses it to print the
// parameter; without it, failures would show the raw bytes of the struct.
void PrintTo(const BodyCase& c, std::ostream* out)
{
    *out << c.name;
}

// GetTimelineSelection: the 1–2 s selection read in minutes and seconds.
std::vector<BodyCase> readSelectionCases()
{
    // Shared by every row below, which is what makes the forms equivalent. From the arranged
    // selection, 48000 / 48000 reads as 0:01.000 and the pre-roll start, 24000 / 48000, as
    // 0:00.500.
    const auto inMinSecs = [](const Simulator&, const Json& reply) {
        EXPECT_EQ(reply.at("in_time"), "0:01.000");
        EXPECT_EQ(reply.at("out_time"), "0:02.000");
        EXPECT_EQ(reply.at("pre_roll_start_time"), "0:00.500");
        test::expectPublished<bodies::GetTimelineSelectionResponseBody>(reply);
    };
    const int get = ptsl::CId_GetTimelineSelection;
    // The two members number their words separately: minutes and seconds is 4 in location_type but
    // 2 in time_scale. When both members are sent, location_type decides, so "Samples" in
    // time_scale has no effect; when location_type is TLType_Unknown it counts as unset and
    // time_scale is read instead.
    return {
        {"GetSelectionOwnBody", get, {{"location_type", "TLType_MinSecs"}}, inMinSecs},
        {"GetSelectionCamelCase", get, {{"locationType", "TLType_MinSecs"}}, inMinSecs},
        {"GetSelectionNotationAsNumber", get, {{"location_type", 4}}, inMinSecs},
        {"GetSelectionOlderMember", get, {{"time_scale", "MinSecs"}}, inMinSecs},
        {"GetSelectionOlderMemberNewerWord", get, {{"time_scale", "TOOptions_MinSecs"}}, inMinSecs},
        {"GetSelectionOlderMemberAsNumber", get, {{"timeScale", 2}}, inMinSecs},
        {"GetSelectionNewerMemberWins",
         get,
         {{"time_scale", "Samples"}, {"location_type", "TLType_MinSecs"}},
         inMinSecs},
        {"GetSelectionUnsetNewerMemberGivesWay",
         get,
         {{"time_scale", "MinSecs"}, {"location_type", "TLType_Unknown"}},
         inMinSecs},
    };
}

// SetTimelineSelection: a selection of 2–3 s with the play start at 2 s.
std::vector<BodyCase> writeSelectionCases()
{
    // Positions travel as text even when they are sample counts; a plain number for in_time is
    // among the refused bodies further down.
    const Json own = {{"play_start_marker_time", "96000"},
                      {"in_time", "96000"},
                      {"out_time", "144000"},
                      {"location_type", "TLType_Samples"}};
    const auto with = [&](const Json& extra) { return merged(own, extra); };
    // Rolls left out keep their lengths (half a second before, a second after).
    const auto selected = [](const Simulator& sim, const Json& reply) {
        // The body names no rolls, so the arranged 24000 samples on each side move with the
        // selection: 96000 - 24000 = 72000 and 144000 + 24000 = 168000. Had the old positions been
        // kept, they would still be 24000 and 120000.
        const TimelineSelection s = sessionOf(sim).selection;
        EXPECT_EQ(s.playStart, 96000);
        EXPECT_EQ(s.in, 96000);
        EXPECT_EQ(s.out, 144000);
        EXPECT_EQ(s.preRollStart, 72000);
        EXPECT_EQ(s.postRollStop, 168000);
        EXPECT_FALSE(s.preRollEnabled);
        EXPECT_TRUE(reply.is_null());
    };
    // Here the rolls are sent, so their positions are taken as given and the old lengths are
    // dropped. The two flags are expected to differ, so mixing up pre-roll and post-roll would
    // show.
    const auto withRolls = [](const Simulator& sim, const Json&) {
        const TimelineSelection s = sessionOf(sim).selection;
        EXPECT_EQ(s.in, 96000);
        EXPECT_EQ(s.preRollStart, 48000);
        EXPECT_EQ(s.postRollStop, 192000);
        EXPECT_TRUE(s.preRollEnabled);
        EXPECT_FALSE(s.postRollEnabled);
    };
    const Json rolls = {{"pre_roll_start_time", "48000"}, {"post_roll_stop_time", "192000"}};
    const int set = ptsl::CId_SetTimelineSelection;
    // With no notation member, the times are still understood from their own form: "0:02.000"
    // becomes 2 * 48000 = 96000. For the roll flags, 3 means true and 2 means false, while the
    // None words leave both rolls disabled. Video and satellite options are accepted in each form
    // and change nothing that is checked here.
    return {
        {"SetSelectionOwnBody", set, own, selected},
        {"SetSelectionCamelCase",
         set,
         {{"playStartMarkerTime", "96000"},
          {"inTime", "96000"},
          {"outTime", "144000"},
          {"locationType", "TLType_Samples"}},
         selected},
        {"SetSelectionNotationAsNumber", set, with({{"location_type", 1}}), selected},
        {"SetSelectionNoNotationMinSecs",
         set,
         {{"play_start_marker_time", "0:02.000"}, {"in_time", "0:02.000"}, {"out_time", "0:03.000"}},
         selected},
        {"SetSelectionVideoAndSatelliteOptions", set,
         with({{"update_video_to", "TUV_In"}, {"propagate_to_satellites", "TB_False"}}), selected},
        {"SetSelectionVideoAndSatelliteNewerWords", set,
         with({{"updateVideoTo", "TUVideo_Out"}, {"propagateToSatellites", "TBool_True"}}), selected},
        {"SetSelectionVideoAndSatelliteNumbers", set, with({{"update_video_to", 1}, {"propagate_to_satellites", 1}}),
         selected},
        {"SetSelectionRollFlagsNone", set, with({{"pre_roll_enabled", "TB_None"}, {"post_roll_enabled", "TBool_None"}}),
         selected},
        {"SetSelectionRollsOlderWords", set,
         merged(with(rolls), {{"pre_roll_enabled", "TB_True"}, {"post_roll_enabled", "TB_False"}}), withRolls},
        {"SetSelectionRollsNewerWords", set,
         merged(with(rolls), {{"pre_roll_enabled", "TBool_True"}, {"post_roll_enabled", "TBool_False"}}), withRolls},
        {"SetSelectionRollsNumbers", set, merged(with(rolls), {{"pre_roll_enabled", 3}, {"post_roll_enabled", 2}}),
         withRolls},
    };
}

// GetClipList and GetMemoryLocations: pages of what the session holds.
std::vector<BodyCase> listCases()
{
    // Clips come in the order arrange added them. The size is asserted first because the lines
    // after it index both entries, and a failed ASSERT leaves the lambda before they run.
    const auto bothClips = [](const Simulator&, const Json& reply) {
        const Json& clips = reply.at("clips");
        ASSERT_EQ(clips.size(), 2u);
        EXPECT_EQ(clips[0].at("clip_full_name"), "Gtr");
        EXPECT_EQ(clips[1].at("clip_full_name"), "Bass");
        EXPECT_EQ(clips[1].at("start_point"), (Json{{"position", 144000}, {"time_type", "BTType_Samples"}}));
        EXPECT_EQ(reply.at("pagination_response").at("total"), 2);
        test::expectPublished<bodies::GetClipListResponseBody>(reply);
    };
    // An offset of 1 skips Gtr and leaves Bass. The same check serves limit and offset sent as
    // numbers and as numeric text.
    const auto secondClip = [](const Simulator&, const Json& reply) {
        const Json& clips = reply.at("clips");
        ASSERT_EQ(clips.size(), 1u);
        EXPECT_EQ(clips[0].at("clip_full_name"), "Bass");
        test::expectPublished<bodies::GetClipListResponseBody>(reply);
    };
    // The location follows from how arrange built the two entries: Verse has no track and is
    // reported on the main ruler, while Loop names Bass and is reported on a track. Loop spans
    // 96000 to 192000 and reads back as a selection.
    const auto bothLocations = [](const Simulator&, const Json& reply) {
        const Json& locations = reply.at("memory_locations");
        ASSERT_EQ(locations.size(), 2u);
        EXPECT_EQ(locations[0].at("name"), "Verse");
        EXPECT_EQ(locations[0].at("location"), "MarkerLocation_MainRuler");
        EXPECT_EQ(locations[1].at("time_properties"), "TProperties_Selection");
        EXPECT_EQ(locations[1].at("location"), "MarkerLocation_Track");
        test::expectPublished<bodies::GetMemoryLocationsResponseBody>(reply);
    };
    // The row that uses this sends an offset without a limit, so a missing limit must mean the
    // rest of the list and not an empty page.
    const auto secondLocation = [](const Simulator&, const Json& reply) {
        const Json& locations = reply.at("memory_locations");
        ASSERT_EQ(locations.size(), 1u);
        EXPECT_EQ(locations[0].at("name"), "Loop");
        test::expectPublished<bodies::GetMemoryLocationsResponseBody>(reply);
    };
    const int clips = ptsl::CId_GetClipList;
    const int locations = ptsl::CId_GetMemoryLocations;
    // A missing page, an empty object and a null body all have to yield the whole list, the same
    // as the explicit page with a large limit.
    return {
        {"ClipListOwnBody", clips, {{"pagination_request", {{"limit", 10000}, {"offset", 0}}}}, bothClips},
        {"ClipListCamelCase", clips, {{"paginationRequest", {{"limit", 1}, {"offset", 1}}}}, secondClip},
        {"ClipListNumbersAsText", clips, {{"pagination_request", {{"limit", "1"}, {"offset", "1"}}}}, secondClip},
        {"ClipListNoPage", clips, Json::object(), bothClips},
        {"ClipListNoBody", clips, nullptr, bothClips},
        {"MemoryLocationsOwnBody",
         locations,
         {{"pagination_request", {{"limit", 1000}, {"offset", 0}}}},
         bothLocations},
        {"MemoryLocationsCamelCase", locations, {{"paginationRequest", {{"offset", 1}}}}, secondLocation},
        {"MemoryLocationsNoBody", locations, nullptr, bothLocations},
    };
}

// SelectAllClipsOnTrack and RenameTargetClip.
std::vector<BodyCase> clipCases()
{
    // Gtr is already selected by arrange, so the moved in point is the real evidence: the
    // selection goes from 48000-96000 to the full extent of the clip, 0-96000. The reply carries
    // both name and id whichever of the two was sent.
    const auto gtrSelected = [](const Simulator& sim, const Json& reply) {
        const Session session = sessionOf(sim);
        EXPECT_TRUE(session.trackWithId(gtrId)->selected);
        EXPECT_FALSE(session.trackWithId(bassId)->selected);
        EXPECT_EQ(session.selection.in, 0);
        EXPECT_EQ(session.selection.out, 96000);
        EXPECT_EQ(reply, (Json{{"track_name", "Gtr"}, {"track_id", gtrId}}));
        test::expectPublished<bodies::SelectAllClipsOnTrackResponseBody>(reply);
    };
    const auto renamed = [](const Simulator& sim, const Json& reply) {
        EXPECT_EQ(clipNames(sessionOf(sim), gtrId), std::vector<std::string>{"Lead"});
        EXPECT_TRUE(reply.is_null());
    };
    const int select = ptsl::CId_SelectAllClipsOnTrack;
    const int rename = ptsl::CId_RenameTargetClip;
    // SelectClipsIdBeforeName sends Gtr's id with Bass's name. If the name won, the selection
    // would become 144000-192000 and Bass would be selected. The rename rows show that leaving
    // rename_file out gives the same clip name as sending false.
    return {
        {"SelectClipsOwnBody", select, {{"track_name", "Gtr"}}, gtrSelected},
        {"SelectClipsCamelCase", select, {{"trackName", "Gtr"}}, gtrSelected},
        {"SelectClipsById", select, {{"track_id", gtrId}}, gtrSelected},
        {"SelectClipsByIdCamelCase", select, {{"trackId", gtrId}}, gtrSelected},
        {"SelectClipsIdBeforeName", select, {{"track_id", gtrId}, {"track_name", "Bass"}}, gtrSelected},
        {"RenameClipOwnBody", rename, {{"clip_name", "Gtr"}, {"new_name", "Lead"}, {"rename_file", false}}, renamed},
        {"RenameClipCamelCase", rename, {{"clipName", "Gtr"}, {"newName", "Lead"}, {"renameFile", false}}, renamed},
        {"RenameClipFileFlagLeftOut", rename, {{"clip_name", "Gtr"}, {"new_name", "Lead"}}, renamed},
    };
}

// The commands without a body: none, null or an empty object are alike.
std::vector<BodyCase> noBodyCases()
{
    const auto stopped = [](const Simulator&, const Json& reply) {
        EXPECT_EQ(reply.at("current_setting"), "TS_TransportStopped");
        test::expectPublished<bodies::GetTransportStateResponseBody>(reply);
    };
    // One toggle is enough because the arranged session starts out stopped, as the TransportState
    // rows confirm.
    const auto playing = [](const Simulator& sim, const Json&) {
        EXPECT_EQ(sessionOf(sim).transport, TransportState::playing);
    };
    // Cut takes the 1–2 s part of Gtr's clip; Paste puts it back at the selection's start.
    const auto cutOut = [](const Simulator& sim, const Json&) {
        // The clip ran from 0 to 96000 and the selection from 48000 to 96000, so a single clip of
        // 48000 samples remains.
        const Session session = sessionOf(sim);
        ASSERT_EQ(session.clipsOnTrack(gtrId).size(), 1u);
        EXPECT_EQ(session.clipsOnTrack(gtrId)[0]->length, 48000);
    };
    const auto pastedBack = [](const Simulator& sim, const Json&) {
        const Session session = sessionOf(sim);
        const auto clips = session.clipsOnTrack(gtrId);
        ASSERT_EQ(clips.size(), 2u);
        EXPECT_EQ(clips[1]->start, 48000);
        // The pasted part must still point at the audio it came from. The original clip began at
        // source position 0 and was cut 48000 samples in, so the source start is 48000 and not 0.
        EXPECT_EQ(clips[1]->sourceStart, 48000);
    };
    std::vector<BodyCase> cases;
    // Json() is null and stands for no body. Each command is listed once with it and once with an
    // empty object, under the same check.
    for (const auto& [name, body] : {std::pair{"NoBody", Json()}, std::pair{"EmptyObject", Json::object()}}) {
        // Turned into a std::string because a string literal and a char pointer cannot be joined
        // with +.
        const std::string suffix = name;
        cases.push_back({"TransportState" + suffix, ptsl::CId_GetTransportState, body, stopped});
        cases.push_back({"TogglePlayState" + suffix, ptsl::CId_TogglePlayState, body, playing});
        cases.push_back({"Cut" + suffix, ptsl::CId_Cut, body, cutOut});
        // Cut has to run first so that there is something to paste. Selection and clip are those
        // of the arranged session, so the part returns to where it was.
        cases.push_back({"Paste" + suffix, ptsl::CId_Paste, body, pastedBack, {{ptsl::CId_Cut, nullptr}}});
    }
    return cases;
}

class TimelineBodyTest : public ::testing::TestWithParam<BodyCase> {
protected:
    // Googletest builds a new fixture for every parameter, so each case starts from the arranged
    // session and a cut or rename in one case cannot reach the next.
    void SetUp() override { arrange(sim); }

    Simulator sim{test::host2025_10};
};

TEST_P(TimelineBodyTest, EveryPublishedFormOfTheBodyHasTheSameEffect)
{
    // GIVEN a 2025.10 host with the arranged session
    const BodyCase& c = GetParam();
    // These must succeed before the body under test is sent; otherwise a failure below could come
    // from the preparation.
    for (const auto& [command, body] : c.before) {
        sim.expectOk(command, body);
    }
    // WHEN the body is sent THEN the command does what the product's own body does
    const test::Answer answer = sim.send(c.command, c.body);
    // Stops here on a refusal, since the check that follows would read members that a failed
    // answer need not have. The message shows the body that was sent.
    ASSERT_TRUE(answer.ok()) << c.body.dump() << ": " << test::describe(answer);
    c.then(sim, answer.body);
}

std::vector<BodyCase> allBodyCases()
{
    std::vector<BodyCase> cases;
    for (auto group : {readSelectionCases(), writeSelectionCases(), listCases(), clipCases(), noBodyCases()}) {
        cases.insert(cases.end(), group.begin(), group.end());
    }
    return cases;
}

// The row's name becomes part of the test name, so it must be unique across all the groups joined
// above and hold only letters, digits and underscores; googletest rejects other names when it
// registers the tests.
INSTANTIATE_TEST_SUITE_P(Bodies, TimelineBodyTest, ::testing::ValuesIn(allBodyCases()),
                         [](const auto& info) { return info.param.name; });

// A body a host refuses, and the refusal's type and (part of its) message. An empty error type
// means the host accepts the body.
struct Refusal {
    std::string name;
    HostVersion host;
    int command = 0;
    Json body;
    // Rows that leave out type and message still demand a parameter error, but accept any wording,
    // because searching for an empty string succeeds at position 0.
    std::string type = "PT_InvalidParameter";
    std::string message = {};
};

void PrintTo(const Refusal& r, std::ostream* out)
{
    *out << r.name;
}

// Holds no simulator, unlike the fixture for accepted bodies, because the host's release varies by
// row and the test has to build its own.
class TimelineRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(TimelineRefusalTest, RefusesWhatTheReleaseCannotReadOrTheCommandCannotDo)
{
    // GIVEN a host of the case's release with the arranged session
    const Refusal& r = GetParam();
    Simulator sim(r.host);
    arrange(sim);
    const Session before = sessionOf(sim);
    // WHEN the body is sent
    const test::Answer answer = sim.send(r.command, r.body);
    // THEN it is refused as the case says, naming what it refuses, and nothing changed
    if (r.type.empty()) {
        // Accepted rows end here. A selection that is set properly does change the session, so the
        // comparisons below apply to refusals only.
        EXPECT_TRUE(answer.ok()) << test::describe(answer);
        return;
    }
    EXPECT_EQ(answer.status, ptsl::TStatus_Failed);
    EXPECT_EQ(answer.errorType(), r.type) << test::describe(answer);
    EXPECT_NE(answer.errorMessage().find(r.message), std::string::npos) << answer.errorMessage();
    // A body could be refused after part of it was applied, so the state is compared as well as
    // the answer. The refused selections would move the in point away from the arranged 48000,
    // which makes a partial write visible.
    const Session after = sessionOf(sim);
    EXPECT_EQ(after.selection.in, before.selection.in);
    EXPECT_EQ(after.selection.out, before.selection.out);
    EXPECT_EQ(after.clips.size(), before.clips.size());
    EXPECT_EQ(clipNames(after, gtrId), clipNames(before, gtrId));
    EXPECT_EQ(after.transport, before.transport);
}

// What any release refuses.
std::vector<Refusal> malformedBodies()
{
    const HostVersion host = test::host2025_10;
    // Complete and valid by itself, so that the one member merged into it is the only possible
    // reason for refusal.
    const Json selection = {{"play_start_marker_time", "0"}, {"in_time", "0"}, {"out_time", "48000"}};
    // Unknown members are refused by name and not ignored. Wrong types are refused too, though
    // numeric text is accepted for a page: "1" works as a limit and "x" does not. The commands
    // without a body refuse any member at all.
    return {
        {"GetSelectionForeignMember",
         host,
         ptsl::CId_GetTimelineSelection,
         {{"location_type", "TLType_Samples"}, {"time_format", "Samples"}},
         "PT_InvalidParameter",
         "time_format"},
        {"GetSelectionUnknownWord", host, ptsl::CId_GetTimelineSelection, {{"location_type", "TLType_Hours"}}},
        {"GetSelectionWrongType", host, ptsl::CId_GetTimelineSelection, {{"location_type", true}}},
        {"GetSelectionUnknownNumber",
         host,
         ptsl::CId_GetTimelineSelection,
         {{"location_type", 99}},
         "PT_InvalidParameter",
         "Invalid value '99' for parameter 'location_type'"},
        {"SetSelectionForeignMember", host, ptsl::CId_SetTimelineSelection, merged(selection, {{"loop", true}}),
         "PT_InvalidParameter", "loop"},
        {"SetSelectionWrongType", host, ptsl::CId_SetTimelineSelection, merged(selection, {{"in_time", 0}})},
        {"ClipListFilterIsNotPublished",
         host,
         ptsl::CId_GetClipList,
         {{"pagination_request", {{"limit", 0}, {"offset", 0}}}, {"clip_filter_list", Json::array()}},
         "PT_InvalidParameter",
         "clip_filter_list"},
        {"ClipListWrongType", host, ptsl::CId_GetClipList, {{"pagination_request", "all"}}},
        {"MemoryLocationsWrongType", host, ptsl::CId_GetMemoryLocations, {{"pagination_request", {{"limit", "x"}}}}},
        {"SelectClipsForeignMember",
         host,
         ptsl::CId_SelectAllClipsOnTrack,
         {{"track_name", "Gtr"}, {"track", "Gtr"}},
         "PT_InvalidParameter",
         "track"},
        {"SelectClipsWrongType", host, ptsl::CId_SelectAllClipsOnTrack, {{"track_name", Json::array({"Gtr"})}}},
        {"RenameClipWrongType",
         host,
         ptsl::CId_RenameTargetClip,
         {{"clip_name", "Gtr"}, {"new_name", "Lead"}, {"rename_file", 1}}},
        {"TransportStateMember",
         host,
         ptsl::CId_GetTransportState,
         {{"current_setting", "TS_TransportPlaying"}},
         "PT_InvalidParameter",
         "current_setting"},
        {"TogglePlayStateMember", host, ptsl::CId_TogglePlayState, {{"play", true}}, "PT_InvalidParameter", "play"},
        {"CutMember", host, ptsl::CId_Cut, {{"track_name", "Gtr"}}, "PT_InvalidParameter", "track_name"},
        {"PasteMember", host, ptsl::CId_Paste, {{"track_name", "Gtr"}}, "PT_InvalidParameter", "track_name"},
    };
}

// What a command cannot act without, and what it cannot find.
std::vector<Refusal> unusableBodies()
{
    const HostVersion host = test::host2025_10;
    const std::string missing = "Missing required parameter ";
    // Reading a selection needs a notation, and the member named as missing depends on the
    // release: time_scale on the older host, location_type on the other two. "0:01.000" is refused
    // only because the body declares samples. An unknown track_id is an error even beside a valid
    // track_name, so there is no falling back to the name.
    return {
        {"GetSelectionNoNotation", host, ptsl::CId_GetTimelineSelection, Json::object(), "PT_InvalidParameter",
         missing + "'location_type'"},
        {"GetSelectionNoNotationOn2025_6", test::host2025_6, ptsl::CId_GetTimelineSelection, nullptr,
         "PT_InvalidParameter", missing + "'location_type'"},
        {"GetSelectionNoNotationOnOlderHost", test::olderHost, ptsl::CId_GetTimelineSelection, Json::object(),
         "PT_InvalidParameter", missing + "'time_scale'"},
        {"SetSelectionBadTime",
         host,
         ptsl::CId_SetTimelineSelection,
         {{"in_time", "0:01.000"}, {"out_time", "0:02.000"}, {"location_type", "TLType_Samples"}},
         "PT_InvalidParameter",
         "Invalid time '0:01.000' for parameter 'in_time'"},
        {"SetSelectionBackwards",
         host,
         ptsl::CId_SetTimelineSelection,
         {{"in_time", "96000"}, {"out_time", "48000"}},
         "PT_InvalidSelection",
         "ends before it starts"},
        {"SelectClipsNoTrack", host, ptsl::CId_SelectAllClipsOnTrack, Json::object(), "PT_InvalidParameter",
         missing + "'track_name'"},
        {"SelectClipsUnknownId",
         host,
         ptsl::CId_SelectAllClipsOnTrack,
         {{"track_id", "no-such-id"}, {"track_name", "Gtr"}},
         "PT_NoTracksFound",
         "no-such-id"},
        {"RenameClipNoClip",
         host,
         ptsl::CId_RenameTargetClip,
         {{"new_name", "Lead"}},
         "PT_InvalidParameter",
         missing + "'clip_name'"},
        {"RenameClipNoNewName",
         host,
         ptsl::CId_RenameTargetClip,
         {{"clip_name", "Gtr"}},
         "PT_InvalidParameter",
         "A clip name cannot be empty"},
    };
}

// Words and members of one release, refused by another.
std::vector<Refusal> releaseBodies()
{
    const HostVersion older = test::olderHost;
    const HostVersion v2025_6 = test::host2025_6;
    const HostVersion v2025_10 = test::host2025_10;
    // Holds every member the older releases insist on, in words they know, so that a refusal can
    // come only from the single member each variant below adds or replaces.
    const Json rolls = {{"play_start_marker_time", "0"},
                        {"in_time", "0"},
                        {"out_time", "48000"},
                        {"pre_roll_start_time", "0"},
                        {"post_roll_stop_time", "96000"},
                        {"pre_roll_enabled", "TB_False"},
                        {"post_roll_enabled", "TB_False"}};
    const auto withRolls = [&](const Json& extra) { return merged(rolls, extra); };
    const Json newerFlags = withRolls({{"pre_roll_enabled", "TBool_True"}});
    const Json notation = withRolls({{"location_type", "TLType_Samples"}});
    const Json videoWord = withRolls({{"update_video_to", "TUVideo_In"}});
    const Json satelliteWord = withRolls({{"propagate_to_satellites", "TBool_False"}});
    const Json noRolls = {{"play_start_marker_time", "0"}, {"in_time", "0"}, {"out_time", "48000"}};
    // An explicit None is not the same as a valid flag to the older host, which refuses it, while
    // the 2025.10 host takes it.
    const Json unsetFlags = withRolls({{"pre_roll_enabled", "TB_None"}});
    const int get = ptsl::CId_GetTimelineSelection;
    const int set = ptsl::CId_SetTimelineSelection;
    const std::string invalid = "PT_InvalidParameter";
    const std::string accepted;
    // The same body is sent to different releases, so only the host explains the different
    // outcome. Support does not simply grow: time_scale is known to the older host and to 2025.10
    // but unknown to 2025.6. Rolls are required on the older host and on 2025.6, and optional on
    // 2025.10.
    return {
        {"NotationMemberOnOlderHost",
         older,
         get,
         {{"location_type", "TLType_Samples"}},
         invalid,
         "Unknown parameter 'location_type'"},
        {"NotationMemberOn2025_10", v2025_10, get, {{"location_type", "TLType_Samples"}}, accepted},
        {"NewerOffsetWordOnOlderHost",
         older,
         get,
         {{"time_scale", "TOOptions_Samples"}},
         invalid,
         "Invalid value 'TOOptions_Samples' for parameter 'time_scale'"},
        {"NewerOffsetWordOn2025_10", v2025_10, get, {{"time_scale", "TOOptions_Samples"}}, accepted},
        {"OlderMemberOn2025_6", v2025_6, get, {{"time_scale", "Samples"}}, invalid, "Unknown parameter 'time_scale'"},
        {"OlderMemberOn2025_10", v2025_10, get, {{"time_scale", "Samples"}}, accepted},
        {"SelectionNotationOnOlderHost", older, set, notation, invalid, "Unknown parameter 'location_type'"},
        {"SelectionNotationOn2025_10", v2025_10, set, notation, accepted},
        {"NewerRollFlagOnOlderHost", older, set, newerFlags, invalid,
         "Invalid value 'TBool_True' for parameter 'pre_roll_enabled'"},
        {"NewerRollFlagOn2025_10", v2025_10, set, newerFlags, accepted},
        {"NewerVideoWordOnOlderHost", older, set, videoWord, invalid,
         "Invalid value 'TUVideo_In' for parameter 'update_video_to'"},
        {"NewerVideoWordOn2025_10", v2025_10, set, videoWord, accepted},
        {"NewerSatelliteWordOnOlderHost", older, set, satelliteWord, invalid,
         "Invalid value 'TBool_False' for parameter 'propagate_to_satellites'"},
        {"NewerSatelliteWordOn2025_10", v2025_10, set, satelliteWord, accepted},
        {"NoRollsOnOlderHost", older, set, noRolls, invalid, "Missing required parameter 'pre_roll_start_time'"},
        {"NoRollsOn2025_6", v2025_6, set, noRolls, invalid, "Missing required parameter 'pre_roll_start_time'"},
        {"NoRollsOn2025_10", v2025_10, set, noRolls, accepted},
        {"UnsetRollFlagOnOlderHost", older, set, unsetFlags, invalid, "'pre_roll_enabled'"},
        {"UnsetRollFlagOn2025_10", v2025_10, set, unsetFlags, accepted},
    };
}

std::vector<Refusal> allRefusals()
{
    std::vector<Refusal> cases;
    for (auto group : {malformedBodies(), unusableBodies(), releaseBodies()}) {
        cases.insert(cases.end(), group.begin(), group.end());
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Bodies, TimelineRefusalTest, ::testing::ValuesIn(allRefusals()),
                         [](const auto& info) { return info.param.name; });

TEST(TimelineBodyFaultTest, AHostThatWantsRollsStillNamesTheMissingMember)
{
    // GIVEN a 2025.10 host that wants roll members with every selection
    Simulator sim(test::host2025_10);
    arrange(sim);
    // Without this setting the same release accepts a selection that has no rolls, as
    // NoRollsOn2025_10 shows. It is switched on after arrange, so it affects only the command sent
    // next.
    sim.proTools.faults().setRequireTimelineRolls(true);
    // WHEN a canonical client leaves the rolls out THEN the refusal names the first one
    const test::Answer answer =
        sim.send(ptsl::CId_SetTimelineSelection, {{"playStartMarkerTime", "0"}, {"inTime", "0"}, {"outTime", "48000"}});
    EXPECT_EQ(answer.errorType(), "PT_InvalidParameter");
    // The client wrote its members in camel case, yet the message names the missing one in snake
    // case.
    EXPECT_EQ(answer.errorMessage(), "Missing required parameter 'pre_roll_start_time'");
}

TEST(TimelineBodyPositionTest, APositionLeftOutKeepsItsValue)
{
    // GIVEN the 1–2 s selection with the play start at 1 s
    Simulator sim(test::host2025_10);
    arrange(sim);
    // WHEN a client moves only the out point and the play start
    sim.expectOk(
        ptsl::CId_SetTimelineSelection,
        {{"out_time", "0:03.000"}, {"play_start_marker_time", "0:01.500"}, {"location_type", "TLType_MinSecs"}});
    // THEN the in point stays and the post-roll keeps its length
    const TimelineSelection s = sessionOf(sim).selection;
    // The in point was not sent and stays at 1 s. The play start moves independently of it, to 1.5
    // * 48000 = 72000.
    EXPECT_EQ(s.in, 48000);
    EXPECT_EQ(s.out, 144000);
    EXPECT_EQ(s.playStart, 72000);
    // The out point moved from 96000 to 144000 and took the roll of 24000 samples with it: 144000
    // + 24000 = 168000. A kept position would still read 120000.
    EXPECT_EQ(s.postRollStop, 168000);
}

} // namespace
} // namespace ptsim
