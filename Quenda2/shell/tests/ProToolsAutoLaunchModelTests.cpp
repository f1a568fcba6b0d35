// The auto-launch preference's stored values and the alert's two answers.
#include "LaunchGateFakes.h"

#include <Quenda2/shell/ProToolsAutoLaunchModel.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using quenda::shell::ProToolsAutoLaunchModel;
using quenda::shell::launchtest::GateDetection;

// Holds one in-memory store and one fake detection for a whole test while models come and go, so a
// later model meets what an earlier one stored.
class AutoLaunchWorld : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The model goes while the store, detection and time it works with still exist; the tasks
        // it leaves behind are then run to their end within the test.
        model.reset();
        time.runUntilIdle();
    }
    ProToolsAutoLaunchModel& make()
    {
        model = std::make_unique<ProToolsAutoLaunchModel>(*defaults, detection);
        return *model;
    }
    std::optional<std::string> stored() const { return defaults->string(ProToolsAutoLaunchModel::preferenceKey); }

    sk::VirtualTime time;
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    GateDetection detection;
    std::unique_ptr<ProToolsAutoLaunchModel> model;
};

TEST_F(AutoLaunchWorld, TheStoredValueDecidesOnArrival)
{
    struct Case {
        std::optional<std::string> stored;
        bool asks;
        int launches;
    };
    // Only the exact texts settle the question: "enabled" launches without asking and "disabled"
    // does neither. An absent value, or one that differs in case such as "Enabled", makes the
    // model ask.
    const std::vector<Case> cases{
        {std::nullopt, true, 0}, {"unasked", true, 0}, {"enabled", false, 1},
        {"disabled", false, 0},  {"Enabled", true, 0}, {"", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(absent)"));
        // The detection is shared by the cases, so its count starts again for each.
        detection.launchesFinished = 0;
        defaults->remove(ProToolsAutoLaunchModel::preferenceKey);
        if (c.stored) {
            defaults->setString(std::string(ProToolsAutoLaunchModel::preferenceKey), *c.stored);
        }
        make().mainContentAppeared();
        // The launch is a task on the virtual time; its count is read only after that has run
        // idle.
        time.runUntilIdle();
        EXPECT_EQ(model->isAsking(), c.asks);
        EXPECT_EQ(detection.launchesFinished, c.launches);
        EXPECT_EQ(stored(), c.stored); // arriving never writes the preference
    }
}

TEST_F(AutoLaunchWorld, TheAnswersStoreTheChoiceAndDismissTheAlert)
{
    struct Case {
        bool openAutomatically;
        const char* stored;
        int launches;
        bool asksOnNextArrival;
        // Counts on from the answer's launch: after "enabled" the next arrival launches again, 1 +
        // 1 = 2, while "disabled" stays at 0.
        int launchesAfterNextArrival;
    };
    for (const Case& c : {Case{true, "enabled", 1, false, 2}, Case{false, "disabled", 0, false, 0}}) {
        SCOPED_TRACE(c.stored);
        detection.launchesFinished = 0;
        defaults->remove(ProToolsAutoLaunchModel::preferenceKey);
        make().mainContentAppeared();
        ASSERT_TRUE(model->isAsking());

        c.openAutomatically ? model->openAutomatically() : model->notNow();
        time.runUntilIdle();
        EXPECT_FALSE(model->isAsking());
        EXPECT_EQ(stored(), std::optional<std::string>(c.stored));
        EXPECT_EQ(detection.launchesFinished, c.launches);

        model->mainContentDisappeared();
        model->mainContentAppeared();
        time.runUntilIdle();
        EXPECT_EQ(model->isAsking(), c.asksOnNextArrival);
        EXPECT_EQ(detection.launchesFinished, c.launchesAfterNextArrival);
    }
}

TEST_F(AutoLaunchWorld, LeavingTheMainContentBeforeTheLaunchStartsCancelsIt)
{
    defaults->setString(std::string(ProToolsAutoLaunchModel::preferenceKey), "enabled");
    make().mainContentAppeared();
    // No virtual time has run yet, so the arrival's task is cancelled before it begins.
    model->mainContentDisappeared();
    time.runUntilIdle();
    EXPECT_EQ(detection.launchesStarted, 0);
    EXPECT_TRUE(model->arrivalLaunch().isCancelled());
}

TEST_F(AutoLaunchWorld, TheAnswersLaunchIsNotTiedToTheMainContent)
{
    // The latch holds the launch between its start and its finish. It is a local the detection
    // points to, so it has to be opened and the launch finished before the test returns.
    sk::AsyncLatch launch;
    detection.launchGate = &launch;
    make().mainContentAppeared();
    model->openAutomatically();
    // The same departure that cancels an arrival's launch must leave this one running, since the
    // user asked for it by answering.
    model->mainContentDisappeared();
    time.runUntilIdle();
    EXPECT_EQ(detection.launchesStarted, 1);
    launch.open();
    time.runUntilIdle();
    EXPECT_EQ(detection.launchesFinished, 1);
    EXPECT_FALSE(model->answerLaunch().isCancelled());
}

} // namespace
