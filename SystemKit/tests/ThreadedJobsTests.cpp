// Jobs run side by side on threads of their own: how many run at once, where their results arrive.

#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/concurrency/ThreadedJobs.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using quenda::test::runTask;

// Jobs that each wait until `width` of them run at the same time, then note how many ran at once:
// more than `width` at once, or fewer ever together, would show in the counts or hang.
struct Gathering {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    int most = 0;
    int started = 0;
};

TEST(ThreadedJobs, AtMostTheWidthRunAtOnceOffTheMainThreadAndEveryResultComesBack)
{
    for (const std::size_t width : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
        Gathering gathering;
        constexpr int jobCount = 7;
        std::vector<std::function<int()>> jobs;
        for (int i = 0; i < jobCount; ++i) {
            jobs.emplace_back([&gathering, i, width] {
                std::unique_lock lock(gathering.mutex);
                const int started = ++gathering.started;
                ++gathering.running;
                gathering.most = std::max(gathering.most, gathering.running);
                gathering.changed.notify_all();
                // The first `width` jobs wait for one another, so that they did run side by side.
                gathering.changed.wait(lock, [&] {
                    return started > static_cast<int>(width) || gathering.started >= static_cast<int>(width);
                });
                --gathering.running;
                return sk::isMainThread() ? -1 : i;
            });
        }

        auto task = sk::runOnThreads(std::move(jobs), width, "test jobs");
        std::vector<int> results = runTask(std::move(task));

        std::sort(results.begin(), results.end());
        EXPECT_EQ(results, (std::vector<int>{0, 1, 2, 3, 4, 5, 6})) << width;
        EXPECT_EQ(gathering.most, static_cast<int>(width)) << width;
    }
}

TEST(ThreadedJobs, NoJobsGiveNoResultsAndAWidthOfZeroStillRunsThem)
{
    auto none = sk::runOnThreads(std::vector<std::function<int()>>{}, 2, "test jobs");
    EXPECT_TRUE(runTask(std::move(none)).empty());

    auto one = sk::runOnThreads(std::vector<std::function<int()>>{[] { return 5; }}, 0, "test jobs");
    EXPECT_EQ(runTask(std::move(one)), std::vector<int>{5});
}

} // namespace
