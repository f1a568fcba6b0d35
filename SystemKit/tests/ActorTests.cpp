#include <SystemKit/concurrency/Actor.h>
#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/time/VirtualTime.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using quenda::test::runTask;

// What the actor's jobs saw; written on the actor's thread, read after the callers resumed.
struct JobLog {
    std::vector<int> executed;
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};
    std::atomic<bool> allOnActor{true};
};

// A caller that submits `count` jobs one after another, recording each submission.
QCoro::Task<void> submitter(sk::Actor& actor, JobLog& log, std::vector<int>& submitted, int base, int count,
                            bool& resumedOnMain)
{
    for (int i = 0; i < count; ++i) {
        const int id = base + i;
        submitted.push_back(id);
        const int echoed = co_await actor.run([&actor, &log, id] {
            const int now = ++log.running;
            int seen = log.maxRunning;
            while (now > seen && !log.maxRunning.compare_exchange_weak(seen, now)) {
            }
            log.allOnActor = log.allOnActor && actor.isCurrent() && !sk::isMainThread();
            log.executed.push_back(id);
            --log.running;
            return id;
        });
        EXPECT_EQ(echoed, id);
        resumedOnMain = resumedOnMain && sk::isMainThread();
    }
}

TEST(Actor, JobsFromSeveralCallersRunOneAtATimeInSubmissionOrder)
{
    // GIVEN an actor and three coroutines submitting jobs concurrently
    sk::Actor actor("test-actor");
    JobLog log;
    std::vector<int> submitted;
    bool resumedOnMain = true;
    runTask([&]() -> QCoro::Task<void> {
        auto a = submitter(actor, log, submitted, 100, 20, resumedOnMain);
        auto b = submitter(actor, log, submitted, 200, 20, resumedOnMain);
        auto c = submitter(actor, log, submitted, 300, 20, resumedOnMain);
        co_await a;
        co_await b;
        co_await c;
    }());
    // THEN the jobs ran on the actor's thread, never two at once, in the order submitted
    EXPECT_EQ(log.executed.size(), 60u);
    EXPECT_EQ(log.executed, submitted);
    EXPECT_EQ(log.maxRunning.load(), 1);
    EXPECT_TRUE(log.allOnActor);
    // AND each caller was resumed on the main thread with its own job's result
    EXPECT_TRUE(resumedOnMain);
}

TEST(Actor, CallerResumesThroughTheEventLoopEvenWhenTheJobIsAlreadyDone)
{
    // GIVEN a job that has surely finished before its caller awaits it
    sk::Actor actor;
    std::latch ran(1);
    auto task = actor.run([&ran] {
        ran.count_down();
        return 3;
    });
    ran.wait();
    // THEN the caller is not resumed inside the current code, but by the main loop
    EXPECT_FALSE(task.isReady());
    EXPECT_EQ(runTask(std::move(task)), 3);
}

struct CustomError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

TEST(Actor, JobExceptionsReachTheCallerAndTheActorGoesOn)
{
    sk::Actor actor;
    // GIVEN jobs that throw, each awaited by its caller
    EXPECT_THROW(runTask(actor.run([]() -> int { throw CustomError("no space"); })), CustomError);
    try {
        runTask(actor.run([] { throw std::invalid_argument("bad name"); }));
        ADD_FAILURE() << "expected the job's exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "bad name");
    }
    // THEN the next job still runs
    EXPECT_EQ(runTask(actor.run([] { return std::string("still here"); })), "still here");
}

TEST(Actor, MoveOnlyJobsAndResults)
{
    sk::Actor actor;
    auto input = std::make_unique<int>(20);
    auto result = runTask(actor.run([in = std::move(input)] { return std::make_unique<int>(*in + 1); }));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, 21);
}

TEST(Actor, DestructionRunsEveryQueuedJobAndTheirCallersStillResume)
{
    // GIVEN an actor busy with a job the test holds, and three more jobs queued behind it
    auto actor = std::make_unique<sk::Actor>();
    std::latch release(1);
    std::vector<int> executed;
    auto busy = actor->run([&] {
        release.wait();
        executed.push_back(0);
    });
    std::vector<QCoro::Task<int>> queued;
    for (int i = 1; i <= 3; ++i) {
        queued.push_back(actor->run([&executed, i] {
            executed.push_back(i);
            return i * 10;
        }));
    }
    // WHEN the actor is destroyed right after the running job is released
    release.count_down();
    actor.reset();
    // THEN every job had run by then, in order, and each caller gets its result
    EXPECT_EQ(executed, (std::vector<int>{0, 1, 2, 3}));
    runTask(std::move(busy));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(runTask(std::move(queued[static_cast<std::size_t>(i - 1)])), i * 10);
    }
}

TEST(Actor, RunIsCallableFromAnyThread)
{
    sk::Actor actor;
    std::optional<QCoro::Task<int>> task;
    std::thread caller([&] { task.emplace(actor.run([] { return 9; })); });
    caller.join();
    EXPECT_EQ(runTask(std::move(*task)), 9);
}

// Runs a function when the thread that armed it ends: on an actor's thread, that is after its
// loop has returned and before the destructor's join returns, the window a late job falls in.
struct AtThreadExit {
    std::function<void()> action;
    ~AtThreadExit()
    {
        if (action) {
            action();
        }
    }
};
thread_local AtThreadExit atThreadExit;

TEST(Actor, AJobSubmittedAfterTheLoopEndedIsRefusedAndItsCallerIsTold)
{
    // GIVEN an actor being destroyed on another thread, held just after its loop has ended
    auto actor = std::make_unique<sk::Actor>("ending");
    sk::Actor* const raw = actor.get();
    std::latch loopEnded(1);
    std::latch mayFinish(1);
    runTask(raw->run([&] {
        atThreadExit.action = [&] {
            loopEnded.count_down();
            mayFinish.wait();
        };
    }));
    std::thread destroyer([&actor] { actor.reset(); });
    loopEnded.wait();
    // WHEN jobs are submitted before the destructor has returned
    std::atomic<int> ran{0};
    auto late = raw->run([&ran] { return ++ran; });
    const bool posted = raw->post([&ran] { ++ran; });
    mayFinish.count_down();
    destroyer.join();
    // THEN both were refused: the awaiting caller gets CancellationError, post() says false
    EXPECT_FALSE(posted);
    EXPECT_THROW(runTask(std::move(late), std::chrono::seconds(5)), sk::CancellationError);
    // AND neither ever ran
    EXPECT_EQ(ran.load(), 0);
}

TEST(Actor, AJobSubmittedByAJobDuringDestructionStillRuns)
{
    // GIVEN an actor whose running job will submit a follow-up once released
    auto actor = std::make_unique<sk::Actor>();
    sk::Actor* const raw = actor.get();
    std::latch release(1);
    std::vector<int> executed;
    bool followUpAccepted = false;
    raw->post([&] {
        release.wait();
        executed.push_back(1);
        followUpAccepted = raw->post([&executed] { executed.push_back(2); });
    });
    // WHEN the actor is destroyed on another thread while that job runs
    std::thread destroyer([&actor] { actor.reset(); });
    release.count_down();
    destroyer.join();
    // THEN the follow-up was taken and ran before destruction ended
    EXPECT_TRUE(followUpAccepted);
    EXPECT_EQ(executed, (std::vector<int>{1, 2}));
}

TEST(ActorDeathTest, AnActorDestroyedByItsOwnJobEndsTheProcessSayingSo)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto* actor = new sk::Actor();
            std::latch destroyed(1);
            actor->post([actor, &destroyed] {
                delete actor;
                destroyed.count_down();
            });
            destroyed.wait();
        },
        "sk::Actor::~Actor: an actor cannot be destroyed by one of its own jobs");
}

// A job standing in for a slow read of another application: it waits until let go, then takes
// 300 ms of the test's time. Its caller notes when it resumed.
struct SlowRead {
    std::latch letGo{1};
    std::atomic<bool> jobDone{false};
    bool callerResumed = false;
    std::optional<sk::MonotonicInstant> resumedAt;
};

QCoro::Task<void> readSlowly(sk::Actor& actor, sk::VirtualTime& time, SlowRead& read)
{
    co_await actor.run([&time, &read] {
        read.letGo.wait();
        time.spend(std::chrono::milliseconds(300));
        read.jobDone = true;
    });
    read.callerResumed = true;
    read.resumedAt = time.monotonicNow();
}

TEST(Actor, TestTimeWaitsForATrackedJobBeforeItMovesOn)
{
    using namespace std::chrono_literals;
    struct Case {
        std::string name;
        std::function<void(sk::VirtualTime&)> drive;
        sk::MonotonicInstant timeAfter;
    };
    const std::vector<Case> cases{
        {"runUntilIdle", [](sk::VirtualTime& time) { time.runUntilIdle(); }, sk::MonotonicInstant(300ms)},
        // The job's 300 ms already cover the 100 ms asked for: time does not move further.
        {"advance", [](sk::VirtualTime& time) { time.advance(100ms); }, sk::MonotonicInstant(300ms)},
        {"advance past the job", [](sk::VirtualTime& time) { time.advance(500ms); }, sk::MonotonicInstant(500ms)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a tracked actor whose job is let go only by an event on the main loop, and a sleep due at 200 ms
        sk::VirtualTime time;
        sk::Actor actor("reader", sk::Actor::Priority::normal, sk::Actor::Pacing::workInProgress);
        SlowRead read;
        bool slept = false;
        auto sleeper = [](sk::VirtualTime& time, bool& slept) -> QCoro::Task<void> {
            co_await time.sleep(200ms);
            slept = true;
        }(time, slept);
        auto task = readSlowly(actor, time, read);
        sk::postToMain([&read] { read.letGo.count_down(); });
        // WHEN the test moves time on
        c.drive(time);
        // THEN the job ended and its caller resumed before it returned, the spent time counted, and the
        // sleep due within it resumed
        EXPECT_TRUE(read.jobDone);
        EXPECT_TRUE(read.callerResumed);
        EXPECT_EQ(read.resumedAt, sk::MonotonicInstant(300ms));
        EXPECT_TRUE(slept);
        EXPECT_EQ(time.monotonicNow(), c.timeAfter);
    }
}

TEST(Actor, AnUntrackedJobDoesNotHoldTestTime)
{
    using namespace std::chrono_literals;
    // GIVEN an untracked actor whose job waits to be let go
    sk::VirtualTime time;
    sk::Actor actor("reader");
    SlowRead read;
    auto task = readSlowly(actor, time, read);
    // WHEN the test runs until idle and advances THEN both return while the job still waits
    time.runUntilIdle();
    time.advance(100ms);
    EXPECT_FALSE(read.jobDone);
    EXPECT_FALSE(read.callerResumed);
    EXPECT_EQ(time.monotonicNow(), sk::MonotonicInstant(100ms));
    // WHEN it is let go THEN its caller resumes on the loop's next turns, with its time spent
    read.letGo.count_down();
    quenda::test::runTask([](SlowRead& read) -> QCoro::Task<void> {
        while (!read.callerResumed) {
            co_await sk::resumeOnMain();
        }
    }(read));
    EXPECT_EQ(read.resumedAt, sk::MonotonicInstant(400ms));
}

} // namespace
