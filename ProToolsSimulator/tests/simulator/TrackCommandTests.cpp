/*
 * Sends track commands through a test client and checks by reading the track list or palette again
 * that the session changed as asked. The base fixture runs its tests on an older host and on
 * 2025.10, and its helpers pick the words the host uses, so one test body serves both. The derived
 * fixture holds the colour and delete tests and runs on 2025.10 only. Tracks are made with the
 * create command, while folder membership is set by editing the session directly. Each test has
 * its own simulator and session, and the steps inside a test build on each other.
 */
#include <ProToolsSimulator/tests/support/SimulatorClient.h>

namespace ptsim {
namespace {

using test::Json;
using test::Simulator;

// Zero for both means the list from its start with no limit on its size.
const Json firstPage = {{"limit", 0}, {"offset", 0}};

class TrackCommandTest : public ::testing::TestWithParam<HostVersion> {
protected:
    void SetUp() override
    {
        sim.registerConnection();
        ASSERT_TRUE(sim.createSession("Tracks").ok());
    }

    // Tells which prefixes the host's words have. The helpers below add them, so tests pass bare
    // words such as "Audio" or "Selected".
    bool current() const { return sim.proTools.host().vocabulary() == Vocabulary::current; }

    // Takes the type without its prefix, but the format and the position as whole words. Returns
    // the names the host gave, which can differ from the one asked for when that is taken.
    std::vector<std::string> create(const std::string& name, const char* type = "Audio", const char* format = "TF_Mono",
                                    int count = 1, const char* where = "TIPoint_Last")
    {
        // The parentheses around the prefix choice matter: + binds tighter than ?:, so without
        // them a current host would be sent only "TType_" with no type after it.
        const Json reply =
            sim.expectOk(ptsl::CId_CreateNewTracks, {{"number_of_tracks", count},
                                                     {"track_name", name},
                                                     {"track_format", format},
                                                     {"track_type", (current() ? "TType_" : "TT_") + std::string(type)},
                                                     {"track_timebase", "TTB_Samples"},
                                                     {"pagination_request", firstPage},
                                                     {"insertion_point_position", where}});
        return reply.value("created_track_names", std::vector<std::string>());
    }

    Json trackList(const char* filter = "All")
    {
        // For "Selected" this gives "TLFilter_Selected" on a current host and plain "Selected" on
        // the other.
        const std::string word = current() ? "TLFilter_" + std::string(filter) : filter;
        // at() gives a reference into a temporary reply. Returning Json by value copies the list
        // before that reply is gone; returning a reference would leave it dangling.
        return sim
            .expectOk(ptsl::CId_GetTrackList, {{"track_filter_list", {{{"filter", word}, {"is_inverted", false}}}},
                                               {"is_filter_list_additive", true},
                                               {"pagination_request", firstPage}})
            .at("track_list");
    }

    // Reads the list anew on each call, so it can be used right after a command. A name that is
    // not found is reported, and the empty object then makes the caller's at() throw.
    Json track(const std::string& name)
    {
        for (const Json& entry : trackList()) {
            if (entry.at("name") == name) {
                return entry;
            }
        }
        ADD_FAILURE() << "no track " << name;
        return Json::object();
    }

    std::vector<std::string> names(const Json& list)
    {
        std::vector<std::string> result;
        for (const Json& entry : list) {
            result.push_back(entry.at("name").get<std::string>());
        }
        return result;
    }

    // Built from the test parameter, so the host is settled before SetUp runs.
    Simulator sim{GetParam()};
};

TEST_P(TrackCommandTest, TheTrackListDescribesEachTrackInTheHostsWords)
{
    // GIVEN a folder holding a mono track, and a stereo track
    create("Drums", "BasicFolder");
    create("Kick");
    create("Keys", "Audio", "TF_Stereo");
    // Both lookups are dereferenced at once, so the two tracks must have been created under
    // exactly these names.
    sim.proTools.editSession([](Session& s) { s.findTrack("Kick")->parentId = s.findTrack("Drums")->id; });

    // WHEN the track list is read THEN every entry carries the members a client reads
    const std::string prefix = current() ? "TType_" : "TT_";
    struct Expected {
        const char* name;
        std::string type;
        const char* format;
        const char* parent;
    };
    // The folder was requested with the default TF_Mono but is listed as TF_Unknown, as folders
    // have no format. The parent is stored as an id and listed by name.
    const std::vector<Expected> expected = {{"Drums", prefix + "BasicFolder", "TF_Unknown", ""},
                                            {"Kick", prefix + "Audio", "TF_Mono", "Drums"},
                                            {"Keys", prefix + "Audio", "TF_Stereo", ""}};
    const Json list = trackList();
    // A fatal check, because the loop indexes the list by the expected entries and must not go
    // past its end.
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        const Json& entry = list[i];
        EXPECT_EQ(entry.at("name"), expected[i].name);
        EXPECT_EQ(entry.at("type"), expected[i].type);
        EXPECT_EQ(entry.at("format"), expected[i].format);
        EXPECT_EQ(entry.at("parent_folder_name"), expected[i].parent);
        EXPECT_EQ(entry.at("color"), "#FF2A2A2A");
        const Json& attributes = entry.at("track_attributes");
        for (const char* flag : {"is_soloed", "is_muted", "is_soloed_safe"}) {
            EXPECT_EQ(attributes.at(flag), false) << flag;
        }
        EXPECT_EQ(attributes.at("is_open"), true);
        EXPECT_EQ(attributes.at("is_online"), true);
        EXPECT_EQ(attributes.at("is_hidden"), "TAState_None");
        EXPECT_EQ(attributes.at("is_inactive"), "TAState_None");
        EXPECT_FALSE(entry.at("id").get<std::string>().empty());
    }
}

TEST_P(TrackCommandTest, SoloMuteAndOpenStatesAreSetAndReadBack)
{
    create("Vox");
    create("Gtr");
    struct Case {
        int command;
        const char* attribute;
    };
    const std::vector<Case> cases = {{ptsl::CId_SetTrackSoloState, "is_soloed"},
                                     {ptsl::CId_SetTrackMuteState, "is_muted"},
                                     {ptsl::CId_SetTrackOpenState, "is_open"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        // Ends on true after a false, so both directions are seen. A new track is already open, so
        // for is_open it is the false in the middle that proves the command has an effect.
        for (bool enabled : {true, false, true}) {
            sim.expectOk(c.command, {{"track_names", {"Vox"}}, {"enabled", enabled}});
            EXPECT_EQ(track("Vox").at("track_attributes").at(c.attribute), enabled);
        }
        // AND an unknown track refuses the whole command
        EXPECT_EQ(sim.send(c.command, {{"track_names", {"Gtr", "Nobody"}}, {"enabled", false}}).errorType(),
                  "PT_NoTracksFound");
    }
}

TEST_P(TrackCommandTest, RenamingKeepsNamesUniqueAndFolderMembersFollow)
{
    create("Drums", "BasicFolder");
    create("Kick");
    create("Snare");
    sim.proTools.editSession([](Session& s) { s.findTrack("Kick")->parentId = s.findTrack("Drums")->id; });

    // Kick holds the folder's id, so renaming the folder needs no change to Kick, and its parent
    // name reads "Kit" at the next listing.
    sim.expectOk(ptsl::CId_RenameTargetTrack, {{"current_name", "Drums"}, {"new_name", "Kit"}});
    EXPECT_EQ(track("Kick").at("parent_folder_name"), "Kit");
    struct Refusal {
        const char* from;
        const char* to;
        const char* type;
    };
    // The three refusals are a name another track has, an empty name, and a track that does not
    // exist. The list read after the loop shows that none of them changed a name.
    for (const Refusal& r : std::vector<Refusal>{{"Kick", "Snare", "PT_InvalidParameter"},
                                                 {"Kick", "", "PT_InvalidParameter"},
                                                 {"Nobody", "X", "PT_NoTracksFound"}}) {
        SCOPED_TRACE(r.from + std::string(" to ") + r.to);
        EXPECT_EQ(sim.send(ptsl::CId_RenameTargetTrack, {{"current_name", r.from}, {"new_name", r.to}}).errorType(),
                  r.type);
    }
    EXPECT_EQ(names(trackList()), std::vector<std::string>({"Kit", "Kick", "Snare"}));
}

TEST_P(TrackCommandTest, SelectionModesReplaceAddAndSubtract)
{
    create("A");
    create("B");
    create("C");
    struct Step {
        std::vector<std::string> tracks;
        const char* mode;
        std::vector<std::string> selected;
    };
    // Each step starts from the selection the one before left: A and B, then C added, then B taken
    // away to leave A and C, then B alone. The order of the steps must be kept.
    const std::vector<Step> steps = {{{"A", "B"}, "SM_Replace", {"A", "B"}},
                                     {{"C"}, "SM_Add", {"A", "B", "C"}},
                                     {{"B"}, "SM_Subtract", {"A", "C"}},
                                     {{"B"}, "SM_Replace", {"B"}}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.mode);
        sim.expectOk(ptsl::CId_SelectTracksByName,
                     {{"track_names", step.tracks}, {"selection_mode", step.mode}, {"pagination_request", firstPage}});
        // Read with the selected filter from a new list, so it checks the session and not the
        // reply to the command.
        EXPECT_EQ(names(trackList("Selected")), step.selected);
    }
}

TEST_P(TrackCommandTest, NewTracksTakeFreeNamesWhereTheyAreAsked)
{
    // A taken name gets the next free number: two tracks called Vox become Vox and Vox.1, and a
    // third, asked for later, becomes Vox.2.
    EXPECT_EQ(create("Vox", "Audio", "TF_Mono", 2), std::vector<std::string>({"Vox", "Vox.1"}));
    EXPECT_EQ(create("Vox"), std::vector<std::string>({"Vox.2"}));
    EXPECT_EQ(create("Top", "Audio", "TF_Mono", 1, "TIPoint_First"), std::vector<std::string>({"Top"}));
    EXPECT_EQ(names(trackList()), std::vector<std::string>({"Top", "Vox", "Vox.1", "Vox.2"}));
}

// The test name uses the version number alone. GoogleTest needs these names to be unique, so
// adding a second host with the same version means putting the minor in as well.
INSTANTIATE_TEST_SUITE_P(Hosts, TrackCommandTest, ::testing::Values(test::olderHost, test::host2025_10),
                         [](const auto& info) { return "v" + std::to_string(info.param.version); });

// A separate suite, so the tests of the base class are not run again under it; only the helpers
// and the setup are shared.
class TrackCommand2025_10Test : public TrackCommandTest {};

TEST_P(TrackCommand2025_10Test, ColoursComeFromThePaletteByOneBasedIndex)
{
    create("Vox");
    const Json palette = sim.expectOk(ptsl::CId_GetColorPalette, {{"color_palette_target", "CPTarget_Tracks"}});
    ASSERT_EQ(palette.at("color_list").size(), 69u);
    // The first, a middle and the last of the 69 colours. Index 1 is entry 0 of the list and index
    // 69 is entry 68.
    for (int index : {1, 23, 69}) {
        SCOPED_TRACE(index);
        sim.expectOk(ptsl::CId_SetTrackColor, {{"track_names", {"Vox"}}, {"color_index", index}});
        EXPECT_EQ(track("Vox").at("color"), palette.at("color_list")[static_cast<std::size_t>(index - 1)]);
    }
    EXPECT_EQ(palette.at("color_list")[0], "#FF2D2FF3");
    // The two values just outside the range, 0 and 70, must both be refused.
    for (int index : {0, 70}) {
        EXPECT_EQ(sim.send(ptsl::CId_SetTrackColor, {{"track_names", {"Vox"}}, {"color_index", index}}).errorType(),
                  "PT_ArgumentOutOfRange");
    }
}

TEST_P(TrackCommand2025_10Test, IndexMinusOneGivesNoneUnlessThisProToolsRefusesIt)
{
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "taken");
        // GIVEN two tracks coloured from the palette, and a Pro Tools that takes or refuses -1
        create("Vox");
        create("Gtr");
        sim.expectOk(ptsl::CId_SetTrackColor, {{"track_names", {"Vox", "Gtr"}}, {"color_index", 5}});
        // Kept before the second command, so the refused round can compare with the colour the
        // tracks really had.
        const Json fifth = track("Vox").at("color");
        sim.proTools.faults().setRefuseNoneColour(refused);
        // WHEN both are set to -1
        const test::Answer answer =
            sim.send(ptsl::CId_SetTrackColor, {{"track_names", {"Vox", "Gtr"}}, {"color_index", -1}});
        // THEN they show Pro Tools' None grey, or the command is refused and they keep their colour
        if (refused) {
            EXPECT_EQ(answer.errorType(), "PT_ArgumentOutOfRange");
        } else {
            EXPECT_TRUE(answer.ok()) << test::describe(answer);
            EXPECT_EQ(answer.body.at("success_count"), 2);
        }
        for (const char* name : {"Vox", "Gtr"}) {
            // Checked for both tracks, so a refusal that had already changed one of them would
            // fail. The grey is the colour a newly created track is listed with.
            EXPECT_EQ(track(name).at("color"), refused ? fifth : Json("#FF2A2A2A")) << name;
        }
        // Frees both names for the next round; otherwise create would give Vox.1 and Gtr.1, and
        // the commands by name would reach the old tracks.
        sim.expectOk(ptsl::CId_DeleteTracks, {{"track_names", {"Vox", "Gtr"}}});
    }
}

TEST_P(TrackCommand2025_10Test, DeletingAFolderKeepsItsMembers)
{
    create("Drums", "BasicFolder");
    create("Kick");
    create("Bass");
    sim.proTools.editSession([](Session& s) { s.findTrack("Kick")->parentId = s.findTrack("Drums")->id; });
    // Only the folder and Bass are named. Kick has to stay and move to the top level, which shows
    // as an empty parent name.
    sim.expectOk(ptsl::CId_DeleteTracks, {{"track_names", {"Drums", "Bass"}}});
    EXPECT_EQ(names(trackList()), std::vector<std::string>({"Kick"}));
    EXPECT_EQ(track("Kick").at("parent_folder_name"), "");
    // Deleting Bass a second time finds no track, so a name that is already gone is an error and
    // not a silent success.
    EXPECT_EQ(sim.send(ptsl::CId_DeleteTracks, {{"track_names", {"Bass"}}}).errorType(), "PT_NoTracksFound");
}

INSTANTIATE_TEST_SUITE_P(Host2025_10, TrackCommand2025_10Test, ::testing::Values(test::host2025_10));

} // namespace
} // namespace ptsim
