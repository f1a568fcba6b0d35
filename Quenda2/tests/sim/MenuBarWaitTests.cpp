#include "tests/sim/ProToolsWorld.h"

#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <gtest/gtest.h>

#include <optional>
#include <stop_token>

namespace quenda::test {
namespace {

using namespace std::chrono_literals;

struct MenuBarWaitCase {
    const char* name;
    bool menuBarReadable;
    int timeoutMs;
    bool found;
    long long finishedAtMs; // virtual time when the wait ends
};

class MenuBarWait : public ::testing::TestWithParam<MenuBarWaitCase> {};

TEST_P(MenuBarWait, ChecksFromZeroUpToAndIncludingTheTimeOut)
{
    const MenuBarWaitCase& c = GetParam();
    // GIVEN Pro Tools whose menu bar answers or not
    ProToolsWorld pt;
    pt.ui->setMenuBarUnreadable(!c.menuBarReadable);
    ProToolsWindowOps ops(pt.world.time, pt.world.workspace);
    const auto startedAt = millisecondsAt(pt.world.time.monotonicNow());
    // WHEN the automation waits for it, polling every 500 ms
    const auto wait = start(ops.waitForMenuBarPoll(c.timeoutMs, 500), pt.world.time);
    while (!wait->done && pt.world.time.advanceToNextDeadline()) {
    }
    // THEN it hands back Pro Tools' application element, or none after the last check
    ASSERT_TRUE(wait->done);
    EXPECT_EQ(wait->result->has_value(), c.found);
    if (c.found) {
        EXPECT_EQ(**wait->result, pt.application());
    }
    EXPECT_EQ(millisecondsAt(wait->finishedAt) - startedAt, c.finishedAtMs);
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuBarWait,
                         ::testing::Values(MenuBarWaitCase{"readable", true, 15000, true, 0},
                                           // 31 checks at 0, 500, ..., 15000, each followed by a poll's sleep
                                           MenuBarWaitCase{"neverReadable", false, 15000, false, 15500},
                                           MenuBarWaitCase{"negativeTimeOut", false, -1, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MenuBarWait, AStopBoundForTheJobEndsTheWaitAsTheCallersOwnDoes)
{
    for (const bool bound : {false, true}) {
        SCOPED_TRACE(bound ? "bound" : "unbound, then a bound scope ended");
        // GIVEN Pro Tools whose menu bar never answers, and a job's stop requested
        ProToolsWorld pt;
        pt.ui->setMenuBarUnreadable(true);
        ProToolsWindowOps ops(pt.world.time, pt.world.workspace);
        std::stop_source job;
        job.request_stop();
        std::optional<WindowWaitStop> scope;
        if (bound) {
            scope.emplace(ops, job.get_token());
        } else {
            const WindowWaitStop ended(ops, job.get_token());
        }
        const auto startedAt = millisecondsAt(pt.world.time.monotonicNow());

        // WHEN the automation waits for the menu bar
        const auto wait = start(ops.waitForMenuBarPoll(15000, 500), pt.world.time);
        while (!wait->done && pt.world.time.advanceToNextDeadline()) {
        }

        // THEN the bound stop ends it at once with none; once its scope has ended it waits it out
        ASSERT_TRUE(wait->done);
        EXPECT_FALSE(wait->result->has_value());
        EXPECT_EQ(millisecondsAt(wait->finishedAt) - startedAt, bound ? 0 : 15500);
    }
}

} // namespace
} // namespace quenda::test
