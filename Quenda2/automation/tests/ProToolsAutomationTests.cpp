#include "AutomationObjectFixture.h"
#include <Quenda2/automation/importsteps/ImportSteps.h>

#include <TestSupport/Async.h>

#include <SystemKit/concurrency/MainThread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace quenda {
namespace {

// Records on which thread it was destroyed; held by the automation through its strip pass, so it
// goes exactly when the automation does.
struct TeardownProbe {
    ~TeardownProbe()
    {
        onMainThread->store(sk::isMainThread());
        destroyed->store(true);
    }
    std::shared_ptr<std::atomic<bool>> onMainThread = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> destroyed = std::make_shared<std::atomic<bool>>(false);
};

TEST(ProToolsAutomationTeardown, TheLastReferenceLetGoOnAnotherThreadTearsItDownOnTheMainThread)
{
    // GIVEN a shared automation whose only reference a background thread holds
    test::AutomationObject world;
    auto automation =
        ProToolsAutomation::makeShared(world.ptsl, world.ui, world.routing, world.routeDiscovery, world.windowOps,
                                       *world.defaults, world.time, world.workspace, world.time);
    auto probe = std::make_shared<TeardownProbe>();
    const auto onMainThread = probe->onMainThread;
    const auto destroyed = probe->destroyed;
    automation->importSteps().setStripPass(
        [probe = std::move(probe)](std::vector<std::string>,
                                   StripSilenceParams) -> QCoro::Task<std::vector<std::string>> {
            co_return std::vector<std::string>{};
        });

    // WHEN that thread lets go of it
    std::thread releasing([held = std::move(automation)]() mutable { held.reset(); });
    releasing.join();

    // THEN it is not torn down there, but on the main thread's next turn
    EXPECT_FALSE(destroyed->load());
    test::drainEvents();
    EXPECT_TRUE(destroyed->load());
    EXPECT_TRUE(onMainThread->load());
}

TEST(ProToolsAutomationTeardown, LetGoOnTheMainThreadItIsTornDownAtOnce)
{
    test::AutomationObject world;
    auto automation =
        ProToolsAutomation::makeShared(world.ptsl, world.ui, world.routing, world.routeDiscovery, world.windowOps,
                                       *world.defaults, world.time, world.workspace, world.time);
    auto probe = std::make_shared<TeardownProbe>();
    const auto destroyed = probe->destroyed;
    automation->importSteps().setStripPass(
        [probe = std::move(probe)](std::vector<std::string>,
                                   StripSilenceParams) -> QCoro::Task<std::vector<std::string>> {
            co_return std::vector<std::string>{};
        });

    automation.reset();

    EXPECT_TRUE(destroyed->load());
}

} // namespace
} // namespace quenda
