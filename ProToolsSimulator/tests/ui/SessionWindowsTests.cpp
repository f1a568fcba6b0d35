#include <ProToolsSimulator/tests/ui/InterfaceFixture.h>

#include <algorithm>

namespace ptsim::test {
namespace {

using SessionWindowsTest = InterfaceTest;

// The titles of a window's children, the Edit window's counter cluster left out.
std::vector<std::string> groupTitles(const std::optional<ax::Element>& window)
{
    if (!window) {
        return {};
    }
    std::vector<std::string> titles;
    for (const ax::Element& group :
         ax::elementListAttribute(*window, ax::attribute::children).value_or(std::vector<ax::Element>{})) {
        titles.push_back(ax::textAttribute(group, ax::attribute::title).value_or("?"));
    }
    std::erase(titles, "Counter Display Cluster");
    return titles;
}

TEST_F(SessionWindowsTest, WithoutASessionThereAreNoEditOrMixWindows)
{
    // GIVEN Pro Tools without a session THEN no window is listed
    EXPECT_TRUE(ax::elementListAttribute(app(), ax::attribute::windows).value_or(std::vector<ax::Element>{}).empty());

    // WHEN a session is created over PTSL THEN its Edit and Mix windows appear, in that order
    openSession("Mix Down");
    const auto windows = ax::elementListAttribute(app(), ax::attribute::windows).value_or(std::vector<ax::Element>{});
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(ax::textAttribute(windows[0], ax::attribute::title), "Edit: Mix Down");
    EXPECT_EQ(ax::textAttribute(windows[1], ax::attribute::title), "Mix: Mix Down");
    EXPECT_EQ(ax::textAttribute(windows[0], ax::attribute::role), "AXWindow");
    EXPECT_EQ(ax::boolAttribute(windows[0], ax::attribute::main), true);
    EXPECT_EQ(ax::boolAttribute(windows[0], ax::attribute::minimized), false);
    EXPECT_TRUE(ax::pointAttribute(windows[1], ax::attribute::position));
    EXPECT_TRUE(ax::sizeAttribute(windows[1], ax::attribute::size));
    EXPECT_EQ(ax::elementAttribute(app(), "AXFocusedWindow"), windows[0]);

    // WHEN the session is closed THEN both go, and handles on them name gone elements
    sim.proTools.closeSession(false);
    EXPECT_TRUE(ax::elementListAttribute(app(), ax::attribute::windows).value_or(std::vector<ax::Element>{}).empty());
    EXPECT_FALSE(ax::textAttribute(windows[0], ax::attribute::title));
}

TEST_F(SessionWindowsTest, EachTrackHasAHeaderGroupTitledByItsType)
{
    // GIVEN a session WHEN tracks of each kind are created over PTSL
    openSession();
    struct Case {
        const char* name;
        const char* type;
        const char* title;
    };
    const std::vector<Case> cases = {
        {"Kick", "Audio", "Kick - Audio Track "},
        {"Verb", "Aux", "Verb - Aux Track "},
        {"Drums VCA", "Vca", "Drums VCA - VCA Track "},
        {"Bus", "RoutingFolder", "Bus - Routing Folder Track "},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        createTrack(c.name, c.type);
        expected.push_back(c.title);
    }

    // THEN the Edit and the Mix window each hold one group per track, in session order
    for (const std::string window : {"Edit: ", "Mix: "}) {
        SCOPED_TRACE(window);
        const auto shown = windowTitled(window);
        ASSERT_TRUE(shown);
        EXPECT_EQ(groupTitles(shown), expected);
        std::vector<std::string> groups = expected;
        if (window == "Edit: ") {
            groups.insert(groups.begin(), "Counter Display Cluster");
        }
        EXPECT_EQ(childTitles(*shown, "AXGroup"), groups);
    }
    // AND each group holds the "Track name" pop-up whose value is the name
    const auto kick = childTitled(*windowTitled("Edit: "), "Kick - Audio Track ");
    ASSERT_TRUE(kick);
    const auto popUps = children(*kick);
    ASSERT_EQ(popUps.size(), 1u);
    EXPECT_EQ(ax::textAttribute(popUps[0], ax::attribute::role), "AXPopUpButton");
    EXPECT_EQ(ax::textAttribute(popUps[0], ax::attribute::title), "Track name");
    EXPECT_EQ(ax::textAttribute(popUps[0], ax::attribute::value), "Kick");
}

TEST_F(SessionWindowsTest, RenamedAndDeletedTracksFollowWhileSurvivingGroupsKeepTheirHandles)
{
    // GIVEN three tracks, and the handles the automation holds on their groups
    openSession();
    for (const char* name : {"Kick", "Snare", "Bass"}) {
        createTrack(name);
    }
    const ax::Element edit = *windowTitled("Edit: ");
    const ax::Element kick = *childTitled(edit, "Kick - Audio Track ");
    const ax::Element snare = *childTitled(edit, "Snare - Audio Track ");
    const ax::Element bass = *childTitled(edit, "Bass - Audio Track ");

    // WHEN one is renamed and another deleted over PTSL
    sim.expectOk(ptsl::CId_RenameTargetTrack, {{"current_name", "Kick"}, {"new_name", "Kick In"}});
    sim.expectOk(ptsl::CId_DeleteTracks, {{"track_names", {"Snare"}}});

    // THEN the windows follow
    EXPECT_EQ(groupTitles(edit), std::vector<std::string>({"Kick In - Audio Track ", "Bass - Audio Track "}));
    EXPECT_EQ(groupTitles(windowTitled("Mix: ")),
              std::vector<std::string>({"Kick In - Audio Track ", "Bass - Audio Track "}));
    // AND the surviving groups are the same elements, the renamed one showing its new name
    EXPECT_EQ(childTitled(edit, "Kick In - Audio Track "), kick);
    EXPECT_EQ(childTitled(edit, "Bass - Audio Track "), bass);
    EXPECT_EQ(ax::textAttribute(children(kick).at(0), ax::attribute::value), "Kick In");
    // AND the deleted track's group is gone
    EXPECT_FALSE(ax::textAttribute(snare, ax::attribute::title));
    EXPECT_TRUE(ax::elementListAttribute(snare, ax::attribute::children).value_or(std::vector<ax::Element>{}).empty());
}

TEST_F(SessionWindowsTest, HeaderPositionsFollowTheSessionOrder)
{
    // GIVEN two tracks WHEN a third is inserted first
    openSession();
    createTrack("Kick");
    createTrack("Bass");
    sim.expectOk(ptsl::CId_CreateNewTracks, {{"number_of_tracks", 1},
                                             {"track_name", "Click"},
                                             {"track_format", "TF_Mono"},
                                             {"track_type", "TType_Audio"},
                                             {"track_timebase", "TTB_Samples"},
                                             {"pagination_request", firstPage},
                                             {"insertion_point_position", "TIPoint_First"}});

    // THEN the headers sit top to bottom in the session's order
    const ax::Element edit = *windowTitled("Edit: ");
    const auto y = [&](const char* title) {
        return ax::pointAttribute(*childTitled(edit, title), ax::attribute::position)->y;
    };
    EXPECT_LT(y("Click - Audio Track "), y("Kick - Audio Track "));
    EXPECT_LT(y("Kick - Audio Track "), y("Bass - Audio Track "));
}

TEST_F(SessionWindowsTest, ChangesMadeInProToolsOwnControlsShowToo)
{
    // GIVEN a session WHEN a track is hidden and another renamed by the user
    openSession();
    createTrack("Kick");
    createTrack("Snare");
    sim.proTools.editSession([](Session& session) {
        session.findTrack("Kick")->hidden = true;
        session.findTrack("Snare")->name = "Snare Top";
    });

    // THEN the hidden track has no header and the renamed one shows its name
    EXPECT_EQ(groupTitles(windowTitled("Edit: ")), std::vector<std::string>({"Snare Top - Audio Track "}));
}

TEST_F(SessionWindowsTest, MembersOfAClosedFolderHaveNoHeaderUntilItIsOpened)
{
    // GIVEN Drums (folder) > Kick, Toms (folder) > Tom 1; and Bass at the top level
    openSession();
    for (const char* name : {"Drums", "Toms"}) {
        createTrack(name, "BasicFolder");
    }
    for (const char* name : {"Kick", "Tom 1", "Bass"}) {
        createTrack(name);
    }
    sim.proTools.editSession([](Session& session) {
        const std::string drums = session.findTrack("Drums")->id;
        const std::string toms = session.findTrack("Toms")->id;
        session.findTrack("Toms")->parentId = drums;
        session.findTrack("Kick")->parentId = drums;
        session.findTrack("Tom 1")->parentId = toms;
        // in Edit window order: Drums, Kick, Toms, Tom 1, Bass
        std::vector<Track> ordered;
        for (const char* name : {"Drums", "Kick", "Toms", "Tom 1", "Bass"}) {
            ordered.push_back(*session.findTrack(name));
        }
        session.tracks = ordered;
    });
    struct Case {
        const char* step;
        const char* folder;
        bool open;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"outer closed", "Drums", false, {"Drums", "Bass"}},
        {"inner closed inside it", "Toms", false, {"Drums", "Bass"}},
        {"outer opened", "Drums", true, {"Drums", "Kick", "Toms", "Bass"}},
        {"inner opened", "Toms", true, {"Drums", "Kick", "Toms", "Tom 1", "Bass"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // WHEN a folder is closed or opened over PTSL
        sim.expectOk(ptsl::CId_SetTrackOpenState, {{"track_names", {c.folder}}, {"enabled", c.open}});
        // THEN both windows show a header for each track whose folders are all open
        for (const std::string window : {"Edit: ", "Mix: "}) {
            SCOPED_TRACE(window);
            std::vector<std::string> names;
            for (const std::string& title : groupTitles(windowTitled(window))) {
                names.push_back(title.substr(0, title.find(" - ")));
            }
            // (children keep the order in which their headers appeared)
            std::vector<std::string> shown = c.shown;
            std::sort(names.begin(), names.end());
            std::sort(shown.begin(), shown.end());
            EXPECT_EQ(names, shown);
        }
    }
}

} // namespace
} // namespace ptsim::test
