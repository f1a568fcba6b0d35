// The track menu's "Move to": its submenu of destinations, the moves a choice makes on the tracks
// selected over PTSL, and the switches that make Pro Tools harder to drive (short or decorated
// listings, a highlight that cannot be read or lands off, menus that stay, the focus taken away,
// name pop-ups missing or still moving, a track list that lags, folders deleted with their members,
// track-list and track-creation calls failing).

#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/tests/ui/TrackMenuFixture.h>
#include <ProToolsSimulator/ui/TrackContextMenu.h>

#include <SystemKit/events/KeyEvent.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>

namespace ptsim::test {
namespace {

using namespace std::chrono_literals;
using Switches = TrackContextMenuSwitches;
using Layout = std::vector<std::string>; // session order; "name@parent" inside a folder

// Kick, Drums{Snare, Hat, Perc{Shaker}}, Bass, Keys{Piano}, Vox
const Layout initial{"Kick",        "Drums", "Snare@Drums", "Hat@Drums",  "Perc@Drums",
                     "Shaker@Perc", "Bass",  "Keys",        "Piano@Keys", "Vox"};
const std::set<std::string> folders{"Drums", "Perc", "Keys"};

class TrackMoveToTest : public TrackMenuTest {
protected:
    // GIVEN the session laid out as `initial`
    void SetUp() override
    {
        openSession();
        build(initial);
    }

    void build(const Layout& layout)
    {
        sim.proTools.editSession([&](Session& session) {
            session.tracks.clear();
            for (const std::string& entry : layout) {
                const auto at = entry.find('@');
                const std::string name = entry.substr(0, at);
                Track track = folders.contains(name) ? makeTrack(name, TrackType::basicFolder, TrackFormat::none)
                                                     : makeTrack(name);
                if (at != std::string::npos) {
                    track.parentId = session.findTrack(entry.substr(at + 1))->id;
                }
                session.tracks.push_back(track);
            }
        });
        time.advance(10ms); // the headers and their pop-ups are fitted before the next message
        tree->runDueChanges();
    }

    // The order and parents PTSL reports.
    Layout layout()
    {
        const Json list = sim.expectOk(ptsl::CId_GetTrackList,
                                       {{"track_filter_list", {{{"filter", "TLFilter_All"}, {"is_inverted", false}}}},
                                        {"is_filter_list_additive", true},
                                        {"pagination_request", firstPage}})
                              .value("track_list", Json::array());
        Layout result;
        for (const Json& entry : list) {
            const std::string parent = entry.value("parent_folder_name", "");
            result.push_back(entry.at("name").get<std::string>() + (parent.empty() ? "" : "@" + parent));
        }
        return result;
    }

    // THEN every track is still there, once.
    void expectNoTrackLost(const Layout& now, std::size_t count = initial.size())
    {
        std::multiset<std::string> names;
        for (const std::string& entry : now) {
            names.insert(entry.substr(0, entry.find('@')));
        }
        EXPECT_EQ(names.size(), count);
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), count);
    }

    void apply(const Switches& changed) { setTrackContextMenuSwitches(*ui, changed); }

    // Opens the track menu on the track's pop-up and "Move to" by type-ahead and Right Arrow, as
    // the automation does; the submenu, an AXWindow child of "Move to" or a new menu window.
    std::optional<ax::Element> openMoveTo(const std::string& track)
    {
        ui->scrollTrackIntoView(track);
        if (!ax::performAction(popUp(track), ax::action::showMenu) || menuWindows().empty()) {
            return std::nullopt;
        }
        const ax::Element trackMenu = menuWindows().front();
        time.advance(2s);
        type("move");
        press(sk::keyCode::rightArrow);
        if (const auto submenu = childSubmenu(trackMenu, "Move to")) {
            return submenu;
        }
        for (const ax::Element& menu : menuWindows()) {
            if (!(menu == trackMenu)) {
                return menu;
            }
        }
        return std::nullopt;
    }

    // Selects over PTSL, opens the menu on `menuTrack`, walks Down to `destination` from the
    // first entry and presses Return.
    void moveTo(const std::vector<std::string>& selection, const std::string& menuTrack, const std::string& destination)
    {
        selectTracks(selection);
        const auto submenu = openMoveTo(menuTrack);
        ASSERT_TRUE(submenu);
        const std::vector<std::string> entries = titles(*submenu);
        const auto at = std::find(entries.begin(), entries.end(), destination);
        ASSERT_NE(at, entries.end()) << destination;
        for (auto step = entries.begin(); step != at; ++step) {
            press(sk::keyCode::downArrow);
        }
        press(sk::keyCode::returnKey);
    }
};

TEST_F(TrackMoveToTest, ListsTopAndEveryFolderAsTheSwitchesSay)
{
    struct Case {
        const char* name;
        Switches switches;
        std::vector<std::string> entries;
    };
    Switches topLevelOnly;
    topLevelOnly.moveToTopLevelOnly = true;
    Switches prefixed;
    prefixed.moveToFolderPrefix = "\u2022 ";
    Switches asWindows;
    asWindows.submenuKind = Switches::SubmenuKind::dialogWindow;
    const std::vector<Case> cases{
        {"every folder, nested ones included", {}, {"Top", "Drums", "Perc", "Keys"}},
        {"as a window of its own", asWindows, {"Top", "Drums", "Perc", "Keys"}},
        {"top-level folders only", topLevelOnly, {"Top", "Drums", "Keys"}},
        {"prefixed folder entries", prefixed, {"Top", "\u2022 Drums", "\u2022 Perc", "\u2022 Keys"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apply(c.switches);
        // WHEN "Move to" is opened on Bass's track menu
        const auto submenu = openMoveTo("Bass");
        ASSERT_TRUE(submenu);
        // THEN it lists "Top" and the folders, "Top" highlighted; Escape twice closes everything
        EXPECT_EQ(titles(*submenu), c.entries);
        EXPECT_EQ(highlighted(*submenu), "Top");
        press(sk::keyCode::escape);
        press(sk::keyCode::escape);
        EXPECT_TRUE(menuWindows().empty());
        // AND nothing moved
        EXPECT_EQ(layout(), initial);
    }
}

TEST_F(TrackMoveToTest, ChoosingAFolderPutsTheTracksAtItsEnd)
{
    struct Case {
        const char* name;
        std::vector<std::string> selection;
        std::string menuTrack;
        std::string destination;
        Layout expected;
    };
    const std::vector<Case> cases{
        {"two top-level tracks, in session order whatever the selection's order",
         {"Vox", "Kick"},
         "Vox",
         "Keys",
         {"Drums", "Snare@Drums", "Hat@Drums", "Perc@Drums", "Shaker@Perc", "Bass", "Keys", "Piano@Keys", "Kick@Keys",
          "Vox@Keys"}},
        {"a member goes to its own folder's end",
         {"Snare"},
         "Snare",
         "Drums",
         {"Kick", "Drums", "Hat@Drums", "Perc@Drums", "Shaker@Perc", "Snare@Drums", "Bass", "Keys", "Piano@Keys",
          "Vox"}},
        {"from a folder inside the destination",
         {"Shaker"},
         "Shaker",
         "Drums",
         {"Kick", "Drums", "Snare@Drums", "Hat@Drums", "Perc@Drums", "Shaker@Drums", "Bass", "Keys", "Piano@Keys",
          "Vox"}},
        {"into a nested folder",
         {"Vox"},
         "Vox",
         "Perc",
         {"Kick", "Drums", "Snare@Drums", "Hat@Drums", "Perc@Drums", "Shaker@Perc", "Vox@Perc", "Bass", "Keys",
          "Piano@Keys"}},
        {"a folder takes its members along",
         {"Keys"},
         "Keys",
         "Drums",
         {"Kick", "Drums", "Snare@Drums", "Hat@Drums", "Perc@Drums", "Shaker@Perc", "Keys@Drums", "Piano@Keys", "Bass",
          "Vox"}},
        {"the menu's track alone when it is not selected",
         {"Bass"},
         "Vox",
         "Keys",
         {"Kick", "Drums", "Snare@Drums", "Hat@Drums", "Perc@Drums", "Shaker@Perc", "Bass", "Keys", "Piano@Keys",
          "Vox@Keys"}},
        {"a folder cannot go into one of its own", {"Drums"}, "Drums", "Perc", initial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(initial);
        // WHEN the selection is moved to the destination through the menu
        moveTo(c.selection, c.menuTrack, c.destination);
        // THEN the menus are closed and the tracks sit as expected, none lost
        EXPECT_TRUE(menuWindows().empty());
        const Layout now = layout();
        EXPECT_EQ(now, c.expected);
        expectNoTrackLost(now);
    }
}

TEST_F(TrackMoveToTest, TopPutsTheTracksWhereTheFolderTheyLeaveStands)
{
    struct Case {
        const char* name;
        Layout start;
        std::vector<std::string> selection;
        Layout expected;
    };
    const std::vector<Case> cases{
        {"out of a top-level folder",
         initial,
         {"Piano"},
         {"Kick", "Drums", "Snare@Drums", "Hat@Drums", "Perc@Drums", "Shaker@Perc", "Bass", "Piano", "Keys", "Vox"}},
        {"out of a nested folder, above its top-level folder",
         initial,
         {"Shaker"},
         {"Kick", "Shaker", "Drums", "Snare@Drums", "Hat@Drums", "Perc@Drums", "Bass", "Keys", "Piano@Keys", "Vox"}},
        {"members of two folders, together above the first one's",
         initial,
         {"Piano", "Snare"},
         {"Kick", "Snare", "Piano", "Drums", "Hat@Drums", "Perc@Drums", "Shaker@Perc", "Bass", "Keys", "Vox"}},
        {"a track already at the top level stays", initial, {"Vox"}, initial},
        {"a group out of a folder made beside an anchor lands where the folder stands",
         {"Kick", "Bass", "Keys", "Piano@Keys", "Vox@Keys", "Drums", "Snare@Drums", "Hat@Drums", "Perc@Drums",
          "Shaker@Perc"},
         {"Piano", "Vox"},
         {"Kick", "Bass", "Piano", "Vox", "Keys", "Drums", "Snare@Drums", "Hat@Drums", "Perc@Drums", "Shaker@Perc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.start);
        // WHEN the selection is moved to "Top"
        moveTo(c.selection, c.selection.front(), "Top");
        // THEN it sits at the top level where the folder stood, none lost
        EXPECT_TRUE(menuWindows().empty());
        const Layout now = layout();
        EXPECT_EQ(now, c.expected);
        expectNoTrackLost(now);
    }
}

TEST_F(TrackMoveToTest, TypedTopIsCommittedByReturnAndEscapeMovesNothing)
{
    // GIVEN Piano selected and "Move to" open on it
    selectTracks({"Piano"});
    auto submenu = openMoveTo("Piano");
    ASSERT_TRUE(submenu);
    press(sk::keyCode::downArrow);
    // WHEN Escape is pressed twice
    press(sk::keyCode::escape);
    press(sk::keyCode::escape);
    // THEN the menus are gone and nothing moved
    EXPECT_TRUE(menuWindows().empty());
    EXPECT_EQ(layout(), initial);

    // WHEN "Move to" is opened again, Down moves off "Top", and "Top" is typed and committed
    submenu = openMoveTo("Piano");
    ASSERT_TRUE(submenu);
    press(sk::keyCode::downArrow);
    time.advance(2s);
    type("Top");
    EXPECT_EQ(highlighted(*submenu), "Top");
    press(sk::keyCode::returnKey);
    // THEN Piano sits at the top level above Keys
    const Layout now = layout();
    EXPECT_EQ(now, (Layout{"Kick", "Drums", "Snare@Drums", "Hat@Drums", "Perc@Drums", "Shaker@Perc", "Bass", "Piano",
                           "Keys", "Vox"}));
    expectNoTrackLost(now);
}

TEST_F(TrackMoveToTest, HighlightSwitchesCommitWhatTheArrowsReallyReached)
{
    struct Case {
        const char* name;
        Switches switches;
        bool highlightReadable;
        int downs;
        std::string landedIn; // where Vox goes after the Downs and Return
    };
    Switches unreadable;
    unreadable.highlightReadable = false;
    Switches firstRepeats;
    firstRepeats.firstArrowRepeats = true;
    Switches everyRepeats;
    everyRepeats.everyArrowRepeats = true;
    const std::vector<Case> cases{
        {"plain", {}, true, 2, "Perc"},
        {"unreadable highlight", unreadable, false, 2, "Perc"},
        {"the first arrow repeats", firstRepeats, true, 2, "Keys"},
        {"every arrow repeats", everyRepeats, true, 1, "Perc"},
        {"every arrow repeats, round the end", everyRepeats, true, 3, "Perc"}, // six down from "Top"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(initial);
        apply(c.switches);
        selectTracks({"Vox"});
        const auto submenu = openMoveTo("Vox");
        ASSERT_TRUE(submenu);
        // WHEN Down is pressed
        for (int down = 0; down < c.downs; ++down) {
            press(sk::keyCode::downArrow);
        }
        // THEN the highlight reads as where it went, or not at all
        EXPECT_EQ(highlighted(*submenu).has_value(), c.highlightReadable);
        if (c.highlightReadable) {
            EXPECT_EQ(highlighted(*submenu), c.landedIn);
        }
        // AND Return moves Vox into the folder highlighted in truth
        press(sk::keyCode::returnKey);
        const Layout now = layout();
        EXPECT_NE(std::find(now.begin(), now.end(), "Vox@" + c.landedIn), now.end());
        expectNoTrackLost(now);
    }
}

TEST_F(TrackMoveToTest, MenusThatStayOpenStillCarryOutTheChoice)
{
    // GIVEN menus that will not close
    Switches stay;
    stay.menusStayOpen = true;
    apply(stay);
    selectTracks({"Bass"});
    const auto submenu = openMoveTo("Bass");
    ASSERT_TRUE(submenu);
    // WHEN Escape is pressed
    press(sk::keyCode::escape);
    // THEN both menus stay
    EXPECT_EQ(titles(*submenu), (std::vector<std::string>{"Top", "Drums", "Perc", "Keys"}));
    // WHEN Down and Return choose "Drums"
    press(sk::keyCode::downArrow);
    press(sk::keyCode::returnKey);
    // THEN Bass moved to the end of Drums, and the menus are still open
    const Layout now = layout();
    EXPECT_EQ(now, (Layout{"Kick", "Drums", "Snare@Drums", "Hat@Drums", "Perc@Drums", "Shaker@Perc", "Bass@Drums",
                           "Keys", "Piano@Keys", "Vox"}));
    expectNoTrackLost(now);
    EXPECT_FALSE(menuWindows().empty());
    EXPECT_FALSE(titles(*submenu).empty());
}

TEST_F(TrackMoveToTest, FocusIsTakenOnceAfterTheGivenNumberOfKeys)
{
    for (const int after : {1, 4, 6}) {
        SCOPED_TRACE(after);
        build(initial);
        // GIVEN another application that takes the focus once `after` keys reached the menus
        int taken = 0;
        Switches stealing;
        stealing.focusTakenAfterKeys = after;
        stealing.takeFocus = [&] { ++taken; };
        apply(stealing);
        selectTracks({"Vox"});
        ASSERT_TRUE(ax::performAction(popUp("Vox"), ax::action::showMenu));
        time.advance(2s);
        // WHEN "move" and Right Arrow reach the menu key by key
        const std::vector<std::function<void()>> keys{[&] { type("m"); }, [&] { type("o"); }, [&] { type("v"); },
                                                      [&] { type("e"); }, [&] { press(sk::keyCode::rightArrow); }};
        for (std::size_t key = 0; key < keys.size(); ++key) {
            keys[key]();
            // THEN the focus goes with the given key and not before; the menus stay open
            EXPECT_EQ(taken, static_cast<int>(key) + 1 >= after ? 1 : 0) << key;
            EXPECT_FALSE(menuWindows().empty());
        }
        press(sk::keyCode::escape);
        press(sk::keyCode::escape);
        EXPECT_EQ(taken, 1); // the Escapes are keys too, and the focus goes once only
        EXPECT_TRUE(menuWindows().empty());
        EXPECT_EQ(layout(), initial);
    }
}

TEST_F(TrackMoveToTest, NameControlsMissingOrStillMoving)
{
    // GIVEN Bass drawn without its name pop-up and pop-ups moving for their first 4 readings
    EditWindowSwitches edit;
    edit.nameControlMissing = {"Bass"};
    edit.nameControlSettlesAfterReadings = 4;
    ui->setEditWindowSwitches(edit);
    build(initial);
    // THEN Bass's header has no "Track name" pop-up, Vox's has
    const auto bass = ui->headerGroup(SessionWindows::Kind::edit, "Bass");
    ASSERT_TRUE(bass);
    EXPECT_FALSE(childTitled(element(*bass), "Track name"));
    const ax::Element vox = popUp("Vox");
    // AND Vox's pop-up reads one point higher each time for 4 readings, then stays put
    std::vector<double> ys;
    for (int reading = 0; reading < 7; ++reading) {
        ys.push_back(ax::pointAttribute(vox, ax::attribute::position).value_or(ax::Point{0, -1}).y);
    }
    for (int reading = 1; reading < 4; ++reading) {
        EXPECT_EQ(ys[reading], ys[reading - 1] - 1) << reading;
    }
    EXPECT_EQ(ys[4], ys[3] - 1);
    EXPECT_EQ(ys[5], ys[4]);
    EXPECT_EQ(ys[6], ys[4]);
    // AND switched back, Bass's pop-up comes back and Vox's reads still at once
    ui->setEditWindowSwitches({});
    build(initial);
    popUp("Bass");
    const double first = ax::pointAttribute(popUp("Vox"), ax::attribute::position).value_or(ax::Point{}).y;
    EXPECT_EQ(ax::pointAttribute(popUp("Vox"), ax::attribute::position).value_or(ax::Point{}).y, first);
    expectNoTrackLost(layout());
}

TEST_F(TrackMoveToTest, TrackListReportsTheNewParentsLate)
{
    for (const int late : {0, 1, 3}) {
        SCOPED_TRACE(late);
        build(initial);
        // GIVEN a track list that reports parents `late` reads after a move
        sim.proTools.faults().setLateParents(late);
        // WHEN Piano and Vox are moved to Drums
        moveTo({"Piano", "Vox"}, "Piano", "Drums");
        const Layout moved{"Kick",        "Drums",       "Snare@Drums", "Hat@Drums", "Perc@Drums",
                           "Shaker@Perc", "Piano@Drums", "Vox@Drums",   "Bass",      "Keys"};
        // THEN the first `late` reads show the new order with the former parents, then the truth
        const Layout stale{"Kick",        "Drums",      "Snare@Drums", "Hat@Drums", "Perc@Drums",
                           "Shaker@Perc", "Piano@Keys", "Vox",         "Bass",      "Keys"};
        for (int read = 0; read < late; ++read) {
            EXPECT_EQ(layout(), stale) << read;
        }
        EXPECT_EQ(layout(), moved);
        EXPECT_EQ(layout(), moved);
        expectNoTrackLost(moved);
    }
    sim.proTools.faults().setLateParents(0);
}

TEST_F(TrackMoveToTest, DeletingAFolderMovesItsMembersUpOrTakesThemAlong)
{
    struct Case {
        const char* name;
        bool byTrackMenu;
        bool takesMembers;
        Layout expected;
    };
    const Layout membersUp{"Kick", "Drums", "Snare@Drums", "Hat@Drums", "Shaker@Drums",
                           "Bass", "Keys",  "Piano@Keys",  "Vox"};
    const Layout membersGone{"Kick", "Drums", "Snare@Drums", "Hat@Drums", "Bass", "Keys", "Piano@Keys", "Vox"};
    const std::vector<Case> cases{
        {"DeleteTracks", false, false, membersUp},
        {"DeleteTracks, members taken", false, true, membersGone},
        {"Track > Delete", true, false, membersUp},
        {"Track > Delete, members taken", true, true, membersGone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(initial);
        sim.proTools.faults().setFolderDeletionTakesMembers(c.takesMembers);
        // WHEN the folder Perc is deleted
        if (c.byTrackMenu) {
            selectTracks({"Perc"});
            const auto item = menuItemAtPath({"Track", "Delete"});
            ASSERT_TRUE(item);
            EXPECT_TRUE(ax::performAction(*item, ax::action::press));
        } else {
            sim.expectOk(ptsl::CId_DeleteTracks, {{"track_names", {"Perc"}}});
        }
        // THEN its member Shaker moved up into Drums, or went with it
        const Layout now = layout();
        EXPECT_EQ(now, c.expected);
        expectNoTrackLost(now, c.expected.size());
    }
    sim.proTools.faults().setFolderDeletionTakesMembers(false);
}

TEST_F(TrackMoveToTest, ChosenTrackListAndCreateCallsFail)
{
    // GIVEN the 2nd track list and the 1st and 3rd CreateNewTracks from now on fail
    sim.proTools.faults().failCalls(ptsl::CId_GetTrackList, {2});
    sim.proTools.faults().failCalls(ptsl::CId_CreateNewTracks, {1, 3});
    const Json body{{"track_filter_list", {{{"filter", "TLFilter_All"}, {"is_inverted", false}}}},
                    {"is_filter_list_additive", true},
                    {"pagination_request", firstPage}};
    const auto create = [&](const std::string& name) {
        return sim.send(ptsl::CId_CreateNewTracks, {{"number_of_tracks", 1},
                                                    {"track_name", name},
                                                    {"track_format", "TF_Mono"},
                                                    {"track_type", "TType_BasicFolder"},
                                                    {"track_timebase", "TTB_Samples"},
                                                    {"pagination_request", firstPage},
                                                    {"insertion_point_position", "TIPoint_After"},
                                                    {"insertion_point_track_name", "Kick"}});
    };
    // WHEN the calls are made
    const bool list1 = sim.send(ptsl::CId_GetTrackList, body).ok();
    const bool list2 = sim.send(ptsl::CId_GetTrackList, body).ok();
    const bool list3 = sim.send(ptsl::CId_GetTrackList, body).ok();
    const bool create1 = create("vMove").ok();
    const bool create2 = create("vMove").ok();
    const bool create3 = create("Other").ok();
    const bool create4 = create("Other").ok();
    // THEN exactly the chosen ones failed, and the session holds what the others made
    EXPECT_EQ((std::vector<bool>{list1, list2, list3}), (std::vector<bool>{true, false, true}));
    EXPECT_EQ((std::vector<bool>{create1, create2, create3, create4}), (std::vector<bool>{false, true, false, true}));
    const Layout now = layout();
    EXPECT_EQ(now, (Layout{"Kick", "Other", "vMove", "Drums", "Snare@Drums", "Hat@Drums", "Perc@Drums", "Shaker@Perc",
                           "Bass", "Keys", "Piano@Keys", "Vox"}));
    expectNoTrackLost(now, initial.size() + 2);
}

} // namespace
} // namespace ptsim::test
