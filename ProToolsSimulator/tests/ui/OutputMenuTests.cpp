#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/tests/ui/InterfaceFixture.h>
#include <ProToolsSimulator/ui/EditableText.h>
#include <ProToolsSimulator/ui/OutputMenu.h>

#include <ProToolsSimulator/ui/Notices.h>

#include <functional>
#include <map>

namespace ptsim::test {
namespace {

const std::vector<std::string> ioViewPath{"View", "Edit Window Views", "I/O"};
const std::vector<std::string> trackNames{"Kick", "Snare", "Vox"};
constexpr sk::EventFlags shiftOption = sk::eventFlags::shift | sk::eventFlags::option;

class OutputMenuTest : public InterfaceTest {
protected:
    using Outputs = std::map<std::string, std::string>;

    // GIVEN a session of three mono tracks shown with their I/O, two outputs and five buses.
    void SetUp() override
    {
        openSession();
        for (const std::string& name : trackNames) {
            createTrack(name);
        }
        sim.proTools.editSession([](Session& session) {
            session.io.outputs.push_back({"Out 3-4", true, "Stereo", "A 3-4"});
            session.io.buses.push_back({"FX Verb", true, "Mono", ""});
        });
        ASSERT_TRUE(ui->setViewSwitch(ioViewPath, true));
    }

    ax::Element popUp(const std::string& track) const
    {
        const auto group = ui->headerGroup(SessionWindows::Kind::edit, track);
        const auto io = group ? childTitled(element(*group), "Audio IO") : std::nullopt;
        const auto found = io ? childTitled(*io, "Audio Output Path selector") : std::nullopt;
        EXPECT_TRUE(found) << track;
        return found.value_or(app());
    }

    static ax::Point topLeft(const ax::Element& element)
    {
        return ax::pointAttribute(element, ax::attribute::position).value_or(ax::Point{-1, -1});
    }

    static ax::Point centre(const ax::Element& element)
    {
        const ax::Point at = topLeft(element);
        const ax::Size size = ax::sizeAttribute(element, ax::attribute::size).value_or(ax::Size{});
        return {at.x + size.width / 2, at.y + size.height / 2};
    }

    static bool contains(const ax::Element& element, ax::Point point, double grow = 0)
    {
        const ax::Point at = topLeft(element);
        const auto size = ax::sizeAttribute(element, ax::attribute::size);
        return size && point.x >= at.x - grow && point.x < at.x + size->width + grow && point.y >= at.y - grow
               && point.y < at.y + size->height + grow;
    }

    // A click reaches the front window under the point, as the desktop delivers it.
    void clickAt(ax::Point point, sk::EventFlags flags = sk::eventFlags::none)
    {
        for (const ax::Element& window :
             ax::elementListAttribute(app(), ax::attribute::windows).value_or(std::vector<ax::Element>{})) {
            if (contains(window, point)) {
                const sk::ScreenPoint at{point.x, point.y};
                ui->mouse(sk::PostedEvent::mouse(sk::EventType::leftMouseDown, sk::mouseButton::left, at, flags),
                          window.id());
                ui->mouse(sk::PostedEvent::mouse(sk::EventType::leftMouseUp, sk::mouseButton::left, at, flags),
                          window.id());
                return;
            }
        }
        ADD_FAILURE() << "no window under (" << point.x << ", " << point.y << ")";
    }

    void clickPopUp(const std::string& track, sk::EventFlags flags = sk::eventFlags::none)
    {
        clickAt(centre(popUp(track)), flags);
    }

    // The routing menu: an AXMenu of the application, or an untitled dialog window.
    std::optional<ax::Element> menu() const
    {
        for (const ax::Element& child : children(app())) {
            const auto role = ax::textAttribute(child, ax::attribute::role);
            if (role == std::string(ax::role::menu)) {
                return child;
            }
            if (role == std::string(ax::role::window) && ax::textAttribute(child, ax::attribute::subrole) == "AXDialog"
                && ax::textAttribute(child, ax::attribute::title).value_or("").empty()) {
                return child;
            }
        }
        return std::nullopt;
    }

    std::optional<std::string> highlighted() const
    {
        const auto open = menu();
        const auto selected = open ? ax::elementListAttribute(*open, "AXSelectedChildren") : std::nullopt;
        if (!selected || selected->size() != 1) {
            return std::nullopt;
        }
        return ax::textAttribute(selected->front(), ax::attribute::title);
    }

    std::optional<ax::Element> search() const { return windowTitled("Search Outputs"); }

    // Every element within 12 levels whose title holds " (", not looking inside one once taken.
    static void collectEntries(const ax::Element& element, int depth, std::vector<ax::Element>& found)
    {
        for (const ax::Element& child : children(element)) {
            if (ax::textAttribute(child, ax::attribute::title).value_or("").find(" (") != std::string::npos) {
                found.push_back(child);
            } else if (depth < 12) {
                collectEntries(child, depth + 1, found);
            }
        }
    }

    std::vector<ax::Element> entries() const
    {
        std::vector<ax::Element> found;
        if (const auto window = search()) {
            collectEntries(*window, 1, found);
        }
        return found;
    }

    std::vector<std::string> entryTitles() const
    {
        std::vector<std::string> titles;
        for (const ax::Element& entry : entries()) {
            titles.push_back(ax::textAttribute(entry, ax::attribute::title).value_or("?"));
        }
        return titles;
    }

    void clickEntry(const std::string& title)
    {
        for (const ax::Element& entry : entries()) {
            if (ax::textAttribute(entry, ax::attribute::title) == title) {
                clickAt(topLeft(entry));
                return;
            }
        }
        ADD_FAILURE() << "no entry " << title;
    }

    // Unicode key events, as the automation types; none for an empty text.
    void typeText(const std::string& text)
    {
        if (text.empty()) {
            return;
        }
        ui->key(sk::PostedEvent::unicode(sk::EventType::keyDown, utf16(text)));
        ui->key(sk::PostedEvent::unicode(sk::EventType::keyUp, utf16(text)));
    }

    // The keys that bring the highlight to the top and one below, then keypad Enter.
    void openSearchFromMenu()
    {
        for (int i = 0; i < 10; ++i) {
            press(sk::keyCode::upArrow);
        }
        press(sk::keyCode::downArrow);
        press(sk::keyCode::keypadEnter);
    }

    // Click, menu, Search Outputs, typing, a click on the entry and Return.
    void route(const std::string& track, sk::EventFlags flags, const std::string& typed, const std::string& entry)
    {
        clickPopUp(track, flags);
        openSearchFromMenu();
        typeText(typed);
        clickEntry(entry);
        press(sk::keyCode::returnKey);
    }

    Outputs outputs() const
    {
        Outputs shown;
        const std::optional<Session> session = sim.proTools.session();
        for (const Track& track : session->tracks) {
            shown[track.name] = track.output;
        }
        return shown;
    }

    std::optional<std::string> popUpValue(const std::string& track) const
    {
        return ax::textAttribute(popUp(track), ax::attribute::value);
    }

    void resetOutputs()
    {
        sim.proTools.editSession([](Session& session) {
            for (Track& track : session.tracks) {
                track.output = "Out 1-2";
            }
        });
    }

    bool memoryLocationOpen() const { return windowTitled("New Memory Location").has_value(); }

    const Outputs untouched{{"Kick", "Out 1-2"}, {"Snare", "Out 1-2"}, {"Vox", "Out 1-2"}};
};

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

TEST_F(OutputMenuTest, TypedTextFiltersTheEntriesByRouteName)
{
    struct Case {
        const char* typed;
        int deletes;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"",
         0,
         {"Out 1-2 (Stereo)", "Out 3-4 (Stereo)", "Bus 1-2 (Stereo)", "Bus 3-4 (Stereo)", "Bus 5-6 (Stereo)",
          "Bus 7-8 (Stereo)", "FX Verb (Mono)"}},
        {"BUS", 0, {"Bus 1-2 (Stereo)", "Bus 3-4 (Stereo)", "Bus 5-6 (Stereo)", "Bus 7-8 (Stereo)"}},
        {"3-4", 0, {"Out 3-4 (Stereo)", "Bus 3-4 (Stereo)"}},
        {"verb", 0, {"FX Verb (Mono)"}},
        {"stereo", 0, {}}, // the format is not part of the name
        {"Bus 9", 0, {}},
        {"bus 5x", 1, {"Bus 5-6 (Stereo)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // GIVEN Search Outputs open from Kick's menu
        clickPopUp("Kick");
        openSearchFromMenu();
        ASSERT_TRUE(search());
        // WHEN text is typed (and partly deleted)
        typeText(c.typed);
        for (int i = 0; i < c.deletes; ++i) {
            press(sk::keyCode::deleteKey);
        }
        // THEN only the routes whose names hold it, ignoring case, are listed
        EXPECT_EQ(entryTitles(), c.shown);
        press(sk::keyCode::escape);
        EXPECT_FALSE(search());
    }
}

TEST_F(OutputMenuTest, KeysTypedInSearchOutputsStayInItsField)
{
    // GIVEN Vox selected, and Search Outputs open
    selectTracks({"Vox"});
    clickPopUp("Kick");
    openSearchFromMenu();
    // WHEN text is typed key by key and Delete pressed
    type("fxq");
    press(sk::keyCode::deleteKey);
    // THEN the field shows the text and filters by it, and the Edit window's Delete deleted nothing
    const auto field = childTitled(*search(), "Search");
    ASSERT_TRUE(field);
    EXPECT_EQ(ax::textAttribute(*field, ax::attribute::value), "fx");
    EXPECT_EQ(entryTitles(), std::vector<std::string>{"FX Verb (Mono)"});
    EXPECT_EQ(trackList(), trackNames);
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

TEST_F(OutputMenuTest, SearchOutputsRoutesOnlyAChosenEntry)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        bool stillOpen;
        std::string kickRoutedTo;
    };
    const std::vector<Case> cases = {
        {"Return without a chosen entry", [&] { typeText("Bus 1-2"); }, true, "Out 1-2"},
        {"a click beside the entries",
         [&] {
             typeText("Bus 1-2");
             clickAt(centre(*childTitled(*search(), "Search")));
         },
         true, "Out 1-2"},
        {"Down Arrow chooses the first shown entry",
         [&] {
             typeText("bus");
             press(sk::keyCode::downArrow);
             press(sk::keyCode::downArrow);
         },
         false, "Bus 3-4"},
        {"a chosen entry filtered away",
         [&] {
             clickEntry("Out 3-4 (Stereo)");
             typeText("bus");
         },
         true, "Out 1-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN Search Outputs open from Kick's menu
        resetOutputs();
        clickPopUp("Kick");
        openSearchFromMenu();
        // WHEN it is confirmed with Return after this
        c.act();
        press(sk::keyCode::returnKey);
        // THEN it routes only what was chosen and is still shown
        EXPECT_EQ(search().has_value(), c.stillOpen);
        EXPECT_EQ(outputs().at("Kick"), c.kickRoutedTo);
        press(sk::keyCode::escape);
        EXPECT_FALSE(search());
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

TEST_F(OutputMenuTest, MissingEntriesAndIgnoredChoicesAreCountedPerOpening)
{
    struct Case {
        const char* name;
        OutputMenuBehaviour behaviour;
        bool setBeforeEachRun;
        std::vector<bool> listed;      // per run: the typed route's entry showed
        std::vector<std::string> kick; // per run: Kick's output after it
    };
    const std::vector<std::string> routes{"Bus 1-2", "Bus 3-4", "Bus 5-6"};
    OutputMenuBehaviour missingOnce;
    missingOnce.entryMissingTimes = 1;
    OutputMenuBehaviour missingAlways;
    missingAlways.entryMissingTimes = -1;
    OutputMenuBehaviour ignoredTwice;
    ignoredTwice.ignoredChoices = 2;
    const std::vector<Case> cases = {
        {"missing at the first opening", missingOnce, false, {false, true, true}, {"Out 1-2", "Bus 3-4", "Bus 5-6"}},
        {"missing at every opening", missingAlways, false, {false, false, false}, {"Out 1-2", "Out 1-2", "Out 1-2"}},
        {"counts start again when set again",
         missingOnce,
         true,
         {false, false, false},
         {"Out 1-2", "Out 1-2", "Out 1-2"}},
        {"two choices ignored", ignoredTwice, false, {true, true, true}, {"Out 1-2", "Out 1-2", "Bus 5-6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetOutputs();
        setOutputMenuBehaviour(*ui, c.behaviour);
        for (std::size_t run = 0; run < routes.size(); ++run) {
            SCOPED_TRACE(run);
            if (c.setBeforeEachRun) {
                setOutputMenuBehaviour(*ui, c.behaviour);
            }
            // WHEN the route is sought in Search Outputs and, when listed, chosen
            clickPopUp("Kick");
            openSearchFromMenu();
            typeText(routes[run]);
            const std::vector<std::string> shown = entryTitles();
            EXPECT_EQ(!shown.empty(), c.listed[run]);
            if (!shown.empty()) {
                clickEntry(shown.front());
            }
            press(sk::keyCode::returnKey);
            press(sk::keyCode::escape);
            // THEN the window is closed and Kick routed as the counts allow
            EXPECT_FALSE(search());
            EXPECT_EQ(outputs().at("Kick"), c.kick[run]);
        }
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
             ui->setViewSwitch(ioViewPath, false);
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
        ui->setViewSwitch(ioViewPath, true);
    }
}

} // namespace
} // namespace ptsim::test
