#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/tests/ui/InterfaceFixture.h>

#include <algorithm>

namespace ptsim::test {
namespace {

const std::vector<std::string> ioViewPath{"View", "Edit Window Views", "I/O"};

class EditWindowTest : public InterfaceTest {
protected:
    void createStereoTrack(const std::string& name, const std::string& type = "Audio")
    {
        sim.expectOk(ptsl::CId_CreateNewTracks, {{"number_of_tracks", 1},
                                                 {"track_name", name},
                                                 {"track_format", "TF_Stereo"},
                                                 {"track_type", "TType_" + type},
                                                 {"track_timebase", "TTB_Samples"},
                                                 {"pagination_request", firstPage},
                                                 {"insertion_point_position", "TIPoint_Last"}});
    }

    ax::Element edit() const { return *windowTitled("Edit: "); }

    std::optional<ax::Element> header(const std::string& title) const { return childTitled(edit(), title); }

    std::optional<ax::Element> audioIO(const std::string& headerTitle) const
    {
        const auto group = header(headerTitle);
        return group ? childTitled(*group, "Audio IO") : std::nullopt;
    }

    static std::vector<ax::Element> childrenWithRole(const ax::Element& element, const std::string& role)
    {
        std::vector<ax::Element> found;
        for (const ax::Element& child : children(element)) {
            if (ax::textAttribute(child, ax::attribute::role) == role) {
                found.push_back(child);
            }
        }
        return found;
    }

    static std::vector<std::string> texts(const std::vector<ax::Element>& elements, std::string_view attribute)
    {
        std::vector<std::string> values;
        for (const ax::Element& element : elements) {
            values.push_back(ax::textAttribute(element, attribute).value_or("?"));
        }
        return values;
    }

    static double y(const ax::Element& element) { return ax::pointAttribute(element, ax::attribute::position)->y; }

    bool pressMenuItem(const std::vector<std::string>& path) const
    {
        const auto item = menuItemAtPath(path);
        return item && ax::performAction(*item, ax::action::press);
    }

    // Selects exactly these tracks, as the user would by clicking (none included).
    void selectOnly(const std::vector<std::string>& names)
    {
        sim.proTools.editSession([&](Session& session) {
            for (Track& track : session.tracks) {
                track.selected = std::find(names.begin(), names.end(), track.name) != names.end();
            }
        });
    }

    std::vector<std::string> selectedTracks() const
    {
        std::vector<std::string> names;
        const auto session = sim.proTools.session(); // a copy, kept for the loop
        for (const Track& track : session->tracks) {
            if (track.selected) {
                names.push_back(track.name);
            }
        }
        return names;
    }

    std::vector<ax::Element> windowList() const
    {
        return ax::elementListAttribute(app(), ax::attribute::windows).value_or(std::vector<ax::Element>{});
    }
};

TEST_F(EditWindowTest, TheIOViewGivesEachAudioCarryingHeaderItsAudioIOSection)
{
    // GIVEN tracks of each kind, one stereo aux listening to a bus
    openSession();
    createTrack("Kick");
    createStereoTrack("Keys");
    createStereoTrack("Verb", "Aux");
    createTrack("Drums", "BasicFolder");
    createTrack("Group", "Vca");
    sim.proTools.editSession([](Session& session) {
        session.findTrack("Verb")->input = "Bus 1-2";
        session.findTrack("Keys")->output = "Bus 3-4";
    });

    // THEN the I/O view starts off, and no header has an Audio IO section
    const auto ioItem = menuItemAtPath(ioViewPath);
    ASSERT_TRUE(ioItem);
    EXPECT_FALSE(ax::textAttribute(*ioItem, ax::attribute::menuItemMarkChar));
    EXPECT_FALSE(audioIO("Kick - Audio Track "));

    // WHEN the user turns it on from the View menu
    ASSERT_TRUE(pressMenuItem(ioViewPath));
    EXPECT_EQ(ax::textAttribute(*ioItem, ax::attribute::menuItemMarkChar), "\u2713");

    // THEN tracks with audio show their input and output pop-ups and their pan sliders
    struct Case {
        const char* header;
        std::vector<std::string> popUpValues; // input, output
        std::vector<std::string> sliders;
    };
    const std::vector<Case> cases = {
        {"Kick - Audio Track ", {"no input", "Out 1-2"}, {"panl"}},
        {"Keys - Audio Track ", {"no input", "Bus 3-4"}, {"panl", "panr"}},
        {"Verb - Aux Track ", {"Bus 1-2", "Out 1-2"}, {"panl", "panr"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const auto io = audioIO(c.header);
        ASSERT_TRUE(io);
        EXPECT_EQ(ax::textAttribute(*io, ax::attribute::role), "AXGroup");
        const auto popUps = childrenWithRole(*io, "AXPopUpButton");
        EXPECT_EQ(texts(popUps, ax::attribute::value), c.popUpValues);
        EXPECT_EQ(texts(childrenWithRole(*io, "AXSlider"), ax::attribute::identifier), c.sliders);
        // AND the header keeps its "Track name" pop-up beside the section
        EXPECT_TRUE(childTitled(*header(c.header), "Track name"));
    }
    // AND a folder and a VCA have none
    EXPECT_FALSE(audioIO("Drums - Basic Folder Track "));
    EXPECT_FALSE(audioIO("Group - VCA Track "));
    // AND the Mix window's strips are left as they were
    EXPECT_EQ(children(*childTitled(*windowTitled("Mix: "), "Kick - Audio Track ")).size(), 1u);

    // WHEN an output changes over the session THEN the pop-up shows it on the same element
    const ax::Element kickOutput = childrenWithRole(*audioIO("Kick - Audio Track "), "AXPopUpButton").at(1);
    sim.proTools.editSession([](Session& session) { session.findTrack("Kick")->output = "Bus 5-6"; });
    EXPECT_EQ(ax::textAttribute(kickOutput, ax::attribute::value), "Bus 5-6");

    // WHEN the view is turned off again THEN the sections go
    ASSERT_TRUE(pressMenuItem(ioViewPath));
    EXPECT_FALSE(audioIO("Kick - Audio Track "));
    EXPECT_FALSE(ax::textAttribute(kickOutput, ax::attribute::role));
    // AND a test may turn it on directly
    EXPECT_TRUE(ui->setViewSwitch(ioViewPath, true));
    EXPECT_TRUE(audioIO("Kick - Audio Track "));
    EXPECT_EQ(ax::textAttribute(*ioItem, ax::attribute::menuItemMarkChar), "\u2713");
    EXPECT_FALSE(ui->setViewSwitch({"Track", "Delete"}, true));
}

TEST_F(EditWindowTest, TheInputSitsAboveTheOutputWhateverOrderTheSectionListsThem)
{
    struct Case {
        AudioIOLayout layout;
        std::vector<std::string> childOrder; // values, in child order
        bool inputAbove;
    };
    const std::vector<Case> cases = {
        {AudioIOLayout::inputFirst, {"no input", "Out 1-2"}, true},
        {AudioIOLayout::outputListedFirst, {"Out 1-2", "no input"}, true},
        {AudioIOLayout::outputOnly, {"Out 1-2"}, false},
    };
    openSession();
    createTrack("Kick");
    ui->setViewSwitch(ioViewPath, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.layout));
        // GIVEN a layout of the Audio IO section
        EditWindowSwitches switches;
        switches.audioIO = c.layout;
        ui->setEditWindowSwitches(switches);

        // THEN the pop-ups are listed in its order
        const auto popUps = childrenWithRole(*audioIO("Kick - Audio Track "), "AXPopUpButton");
        EXPECT_EQ(texts(popUps, ax::attribute::value), c.childOrder);
        // AND on screen the input is above the output
        if (c.inputAbove) {
            const bool inputListedFirst = c.childOrder.front() == "no input";
            const ax::Element& input = popUps[inputListedFirst ? 0 : 1];
            const ax::Element& output = popUps[inputListedFirst ? 1 : 0];
            EXPECT_LT(y(input), y(output));
            EXPECT_EQ(ax::pointAttribute(input, ax::attribute::position)->x,
                      ax::pointAttribute(output, ax::attribute::position)->x);
        }
    }
}

TEST_F(EditWindowTest, TheMainCounterShowsTheInsertionPointOrWhatATestSets)
{
    // GIVEN a session THEN the Edit window holds the counter cluster with the Main Counter field
    openSession();
    const auto cluster = childTitled(edit(), "Counter Display Cluster");
    ASSERT_TRUE(cluster);
    EXPECT_EQ(ax::textAttribute(*cluster, ax::attribute::role), "AXGroup");
    const auto counter = childTitled(*cluster, "Main Counter");
    ASSERT_TRUE(counter);
    EXPECT_EQ(ax::textAttribute(*counter, ax::attribute::role), "AXTextField");
    EXPECT_EQ(ax::textAttribute(*counter, ax::attribute::value), "00:00:00.000");
    // AND the Mix window has no counter
    EXPECT_FALSE(childTitled(*windowTitled("Mix: "), "Counter Display Cluster"));

    struct Case {
        long long insertion;
        int sampleRate;
        const char* text;
    };
    const std::vector<Case> cases = {
        {48000 * 75 + 24000, 48000, "00:01:15.500"},
        {44100LL * 3723 + 441, 44100, "01:02:03.010"},
        {0, 96000, "00:00:00.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // WHEN the insertion point moves THEN the counter shows it
        sim.proTools.editSession([&](Session& session) {
            session.sampleRate = c.sampleRate;
            session.selection.in = c.insertion;
            session.selection.out = c.insertion;
        });
        EXPECT_EQ(ax::textAttribute(*counter, ax::attribute::value), c.text);
    }

    // WHEN a test sets the counter's text THEN it shows that, and the session's again once cleared
    EditWindowSwitches switches;
    switches.mainCounter = "1|1|000";
    ui->setEditWindowSwitches(switches);
    EXPECT_EQ(ax::textAttribute(*counter, ax::attribute::value), "1|1|000");
    ui->setEditWindowSwitches({});
    EXPECT_EQ(ax::textAttribute(*counter, ax::attribute::value), "00:00:00.000");
}

TEST_F(EditWindowTest, ScrollingBringsAHeaderIntoTheBandOfRowsAsLittleAsItTakes)
{
    // GIVEN more tracks than the Edit window shows at once
    openSession();
    for (int i = 1; i <= 30; ++i) {
        createTrack("T" + std::to_string(i));
    }
    EXPECT_TRUE(ui->isTrackInView("T1"));
    EXPECT_TRUE(ui->isTrackInView("T11"));
    EXPECT_FALSE(ui->isTrackInView("T12")); // cut by the window's bottom edge
    EXPECT_FALSE(ui->isTrackInView("T30"));

    const ax::Point windowAt = *ax::pointAttribute(edit(), ax::attribute::position);
    const ax::Size windowSize = *ax::sizeAttribute(edit(), ax::attribute::size);
    const auto bottom = [&](const std::string& name) {
        const ax::Element group = *header(name + " - Audio Track ");
        return y(group) + ax::sizeAttribute(group, ax::attribute::size)->height;
    };
    struct Case {
        const char* track;
        std::vector<std::string> inView;
        std::vector<std::string> outOfView;
    };
    const std::vector<Case> cases = {
        {"T30", {"T30", "T20"}, {"T1", "T19"}}, // down: the header's bottom meets the window's
        {"T20", {"T20", "T30"}, {"T1"}},        // already shown: nothing moves
        {"T5", {"T5", "T15"}, {"T4", "T16"}},   // up: the header's top meets the band's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track);
        // WHEN the track is scrolled into view
        EXPECT_TRUE(ui->scrollTrackIntoView(c.track));
        // THEN the headers' positions follow and the reading of the geometry agrees
        for (const std::string& name : c.inView) {
            EXPECT_TRUE(ui->isTrackInView(name)) << name;
        }
        for (const std::string& name : c.outOfView) {
            EXPECT_FALSE(ui->isTrackInView(name)) << name;
        }
    }
    ui->scrollTrackIntoView("T30");
    EXPECT_EQ(bottom("T30"), windowAt.y + windowSize.height);
    EXPECT_FALSE(ui->scrollTrackIntoView("T31"));

    // WHEN most tracks are deleted THEN the window scrolls back so that no empty band shows
    sim.expectOk(
        ptsl::CId_DeleteTracks,
        {{"track_names", {"T3",  "T4",  "T5",  "T6",  "T7",  "T8",  "T9",  "T10", "T11", "T12", "T13", "T14", "T15",
                          "T16", "T17", "T18", "T19", "T20", "T21", "T22", "T23", "T24", "T25", "T26", "T27"}}});
    for (const char* name : {"T1", "T2", "T28", "T29", "T30"}) {
        EXPECT_TRUE(ui->isTrackInView(name)) << name;
    }
}

TEST_F(EditWindowTest, ControlPAndControlSemicolonMoveTheSelectionAndScrollToIt)
{
    openSession();
    for (int i = 1; i <= 20; ++i) {
        createTrack("T" + std::to_string(i));
    }
    struct Case {
        std::vector<std::string> selected;
        sk::KeyCode key;
        sk::EventFlags flags;
        std::vector<std::string> after;
    };
    const auto control = sk::eventFlags::control;
    const std::vector<Case> cases = {
        {{"T3"}, sk::keyCode::semicolon, control, {"T4"}},
        {{"T3"}, sk::keyCode::p, control, {"T2"}},
        {{"T3", "T5"}, sk::keyCode::semicolon, control, {"T6"}},
        {{"T3", "T5"}, sk::keyCode::p, control, {"T2"}},
        {{"T20"}, sk::keyCode::semicolon, control, {"T20"}},
        {{"T1"}, sk::keyCode::p, control, {"T1"}},
        {{}, sk::keyCode::semicolon, control, {"T1"}},
        {{}, sk::keyCode::p, control, {"T20"}},
        {{"T3"}, sk::keyCode::p, sk::eventFlags::none, {"T3"}},
        {{"T3"}, sk::keyCode::p, control | sk::eventFlags::command, {"T3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.flags << " after " << c.selected.size());
        // GIVEN a selection, and the window scrolled to the top
        selectOnly(c.selected);
        ui->scrollTrackIntoView("T1");
        // WHEN the key reaches Pro Tools
        press(c.key, c.flags);
        // THEN the selection moved, and the selected track is in view
        EXPECT_EQ(selectedTracks(), c.after);
        if (c.after.size() == 1 && c.after != c.selected) {
            EXPECT_TRUE(ui->isTrackInView(c.after.front()));
        }
    }
    // AND the key-up alone does nothing
    selectOnly({"T3"});
    ui->key(sk::PostedEvent::key(sk::EventType::keyUp, sk::keyCode::semicolon, control));
    EXPECT_EQ(selectedTracks(), std::vector<std::string>({"T3"}));
}

TEST_F(EditWindowTest, TheDeleteKeyAndTheTrackMenuDeleteTheSelectedTracks)
{
    const std::vector<std::string> spellings{"Delete", "Delete\u2026", "Delete..."};
    struct Case {
        DeleteMenuItem item;
        const char* shown; // none: no delete item
    };
    const std::vector<Case> cases = {
        {DeleteMenuItem::plain, "Delete"},
        {DeleteMenuItem::ellipsis, "Delete\u2026"},
        {DeleteMenuItem::threeDots, "Delete..."},
        {DeleteMenuItem::none, nullptr},
    };
    openSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(deleteMenuTitle(c.item));
        // GIVEN a Track menu spelling its delete item so, or showing none
        ui->setDeleteMenuItem(c.item);
        createTrack("Kick");
        createTrack("Snare");
        createTrack("Bass");
        // THEN only that spelling is found
        for (const std::string& spelling : spellings) {
            EXPECT_EQ(menuItemAtPath({"Track", spelling}).has_value(), c.shown != nullptr && spelling == c.shown)
                << spelling;
        }
        // WHEN two tracks are selected and deleted by the menu, or else by the Delete key
        selectTracks({"Kick", "Bass"});
        if (c.shown != nullptr) {
            ASSERT_TRUE(pressMenuItem({"Track", c.shown}));
        } else {
            press(sk::keyCode::deleteKey);
        }
        // THEN they are gone, from the session and from the Edit window
        EXPECT_EQ(trackList(), std::vector<std::string>({"Snare"}));
        EXPECT_FALSE(header("Kick - Audio Track "));
        sim.expectOk(ptsl::CId_DeleteTracks, {{"track_names", {"Snare"}}});
    }
    // AND the Delete key with a modifier held deletes nothing
    createTrack("Kick");
    selectTracks({"Kick"});
    press(sk::keyCode::deleteKey, sk::eventFlags::command);
    EXPECT_EQ(trackList(), std::vector<std::string>({"Kick"}));
}

TEST_F(EditWindowTest, ACoveringWindowMinimisesOutOfTheWayOrRefusesTo)
{
    struct Case {
        bool minimisable;
        bool minimisedAfterWrite;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.minimisable);
        // GIVEN a floating plug-in window over the Edit window
        openSession("Covered " + std::to_string(c.minimisable));
        const auto plugIn =
            ui->addCoveringWindow("Plug-in: EQ", "AXFloatingWindow", {{100, 100}, {300, 200}}, c.minimisable);
        ASSERT_TRUE(plugIn);
        const ax::Element window = element(*plugIn);
        EXPECT_EQ(windowList().front(), window);
        EXPECT_EQ(ax::elementAttribute(app(), "AXFocusedWindow"), window);
        EXPECT_EQ(ax::textAttribute(window, ax::attribute::subrole), "AXFloatingWindow");
        EXPECT_EQ(ax::boolAttribute(window, ax::attribute::minimized), false);
        EXPECT_TRUE(ax::isAttributeSettable(window, ax::attribute::minimized));

        // WHEN it is asked to minimise
        EXPECT_EQ(ax::setAttributeValue(window, ax::attribute::minimized, true), c.minimisable);

        // THEN it does (and the Edit window takes the focus) or stays as it was
        EXPECT_EQ(ax::boolAttribute(window, ax::attribute::minimized), c.minimisedAfterWrite);
        EXPECT_EQ(ax::elementAttribute(app(), "AXFocusedWindow") == window, !c.minimisedAfterWrite);

        // WHEN it is asked to come back THEN it does, where it may
        EXPECT_EQ(ax::setAttributeValue(window, ax::attribute::minimized, false), c.minimisable);
        EXPECT_EQ(ax::boolAttribute(window, ax::attribute::minimized), false);
        sim.proTools.closeSession(false);
        ui->removeElement(*plugIn);
    }
}

TEST_F(EditWindowTest, RaisingTheEditWindowBringsItForwardUnlessRefused)
{
    struct Case {
        const char* name;
        bool raiseRefused;
        bool mainRefused;
        bool byRaise; // AXRaise succeeds
        bool byMain;  // the AXMain write succeeds
    };
    const std::vector<Case> cases = {
        {"both work", false, false, true, true},
        {"raise refused", true, false, false, true},
        {"both refused", true, true, false, false},
    };
    openSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN another window of Pro Tools in front of the Edit window
        EditWindowSwitches switches;
        switches.raiseRefused = c.raiseRefused;
        switches.mainRefused = c.mainRefused;
        ui->setEditWindowSwitches(switches);
        const auto other = ui->addWindow("Memory Locations", "AXStandardWindow", {{50, 50}, {300, 300}});
        ASSERT_TRUE(other);
        ASSERT_NE(windowList().front(), edit());

        // WHEN the automation raises the Edit window THEN the action works or fails
        EXPECT_EQ(ax::performAction(edit(), ax::action::raise), c.byRaise);
        EXPECT_EQ(windowList().front() == edit(), c.byRaise);
        // AND when it fails, writing AXMain works or fails
        if (!c.byRaise) {
            EXPECT_TRUE(ax::isAttributeSettable(edit(), ax::attribute::main));
            EXPECT_EQ(ax::setAttributeValue(edit(), ax::attribute::main, true), c.byMain);
        }
        // THEN the Edit window is in front and focused exactly when one of them worked
        const bool raised = c.byRaise || c.byMain;
        EXPECT_EQ(windowList().front() == edit(), raised);
        EXPECT_EQ(ax::elementAttribute(app(), "AXFocusedWindow") == edit(), raised);
        ui->removeElement(*other);
    }
}

TEST_F(EditWindowTest, TheFrontWindowCanBeMadeUnreadable)
{
    // GIVEN a session WHEN the focused window and the Edit window's title stop answering
    openSession();
    ui->setFocusedWindowUnreadable(true);
    EXPECT_TRUE(ui->setTitleUnreadable(edit().id(), true));

    // THEN neither reads, while the window list still does
    EXPECT_FALSE(ax::elementAttribute(app(), "AXFocusedWindow"));
    EXPECT_FALSE(ax::textAttribute(windowList().front(), ax::attribute::title));

    // WHEN they answer again THEN they read as before
    ui->setFocusedWindowUnreadable(false);
    EXPECT_TRUE(ui->setTitleUnreadable(windowList().front().id(), false));
    EXPECT_EQ(ax::elementAttribute(app(), "AXFocusedWindow"), edit());
    EXPECT_EQ(ax::textAttribute(edit(), ax::attribute::title), "Edit: Mix Down");
}

} // namespace
} // namespace ptsim::test
