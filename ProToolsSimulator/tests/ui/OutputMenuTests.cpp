#include <ProToolsSimulator/tests/ui/OutputMenuFixture.h>
#include <ProToolsSimulator/ui/Notices.h>

#include <functional>

namespace ptsim::test {
namespace {

TEST_F(OutputMenuTest, TheMainPathRoutesTheClickedTrackOnly)
{
    // GIVEN Snare and Vox selected, Kick not
    selectTracks({"Snare", "Vox"});

    // WHEN Kick's output pop-up is clicked without modifiers
    const ax::Point click = centre(popUp("Kick"));
    clickAt(click);
    // THEN an untitled dialog window at the click lists the menu, the track's route highlighted
    const auto open = menu();
    ASSERT_TRUE(open);
    EXPECT_EQ(ax::textAttribute(*open, ax::attribute::role), std::string(ax::role::window));
    EXPECT_TRUE(contains(*open, click));
    EXPECT_EQ(childTitles(*open, "AXMenuItem"),
              (std::vector<std::string>{"no output", "Search\u2026", "Out 1-2", "Out 3-4", "Bus 1-2", "Bus 3-4",
                                        "Bus 5-6", "Bus 7-8"}));
    EXPECT_EQ(highlighted(), "Out 1-2");

    // WHEN Up Arrow goes past the top, then Down Arrow moves one entry down
    for (int i = 0; i < 10; ++i) {
        press(sk::keyCode::upArrow);
    }
    EXPECT_EQ(highlighted(), "no output");
    press(sk::keyCode::downArrow);
    EXPECT_EQ(highlighted(), "Search\u2026");

    // WHEN keypad Enter chooses it
    press(sk::keyCode::keypadEnter);
    // THEN the menu is gone and Search Outputs lists the session's outputs and buses, once each
    EXPECT_FALSE(menu());
    const auto window = search();
    ASSERT_TRUE(window);
    EXPECT_EQ(ax::textAttribute(*window, ax::attribute::subrole), "AXDialog");
    EXPECT_EQ(entryTitles(),
              (std::vector<std::string>{"Out 1-2 (Stereo)", "Out 3-4 (Stereo)", "Bus 1-2 (Stereo)", "Bus 3-4 (Stereo)",
                                        "Bus 5-6 (Stereo)", "Bus 7-8 (Stereo)", "FX Verb (Mono)"}));

    // WHEN the route is typed, its entry clicked and Return pressed
    typeText("Bus 3-4");
    EXPECT_EQ(entryTitles(), std::vector<std::string>{"Bus 3-4 (Stereo)"});
    clickEntry("Bus 3-4 (Stereo)");
    press(sk::keyCode::returnKey);

    // THEN Kick alone is routed, its pop-up shows it, and the window is closed
    EXPECT_EQ(outputs(), (Outputs{{"Kick", "Bus 3-4"}, {"Snare", "Out 1-2"}, {"Vox", "Out 1-2"}}));
    EXPECT_EQ(popUpValue("Kick"), "Bus 3-4");
    EXPECT_FALSE(search());
    EXPECT_FALSE(menu());
}

TEST_F(OutputMenuTest, ModifiersDecideWhichTracksTheChoiceRoutes)
{
    struct Case {
        const char* name;
        sk::EventFlags flags;
        Outputs routed;
    };
    const std::vector<Case> cases = {
        {"no modifier: the clicked track",
         sk::eventFlags::none,
         {{"Kick", "Bus 1-2"}, {"Snare", "Out 1-2"}, {"Vox", "Out 1-2"}}},
        {"Shift alone: the clicked track",
         sk::eventFlags::shift,
         {{"Kick", "Bus 1-2"}, {"Snare", "Out 1-2"}, {"Vox", "Out 1-2"}}},
        {"Shift+Option: it and the selected tracks",
         shiftOption,
         {{"Kick", "Bus 1-2"}, {"Snare", "Out 1-2"}, {"Vox", "Bus 1-2"}}},
        {"Option alone: every track",
         sk::eventFlags::option,
         {{"Kick", "Bus 1-2"}, {"Snare", "Bus 1-2"}, {"Vox", "Bus 1-2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN Vox selected and every track on Out 1-2
        resetOutputs();
        selectTracks({"Vox"});
        // WHEN Kick's pop-up is clicked with the modifiers and Bus 1-2 chosen in Search Outputs
        route("Kick", c.flags, "Bus 1-2", "Bus 1-2 (Stereo)");
        // THEN these tracks are routed
        EXPECT_EQ(outputs(), c.routed);
        EXPECT_FALSE(search());
    }
}

TEST_F(OutputMenuTest, EscapeAndStrayClicksCloseWithoutRouting)
{
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const std::vector<Case> cases = {
        {"Escape in the menu",
         [&] {
             clickPopUp("Kick", shiftOption);
             press(sk::keyCode::escape);
         }},
        {"a click beside the menu",
         [&] {
             clickPopUp("Kick");
             clickAt({900, 500});
         }},
        {"Escape in Search Outputs with an entry chosen",
         [&] {
             clickPopUp("Kick");
             openSearchFromMenu();
             typeText("Bus 1-2");
             clickEntry("Bus 1-2 (Stereo)");
             press(sk::keyCode::escape);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // WHEN the menu or window is left this way
        c.act();
        // THEN nothing is open and no track was routed
        EXPECT_FALSE(menu());
        EXPECT_FALSE(search());
        EXPECT_EQ(outputs(), untouched);
        EXPECT_TRUE(ui->openDialogs().empty());
    }
}

TEST_F(OutputMenuTest, TheMenuItselfChoosesRoutes)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        std::string kickRoutedTo;
    };
    const std::vector<Case> cases = {
        {"Return on the entry below the highlighted route",
         [&] {
             press(sk::keyCode::downArrow);
             EXPECT_EQ(highlighted(), "Out 3-4");
             press(sk::keyCode::returnKey);
         },
         "Out 3-4"},
        {"Down Arrow stops at the last entry",
         [&] {
             for (int i = 0; i < 20; ++i) {
                 press(sk::keyCode::downArrow);
             }
             EXPECT_EQ(highlighted(), "Bus 7-8");
             press(sk::keyCode::keypadEnter);
         },
         "Bus 7-8"},
        {"the top entry",
         [&] {
             for (int i = 0; i < 10; ++i) {
                 press(sk::keyCode::upArrow);
             }
             press(sk::keyCode::returnKey);
         },
         ""},
        {"a click on an entry",
         [&] {
             const auto entry = childTitled(*menu(), "Bus 5-6");
             ASSERT_TRUE(entry);
             clickAt(centre(*entry));
         },
         "Bus 5-6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN Kick's menu open
        resetOutputs();
        clickPopUp("Kick");
        ASSERT_TRUE(menu());
        // WHEN an entry is chosen in it
        c.act();
        // THEN the menu is gone and Kick alone is routed there
        EXPECT_FALSE(menu());
        EXPECT_FALSE(search());
        EXPECT_EQ(outputs(), (Outputs{{"Kick", c.kickRoutedTo}, {"Snare", "Out 1-2"}, {"Vox", "Out 1-2"}}));
    }
}

TEST_F(OutputMenuTest, BehavioursGetInTheWayOfOneRouting)
{
    struct Case {
        const char* name;
        OutputMenuBehaviour behaviour;
        bool menuOpens;
        bool searchOpens;
        bool memoryLocation; // the keypad Enter reached the Edit window
        std::string kickRoutedTo;
    };
    const auto with = [](auto change) {
        OutputMenuBehaviour behaviour;
        change(behaviour);
        return behaviour;
    };
    const std::vector<Case> cases = {
        {"as Pro Tools does", {}, true, true, false, "Bus 1-2"},
        {"the menu never opens", with([](auto& b) { b.menuOpens = false; }), false, false, true, "Out 1-2"},
        {"the menu closes under arrows", with([](auto& b) { b.closesUnderArrows = true; }), true, false, true,
         "Out 1-2"},
        {"keypad Enter goes through the menu", with([](auto& b) { b.searchOpens = false; }), true, false, true,
         "Out 1-2"},
        {"the choice is ignored", with([](auto& b) { b.ignoredChoices = 1; }), true, true, false, "Out 1-2"},
        {"the entry is missing", with([](auto& b) { b.entryMissingTimes = 1; }), true, true, false, "Out 1-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the behaviour
        setOutputMenuBehaviour(*ui, c.behaviour);
        // WHEN Kick's pop-up is Shift+Option-clicked, Search Outputs sought and Bus 1-2 chosen there
        clickPopUp("Kick", shiftOption);
        EXPECT_EQ(menu().has_value(), c.menuOpens);
        openSearchFromMenu();
        // THEN the menu is gone; Search Outputs opened, or the keypad Enter reached the Edit window
        EXPECT_FALSE(menu());
        EXPECT_EQ(search().has_value(), c.searchOpens);
        EXPECT_EQ(memoryLocationOpen(), c.memoryLocation);
        if (search()) {
            typeText("Bus 1-2");
            for (const std::string& title : entryTitles()) {
                clickEntry(title);
            }
            press(sk::keyCode::returnKey);
            press(sk::keyCode::escape);
        }
        // AND Kick is routed only when nothing got in the way
        EXPECT_EQ(outputs().at("Kick"), c.kickRoutedTo);
        for (const ax::ElementId dialog : ui->openDialogs()) {
            ui->closeDialog(dialog);
        }
        resetOutputs();
    }
}

TEST_F(OutputMenuTest, TheApplicationMenuKindIsAnAXMenuOfTheApplication)
{
    // GIVEN the menu shown as a menu of the application, and Snare selected
    OutputMenuBehaviour behaviour;
    behaviour.menuKind = OutputMenuBehaviour::MenuKind::applicationMenu;
    setOutputMenuBehaviour(*ui, behaviour);
    selectTracks({"Snare"});

    // WHEN Kick's pop-up is Shift+Option-clicked
    const ax::Point click = centre(popUp("Kick"));
    clickAt(click, shiftOption);
    // THEN an AXMenu child of the application holds the entries at the click, and no window opened
    const auto open = menu();
    ASSERT_TRUE(open);
    EXPECT_EQ(ax::textAttribute(*open, ax::attribute::role), std::string(ax::role::menu));
    EXPECT_EQ(ax::elementAttribute(*open, ax::attribute::parent), app());
    EXPECT_TRUE(contains(*open, click));
    EXPECT_EQ(childTitles(*open, "AXMenuItem").size(), 8u);
    EXPECT_EQ(highlighted(), "Out 1-2");
    EXPECT_EQ(ax::textAttribute(ax::elementAttribute(app(), "AXFocusedWindow").value_or(app()), ax::attribute::title)
                  .value_or("")
                  .rfind("Edit: ", 0),
              0u);

    // WHEN the keys and Search Outputs route Bus 7-8
    openSearchFromMenu();
    EXPECT_FALSE(menu());
    typeText("bus 7");
    clickEntry("Bus 7-8 (Stereo)");
    press(sk::keyCode::returnKey);

    // THEN the keypad Enter stayed in the menu, and Kick and Snare are routed
    EXPECT_FALSE(memoryLocationOpen());
    EXPECT_EQ(outputs(), (Outputs{{"Kick", "Bus 7-8"}, {"Snare", "Bus 7-8"}, {"Vox", "Out 1-2"}}));
}

TEST_F(OutputMenuTest, ADecoratedPopUpStillOpensTheMenu)
{
    struct Case {
        const char* prefix;
        const char* suffix;
    };
    const std::vector<Case> cases = {{"  ", ""}, {"", " <"}, {"\u2022 ", " >"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + "|" + c.suffix);
        // GIVEN pop-ups that decorate the output they show
        resetOutputs();
        EditWindowSwitches switches;
        switches.outputShownPrefix = c.prefix;
        switches.outputShownSuffix = c.suffix;
        ui->setEditWindowSwitches(switches);
        // WHEN Kick is routed through its pop-up
        clickPopUp("Kick");
        EXPECT_TRUE(menu());
        openSearchFromMenu();
        typeText("Bus 1-2");
        clickEntry("Bus 1-2 (Stereo)");
        press(sk::keyCode::returnKey);
        // THEN it is routed and its pop-up shows the route decorated
        EXPECT_EQ(outputs().at("Kick"), "Bus 1-2");
        EXPECT_EQ(popUpValue("Kick"), std::string(c.prefix) + "Bus 1-2" + c.suffix);
    }
}

TEST_F(OutputMenuTest, ClicksBesideAnOutputPopUpOpenNoMenu)
{
    struct Case {
        const char* name;
        std::function<ax::Point()> prepare;
    };
    const std::vector<Case> cases = {
        {"the track's name pop-up",
         [&] {
             return centre(*childTitled(element(*ui->headerGroup(SessionWindows::Kind::edit, "Kick")), "Track name"));
         }},
        {"the input pop-up",
         [&] {
             const auto io = childTitled(element(*ui->headerGroup(SessionWindows::Kind::edit, "Kick")), "Audio IO");
             return centre(*childTitled(*io, "Audio Input Path selector"));
         }},
        {"where the pop-up was before the I/O view went off",
         [&] {
             const ax::Point point = centre(popUp("Kick"));
             ui->setViewSwitch(outputMenuIOViewPath, false);
             return point;
         }},
        {"the pop-up while a dialog is open",
         [&] {
             ui->openDialog(newMemoryLocationDialog());
             return centre(popUp("Kick"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // WHEN the click lands there
        clickAt(c.prepare());
        // THEN no menu opens
        EXPECT_FALSE(menu());
        for (const ax::ElementId dialog : ui->openDialogs()) {
            ui->closeDialog(dialog);
        }
        ui->setViewSwitch(outputMenuIOViewPath, true);
    }
}

} // namespace
} // namespace ptsim::test
