#include <SystemKit/concurrency/AsyncLatch.h>
#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/concurrency/MainThread.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

using quenda::test::runTask;

// Records `id` once the latch lets it through, and where it was resumed.
QCoro::Task<void> passThrough(const sk::AsyncLatch& latch, int id, std::vector<int>& passed, bool& allOnMain)
{
    co_await latch.wait();
    passed.push_back(id);
    allOnMain = allOnMain && sk::isMainThread();
}

TEST(AsyncLatch, OpenReleasesWaitersInOrderOnALaterTurnOfTheMainLoop)
{
    runTask([]() -> QCoro::Task<void> {
        // GIVEN three coroutines waiting on a closed latch
        sk::AsyncLatch latch;
        std::vector<int> passed;
        bool allOnMain = true;
        auto first = passThrough(latch, 1, passed, allOnMain);
        auto second = passThrough(latch, 2, passed, allOnMain);
        auto third = passThrough(latch, 3, passed, allOnMain);
        co_await sk::resumeOnMain();
        EXPECT_TRUE(passed.empty());
        // WHEN it opens
        latch.open();
        // THEN nobody runs inside open(), and later they pass in the order they came
        EXPECT_TRUE(passed.empty());
        EXPECT_TRUE(latch.isOpen());
        co_await first;
        co_await second;
        co_await third;
        EXPECT_EQ(passed, (std::vector<int>{1, 2, 3}));
        EXPECT_TRUE(allOnMain);
    }());
}

TEST(AsyncLatch, WaitingOnAnOpenLatchContinuesAtOnce)
{
    sk::AsyncLatch latch;
    latch.open();
    latch.open(); // opening twice is harmless
    auto waiting = latch.wait();
    EXPECT_TRUE(waiting.isReady());
    EXPECT_NO_THROW(runTask(std::move(waiting)));
}

TEST(AsyncLatch, StopEndsTheWaitWithCancellationUnlessTheLatchOpenedFirst)
{
    enum class Step { stopBeforeWait, stopWhileWaiting, openThenStop };
    struct Case {
        const char* name;
        Step step;
        bool cancelled;
    };
    const Case cases[] = {
        {"stop before the wait", Step::stopBeforeWait, true},
        {"stop while waiting", Step::stopWhileWaiting, true},
        {"open, then stop", Step::openThenStop, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a closed latch and a stop source
        sk::AsyncLatch latch;
        std::stop_source stop;
        if (c.step == Step::stopBeforeWait) {
            stop.request_stop();
        }
        // WHEN a coroutine waits with the token and the case's events happen
        auto waiting = latch.wait(stop.get_token());
        if (c.step == Step::stopWhileWaiting) {
            stop.request_stop();
        } else if (c.step == Step::openThenStop) {
            latch.open();
            stop.request_stop();
        }
        // THEN the wait ends, with CancellationError when stop came first
        if (c.cancelled) {
            EXPECT_THROW(runTask(std::move(waiting)), sk::CancellationError);
        } else {
            EXPECT_NO_THROW(runTask(std::move(waiting)));
        }
    }
}

TEST(AsyncLatch, DestroyingAClosedLatchCancelsItsWaiters)
{
    // GIVEN a coroutine waiting on a latch that will never open
    auto latch = std::make_unique<sk::AsyncLatch>();
    auto waiting = latch->wait();
    // WHEN the latch goes away
    latch.reset();
    // THEN the waiter is not left hanging: it fails with CancellationError
    EXPECT_THROW(runTask(std::move(waiting)), sk::CancellationError);
}

TEST(AsyncLatch, OpenFromAnotherThreadResumesTheWaiterOnTheMainThread)
{
    sk::AsyncLatch latch;
    bool resumedOnMain = false;
    auto waiting = [](const sk::AsyncLatch& l, bool& onMain) -> QCoro::Task<void> {
        co_await l.wait();
        onMain = sk::isMainThread();
    }(latch, resumedOnMain);
    std::thread opener([&] { latch.open(); });
    opener.join();
    runTask(std::move(waiting));
    EXPECT_TRUE(resumedOnMain);
}

} // namespace
