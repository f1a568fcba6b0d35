#include "tests/sim/ProToolsWorld.h"

#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/windows/ProToolsAXReaders.h>

#include <ProToolsSimulator/model/IOSetup.h>
#include <ProToolsSimulator/ui/IOSetupWindow.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>

#include <gtest/gtest.h>

#include <ostream>

namespace quenda::test {
namespace {

namespace pt = ProToolsAX;
using L = ptsim::IOSetupLayout;

struct LayoutCase {
    const char* name;
    L layout;
};

void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << c.name;
}

const ptsim::IOSetup sessionIO{
    {{"Main", true, "Stereo", "A 1-2"}, {"Cue", false, "Mono", "A 3"}, {"Spare", true, "Stereo", ""}},
    {{"Main", true, "Stereo", "Main"}, {"Verb", true, "Stereo", ""}, {"Old Bus", false, "Mono", "Cue"}}};

// What the reader gives for the session's paths: the name as the row shows it, and the mapping.
std::vector<pt::IORouteRow> expectedRows(const std::vector<ptsim::IOPath>& paths)
{
    std::vector<pt::IORouteRow> rows;
    for (const ptsim::IOPath& path : paths) {
        rows.push_back({path.name + (path.active ? " Active." : " Inactive."),
                        path.mapping.empty() ? std::nullopt : std::optional<std::string>(path.mapping)});
    }
    return rows;
}

class IOSetupReading : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(IOSetupReading, EachTabIsFoundPressedSeenSelectedAndItsTableReadAsTheSessionsIO)
{
    const L layout = GetParam().layout;
    // GIVEN a session with its own outputs and buses, and the I/O Setup window drawn this way
    ProToolsWorld pt;
    pt.openSession("Routed");
    pt.proTools.editSession([](ptsim::Session& session) { session.io = sessionIO; });
    ASSERT_TRUE(ptsim::openIOSetupWindow(*pt.ui, layout));
    const auto window = AXUIAutomator::axWindowTitled(pt.application(), "I/O Setup");
    ASSERT_TRUE(window);

    const std::vector<std::pair<pt::IOSetupTab, std::vector<pt::IORouteRow>>> tabs{
        {pt::outputTab, expectedRows(sessionIO.outputs)}, {pt::busTab, expectedRows(sessionIO.buses)}};
    for (const auto& [which, rows] : tabs) {
        // WHEN the automation finds the tab
        const auto tab = pt::findIOSetupTab(*window, which.tabTitlePrefix, which.fallbackIndex);
        ASSERT_TRUE(tab) << which.tabTitlePrefix;
        const bool answers = layout.selectedState != L::SelectedState::none;
        EXPECT_EQ(pt::isTabSelected(*tab), answers ? std::optional<bool>(false) : std::nullopt);
        // AND presses it
        ASSERT_TRUE(sk::ax::performAction(*tab, sk::ax::action::press));
        // THEN it reads selected (or gives no answer where the window never says)
        EXPECT_EQ(pt::isTabSelected(*tab), answers ? std::optional<bool>(true) : std::nullopt);
        // AND its table's rows are the session's paths of that kind
        const auto table = pt::ioSetupTable(*window, which.tableTitle);
        ASSERT_TRUE(table) << which.tabTitlePrefix;
        EXPECT_EQ(pt::ioRouteRows(*table), rows) << which.tabTitlePrefix;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, IOSetupReading,
    ::testing::Values(
        LayoutCase{"radioButtonsValueTitledTables", {}},
        LayoutCase{"tabsInAGroupPagedSelectedUntitled",
                   {L::TabRole::tab, true, L::TabTitles::paged, L::SelectedState::selected, false, true}},
        LayoutCase{"untitledButtonsByPositionNoStateUnlistedRows",
                   {L::TabRole::button, false, L::TabTitles::untitled, L::SelectedState::none, true, false}},
        LayoutCase{"radioButtonsInAGroupUntitledUnlisted",
                   {L::TabRole::radioButton, true, L::TabTitles::plain, L::SelectedState::value, false, false}},
        LayoutCase{"directPagedTabsNoState",
                   {L::TabRole::tab, false, L::TabTitles::paged, L::SelectedState::none, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IOSetupReadingInventory, ATabThatCannotBeFoundLeavesTheWindowsInventoryInTheLog)
{
    // GIVEN untitled tabs inside a tab group, where neither a title nor a position finds them
    ProToolsWorld pt;
    pt.openSession("Routed");
    ASSERT_TRUE(ptsim::openIOSetupWindow(
        *pt.ui, {L::TabRole::radioButton, true, L::TabTitles::untitled, L::SelectedState::value, false, true}));
    const auto window = AXUIAutomator::axWindowTitled(pt.application(), "I/O Setup");
    ASSERT_TRUE(window);
    sk::log::ScopedCapture capture;
    // WHEN the Output tab is looked for and, missing, the window is listed as the route discovery lists it
    EXPECT_EQ(pt::findIOSetupTab(*window, pt::outputTab.tabTitlePrefix, pt::outputTab.fallbackIndex), std::nullopt);
    pt::logInventory(*window, "I/O Setup", 2, 40);
    // THEN the line shows the window's two levels
    EXPECT_EQ(automationLines(capture),
              std::vector<std::string>{"I/O Setup inventory (13 entries, depth 2): [AXTabGroup'' | > AXRadioButton'' | "
                                       "> AXRadioButton'' | > AXRadioButton'' | > AXRadioButton'' | AXScrollArea'' | "
                                       "> AXTable'' | AXGroup'' | > AXButton''(AXCloseButton) | > AXButton'' | "
                                       "> AXButton'' | > AXButton'OK' | > AXButton'Cancel']"});
}

} // namespace
} // namespace quenda::test
