#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/time/VirtualTime.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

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
    std::unique_ptr<QThread> worker(QThread::create([&] { sk::postToMain([&] { ranOnMain = sk::isMainThread(); }); }));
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

TEST(MainThreadDeathTest, AJobPostedOnceTheApplicationHasGoneIsDroppedAndTheProgramEndsAsItWould)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // GIVEN the application running, a job posted on it
            sk::postToMain([] {});
            // WHEN the application object goes, as when the program's main returns, and a
            // worker still winding down (a call answered during the exit) posts after it
            QCoreApplication::instance()->~QCoreApplication();
            std::thread([] { sk::postToMain([] {}); }).join();
            // THEN the job is dropped and the program goes on to its end
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// Each case's call is made on a std::thread; the process must end with a message naming it.
TEST(MainThreadDeathTest, AMainThreadOnlyCallFromAnotherThreadEndsTheProcessNamingIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    sk::VirtualTime time;
    const Case cases[] = {
        {"the check itself", [] { sk::requireMainThread("the caller's name"); },
         "the caller's name: called off the main thread"},
        {"advancing virtual time", [&time] { time.advance(1s); }, "sk::VirtualTime::advance: called off the main"},
        {"sleeping on virtual time", [&time] { auto sleep = time.sleep(1s); },
         "sk::VirtualTime::sleepUntil: called off the main"},
        {"sleeping on real time", [] { auto sleep = sk::systemSleeper().sleep(1s); },
         "sk::RealSleeper::sleepUntil: called off the main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(
            {
                std::thread other(c.call);
                other.join();
            },
            c.message);
    }
}

TEST(MainThread, TheCheckLetsTheMainThreadThrough)
{
    sk::requireMainThread("a main-thread caller");
    SUCCEED();
}

} // namespace
