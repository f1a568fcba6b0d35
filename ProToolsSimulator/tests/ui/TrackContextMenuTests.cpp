// The track name pop-up's context menu, as the track preset recall drives it: opened by AXShowMenu
// or a right-click, walked by type-ahead and arrows through the Recall submenus, and closed by
// Escape or by choosing a preset.

#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/tests/ui/TrackMenuFixture.h>
#include <ProToolsSimulator/ui/TrackContextMenu.h>

#include <SystemKit/events/KeyEvent.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

namespace ptsim::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Switches = TrackContextMenuSwitches;

const std::vector<std::string> contextTitles{"Hide",
                                             "Hide and Make Inactive",
                                             "Make Inactive",
                                             "Rename\u2026",
                                             "Duplicate\u2026",
                                             "Split into Mono",
                                             "Move to",
                                             "Delete",
                                             "Save Track Preset\u2026",
                                             "Recall Track Preset",
                                             "Comments\u2026"};

struct Applied {
    std::string output;
    std::uint32_t argb = 0;
    std::vector<std::string> inserts;
    bool operator==(const Applied&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Applied& applied)
{
    out << "{" << applied.output << ", " << std::hex << applied.argb << std::dec << ", [";
    for (const std::string& insert : applied.inserts) {
        out << insert << ";";
    }
    return out << "]}";
}

class TrackContextMenuTest : public TrackMenuTest {
protected:
    // GIVEN a session of three tracks and a home folder whose presets are
    //   Track Presets/Avid/Drums/Kick.ptxp, Track Presets/Avid/Bass.ptxp, Track Presets/Vocal.ptxp
    void SetUp() override
    {
        openSession();
        for (const char* name : {"Kick", "Snare", "Vox"}) {
            createTrack(name);
        }
        home = fs::temp_directory_path() / ("ptsim-presets-" + std::to_string(std::random_device{}()));
        const fs::path root = home / trackPresetsFolder;
        writePreset(
            root / "Avid" / "Drums" / "Kick.ptxp",
            R"({"output": "Bus 1-2", "color": "#FF0000", "plugIns": ["EQ3 7-Band", "Dyn3 Compressor/Limiter"]})");
        writePreset(root / "Avid" / "Bass.ptxp", R"({"output": "Out 3-4"})");
        writePreset(root / "Vocal.ptxp", R"({"output": "Vox Bus", "color": 4278255360, "plugIns": ["EQ3"]})");
        writePreset(root / "Avid" / "notes.txt", "not a preset");
        switches.homeFolder = home;
        setTrackContextMenuSwitches(*ui, switches);
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }

    static void writePreset(const fs::path& file, const std::string& text)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    void apply(Switches changed)
    {
        changed.homeFolder = home;
        switches = changed;
        setTrackContextMenuSwitches(*ui, switches);
    }

    static ax::Point centre(const ax::Element& element)
    {
        const ax::Point at = ax::pointAttribute(element, ax::attribute::position).value_or(ax::Point{-1, -1});
        const ax::Size size = ax::sizeAttribute(element, ax::attribute::size).value_or(ax::Size{});
        return {at.x + size.width / 2, at.y + size.height / 2};
    }

    static bool contains(const ax::Element& element, ax::Point point, double grow)
    {
        const auto at = ax::pointAttribute(element, ax::attribute::position);
        const auto size = ax::sizeAttribute(element, ax::attribute::size);
        return at && size && point.x >= at->x - grow && point.x <= at->x + size->width + grow && point.y >= at->y - grow
               && point.y <= at->y + size->height + grow;
    }

    bool showMenu(const std::string& track) { return ax::performAction(popUp(track), ax::action::showMenu); }

    // With submenus of this kind, opens Kick's menu and its Recall submenu by type-ahead and Right
    // Arrow; the menu's own window.
    std::optional<ax::Element> openRecall(Switches::SubmenuKind kind)
    {
        Switches changed;
        changed.submenuKind = kind;
        apply(changed);
        if (!showMenu("Kick") || menuWindows().empty()) {
            return std::nullopt;
        }
        const ax::Element context = menuWindows().front();
        type("recall");
        press(sk::keyCode::rightArrow);
        return context;
    }

    void rightClick(ax::Point at)
    {
        const auto edit = ui->window(SessionWindows::Kind::edit);
        ASSERT_TRUE(edit);
        const sk::ScreenPoint point{at.x, at.y};
        ui->mouse(sk::PostedEvent::mouse(sk::EventType::rightMouseDown, sk::mouseButton::right, point), *edit);
        ui->mouse(sk::PostedEvent::mouse(sk::EventType::rightMouseUp, sk::mouseButton::right, point), *edit);
    }

    Applied applied(const std::string& name) const
    {
        Applied result;
        sim.proTools.inspect([&](const ProToolsState& state) {
            for (const Track& track : state.session->tracks) {
                if (track.name == name) {
                    result = {track.output, track.argb, track.inserts};
                }
            }
        });
        return result;
    }

    // Opens the context menu of `track` and walks "Recall Track Preset" ▸ the path by keyboard.
    void walk(const std::string& track, const std::vector<std::string>& downs)
    {
        ASSERT_TRUE(showMenu(track));
        type("recall");
        press(sk::keyCode::rightArrow);
        for (std::size_t level = 0; level < downs.size(); ++level) {
            for (char step : downs[level]) {
                press(step == 'd' ? sk::keyCode::downArrow : sk::keyCode::rightArrow);
            }
        }
    }

    fs::path home;
    Switches switches;
    const Applied untouched{"Out 1-2", noneColour, {}};
};

TEST_F(TrackContextMenuTest, OpensAtThePopUpByShowMenuOrRightClick)
{
    struct Case {
        const char* name;
        bool byRightClick;
        bool showMenuOpens;
        std::string recallTitle;
        bool opens;
    };
    const std::vector<Case> cases{
        {"AXShowMenu", false, true, "Recall Track Preset", true},
        {"right-click", true, true, "Recall Track Preset", true},
        {"AXShowMenu, ellipsis variant", false, true, "Recall Track Preset\u2026", true},
        {"AXShowMenu that opens nothing", false, false, "Recall Track Preset", false},
        {"right-click while AXShowMenu opens nothing", true, false, "Recall Track Preset", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Switches changed;
        changed.showMenuOpens = c.showMenuOpens;
        changed.recallTitle = c.recallTitle;
        apply(changed);
        const ax::Point at = centre(popUp("Snare"));
        // WHEN the Snare header's track name pop-up is asked for its menu
        if (c.byRightClick) {
            rightClick(at);
        } else {
            EXPECT_TRUE(showMenu("Snare"));
        }
        const std::vector<ax::Element> menus = menuWindows();
        if (!c.opens) {
            // THEN nothing opens
            EXPECT_TRUE(menus.empty());
            continue;
        }
        // THEN one untitled dialog window lies at the pop-up, listing the track's menu entries
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_TRUE(contains(menus.front(), at, 4));
        std::vector<std::string> expected = contextTitles;
        expected[9] = c.recallTitle;
        EXPECT_EQ(titles(menus.front()), expected);
        EXPECT_EQ(highlighted(menus.front()), std::nullopt);
        press(sk::keyCode::escape);
        EXPECT_TRUE(menuWindows().empty());
    }
}

TEST_F(TrackContextMenuTest, TypingMovesTheHighlightToTheFirstEntryBeginningWithIt)
{
    struct Case {
        std::vector<std::string> bursts; // each typed after a two-second pause
        std::optional<std::string> highlighted;
    };
    const std::vector<Case> cases{
        {{"r"}, "Rename\u2026"},
        {{"re"}, "Rename\u2026"},
        {{"recall"}, "Recall Track Preset"},
        {{"RECALL"}, "Recall Track Preset"},
        {{"hide a"}, "Hide and Make Inactive"},
        {{"recall", "d"}, "Duplicate\u2026"}, // a pause starts a new prefix
        {{"x"}, std::nullopt},                // no entry begins with it: nothing moves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bursts.back());
        ASSERT_TRUE(showMenu("Kick"));
        for (const std::string& burst : c.bursts) {
            time.advance(2s);
            type(burst);
        }
        ASSERT_EQ(menuWindows().size(), 1u);
        EXPECT_EQ(highlighted(menuWindows().front()), c.highlighted);
        press(sk::keyCode::escape);
    }
}

TEST_F(TrackContextMenuTest, ArrowsGoRoundTheEnds)
{
    struct Case {
        const char* start; // typed first; empty: nothing highlighted
        std::vector<sk::KeyCode> keys;
        std::string highlighted;
    };
    const std::vector<Case> cases{
        {"", {sk::keyCode::downArrow}, "Hide"},
        {"", {sk::keyCode::upArrow}, "Comments\u2026"},
        {"hide", {sk::keyCode::upArrow}, "Comments\u2026"},
        {"comm", {sk::keyCode::downArrow}, "Hide"},
        {"recall", {sk::keyCode::downArrow, sk::keyCode::downArrow, sk::keyCode::downArrow}, "Hide and Make Inactive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " -> " + c.highlighted);
        ASSERT_TRUE(showMenu("Kick"));
        time.advance(2s);
        type(c.start);
        for (const sk::KeyCode key : c.keys) {
            press(key);
        }
        EXPECT_EQ(highlighted(menuWindows().front()), c.highlighted);
        press(sk::keyCode::escape);
    }
}

TEST_F(TrackContextMenuTest, RightArrowOpensTheSubmenusOfBothKinds)
{
    for (const auto kind : {Switches::SubmenuKind::childWindow, Switches::SubmenuKind::dialogWindow}) {
        const bool child = kind == Switches::SubmenuKind::childWindow;
        SCOPED_TRACE(child ? "child window" : "dialog window");
        // WHEN Recall Track Preset is typed ahead and opened, then its first folder
        const std::optional<ax::Element> context = openRecall(kind);
        ASSERT_TRUE(context);
        std::optional<ax::Element> recall =
            child ? childSubmenu(*context, "Recall Track Preset") : std::optional(menuWindows().front());
        ASSERT_TRUE(recall);
        // THEN the Recall submenu lists the folders, then the presets, with the first highlighted
        EXPECT_EQ(titles(*recall), (std::vector<std::string>{"Avid", "Vocal"}));
        EXPECT_EQ(highlighted(*recall), "Avid");
        EXPECT_EQ(menuWindows().size(), child ? 1u : 2u);
        press(sk::keyCode::rightArrow);
        const std::optional<ax::Element> avid =
            child ? childSubmenu(*recall, "Avid") : std::optional(menuWindows().front());
        ASSERT_TRUE(avid);
        EXPECT_EQ(titles(*avid), (std::vector<std::string>{"Drums", "Bass"}));
        EXPECT_EQ(menuWindows().size(), child ? 1u : 3u);
        // AND Right Arrow on a preset opens nothing
        press(sk::keyCode::downArrow);
        press(sk::keyCode::rightArrow);
        EXPECT_EQ(highlighted(*avid), "Bass");
        EXPECT_FALSE(childSubmenu(*avid, "Bass"));
        EXPECT_EQ(menuWindows().size(), child ? 1u : 3u);
        press(sk::keyCode::escape);
        press(sk::keyCode::escape);
        press(sk::keyCode::escape);
    }
}

TEST_F(TrackContextMenuTest, EscapeClosesOneLevelAtATime)
{
    for (const auto kind : {Switches::SubmenuKind::childWindow, Switches::SubmenuKind::dialogWindow}) {
        const bool child = kind == Switches::SubmenuKind::childWindow;
        SCOPED_TRACE(child ? "child window" : "dialog window");
        // GIVEN the context menu, the Recall submenu and the Avid submenu open
        const std::optional<ax::Element> opened = openRecall(kind);
        ASSERT_TRUE(opened);
        const ax::Element context = *opened;
        press(sk::keyCode::rightArrow);
        const auto recallOf = [&] {
            return child ? childSubmenu(context, "Recall Track Preset")
                         : (menuWindows().size() >= 2 ? std::optional(menuWindows()[menuWindows().size() - 2])
                                                      : std::nullopt);
        };
        ASSERT_TRUE(recallOf());
        ASSERT_EQ(menuWindows().size(), child ? 1u : 3u);
        ASSERT_TRUE(child ? childSubmenu(*recallOf(), "Avid").has_value() : true);
        // WHEN Escape is pressed THEN the innermost menu goes, the others stay
        press(sk::keyCode::escape);
        EXPECT_EQ(menuWindows().size(), child ? 1u : 2u);
        ASSERT_TRUE(recallOf());
        EXPECT_FALSE(childSubmenu(*recallOf(), "Avid"));
        EXPECT_EQ(highlighted(*recallOf()), "Avid");
        press(sk::keyCode::escape);
        EXPECT_EQ(menuWindows().size(), 1u);
        EXPECT_FALSE(childSubmenu(context, "Recall Track Preset"));
        EXPECT_EQ(highlighted(context), "Recall Track Preset");
        press(sk::keyCode::escape);
        EXPECT_TRUE(menuWindows().empty());
    }
}

TEST_F(TrackContextMenuTest, UnreadableHighlightStillFollowsTheKeys)
{
    Switches changed;
    changed.highlightReadable = false;
    apply(changed);
    ASSERT_TRUE(showMenu("Vox"));
    type("recall");
    // THEN neither the context menu's nor the submenu's highlight can be read
    EXPECT_FALSE(ax::elementListAttribute(menuWindows().front(), "AXSelectedChildren"));
    press(sk::keyCode::rightArrow);
    const auto recall = childSubmenu(menuWindows().front(), "Recall Track Preset");
    ASSERT_TRUE(recall);
    EXPECT_FALSE(ax::elementListAttribute(*recall, "AXSelectedChildren"));
    // WHEN the automation counts one Down from the first entry and presses Return
    press(sk::keyCode::downArrow);
    press(sk::keyCode::returnKey);
    // THEN "Vocal" was recalled
    EXPECT_EQ(applied("Vox"), (Applied{"Vox Bus", 0xFF00FF00, {"EQ3"}}));
    EXPECT_TRUE(menuWindows().empty());
}

TEST_F(TrackContextMenuTest, ReturnOnAPresetAppliesItToTheSelectedTracks)
{
    const Applied kick{"Bus 1-2", 0xFFFF0000, {"EQ3 7-Band", "Dyn3 Compressor/Limiter"}};
    const Applied vocal{"Vox Bus", 0xFF00FF00, {"EQ3"}};
    struct Case {
        const char* name;
        std::string menuTrack;
        std::vector<std::string> path; // the keys after the Recall submenu opens
        Applied kickTrack, snareTrack, voxTrack;
    };
    // Run in order on one session: each case starts where the one before left the tracks.
    const std::vector<Case> cases{
        {"Kick and Snare selected, menu on Kick: both get Avid/Drums/Kick", "Kick", {"r", "r"}, kick, kick, untouched},
        {"menu on the unselected Vox: Vocal reaches Vox alone", "Vox", {"d"}, kick, kick, vocal},
    };
    selectTracks({"Kick", "Snare"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // WHEN the preset is walked to and Return pressed
        walk(c.menuTrack, c.path);
        press(sk::keyCode::returnKey);
        // THEN the preset's output, colour and inserts reach the tracks, and the menus are gone
        EXPECT_EQ(applied("Kick"), c.kickTrack);
        EXPECT_EQ(applied("Snare"), c.snareTrack);
        EXPECT_EQ(applied("Vox"), c.voxTrack);
        EXPECT_TRUE(menuWindows().empty());
        EXPECT_TRUE(ui->openDialogs().empty());
    }
}

TEST_F(TrackContextMenuTest, ReturnOnAFolderOrNothingClosesTheMenusAndAppliesNothing)
{
    for (const std::string& start : {std::string("recall"), std::string()}) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(showMenu("Kick"));
        time.advance(2s);
        type(start);
        press(sk::keyCode::returnKey);
        EXPECT_TRUE(menuWindows().empty());
        EXPECT_EQ(applied("Kick"), untouched);
    }
}

TEST_F(TrackContextMenuTest, UnknownPlugInsRaiseTheMissingPlugInsNotice)
{
    writePreset(home / trackPresetsFolder / "Odd.ptxp",
                R"({"plugIns": ["Trim", "FabFilter Pro-Q 3", "Soothe2", "FabFilter Pro-Q 3"]})");
    selectTracks({"Kick"});
    // WHEN "Odd" (after Avid and before Vocal) is recalled
    walk("Kick", {"d"});
    press(sk::keyCode::returnKey);
    // THEN the known plug-in is inserted, the two unknown ones are counted once each in the notice
    EXPECT_EQ(applied("Kick").inserts, (std::vector<std::string>{"Trim"}));
    EXPECT_TRUE(menuWindows().empty());
    EXPECT_TRUE(windowTitled("Missing AAX Plugins (2)"));
    EXPECT_EQ(ui->openDialogs().size(), 1u);
}

TEST_F(TrackContextMenuTest, ANoticeCanTakeTheMenuAway)
{
    struct Case {
        Switches::Notice notice;
        std::string title;
    };
    for (const Case& c : {Case{Switches::Notice::missingPlugIns, "Missing AAX Plugins"},
                          Case{Switches::Notice::sessionNotes, "Session Notes"}}) {
        SCOPED_TRACE(c.title);
        Switches changed;
        changed.takingNotice = c.notice;
        changed.takesAfterKeys = 7; // "recall" and the Right Arrow
        apply(changed);
        selectTracks({"Kick"});
        walk("Kick", {});
        // THEN the menus are gone and the notice holds Pro Tools
        EXPECT_TRUE(menuWindows().empty());
        EXPECT_TRUE(windowTitled(c.title));
        // AND AXShowMenu opens nothing while the notice is up
        EXPECT_TRUE(showMenu("Kick"));
        EXPECT_TRUE(menuWindows().empty());
        // AND the keys that follow go to the notice, not to a menu
        press(sk::keyCode::downArrow);
        press(sk::keyCode::returnKey);
        EXPECT_EQ(applied("Kick"), untouched);
        EXPECT_TRUE(ui->openDialogs().empty());
        // AND once it has gone the menu opens again
        EXPECT_TRUE(showMenu("Kick"));
        EXPECT_EQ(menuWindows().size(), 1u);
        press(sk::keyCode::escape);
    }
}

TEST_F(TrackContextMenuTest, NoticesComeUpTheirOwnTimeAfterARecall)
{
    // GIVEN Session Notes 1 s and Missing AAX Plugins 3 s after a preset is applied
    Switches changed;
    changed.noticesAfterRecall = {{Switches::Notice::sessionNotes, 1s}, {Switches::Notice::missingPlugIns, 3s}};
    apply(changed);
    selectTracks({"Kick"});
    // WHEN Vocal is recalled
    walk("Kick", {"d"});
    press(sk::keyCode::returnKey);
    // THEN the preset is on the track at once, and each notice shows only once its time has come
    EXPECT_EQ(applied("Kick").output, "Vox Bus");
    struct Step {
        std::chrono::milliseconds advance;
        bool sessionNotes;
        bool missingPlugIns;
    };
    for (const Step& step : {Step{0ms, false, false}, Step{999ms, false, false}, Step{1ms, true, false},
                             Step{1999ms, true, false}, Step{1ms, true, true}}) {
        time.advance(step.advance);
        EXPECT_EQ(windowTitled("Session Notes").has_value(), step.sessionNotes);
        EXPECT_EQ(windowTitled("Missing AAX Plugins").has_value(), step.missingPlugIns);
    }
}

TEST_F(TrackContextMenuTest, NoNoticeAfterAMenuClosedWithoutARecall)
{
    // GIVEN a notice due 1 s after a recall
    Switches changed;
    changed.noticesAfterRecall = {{Switches::Notice::sessionNotes, 1s}};
    apply(changed);
    // WHEN the menu is closed with Escape
    ASSERT_TRUE(showMenu("Kick"));
    press(sk::keyCode::escape);
    time.advance(2s);
    // THEN nothing comes up
    EXPECT_FALSE(windowTitled("Session Notes"));
    EXPECT_TRUE(ui->openDialogs().empty());
}

TEST_F(TrackContextMenuTest, ARepeatingFirstArrowMovesTheHighlightTwice)
{
    // GIVEN the first arrow repeats
    Switches changed;
    changed.firstArrowRepeats = true;
    apply(changed);
    ASSERT_TRUE(showMenu("Kick"));
    type("recall");
    press(sk::keyCode::rightArrow);
    ASSERT_EQ(menuWindows().size(), 1u);
    const ax::Element recall = *childSubmenu(menuWindows().front(), "Recall Track Preset");
    // WHEN Down is pressed twice in the Recall submenu (Avid, Vocal)
    // THEN the first lands two entries on, round the end, the second one entry on
    press(sk::keyCode::downArrow);
    EXPECT_EQ(highlighted(recall), "Avid");
    press(sk::keyCode::downArrow);
    EXPECT_EQ(highlighted(recall), "Vocal");
    press(sk::keyCode::escape);
    press(sk::keyCode::escape);
}

TEST_F(TrackContextMenuTest, HeadersOutOfViewOpenNothingUntilScrolledTo)
{
    for (int i = 1; i <= 16; ++i) {
        createTrack("T" + std::to_string(i));
    }
    ASSERT_FALSE(ui->isTrackInView("T16"));
    // WHEN the hidden-away header's pop-up is asked for its menu, either way THEN nothing opens
    EXPECT_TRUE(showMenu("T16"));
    EXPECT_TRUE(menuWindows().empty());
    rightClick(centre(popUp("T16")));
    EXPECT_TRUE(menuWindows().empty());
    // WHEN Scroll to Track brings it into view THEN both ways open the menu at the pop-up
    ASSERT_TRUE(ui->scrollTrackIntoView("T16"));
    EXPECT_TRUE(showMenu("T16"));
    ASSERT_EQ(menuWindows().size(), 1u);
    EXPECT_TRUE(contains(menuWindows().front(), centre(popUp("T16")), 4));
    press(sk::keyCode::escape);
    rightClick(centre(popUp("T16")));
    EXPECT_EQ(menuWindows().size(), 1u);
}

TEST_F(TrackContextMenuTest, AClickOutsideClosesAndAClickOnAPresetRecallsIt)
{
    selectTracks({"Snare"});
    ASSERT_TRUE(showMenu("Snare"));
    type("recall");
    press(sk::keyCode::rightArrow);
    const auto recall = childSubmenu(menuWindows().front(), "Recall Track Preset");
    ASSERT_TRUE(recall);
    // WHEN "Vocal" is clicked THEN it is recalled and the menus close
    const ax::Point vocal = centre(*childTitled(*recall, "Vocal"));
    ui->mouse(sk::PostedEvent::mouse(sk::EventType::leftMouseDown, sk::mouseButton::left, {vocal.x, vocal.y}),
              menuWindows().front().id());
    EXPECT_EQ(applied("Snare"), (Applied{"Vox Bus", 0xFF00FF00, {"EQ3"}}));
    EXPECT_TRUE(menuWindows().empty());
    // WHEN a menu is open and a click lands elsewhere THEN it only closes the menu
    ASSERT_TRUE(showMenu("Kick"));
    ui->mouse(sk::PostedEvent::mouse(sk::EventType::leftMouseDown, sk::mouseButton::left, {5, 600}),
              *ui->window(SessionWindows::Kind::edit));
    EXPECT_TRUE(menuWindows().empty());
    EXPECT_EQ(applied("Kick"), untouched);
}

} // namespace
} // namespace ptsim::test
