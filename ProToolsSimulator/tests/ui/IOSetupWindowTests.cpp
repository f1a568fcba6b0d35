#include <ProToolsSimulator/tests/ui/InterfaceFixture.h>
#include <ProToolsSimulator/ui/IOSetupWindow.h>

#include <ProToolsSimulator/model/IOSetup.h>

#include <SystemKit/events/KeyEvent.h>

#include <chrono>
#include <functional>
#include <set>

namespace ptsim::test {
namespace {

class IOSetupWindowTest : public InterfaceTest {
protected:
    std::optional<ax::Element> ioSetup() const { return windowTitled("I/O Setup"); }

    // Where the tables are shown: after the tabs, before the window's buttons.
    static ax::Element scrollArea(const ax::Element& window)
    {
        for (const ax::Element& child : children(window)) {
            if (ax::textAttribute(child, ax::attribute::role) == "AXScrollArea") {
                return child;
            }
        }
        ADD_FAILURE() << "no AXScrollArea";
        return window;
    }

    // The table shown and, for each of its rows, the titles of what its cells hold.
    std::vector<std::vector<std::string>> shownRows(const ax::Element& window)
    {
        std::vector<std::vector<std::string>> rows;
        const auto tables = children(scrollArea(window));
        EXPECT_EQ(tables.size(), 1u);
        for (const ax::Element& row : children(tables.at(0))) {
            std::vector<std::string> titles;
            for (const ax::Element& cell : children(row)) {
                for (const ax::Element& content : children(cell)) {
                    titles.push_back(ax::textAttribute(content, ax::attribute::title).value_or("?"));
                }
            }
            rows.push_back(titles);
        }
        return rows;
    }

    // The first cell's title of each row of the table shown; none when no table is shown.
    std::optional<std::vector<std::string>> shownNames(const ax::Element& window)
    {
        const auto tables = children(scrollArea(window));
        if (tables.empty()) {
            return std::nullopt;
        }
        std::vector<std::string> names;
        for (const auto& row : shownRows(window)) {
            names.push_back(row.empty() ? "?" : row.front());
        }
        return names;
    }

    static std::optional<ax::Element> descendantTitled(const ax::Element& element, const std::string& title, int depth)
    {
        for (const ax::Element& child : children(element)) {
            if (ax::textAttribute(child, ax::attribute::title) == title) {
                return child;
            }
            if (depth > 1) {
                if (const auto found = descendantTitled(child, title, depth - 1)) {
                    return found;
                }
            }
        }
        return std::nullopt;
    }

    void giveSessionPaths()
    {
        openSession();
        sim.proTools.editSession([](Session& session) {
            session.io.outputs = {{"Main", true, "Stereo", "A 1-2"},
                                  {"Cue", false, "Mono", "A 3"},
                                  {"Phones", true, "Stereo", "A 5-6"},
                                  {"Sub", true, "Mono", "A 7"},
                                  {"Alt", true, "Stereo", "A 9-10"}};
            session.io.buses = {{"Verb", true, "Stereo", "Main"}, {"Delay", true, "Stereo", "Main"}};
        });
    }

    std::optional<ax::Element> tab(const ax::Element& window, const std::string& title)
    {
        return childTitled(window, title);
    }
};

using Closing = IOSetupBehaviour::Closing;
using Opening = IOSetupBehaviour::Opening;

TEST_F(IOSetupWindowTest, ItOpensInFrontOnTheInputTabAndEachTabPressShowsThatTabsPaths)
{
    // GIVEN a session with two outputs and a bus
    openSession();
    sim.proTools.editSession([](Session& session) {
        session.io.outputs = {{"Main", true, "Stereo", "A 1-2"}, {"Cue", false, "Mono", "A 3"}};
        session.io.buses = {{"Verb", true, "Stereo", "Main"}};
    });
    // WHEN the I/O Setup window opens
    const auto opened = openIOSetupWindow(*ui);
    ASSERT_TRUE(opened);
    // THEN it is the front window, its tabs are its first children, the Input tab selected with an empty table
    const auto window = ioSetup();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->id(), *opened);
    EXPECT_EQ(children(app()).front(), *window);
    EXPECT_EQ(childTitles(*window, "AXRadioButton"), (std::vector<std::string>{"Input", "Output", "Bus", "Insert"}));
    const auto tabs = children(*window);
    EXPECT_EQ(ax::numberAttribute(tabs[0], ax::attribute::value), 1.0);
    EXPECT_EQ(ax::numberAttribute(tabs[1], ax::attribute::value), 0.0);
    EXPECT_TRUE(shownRows(*window).empty());

    // WHEN the Output tab is pressed
    ASSERT_TRUE(ax::performAction(tabs[1], ax::action::press));
    // THEN it reads selected and its table lists the outputs: name with state, format, mapping
    EXPECT_EQ(ax::numberAttribute(tabs[0], ax::attribute::value), 0.0);
    EXPECT_EQ(ax::numberAttribute(tabs[1], ax::attribute::value), 1.0);
    EXPECT_EQ(shownRows(*window), (std::vector<std::vector<std::string>>{{"Main Active.", "Stereo", "A 1-2"},
                                                                         {"Cue Inactive.", "Mono", "A 3"}}));
    const auto table = children(scrollArea(*window)).at(0);
    EXPECT_EQ(ax::textAttribute(table, ax::attribute::title), "Output Setup");
    EXPECT_EQ(ax::elementListAttribute(table, ax::attribute::rows), children(table));

    // WHEN the Bus tab is pressed, THEN the bus table replaces it
    ASSERT_TRUE(ax::performAction(tabs[2], ax::action::press));
    EXPECT_EQ(shownRows(*window), (std::vector<std::vector<std::string>>{{"Verb Active.", "Stereo", "Main"}}));
}

TEST_F(IOSetupWindowTest, TheLayoutSwitchesChangeTheTabsAndTables)
{
    struct Case {
        IOSetupLayout layout;
        std::string tabRole;
        std::string busTitle;
        std::optional<std::string> selectedAttribute;
        std::string tableTitle;
    };
    using L = IOSetupLayout;
    const std::vector<Case> cases{
        {{L::TabRole::tab, true, L::TabTitles::paged, L::SelectedState::selected, false, true},
         "AXTab",
         "Bus 1 of 1",
         "AXSelected",
         ""},
        {{L::TabRole::button, false, L::TabTitles::untitled, L::SelectedState::none, true, false},
         "AXButton",
         "",
         std::nullopt,
         "Bus Setup"},
    };
    openSession();
    for (const Case& c : cases) {
        ASSERT_TRUE(openIOSetupWindow(*ui, c.layout));
        const auto window = ioSetup();
        ASSERT_TRUE(window);
        const ax::Element tabParent = c.layout.tabsInTabGroup ? children(*window).at(0) : *window;
        if (c.layout.tabsInTabGroup) {
            EXPECT_EQ(ax::textAttribute(tabParent, ax::attribute::role), "AXTabGroup");
        }
        const ax::Element bus = children(tabParent).at(2);
        EXPECT_EQ(ax::textAttribute(bus, ax::attribute::role), c.tabRole);
        EXPECT_EQ(ax::textAttribute(bus, ax::attribute::title), c.busTitle);
        ASSERT_TRUE(ax::performAction(bus, ax::action::press));
        if (c.selectedAttribute) {
            EXPECT_EQ(ax::boolAttribute(bus, *c.selectedAttribute), true);
            EXPECT_EQ(ax::boolAttribute(children(tabParent).at(0), *c.selectedAttribute), false);
        } else {
            EXPECT_TRUE(ax::attributeValue(bus, "AXSelected").isAbsent());
            EXPECT_TRUE(ax::attributeValue(bus, ax::attribute::value).isAbsent());
        }
        const auto table = children(scrollArea(*window)).at(0);
        EXPECT_EQ(ax::textAttribute(table, ax::attribute::title), c.tableTitle);
        EXPECT_EQ(ax::elementListAttribute(table, ax::attribute::rows).has_value(), c.layout.tablesListRows);
        EXPECT_EQ(children(table).size(), IOSetup::defaults().buses.size());
        ASSERT_TRUE(closeIOSetupWindow(*ui));
    }
}

TEST_F(IOSetupWindowTest, OpeningAgainRaisesTheOpenWindowAndClosingRemovesIt)
{
    // GIVEN no session: the window shows a new session's I/O
    const auto first = openIOSetupWindow(*ui);
    ASSERT_TRUE(first);
    ax::performAction(children(element(*first)).at(1), ax::action::press);
    EXPECT_EQ(shownRows(element(*first)).size(), IOSetup::defaults().outputs.size());
    // WHEN it opens again, THEN it is the same window
    EXPECT_EQ(openIOSetupWindow(*ui), first);
    // WHEN it closes, THEN it is gone, and closing again does nothing
    EXPECT_TRUE(closeIOSetupWindow(*ui));
    EXPECT_FALSE(ioSetup());
    EXPECT_FALSE(closeIOSetupWindow(*ui));
    // AND after Pro Tools quit it no longer opens
    ui->quit();
    EXPECT_FALSE(openIOSetupWindow(*ui));
}

TEST_F(IOSetupWindowTest, TheSetupMenuItemOpensTheWindowAsSpeltAndAtThePressItsOpeningAsks)
{
    struct Case {
        std::string name;
        std::optional<IOSetupMenuSpelling> set; // none: the menu as Pro Tools starts
        Opening opening;
        std::vector<bool> openAfterPress;
    };
    const std::string ellipsis = "I/O\u2026";
    const std::string threeDots = "I/O...";
    const std::vector<Case> cases{
        {"as started", std::nullopt, Opening::atOnce, {true, true}},
        {"three dots, at once", IOSetupMenuSpelling::threeDots, Opening::atOnce, {true}},
        {"ellipsis, second press", IOSetupMenuSpelling::ellipsis, Opening::secondPress, {false, true, true}},
        {"three dots, second press", IOSetupMenuSpelling::threeDots, Opening::secondPress, {false, true}},
        {"never", IOSetupMenuSpelling::ellipsis, Opening::never, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN Pro Tools with its Setup menu as the case sets it
        ui.reset();
        tree->addApplication(pid, "Pro Tools");
        ui = std::make_unique<ProToolsInterface>(tree, pid, sim.proTools);
        IOSetupBehaviour behaviour;
        behaviour.opening = c.opening;
        if (c.set) {
            setIOSetupMenu(*ui, {}, behaviour, *c.set);
        }
        // THEN the item is there under one spelling only
        const bool dots = c.set == IOSetupMenuSpelling::threeDots;
        EXPECT_EQ(menuItemAtPath({"Setup", ellipsis}).has_value(), !dots);
        EXPECT_EQ(menuItemAtPath({"Setup", threeDots}).has_value(), dots);
        const auto item = menuItemAtPath({"Setup", dots ? threeDots : ellipsis});
        ASSERT_TRUE(item);
        // WHEN it is pressed again and again THEN the window is open after the presses the opening asks for
        for (std::size_t press = 0; press < c.openAfterPress.size(); ++press) {
            EXPECT_TRUE(ax::performAction(*item, ax::action::press));
            EXPECT_EQ(ioSetup().has_value(), c.openAfterPress[press]) << "after press " << press + 1;
        }
        closeIOSetupWindow(*ui);
    }
}

TEST_F(IOSetupWindowTest, PressingTheItemWhileTheWindowIsOpenRaisesIt)
{
    // GIVEN a session and the I/O Setup window opened from the menu, then the Edit window raised over it
    openSession();
    const auto item = menuItemAtPath({"Setup", "I/O\u2026"});
    ASSERT_TRUE(item);
    ASSERT_TRUE(ax::performAction(*item, ax::action::press));
    const auto opened = ioSetup();
    ASSERT_TRUE(opened);
    const auto edit = ui->window(SessionWindows::Kind::edit);
    ASSERT_TRUE(edit);
    ASSERT_TRUE(ui->raiseWindow(*edit));
    ASSERT_EQ(children(app()).front().id(), *edit);
    // WHEN the item is pressed again THEN the same window is in front and focused
    ASSERT_TRUE(ax::performAction(*item, ax::action::press));
    EXPECT_EQ(children(app()).front(), *opened);
    EXPECT_EQ(ax::elementAttribute(app(), "AXFocusedWindow"), *opened);
    std::size_t ioWindows = 0;
    for (const ax::Element& window : children(app())) {
        ioWindows += ax::textAttribute(window, ax::attribute::title) == "I/O Setup" ? 1 : 0;
    }
    EXPECT_EQ(ioWindows, 1u);
}

TEST_F(IOSetupWindowTest, EachClosingMethodClosesTheWindowOnlyWhenItIsOffered)
{
    // One way to try each closing on the open window; true when the attempt was taken (a key
    // is always sent, a button press may fail).
    using Attempt = std::function<bool(const ax::Element&)>;
    const auto pressAttribute = [](std::string attribute) -> Attempt {
        return [attribute](const ax::Element& window) {
            const auto button = ax::elementAttribute(window, attribute);
            EXPECT_TRUE(button) << attribute;
            EXPECT_EQ(ax::textAttribute(*button, ax::attribute::role), "AXButton");
            return button && ax::performAction(*button, ax::action::press);
        };
    };
    const auto pressTitled = [](std::string title) -> Attempt {
        return [title](const ax::Element& window) {
            const auto button = descendantTitled(window, title, 3);
            EXPECT_TRUE(button) << title;
            return button && ax::performAction(*button, ax::action::press);
        };
    };
    const auto key = [this](sk::KeyCode code, sk::EventFlags flags) -> Attempt {
        return [this, code, flags](const ax::Element&) {
            press(code, flags);
            return true;
        };
    };
    struct Method {
        Closing closing;
        Attempt attempt;
        bool isKey;
    };
    const std::vector<Method> methods{
        {Closing::defaultButton, pressAttribute("AXDefaultButton"), false},
        {Closing::cancelButton, pressAttribute("AXCancelButton"), false},
        {Closing::okButton, pressTitled("OK"), false},
        {Closing::cancelTitledButton, pressTitled("Cancel"), false},
        {Closing::closeButton, pressAttribute("AXCloseButton"), false},
        {Closing::escape, key(sk::keyCode::escape, sk::eventFlags::none), true},
        {Closing::commandPeriod, key(sk::keyCode::period, sk::eventFlags::command), true},
        {Closing::commandW, key(sk::keyCode::w, sk::eventFlags::command), true},
    };
    openSession();
    for (const Method& offered : methods) {
        SCOPED_TRACE(static_cast<int>(offered.closing));
        // GIVEN the window offering this one way out
        IOSetupBehaviour behaviour;
        behaviour.closings = {offered.closing};
        ASSERT_TRUE(openIOSetupWindow(*ui, {}, behaviour));
        const auto window = ioSetup();
        ASSERT_TRUE(window);
        // AND none of its buttons stands among the tabs, where a reader may look for a tab by its place
        EXPECT_TRUE(childTitles(*window, "AXButton").empty());
        // WHEN every other way is tried THEN the window stays, its buttons refusing the press
        for (const Method& other : methods) {
            if (other.closing == offered.closing) {
                continue;
            }
            EXPECT_EQ(other.attempt(*window), other.isKey) << static_cast<int>(other.closing);
            EXPECT_TRUE(ioSetup()) << static_cast<int>(other.closing);
        }
        // AND its own way does nothing while another window is in front
        if (offered.isKey) {
            const auto edit = ui->window(SessionWindows::Kind::edit);
            ASSERT_TRUE(edit);
            ASSERT_TRUE(ui->raiseWindow(*edit));
            offered.attempt(*window);
            EXPECT_TRUE(ioSetup());
            ASSERT_TRUE(openIOSetupWindow(*ui, {}, behaviour)); // raised again
        }
        // WHEN its own way is taken THEN it closes
        EXPECT_TRUE(offered.attempt(*window));
        EXPECT_FALSE(ioSetup());
    }
}

TEST_F(IOSetupWindowTest, TabVariantsGetInTheWayOfReadingOneTabAfterTheOther)
{
    struct Pressed {
        bool found;
        bool pressTaken;
        double selected;                               // the tab's AXValue after the press
        std::optional<std::vector<std::string>> names; // none: no table shown
    };
    struct Case {
        std::string name;
        IOSetupBehaviour behaviour;
        std::vector<std::string> tabTitles;
        Pressed output;
        Pressed bus;
    };
    const std::vector<std::string> outputs{"Main Active.", "Cue Inactive.", "Phones Active.", "Sub Active.",
                                           "Alt Active."};
    const std::vector<std::string> buses{"Verb Active.", "Delay Active."};
    const std::vector<std::string> allTabs{"Input", "Output", "Bus", "Insert"};
    const auto with = [](auto change) {
        IOSetupBehaviour behaviour;
        change(behaviour);
        return behaviour;
    };
    const std::vector<Case> cases{
        {"plain", {}, allTabs, {true, true, 1, outputs}, {true, true, 1, buses}},
        {"missing Bus",
         with([](IOSetupBehaviour& b) { b.missingTabs = {"Bus"}; }),
         {"Input", "Output", "Insert"},
         {true, true, 1, outputs},
         {false, false, 0, outputs}},
        {"refusing Output",
         with([](IOSetupBehaviour& b) { b.refusingTabs = {"Output"}; }),
         allTabs,
         {true, false, 0, std::vector<std::string>{}},
         {true, true, 1, buses}},
        {"Output never selected",
         with([](IOSetupBehaviour& b) { b.neverSelected = {"Output"}; }),
         allTabs,
         {true, true, 0, outputs},
         {true, true, 1, buses}},
        {"Bus without table",
         with([](IOSetupBehaviour& b) { b.withoutTable = {"Bus"}; }),
         allTabs,
         {true, true, 1, outputs},
         {true, true, 1, std::nullopt}},
        {"tab switch ignored",
         with([](IOSetupBehaviour& b) { b.tabSwitchIgnored = true; }),
         allTabs,
         {true, true, 1, outputs},
         {true, true, 1, outputs}},
    };
    giveSessionPaths();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the window behaving as the case says
        ASSERT_TRUE(openIOSetupWindow(*ui, {}, c.behaviour));
        const auto window = ioSetup();
        ASSERT_TRUE(window);
        EXPECT_EQ(childTitles(*window, "AXRadioButton"), c.tabTitles);
        // WHEN the Output tab, then the Bus tab is pressed THEN each shows what the case expects
        for (const auto& [title, expected] : {std::pair{"Output", c.output}, std::pair{"Bus", c.bus}}) {
            SCOPED_TRACE(title);
            const auto control = tab(*window, title);
            ASSERT_EQ(control.has_value(), expected.found);
            if (control) {
                EXPECT_EQ(ax::performAction(*control, ax::action::press), expected.pressTaken);
                EXPECT_EQ(ax::numberAttribute(*control, ax::attribute::value), expected.selected);
            }
            EXPECT_EQ(shownNames(*window), expected.names);
        }
        ASSERT_TRUE(closeIOSetupWindow(*ui));
    }
}

TEST_F(IOSetupWindowTest, ATableFillingAsItIsReadGrowsByItsRowsPerRead)
{
    struct Case {
        int rowsPerRead;
        std::vector<std::size_t> countsPerRead;
    };
    const std::vector<Case> cases{
        {0, {5, 5}},
        {2, {2, 4, 5, 5}},
        {5, {5, 5}},
        {7, {5, 5}},
    };
    giveSessionPaths();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rowsPerRead);
        // GIVEN the window on its Output tab, its table filling rowsPerRead rows per read
        IOSetupBehaviour behaviour;
        behaviour.rowsPerRead = c.rowsPerRead;
        ASSERT_TRUE(openIOSetupWindow(*ui, {}, behaviour));
        const auto window = ioSetup();
        ASSERT_TRUE(window);
        ASSERT_TRUE(ax::performAction(*tab(*window, "Output"), ax::action::press));
        const auto table = children(scrollArea(*window)).at(0);
        // WHEN its AXRows is read again and again THEN it lists more rows each time until all are there,
        // in order, and its children are those rows
        for (const std::size_t expected : c.countsPerRead) {
            const auto rows = ax::elementListAttribute(table, ax::attribute::rows);
            ASSERT_TRUE(rows);
            EXPECT_EQ(rows->size(), expected);
            EXPECT_EQ(*rows, children(table));
        }
        EXPECT_EQ(shownNames(*window)->front(), "Main Active.");
        EXPECT_EQ(shownNames(*window)->back(), "Alt Active.");
        ASSERT_TRUE(closeIOSetupWindow(*ui));
    }
}

TEST_F(IOSetupWindowTest, EveryMessageToARowTakesTheRowLatencyOnTheTreesClock)
{
    // GIVEN a tree whose answer delays take virtual time, and rows 40 ms slow to answer
    tree->setTimeSpender([this](std::chrono::nanoseconds spent) { time.spend(spent); });
    giveSessionPaths();
    IOSetupBehaviour behaviour;
    behaviour.rowLatency = std::chrono::milliseconds(40);
    ASSERT_TRUE(openIOSetupWindow(*ui, {}, behaviour));
    const auto window = ioSetup();
    ASSERT_TRUE(window);
    ASSERT_TRUE(ax::performAction(*tab(*window, "Bus"), ax::action::press));
    const auto table = children(scrollArea(*window)).at(0);
    // WHEN the table is read THEN no time passes
    const auto start = time.monotonicNow();
    const auto rows = ax::elementListAttribute(table, ax::attribute::rows);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(time.monotonicNow(), start);
    // WHEN each row's title and children are read THEN each message takes 40 ms
    for (const ax::Element& row : *rows) {
        ax::textAttribute(row, ax::attribute::role);
        children(row);
    }
    EXPECT_EQ(time.monotonicNow() - start, std::chrono::milliseconds(160));
    tree->setTimeSpender({});
}

} // namespace
} // namespace ptsim::test
