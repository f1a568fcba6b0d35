// The track commands read their bodies as Pro Tools does: any correct client's spelling of the
// published messages, refused only where the message or the host's release says so.

#include <ProToolsSimulator/model/ColorPalette.h>
#include <ProToolsSimulator/schema/bodies.pb.h>
#include <ProToolsSimulator/tests/support/PublishedBodies.h>
#include <ProToolsSimulator/tests/support/SimulatorClient.h>

#include <google/protobuf/util/json_util.h>

#include <algorithm>
#include <functional>

namespace ptsim {
namespace {

using test::Json;
using test::Simulator;

// A limit of 0 does not cut the page: the list test sends this with four tracks and gets all four
// back with a total of 4.
const Json trackPage = {{"limit", 0}, {"offset", 0}};

// Builds the track with makeTrack, then replaces its id with a fixed one, so that a body can name
// a track by id, such as "id-gtr", without asking the simulator for it first.
Track givenTrack(const char* id, const char* name, TrackType type, TrackFormat format)
{
    Track track = makeTrack(name, type, format);
    track.id = id;
    return track;
}

// Vox (selected), Gtr (stereo, muted, hidden), Drums (a closed folder) holding Kick (inactive, one clip).
void givenTracks(Simulator& sim)
{
    // The edit assigns the whole track and clip lists instead of adding to them, so a second call
    // undoes what a command did to the tracks in between. The tests that loop over spellings rely
    // on this to start each round from the same four tracks.
    sim.proTools.editSession([](Session& s) {
        s.tracks = {givenTrack("id-vox", "Vox", TrackType::audio, TrackFormat::mono),
                    givenTrack("id-gtr", "Gtr", TrackType::audio, TrackFormat::stereo),
                    givenTrack("id-drums", "Drums", TrackType::basicFolder, TrackFormat::none),
                    givenTrack("id-kick", "Kick", TrackType::audio, TrackFormat::mono)};
        // From here on tracks are reached by their place in the list above: 0 is Vox, 1 Gtr, 2
        // Drums and 3 Kick. Reordering the list moves these states to other tracks and breaks the
        // expected filter results.
        s.tracks[0].selected = true;
        s.tracks[1].muted = true;
        s.tracks[1].hidden = true;
        s.tracks[2].open = false;
        // The folder is linked by id and not by name, so this text must match the id given to
        // Drums above.
        s.tracks[3].parentId = "id-drums";
        s.tracks[3].inactive = true;
        // The clip is tied to Kick by the track id. It is the only clip, which is why the filter
        // for clips on the main playlist is expected to pick Kick alone.
        s.clips = {Clip{"clip-1", "Kick_01", "id-kick", "", 0, 0, 48000}};
    });
}

// Keeps the order of the list, so comparing the result checks the order of the tracks as well as
// which ones are there. An entry without a "name" makes at() throw, which fails the test instead
// of passing unseen.
std::vector<std::string> names(const Json& list)
{
    std::vector<std::string> result;
    for (const Json& entry : list) {
        result.push_back(entry.at("name").get<std::string>());
    }
    return result;
}

// One spelling of a body and, where it differs from its table's, the effect it has.
struct Variant {
    // Shown through SCOPED_TRACE, so a failure inside the shared effect check tells which spelling
    // caused it.
    const char* name;
    // A null value, written as nullptr in the tables, stands for a command sent with no body.
    Json body;
};

// GoogleTest builds a new fixture for each test, so tests share no session. The spellings within
// one test do share one, and givenTracks puts its tracks back between them.
class TrackBodyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim.registerConnection();
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // simulator without a session.
        ASSERT_TRUE(sim.createSession("Bodies").ok());
    }

    // Sends the list command without a body, which returns all tracks unfiltered; the "no body"
    // spelling in the track list test holds that in place. The result is a copy, so it does not
    // follow later commands and must be asked for again.
    Json listed() { return sim.expectOk(ptsl::CId_GetTrackList).at("track_list"); }

    // Asks for a new list on every call, so it shows the state after the last command. The first
    // entry with the name wins.
    Json listedTrack(const std::string& name)
    {
        for (const Json& entry : listed()) {
            if (entry.at("name") == name) {
                return entry;
            }
        }
        // This failure does not stop the test by itself. The empty object returned next makes a
        // caller's at() throw, so the test ends there with the missing name already reported.
        ADD_FAILURE() << "no track " << name;
        return Json::object();
    }

    // GIVEN the same tracks, WHEN each spelling is sent THEN it is answered with the same effect.
    void expectSameEffect(int command, const std::vector<Variant>& variants,
                          const std::function<void(const Json& reply)>& effect)
    {
        for (const Variant& variant : variants) {
            SCOPED_TRACE(variant.name);
            // The tracks are put back before every spelling, since the commands change them.
            // Without this the second CreateNewTracks spelling would find five tracks, and its
            // effect check, which expects four plus one, would fail.
            givenTracks(sim);
            const test::Answer answer = sim.send(command, variant.body);
            EXPECT_TRUE(answer.ok()) << test::describe(answer);
            // A refusal is recorded as a non-fatal failure above, so the remaining spellings still
            // run. The effect is skipped for it because it would look for reply members that a
            // failed command need not have.
            if (answer.ok()) {
                effect(answer.body);
            }
        }
    }

    // Most tables mix older and newer spellings of the same value, so they need a host that
    // accepts both, as this one does. The last test in this suite of files shows hosts that refuse
    // one or the other.
    Simulator sim{test::host2025_10};
};

// The same four tracks must come back whether the body asks for all of them with a filter or sends
// no filter whatever. The spellings vary member names, enum values as words or numbers, and which
// members are left out.
TEST_F(TrackBodyTest, TheTrackListIsReadInEveryPublishedSpelling)
{
    const Json all = {{"filter", "TLFilter_All"}, {"is_inverted", false}};
    // The braces decide the JSON type: a list whose elements are all pairs starting with a string
    // becomes an object, and anything else an array. So {all} is an array holding one filter
    // object, and {{{"filter", 1}}} further down is the same shape written in place.
    const Json product = {
        {"track_filter_list", {all}}, {"is_filter_list_additive", true}, {"pagination_request", trackPage}};
    Json withPageLimit = product;
    withPageLimit["page_limit"] = 0;
    const std::vector<Variant> variants = {
        {"the product's body", product},
        {"lowerCamelCase",
         {{"trackFilterList", {{{"filter", "TLFilter_All"}, {"isInverted", false}}}},
          {"isFilterListAdditive", true},
          {"paginationRequest", trackPage}}},
        {"filter as a number", {{"track_filter_list", {{{"filter", 1}}}}}},
        {"filter by its older name", {{"track_filter_list", {{{"filter", "All"}}}}}},
        {"with page_limit", withPageLimit},
        {"false and zero members left out", {{"trackFilterList", {{{"filter", "TLFilter_All"}}}}}},
        {"no body", nullptr},
    };
    // The effect captures nothing because all it checks is in the reply; this command changes no
    // track.
    expectSameEffect(ptsl::CId_GetTrackList, variants, [](const Json& reply) {
        test::expectPublished<bodies::GetTrackListResponseBody>(reply);
        const Json& list = reply.at("track_list");
        EXPECT_EQ(names(list), std::vector<std::string>({"Vox", "Gtr", "Drums", "Kick"}));
        // AND each entry is written in published words: the type in the host's, state words for states
        const Json& vox = list.at(0);
        EXPECT_EQ(vox.at("type"), "TType_Audio");
        EXPECT_EQ(vox.at("format"), "TF_Mono");
        EXPECT_EQ(vox.at("timebase"), "TTB_Samples");
        // Vox is the track that givenTracks selects, so it reports an explicit state. Selection
        // and input monitoring are state words here, unlike solo and mute, which are plain
        // booleans.
        EXPECT_EQ(vox.at("track_attributes").at("is_selected"), "TAState_SetExplicitly");
        EXPECT_EQ(vox.at("track_attributes").at("is_input_monitoring_on"), "TAState_None");
        // Entry 2 is the folder Drums, made with TrackFormat::none, and a track without a format
        // is reported as unknown.
        EXPECT_EQ(list.at(2).at("format"), "TF_Unknown");
        EXPECT_EQ(reply.at("pagination_response").at("total"), 4);
    });
}

TEST_F(TrackBodyTest, EveryPublishedFilterPicksTheTracksThatHaveWhatItNames)
{
    // Once is enough here, since reading the list with a filter leaves the tracks as they are for
    // the next case.
    givenTracks(sim);
    const std::vector<std::string> everyTrack = {"Vox", "Gtr", "Drums", "Kick"};
    const std::vector<std::string> none;
    struct Case {
        std::vector<std::pair<const char*, bool>> filters; // word, inverted
        // Additive filters join their results, the others narrow them. Selected with Muted,
        // additive, gives Vox and Gtr, while Hidden with Muted, not additive, gives only Gtr,
        // which is both.
        bool additive;
        std::vector<std::string> expected;
    };
    // The filters for implicit states pick nothing, because the tracks have their states set
    // directly. The open filter picks Vox, Gtr and Kick: tracks that are no folder count as open
    // too, and only Drums is closed. Inversion applies to each filter before they are combined, so
    // not Muted drops Gtr, not Inactive drops Kick, and Vox and Drums remain.
    const std::vector<Case> cases = {
        {{{"TLFilter_All", false}}, false, everyTrack},
        {{{"TLFilter_Online", false}}, false, everyTrack},
        {{{"Selected", false}}, false, {"Vox"}},
        {{{"TLFilter_SelectedExplicitly", false}}, false, {"Vox"}},
        {{{"TLFilter_HasEditSelection", false}}, false, {"Vox"}},
        {{{"TLFilter_HasEditSelectionExplicitly", false}}, false, {"Vox"}},
        {{{"TLFilter_Hidden", false}}, false, {"Gtr"}},
        {{{"HiddenExplicitly", false}}, false, {"Gtr"}},
        {{{"TLFilter_Inactive", false}}, false, {"Kick"}},
        {{{"TLFilter_InactiveExplicitly", false}}, false, {"Kick"}},
        {{{"TLFilter_Muted", false}}, false, {"Gtr"}},
        {{{"TLFilter_Open", false}}, false, {"Vox", "Gtr", "Kick"}},
        {{{"TLFilter_WithClipsOnMainPlaylist", false}}, false, {"Kick"}},
        {{{"TLFilter_SelectedImplicitly", false}}, false, none},
        {{{"TLFilter_InactiveImplicitly", false}}, false, none},
        {{{"TLFilter_HiddenImplicitly", false}}, false, none},
        {{{"TLFilter_HasEditSelectionImplicitly", false}}, false, none},
        {{{"TLFilter_Locked", false}}, false, none},
        {{{"TLFilter_Frozen", false}}, false, none},
        {{{"TLFilter_WithAutomationOnMainPlaylist", false}}, false, none},
        {{{"TLFilter_Selected", true}}, false, {"Gtr", "Drums", "Kick"}},
        {{{"TLFilter_Selected", false}, {"TLFilter_Muted", false}}, true, {"Vox", "Gtr"}},
        {{{"TLFilter_Hidden", false}, {"TLFilter_Muted", false}}, false, {"Gtr"}},
        {{{"TLFilter_Muted", true}, {"TLFilter_Inactive", true}}, false, {"Vox", "Drums"}},
    };
    for (const Case& c : cases) {
        Json filters = Json::array();
        std::string trace;
        for (const auto& [word, inverted] : c.filters) {
            filters.push_back({{"filter", word}, {"is_inverted", inverted}});
            // Collects the words of the case, with "not" before inverted ones, because the cases
            // have no name of their own to show when one fails.
            trace += std::string(inverted ? " not " : " ") + word;
        }
        SCOPED_TRACE(trace + (c.additive ? " (additive)" : ""));
        const Json reply = sim.expectOk(ptsl::CId_GetTrackList,
                                        {{"track_filter_list", filters}, {"is_filter_list_additive", c.additive}});
        EXPECT_EQ(names(reply.at("track_list")), c.expected);
    }
}

// Two members can set the page size, and the limit inside pagination_request wins when both are
// sent. The top-level page_limit counts when the request has no limit.
TEST_F(TrackBodyTest, PageLimitSizesThePageUnlessThePaginationRequestDoes)
{
    givenTracks(sim);
    struct Case {
        Json body;
        std::vector<std::string> expected;
        int limit;
    };
    // The second case starts at offset 2 with room for three tracks, but only Drums and Kick are
    // left. The third sends 1 and 2 as sizes: 2 applies, and from offset 1 that gives Gtr and
    // Drums.
    const std::vector<Case> cases = {
        {{{"page_limit", 1}}, {"Vox"}, 1},
        {{{"pageLimit", 3}, {"paginationRequest", {{"offset", 2}}}}, {"Drums", "Kick"}, 3},
        {{{"page_limit", 1}, {"pagination_request", {{"limit", 2}, {"offset", 1}}}}, {"Gtr", "Drums"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.dump());
        const Json reply = sim.expectOk(ptsl::CId_GetTrackList, c.body);
        EXPECT_EQ(names(reply.at("track_list")), c.expected);
        // The reply repeats the page size that was applied and not the number of tracks returned:
        // the case with two tracks left still answers 3.
        EXPECT_EQ(reply.at("pagination_response").at("limit"), c.limit);
        test::expectPublished<bodies::GetTrackListResponseBody>(reply);
    }
}

TEST_F(TrackBodyTest, NewTracksAreCreatedFromEveryPublishedSpelling)
{
    const Json product = {{"number_of_tracks", 1},
                          {"track_name", "Bass"},
                          {"track_format", "TF_Mono"},
                          {"track_type", "TType_Audio"},
                          {"track_timebase", "TTB_Samples"},
                          {"pagination_request", trackPage},
                          {"insertion_point_position", "TIPoint_Last"}};
    // Copies the base body and overwrites or adds members. It cannot remove any, so the spelling
    // that leaves out the timebase and insertion point is written in full.
    const auto with = [&](Json changes) {
        Json body = product;
        body.update(changes);
        return body;
    };
    // The numbers in "values as numbers" must have the same effect as the words in the base body.
    // A count sent as the text "1" is also taken, as the protobuf JSON mapping lets a string carry
    // an integer.
    const std::vector<Variant> variants = {
        {"the product's body", product},
        {"lowerCamelCase",
         {{"numberOfTracks", 1},
          {"trackName", "Bass"},
          {"trackFormat", "TF_Mono"},
          {"trackType", "TType_Audio"},
          {"trackTimebase", "TTB_Samples"},
          {"paginationRequest", trackPage},
          {"insertionPointPosition", "TIPoint_Last"}}},
        {"values as numbers",
         with({{"track_format", 1}, {"track_type", 2}, {"track_timebase", 1}, {"insertion_point_position", 4}})},
        {"type AudioTrack", with({{"track_type", "AudioTrack"}})},
        {"type TT_Audio", with({{"track_type", "TT_Audio"}})},
        {"format and timebase by their newer names",
         with({{"track_format", "TFormat_Mono"}, {"track_timebase", "TTimebase_Samples"}})},
        {"count as text", with({{"number_of_tracks", "1"}})},
        {"with an empty anchor name", with({{"insertion_point_track_name", ""}})},
        {"timebase and insertion point left out: samples, at the end",
         {{"numberOfTracks", 1}, {"trackName", "Bass"}, {"trackFormat", "TF_Mono"}, {"trackType", "TT_Audio"}}},
    };
    expectSameEffect(ptsl::CId_CreateNewTracks, variants, [&](const Json& reply) {
        test::expectPublished<bodies::CreateNewTracksResponseBody>(reply);
        EXPECT_EQ(reply.at("created_track_names"), Json({"Bass"}));
        EXPECT_EQ(reply.at("number_of_tracks"), 1);
        const Json list = listed();
        // The fatal check leaves only this lambda, not the whole test, so the next spelling still
        // runs. It guards back() below, which must not be called on an empty list.
        ASSERT_EQ(list.size(), 5u);
        const Json& bass = list.back();
        EXPECT_EQ(bass.at("name"), "Bass");
        // The simulator picks the id of a new track, so the test cannot know it beforehand. It
        // takes the id from the listing and checks that the reply gave the same one.
        EXPECT_EQ(reply.at("created_track_ids"), Json::array({bass.at("id")}));
        EXPECT_EQ(bass.at("type"), "TType_Audio");
        EXPECT_EQ(bass.at("format"), "TF_Mono");
        EXPECT_EQ(bass.at("timebase"), "TTB_Samples");
    });
}

TEST_F(TrackBodyTest, TracksAreDeletedByIdAndByName)
{
    struct Case {
        const char* name;
        Json body;
        // The complete list after the command, in order, so a case also fails when a track is
        // removed that the body did not name.
        std::vector<std::string> remaining;
        int deleted;
    };
    // Ids and names are gathered into one set of tracks. Gtr sent both by id and by name counts
    // once, while Vox by id and Gtr by name make 2. A body that names nothing succeeds and deletes
    // nothing.
    const std::vector<Case> cases = {
        {"the product's body", {{"track_names", {"Gtr"}}}, {"Vox", "Drums", "Kick"}, 1},
        {"lowerCamelCase", {{"trackNames", {"Gtr"}}}, {"Vox", "Drums", "Kick"}, 1},
        {"by id", {{"track_ids", {"id-gtr"}}}, {"Vox", "Drums", "Kick"}, 1},
        {"one track by id and name", {{"trackIds", {"id-gtr"}}, {"trackNames", {"Gtr"}}}, {"Vox", "Drums", "Kick"}, 1},
        {"two tracks, one by id", {{"track_ids", {"id-vox"}}, {"track_names", {"Gtr"}}}, {"Drums", "Kick"}, 2},
        {"with behaviour options",
         {{"track_names", {"Gtr"}},
          {"delete_track_behavior_options",
           {{"keep_folder_members", true}, {"keep_alternate_playlists", false}, {"coalesce_automation", false}}}},
         {"Vox", "Drums", "Kick"},
         1},
        {"nothing named", Json::object(), {"Vox", "Gtr", "Drums", "Kick"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The track removed by the case before has to be back, or its id and name would no longer
        // be found.
        givenTracks(sim);
        const Json reply = sim.expectOk(ptsl::CId_DeleteTracks, c.body);
        test::expectPublished<bodies::DeleteTracksResponseBody>(reply);
        // Reads a reply without success_count as 0, so the case that deletes nothing passes
        // whether the member is written as zero or left out.
        EXPECT_EQ(reply.value("success_count", 0), c.deleted);
        EXPECT_EQ(names(listed()), c.remaining);
    }
}

TEST_F(TrackBodyTest, TheTargetTrackIsFoundByIdWhenOneIsSentAndElseByName)
{
    // The last spelling sends the id of Gtr along with the name of Vox. The expected list has Vox
    // unchanged and Bass in the place of Gtr, which shows that the id decides and the name is then
    // not used.
    const std::vector<Variant> variants = {
        {"the product's body", {{"current_name", "Gtr"}, {"new_name", "Bass"}}},
        {"lowerCamelCase", {{"currentName", "Gtr"}, {"newName", "Bass"}}},
        {"by id", {{"track_id", "id-gtr"}, {"new_name", "Bass"}}},
        {"the id before the name", {{"trackId", "id-gtr"}, {"currentName", "Vox"}, {"newName", "Bass"}}},
    };
    // The reply is ignored, since the new name shows only in a fresh listing.
    expectSameEffect(ptsl::CId_RenameTargetTrack, variants, [&](const Json&) {
        EXPECT_EQ(names(listed()), std::vector<std::string>({"Vox", "Bass", "Drums", "Kick"}));
    });
}

TEST_F(TrackBodyTest, TracksAreSelectedFromEveryPublishedSpelling)
{
    // Each spelling replaces the selection, including the one without a mode.
    const std::vector<Variant> variants = {
        {"the product's body",
         {{"track_names", {"Gtr", "Kick"}}, {"selection_mode", "SM_Replace"}, {"pagination_request", trackPage}}},
        {"lowerCamelCase",
         {{"trackNames", {"Gtr", "Kick"}}, {"selectionMode", "SM_Replace"}, {"paginationRequest", trackPage}}},
        {"mode as a number", {{"track_names", {"Gtr", "Kick"}}, {"selection_mode", 1}}},
        {"mode by its newer name", {{"track_names", {"Gtr", "Kick"}}, {"selection_mode", "SMode_Replace"}}},
        {"mode left out: the selection is replaced", {{"trackNames", {"Gtr", "Kick"}}}},
    };
    expectSameEffect(ptsl::CId_SelectTracksByName, variants, [&](const Json& reply) {
        test::expectPublished<bodies::SelectTracksByNameResponseBody>(reply);
        EXPECT_EQ(names(reply.at("track_list")), std::vector<std::string>({"Gtr", "Kick"}));
        // Vox is selected before every spelling, so this check tells replacing from adding: if the
        // mode were read as add, Vox would still be selected.
        EXPECT_EQ(listedTrack("Vox").at("track_attributes").at("is_selected"), "TAState_None");
    });
}

TEST_F(TrackBodyTest, TrackStatesAreSetFromEveryPublishedSpelling)
{
    struct Case {
        int command;
        // The key under track_attributes where the new state is read back; it must belong to the
        // command in the same row.
        const char* attribute;
        Json body;
        const char* track;
        bool expected;
    };
    // The body without "enabled" is read as false, as a protobuf boolean left out is. It is sent
    // for Gtr because that track starts muted, so the change to false can be seen. Drums starts
    // closed for the same reason, so opening it shows.
    const std::vector<Case> cases = {
        {ptsl::CId_SetTrackSoloState, "is_soloed", {{"track_names", {"Vox"}}, {"enabled", true}}, "Vox", true},
        {ptsl::CId_SetTrackSoloState, "is_soloed", {{"trackNames", {"Vox"}}, {"enabled", true}}, "Vox", true},
        {ptsl::CId_SetTrackMuteState, "is_muted", {{"track_names", {"Vox"}}, {"enabled", true}}, "Vox", true},
        {ptsl::CId_SetTrackMuteState, "is_muted", {{"trackNames", {"Vox"}}, {"enabled", true}}, "Vox", true},
        {ptsl::CId_SetTrackMuteState, "is_muted", {{"trackNames", {"Gtr"}}}, "Gtr", false},
        {ptsl::CId_SetTrackOpenState, "is_open", {{"track_names", {"Drums"}}, {"enabled", true}}, "Drums", true},
        {ptsl::CId_SetTrackOpenState, "is_open", {{"trackNames", {"Drums"}}, {"enabled", true}}, "Drums", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.dump());
        givenTracks(sim);
        sim.expectOk(c.command, c.body);
        EXPECT_EQ(listedTrack(c.track).at("track_attributes").at(c.attribute), c.expected);
    }
}

TEST_F(TrackBodyTest, ThePaletteIsReadFromEveryPublishedSpelling)
{
    // Asking for clips, or for no target, must give the same list as asking for tracks.
    const std::vector<Variant> variants = {
        {"the product's body", {{"color_palette_target", "CPTarget_Tracks"}}},
        {"lowerCamelCase", {{"colorPaletteTarget", "CPTarget_Tracks"}}},
        {"target as a number", {{"color_palette_target", 1}}},
        {"another target", {{"color_palette_target", "CPTarget_Clips"}}},
        {"no body", nullptr},
    };
    expectSameEffect(ptsl::CId_GetColorPalette, variants, [](const Json& reply) {
        test::expectPublished<bodies::GetColorPaletteResponseBody>(reply);
        // The size is a fatal check so that the first colour is read only from a list that has
        // one.
        ASSERT_EQ(reply.at("color_list").size(), 69u);
        EXPECT_EQ(reply.at("color_list")[0], "#FF2D2FF3");
    });
}

TEST_F(TrackBodyTest, TracksAreColouredByIdAndByName)
{
    // The result is dereferenced unchecked, so the index must be one the palette holds. It has to
    // stay equal to the color_index in the cases below, since this text is what each coloured
    // track is compared with.
    const std::string fifth = colourText(*paletteColour(5));
    struct Case {
        const char* name;
        Json body;
        // All tracks expected to take the colour, in any order, since they are looked up one by
        // one. The size of this list is also the expected success_count.
        std::vector<std::string> coloured;
    };
    const std::vector<Case> cases = {
        {"the product's body", {{"track_names", {"Vox"}}, {"color_index", 5}}, {"Vox"}},
        {"lowerCamelCase", {{"trackNames", {"Vox"}}, {"colorIndex", 5}}, {"Vox"}},
        {"by id, index as text", {{"track_ids", {"id-vox"}}, {"color_index", "5"}}, {"Vox"}},
        {"one track by id and name", {{"trackIds", {"id-vox"}}, {"trackNames", {"Vox"}}, {"colorIndex", 5}}, {"Vox"}},
        {"two tracks, one by id",
         {{"track_ids", {"id-gtr"}}, {"track_names", {"Vox"}}, {"color_index", 5}},
         {"Vox", "Gtr"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also takes away the colour set by the case before, so a track coloured earlier cannot
        // make this case pass or fail.
        givenTracks(sim);
        const Json reply = sim.expectOk(ptsl::CId_SetTrackColor, c.body);
        test::expectPublished<bodies::SetTrackColorResponseBody>(reply);
        EXPECT_EQ(reply.value("success_count", 0), static_cast<int>(c.coloured.size()));
        for (const Json& entry : listed()) {
            const bool coloured = std::find(c.coloured.begin(), c.coloured.end(), entry.at("name")) != c.coloured.end();
            // Compares in both directions: a named track must have the colour and any other must
            // not. A command that coloured too many tracks fails here just as one that coloured
            // too few.
            EXPECT_EQ(entry.at("color") == fifth, coloured) << entry.at("name");
        }
    }
}

TEST_F(TrackBodyTest, BodiesTheMessageDoesNotAllowAndValuesNoTrackCanTakeAreRefused)
{
    // A base that is complete, so each changed copy has one thing wrong and the error can only
    // come from that.
    const Json newTrack = {
        {"number_of_tracks", 1}, {"track_name", "Bass"}, {"track_format", "TF_Mono"}, {"track_type", "TT_Audio"}};
    const auto newTrackWith = [&](Json changes) {
        Json body = newTrack;
        body.update(changes);
        return body;
    };
    // Leaving a member out needs erase, because the helper above can only overwrite or add.
    Json noType = newTrack;
    noType.erase("track_type");
    Json noFormat = newTrack;
    noFormat.erase("track_format");
    Json noCount = newTrack;
    noCount.erase("number_of_tracks");
    struct Case {
        const char* name;
        int command;
        Json body;
        const char* errorType;
        std::string message; // part of the error message
    };
    const char* invalid = "PT_InvalidParameter";
    // Members left out are not all treated alike. Without a track type the parameter is reported
    // missing; without a format the value is read as TF_Unknown and refused as invalid; without a
    // count the error is one of range. A refused word is given back in the host's own spelling, so
    // TT_Video is sent and TType_Video is named.
    const std::vector<Case> cases = {
        {"a member GetTrackList lacks", ptsl::CId_GetTrackList, {{"track_filter", "All"}}, invalid, "track_filter"},
        {"a filter that is not published",
         ptsl::CId_GetTrackList,
         {{"track_filter_list", {{{"filter", "Visible"}}}}},
         invalid,
         "Visible"},
        {"a filter without a value",
         ptsl::CId_GetTrackList,
         {{"track_filter_list", {{{"is_inverted", true}}}}},
         invalid,
         "Missing required parameter 'track_filter_list[].filter'"},
        {"a filter number no filter has",
         ptsl::CId_GetTrackList,
         {{"track_filter_list", {{{"filter", 99}}}}},
         invalid,
         "Invalid value '99' for parameter 'track_filter_list[].filter'"},
        {"a wrong-typed additive flag",
         ptsl::CId_GetTrackList,
         {{"is_filter_list_additive", 1}},
         invalid,
         "is_filter_list_additive"},
        {"a member CreateNewTracks lacks", ptsl::CId_CreateNewTracks, newTrackWith({{"track_colour", 3}}), invalid,
         "track_colour"},
        {"a wrong-typed count", ptsl::CId_CreateNewTracks, newTrackWith({{"number_of_tracks", "one"}}), invalid,
         "number_of_tracks"},
        {"no track type", ptsl::CId_CreateNewTracks, noType, invalid, "Missing required parameter 'track_type'"},
        {"a track type the session cannot hold", ptsl::CId_CreateNewTracks, newTrackWith({{"track_type", "TT_Video"}}),
         invalid, "Invalid value 'TType_Video' for parameter 'track_type'"},
        {"no format", ptsl::CId_CreateNewTracks, noFormat, invalid,
         "Invalid value 'TF_Unknown' for parameter 'track_format'"},
        {"a format the session cannot hold", ptsl::CId_CreateNewTracks, newTrackWith({{"track_format", "TF_5_1"}}),
         invalid, "Invalid value 'TF_5_1' for parameter 'track_format'"},
        {"a timebase no track has", ptsl::CId_CreateNewTracks, newTrackWith({{"track_timebase", "TTB_None"}}), invalid,
         "Invalid value 'TTB_None' for parameter 'track_timebase'"},
        {"a track type number no type has", ptsl::CId_CreateNewTracks, newTrackWith({{"track_type", 99}}), invalid,
         "Invalid value '99' for parameter 'track_type'"},
        {"an insertion point number no point has", ptsl::CId_CreateNewTracks,
         newTrackWith({{"insertion_point_position", 9}}), invalid,
         "Invalid value '9' for parameter 'insertion_point_position'"},
        {"no count", ptsl::CId_CreateNewTracks, noCount, "PT_ArgumentOutOfRange", "number_of_tracks"},
        {"a member DeleteTracks lacks", ptsl::CId_DeleteTracks, {{"track_name", "Gtr"}}, invalid, "track_name"},
        {"a wrong-typed name list", ptsl::CId_DeleteTracks, {{"track_names", 5}}, invalid, "track_names"},
        {"an id no track has",
         ptsl::CId_DeleteTracks,
         {{"track_ids", {"id-none"}}, {"track_names", {"Gtr"}}},
         "PT_NoTracksFound",
         "id-none"},
        {"a member RenameTargetTrack lacks",
         ptsl::CId_RenameTargetTrack,
         {{"old_name", "Gtr"}, {"new_name", "X"}},
         invalid,
         "old_name"},
        {"a wrong-typed new name",
         ptsl::CId_RenameTargetTrack,
         {{"current_name", "Gtr"}, {"new_name", {"X"}}},
         invalid,
         "new_name"},
        {"neither id nor name",
         ptsl::CId_RenameTargetTrack,
         {{"new_name", "X"}},
         invalid,
         "Missing required parameter 'current_name'"},
        {"an id no track has",
         ptsl::CId_RenameTargetTrack,
         {{"track_id", "id-none"}, {"new_name", "X"}},
         "PT_NoTracksFound",
         "id-none"},
        {"a member SelectTracksByName lacks",
         ptsl::CId_SelectTracksByName,
         {{"track_names", {"Vox"}}, {"mode", "SM_Add"}},
         invalid,
         "mode"},
        {"a wrong-typed name", ptsl::CId_SelectTracksByName, {{"track_names", {1}}}, invalid, "track_names"},
        {"a mode number no mode has",
         ptsl::CId_SelectTracksByName,
         {{"track_names", {"Vox"}}, {"selection_mode", 7}},
         invalid,
         "Invalid value '7' for parameter 'selection_mode'"},
        {"a member SetTrackMuteState lacks",
         ptsl::CId_SetTrackMuteState,
         {{"track_names", {"Vox"}}, {"enabled", true}, {"solo", true}},
         invalid,
         "solo"},
        {"a wrong-typed flag",
         ptsl::CId_SetTrackSoloState,
         {{"track_names", {"Vox"}}, {"enabled", "on"}},
         invalid,
         "enabled"},
        {"a member GetColorPalette lacks",
         ptsl::CId_GetColorPalette,
         {{"target", "CPTarget_Tracks"}},
         invalid,
         "target"},
        {"a wrong-typed target",
         ptsl::CId_GetColorPalette,
         {{"color_palette_target", true}},
         invalid,
         "color_palette_target"},
        {"a member SetTrackColor lacks",
         ptsl::CId_SetTrackColor,
         {{"track_names", {"Vox"}}, {"color", "#FF000000"}},
         invalid,
         "color"},
        {"a wrong-typed index",
         ptsl::CId_SetTrackColor,
         {{"track_names", {"Vox"}}, {"color_index", "red"}},
         invalid,
         "color_index"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(": ") + c.body.dump());
        // Every case starts from the full set of tracks, so the check at the end of the loop
        // compares with a known state.
        givenTracks(sim);
        const test::Answer answer = sim.send(c.command, c.body);
        EXPECT_EQ(answer.status, ptsl::TStatus_Failed);
        EXPECT_EQ(answer.errorType(), c.errorType);
        // Looks for the expected text anywhere in the message, so a case can give just the member
        // or value that must be named.
        EXPECT_NE(answer.errorMessage().find(c.message), std::string::npos) << answer.errorMessage();
        // AND the session is as it was
        EXPECT_EQ(names(listed()), std::vector<std::string>({"Vox", "Gtr", "Drums", "Kick"}));
    }
}

// Uses no fixture because it needs a simulator for each of three hosts, while the fixture above is
// tied to one.
TEST(TrackBodyPersonalityTest, EachReleaseReadsTheWordsItKnows)
{
    // Puts one word under test into a body that is otherwise the same each time, so that a refusal
    // can be traced to that member. The member must be one of the keys above to replace its value;
    // another key would be added.
    const auto newTrack = [](const char* member, const char* word) {
        Json body = {{"number_of_tracks", 1},
                     {"track_name", "Bass"},
                     {"track_format", "TF_Mono"},
                     {"track_type", "TT_Audio"},
                     {"track_timebase", "TTB_Samples"}};
        body[member] = word;
        return body;
    };
    const auto filter = [](const char* word) { return Json{{"track_filter_list", {{{"filter", word}}}}}; };
    const auto select = [](const char* mode) { return Json{{"track_names", {"Vox"}}, {"selection_mode", mode}}; };
    struct Case {
        HostVersion host;
        int command;
        Json body;
        // When set, this is the whole error message and not a part of it.
        std::string refusal; // empty: accepted
    };
    // The older host knows the older words only, the 2025.6 host refuses those older words and
    // takes the newer ones, and the 2025.10 host takes both. "All" is accepted, refused and
    // accepted in turn, and "TType_Audio" is refused, accepted and accepted.
    const std::vector<Case> cases = {
        {test::olderHost, ptsl::CId_GetTrackList, filter("TLFilter_All"),
         "Invalid value 'TLFilter_All' for parameter 'track_filter_list[].filter'"},
        {test::olderHost, ptsl::CId_GetTrackList, filter("All"), ""},
        {test::olderHost, ptsl::CId_CreateNewTracks, newTrack("track_type", "TType_Audio"),
         "Invalid value 'TType_Audio' for parameter 'track_type'"},
        {test::olderHost, ptsl::CId_CreateNewTracks, newTrack("track_type", "AudioTrack"), ""},
        {test::olderHost, ptsl::CId_CreateNewTracks, newTrack("track_format", "TFormat_Mono"),
         "Invalid value 'TFormat_Mono' for parameter 'track_format'"},
        {test::olderHost, ptsl::CId_CreateNewTracks, newTrack("track_timebase", "TTimebase_Samples"),
         "Invalid value 'TTimebase_Samples' for parameter 'track_timebase'"},
        {test::olderHost, ptsl::CId_SelectTracksByName, select("SMode_Add"),
         "Invalid value 'SMode_Add' for parameter 'selection_mode'"},
        {test::host2025_6, ptsl::CId_GetTrackList, filter("All"),
         "Invalid value 'All' for parameter 'track_filter_list[].filter'"},
        {test::host2025_6, ptsl::CId_CreateNewTracks, newTrack("track_type", "AudioTrack"),
         "Invalid value 'AudioTrack' for parameter 'track_type'"},
        {test::host2025_6, ptsl::CId_CreateNewTracks, newTrack("track_type", "TType_Audio"), ""},
        {test::host2025_10, ptsl::CId_GetTrackList, filter("TLFilter_All"), ""},
        {test::host2025_10, ptsl::CId_GetTrackList, filter("All"), ""},
        {test::host2025_10, ptsl::CId_CreateNewTracks, newTrack("track_type", "TType_Audio"), ""},
        {test::host2025_10, ptsl::CId_CreateNewTracks, newTrack("track_type", "AudioTrack"), ""},
        {test::host2025_10, ptsl::CId_CreateNewTracks, newTrack("track_format", "TFormat_Mono"), ""},
        {test::host2025_10, ptsl::CId_CreateNewTracks, newTrack("track_timebase", "TTimebase_Samples"), ""},
        {test::host2025_10, ptsl::CId_SelectTracksByName, select("SMode_Add"), ""},
    };
    // A case runs only if its host is in this list. A case for another host is skipped without any
    // failure, so a new host has to be added in both places.
    for (const HostVersion host : {test::olderHost, test::host2025_6, test::host2025_10}) {
        // GIVEN a host of one release with the same tracks
        Simulator sim(host);
        sim.registerConnection();
        ASSERT_TRUE(sim.createSession("Words").ok());
        for (const Case& c : cases) {
            // Version and minor are both compared, since two of the hosts are releases of the same
            // year and the minor tells them apart.
            if (c.host.version != host.version || c.host.minor != host.minor) {
                continue;
            }
            SCOPED_TRACE(versionText(host) + " " + c.body.dump());
            givenTracks(sim);
            // WHEN it is sent a body in one release's words THEN it answers or names the word it lacks
            const test::Answer answer = sim.send(c.command, c.body);
            if (c.refusal.empty()) {
                EXPECT_TRUE(answer.ok()) << test::describe(answer);
            } else {
                EXPECT_EQ(answer.errorType(), "PT_InvalidParameter");
                // The message must match exactly, so it also fixes that the refused word is given
                // back as sent, along with the path of the parameter.
                EXPECT_EQ(answer.errorMessage(), c.refusal);
            }
        }
    }
}

} // namespace
} // namespace ptsim
