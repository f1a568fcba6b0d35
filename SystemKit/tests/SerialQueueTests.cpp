// Serial queues: the worker with a thread of its own, and the virtual one whose jobs run on the
// main thread as virtual time passes.

#include <SystemKit/concurrency/SerialQueue.h>
#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using sk::MonotonicInstant;

// Only against hangs: a wait that passes never waits this long.
constexpr auto watchdog = 10s;

// What the jobs did, in order, from any thread.
class Journal {
public:
    void note(std::string entry)
    {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(entry));
    }
    std::vector<std::string> entries() const
    {
        std::lock_guard lock(mutex_);
        return entries_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
};

// Holds the worker in a job until released.
struct HeldJob {
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();

    std::function<void()> job()
    {
        return [this] {
            started.set_value();
            released.wait();
        };
    }
};

TEST(SerialWorker, RunsJobsInTheOrderOfTheirDeadlinesThenOfHandOver)
{
    // GIVEN a worker held in a job while jobs with different deadlines are handed over
    sk::VirtualTime time;
    sk::SerialWorker worker("order", time);
    Journal journal;
    HeldJob held;
    worker.async(held.job());
    ASSERT_EQ(held.started.get_future().wait_for(watchdog), std::future_status::ready);
    worker.asyncAfter(30ms, [&] { journal.note("30 ms"); });
    worker.asyncAfter(10ms, [&] { journal.note("10 ms, first"); });
    worker.async([&] { journal.note("now, first"); });
    worker.asyncAfter(20ms, [&] { journal.note("20 ms"); });
    worker.asyncAfter(10ms, [&] { journal.note("10 ms, second"); });
    worker.asyncAfter(-5ms, [&] { journal.note("now, second"); });
    std::promise<void> last;
    worker.asyncAfter(40ms, [&] { last.set_value(); });

    // WHEN every deadline has passed and the worker is released
    time.spend(1s);
    held.release.set_value();

    // THEN the jobs ran by deadline, ties (and a negative delay, read as none) in hand-over order
    ASSERT_EQ(last.get_future().wait_for(watchdog), std::future_status::ready);
    EXPECT_EQ(journal.entries(), (std::vector<std::string>{"now, first", "now, second", "10 ms, first", "10 ms, second",
                                                           "20 ms", "30 ms"}));
}

TEST(SerialWorker, KnowsWhenItRunsTheCaller)
{
    sk::SerialWorker worker("current");
    EXPECT_FALSE(worker.isCurrent());

    std::promise<bool> insideJob;
    worker.async([&] { insideJob.set_value(worker.isCurrent()); });
    auto inside = insideJob.get_future();
    ASSERT_EQ(inside.wait_for(watchdog), std::future_status::ready);
    EXPECT_TRUE(inside.get());

    std::promise<bool> onOtherThread;
    std::thread other([&] { onOtherThread.set_value(worker.isCurrent()); });
    other.join();
    EXPECT_FALSE(onOtherThread.get_future().get());
}

TEST(SerialWorker, RunsJobsHandedOverFromJobsAndOtherThreads)
{
    sk::SerialWorker worker("hand-over");
    std::atomic<int> runs{0};
    std::promise<void> done;
    constexpr int perThread = 100;
    const auto count = [&] {
        if (++runs == 4 * perThread + 1) {
            done.set_value();
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < perThread; ++i) {
                worker.async(count);
            }
        });
    }
    worker.async([&] { worker.async(count); });
    for (std::thread& thread : threads) {
        thread.join();
    }
    ASSERT_EQ(done.get_future().wait_for(watchdog), std::future_status::ready);
    EXPECT_EQ(runs.load(), 4 * perThread + 1);
}

TEST(SerialWorker, DestructionWaitsForTheRunningJobAndDropsTheQueuedOnes)
{
    // GIVEN a worker in the middle of a job, with jobs queued behind it that are not due yet
    sk::VirtualTime time;
    auto worker = std::make_unique<sk::SerialWorker>("drop", time);
    HeldJob held;
    std::atomic<bool> heldJobFinished{false};
    worker->async([&] {
        held.job()();
        heldJobFinished = true;
    });
    ASSERT_EQ(held.started.get_future().wait_for(watchdog), std::future_status::ready);
    std::atomic<int> droppedRuns{0};
    auto capture = std::make_shared<int>(0);
    worker->asyncAfter(10ms, [&, capture] { ++droppedRuns; });
    worker->asyncAfter(1h, [&, capture] { ++droppedRuns; });

    // WHEN the worker goes while that job still runs
    std::promise<bool> finishedWhenDestroyed;
    std::thread destroyer([&] {
        worker.reset();
        finishedWhenDestroyed.set_value(heldJobFinished);
    });
    held.release.set_value();
    destroyer.join();

    // THEN the destruction returned only after the job, and the queued jobs never ran (and are gone)
    EXPECT_TRUE(finishedWhenDestroyed.get_future().get());
    EXPECT_EQ(droppedRuns.load(), 0);
    EXPECT_EQ(capture.use_count(), 1);
}

// --- The virtual queue ---

struct JobRun {
    std::string name;
    MonotonicInstant at;
    bool current = false;
};

MonotonicInstant since(std::chrono::nanoseconds sinceStart)
{
    return MonotonicInstant(sinceStart);
}

TEST(VirtualSerialQueue, RunsEachJobOnTheMainThreadWhenItsDelayHasPassed)
{
    sk::VirtualTime time;
    sk::VirtualSerialQueue queue(time);
    std::vector<JobRun> runs;
    const auto job = [&](std::string name) {
        return [&, name] { runs.push_back({name, time.monotonicNow(), queue.isCurrent()}); };
    };
    queue.asyncAfter(20ms, job("20 ms"));
    queue.asyncAfter(10ms, job("10 ms"));
    queue.async(job("now"));
    EXPECT_EQ(queue.pendingCount(), 3);
    EXPECT_FALSE(queue.isCurrent());
    EXPECT_TRUE(runs.empty()); // nothing runs before time is moved

    time.advance(0ms);
    ASSERT_EQ(runs.size(), 1U);
    EXPECT_EQ(runs[0].name, "now");
    EXPECT_EQ(queue.pendingCount(), 2);

    time.advance(15ms);
    ASSERT_EQ(runs.size(), 2U);
    EXPECT_EQ(runs[1].name, "10 ms");
    EXPECT_EQ(runs[1].at, since(10ms));

    time.advance(5ms);
    ASSERT_EQ(runs.size(), 3U);
    EXPECT_EQ(runs[2].name, "20 ms");
    EXPECT_EQ(runs[2].at, since(20ms));
    EXPECT_EQ(queue.pendingCount(), 0);
    for (const JobRun& run : runs) {
        EXPECT_TRUE(run.current) << run.name;
    }
    EXPECT_FALSE(queue.isCurrent());
}

TEST(VirtualSerialQueue, TiesRunInTheOrderTheyWereHandedOver)
{
    sk::VirtualTime time;
    sk::VirtualSerialQueue queue(time);
    std::vector<std::string> order;
    for (const char* name : {"a", "b", "c", "d"}) {
        queue.asyncAfter(5ms, [&order, name] { order.emplace_back(name); });
    }
    time.advance(5ms);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d"}));
}

QCoro::Task<void> sleepThenNote(sk::VirtualTime& time, std::chrono::nanoseconds delay, std::vector<JobRun>& runs)
{
    co_await time.sleep(delay);
    runs.push_back({"other sleeper", time.monotonicNow()});
}

TEST(VirtualSerialQueue, JobsHandOverJobsThatInterleaveWithOtherSleepersInOneAdvance)
{
    // GIVEN a job that hands over two more, and another sleeper due between them
    sk::VirtualTime time;
    sk::VirtualSerialQueue queue(time);
    std::vector<JobRun> runs;
    queue.asyncAfter(10ms, [&] {
        runs.push_back({"first", time.monotonicNow()});
        queue.async([&] { runs.push_back({"handed over now", time.monotonicNow()}); });
        queue.asyncAfter(5ms, [&] { runs.push_back({"handed over for 5 ms later", time.monotonicNow()}); });
    });
    sleepThenNote(time, 12ms, runs);

    // WHEN time moves past all of them at once
    time.advance(30ms);

    // THEN each ran at its own deadline, in deadline order
    ASSERT_EQ(runs.size(), 4U);
    EXPECT_EQ(runs[0].name, "first");
    EXPECT_EQ(runs[0].at, since(10ms));
    EXPECT_EQ(runs[1].name, "handed over now");
    EXPECT_EQ(runs[1].at, since(10ms));
    EXPECT_EQ(runs[2].name, "other sleeper");
    EXPECT_EQ(runs[2].at, since(12ms));
    EXPECT_EQ(runs[3].name, "handed over for 5 ms later");
    EXPECT_EQ(runs[3].at, since(15ms));
}

TEST(VirtualSerialQueue, JobsNotRunWhenTheQueueGoesAreDropped)
{
    sk::VirtualTime time;
    auto queue = std::make_unique<sk::VirtualSerialQueue>(time);
    int runs = 0;
    auto capture = std::make_shared<int>(0);
    queue->async([&runs, capture] { ++runs; });
    queue->asyncAfter(10ms, [&runs, capture] { ++runs; });

    queue.reset();
    time.advance(1s);

    EXPECT_EQ(runs, 0);
    EXPECT_EQ(time.pendingSleepCount(), 0U);
}

} // namespace
