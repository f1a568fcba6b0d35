/*
 * Publishes session and loading state on a fake export model and checks that the refresh button's
 * enabled flag and tooltip follow it. A click starts asynchronous work whose steps the fake
 * records in order, so the click tests drain the event loop before they look at that record.
 */
#include <Quenda2/ui/RefreshExportButton.h>

#include "PanelTopBarFakes.h"

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

namespace quenda::ui {
namespace {

using test::FakeExportRefresh;

struct RefreshButtonCase {
    const char* name;
    bool open;
    bool loading;
    bool enabled;
    const char* toolTip;
};

class RefreshExportButtonCases : public ::testing::TestWithParam<RefreshButtonCase> {};

// The two results follow different rules. Enabling needs an open session that is not loading,
// while the tooltip looks at the session alone: with open and loading both true the button is
// disabled but keeps its usual text.
TEST_P(RefreshExportButtonCases, EnableRuleAndToolTip)
{
    const RefreshButtonCase& c = GetParam();
    FakeExportRefresh model;
    model.publishOpenSession(c.open);
    model.publishRoutesLoading(c.loading);
    RefreshExportButtonModel button;
    button.setSource(&model);

    EXPECT_EQ(button.isEnabled(), c.enabled);
    EXPECT_EQ(button.toolTip().toStdString(), c.toolTip);
    EXPECT_EQ(button.accessibilityLabel(), "Refresh tracks and I/O from Pro Tools");
    EXPECT_EQ(button.title(), "Refresh");
    EXPECT_EQ(button.symbol(), "arrow.clockwise");
}

// The rows are the four combinations of the two flags. The lambda makes each name part of the
// test's name, so names must be unique and hold only characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefreshExportButtonCases,
    ::testing::Values(RefreshButtonCase{"noSession", false, false, false,
                                        "Open a Pro Tools session to re-read its tracks and I/O"},
                      RefreshButtonCase{"noSessionLoading", false, true, false,
                                        "Open a Pro Tools session to re-read its tracks and I/O"},
                      RefreshButtonCase{"open", true, false, true, "Refresh tracks and I/O from Pro Tools"},
                      RefreshButtonCase{"openLoading", true, true, false, "Refresh tracks and I/O from Pro Tools"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RefreshExportButton, ReReadsTheTracksAndOnlyThenTheIO)
{
    // GIVEN an open session whose track re-read is held open
    FakeExportRefresh model;
    model.publishOpenSession(true);
    // While this latch stays shut the fake's track re-read cannot finish, which gives the test a
    // fixed point between its start and its end.
    model.tracksGate = std::make_shared<sk::AsyncLatch>();
    RefreshExportButtonModel button;
    button.setSource(&model);

    // WHEN the button is clicked
    button.trigger();
    quenda::test::drainEvents();

    // THEN the tracks are being re-read and the I/O waits for them
    EXPECT_EQ(model.calls, (std::vector<std::string>{"refreshTracks"}));

    // WHEN the tracks come back
    model.tracksGate->open();
    // Lets the waiting re-read finish and the next step run. Had the I/O not waited, "refreshIO"
    // would stand before "refreshTracks done" in the record.
    quenda::test::drainEvents();

    // THEN the I/O is re-read after them
    EXPECT_EQ(model.calls, (std::vector<std::string>{"refreshTracks", "refreshTracks done", "refreshIO"}));
}

TEST(RefreshExportButton, DoesNothingWithoutAnOpenSession)
{
    FakeExportRefresh model;
    RefreshExportButtonModel button;
    button.setSource(&model);

    // The click is made straight on the model, so a greyed-out button in the view cannot be what
    // stops it.
    button.trigger();
    // Without draining, a call made late would be missed and the empty record would prove nothing.
    quenda::test::drainEvents();

    EXPECT_TRUE(model.calls.empty());
}

TEST(RefreshExportButton, FollowsTheModelsPublishedChanges)
{
    FakeExportRefresh model;
    RefreshExportButtonModel button;
    button.setSource(&model);
    EXPECT_FALSE(button.isEnabled());

    model.publishOpenSession(true);
    EXPECT_TRUE(button.isEnabled());
    // Loading disables the button even though the session is still open, and the end of loading
    // enables it again without a new session being published.
    model.publishRoutesLoading(true);
    EXPECT_FALSE(button.isEnabled());
    model.publishRoutesLoading(false);
    EXPECT_TRUE(button.isEnabled());
}

} // namespace
} // namespace quenda::ui
