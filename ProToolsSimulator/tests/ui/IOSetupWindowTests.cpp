#include <ProToolsSimulator/tests/ui/InterfaceFixture.h>
#include <ProToolsSimulator/ui/IOSetupWindow.h>

#include <ProToolsSimulator/model/IOSetup.h>

namespace ptsim::test {
namespace {

class IOSetupWindowTest : public InterfaceTest {
protected:
    std::optional<ax::Element> ioSetup() const { return windowTitled("I/O Setup"); }

    // The table shown and, for each of its rows, the titles of what its cells hold.
    std::vector<std::vector<std::string>> shownRows(const ax::Element& window)
    {
        std::vector<std::vector<std::string>> rows;
        const auto scrollArea = children(window).back();
        const auto tables = children(scrollArea);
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
};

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
    const auto table = children(children(*window).back()).at(0);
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
        const auto table = children(children(*window).back()).at(0);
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

} // namespace
} // namespace ptsim::test
