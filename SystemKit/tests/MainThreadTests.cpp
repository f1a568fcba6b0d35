#include <SystemKit/concurrency/MainThread.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QThread>

namespace {

QCoro::Task<std::vector<int>> resumeAfterQueuedWork()
{
    std::vector<int> order;
    sk::postToMain([&] { order.push_back(1); });
    co_await sk::resumeOnMain();
    order.push_back(2);
    co_return order;
}

TEST(MainThread, PostedJobRunsOnMainThreadFromAnotherThread)
{
    // GIVEN a job posted from a worker thread
    bool ranOnMain = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        sk::postToMain([&] { ranOnMain = sk::isMainThread(); });
    }));
    worker->start();
    worker->wait();
    EXPECT_FALSE(ranOnMain); // nothing runs until the main loop turns
    // WHEN the main loop processes events
    quenda::test::drainEvents();
    // THEN the job ran on the main thread
    EXPECT_TRUE(ranOnMain);
}

TEST(MainThread, ResumeOnMainYieldsBehindWorkAlreadyQueued)
{
    EXPECT_EQ(quenda::test::runTask(resumeAfterQueuedWork()), (std::vector<int>{1, 2}));
}

} // namespace
