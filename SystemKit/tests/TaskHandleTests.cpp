#include <SystemKit/concurrency/AsyncLatch.h>
#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/concurrency/TaskHandle.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QObject>
#include <QPointer>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using quenda::test::drainEvents;
using quenda::test::runTask;
using sk::TaskHandle;

// A body that waits for the test's gate (stop-aware when asked), then returns 42.
struct GatedBody {
    sk::AsyncLatch* gate;
    int* runs;
    bool stopAware = true;

    QCoro::Task<int> operator()(std::stop_token stop) const
    {
        ++*runs;
        // A named token: GCC 12 destroys a temporary made by ?: inside co_await twice.
        const std::stop_token waitToken = stopAware ? stop : std::stop_token();
        co_await gate->wait(waitToken);
        sk::throwIfCancelled(stop);
        co_return 42;
    }
};

// Awaits `handle` and keeps what came out, to compare several awaiters.
struct Outcome {
    std::optional<int> value;
    std::string error;
    const std::exception* errorObject = nullptr;
    bool onMain = false;
};

QCoro::Task<void> awaitInto(TaskHandle<int> handle, Outcome& out)
{
    try {
        out.value = co_await handle.value();
    } catch (const std::exception& e) {
        out.error = e.what();
        out.errorObject = &e; // compared while the exception is alive in every awaiter
        throw;
    }
    out.onMain = sk::isMainThread();
}

QCoro::Task<void> awaitIgnoringError(TaskHandle<int> handle, Outcome& out)
{
    try {
        co_await awaitInto(std::move(handle), out);
    } catch (...) {
    }
}

TEST(TaskHandle, BodyStartsOnALaterTurnOfTheMainLoop)
{
    // GIVEN a handle just started
    sk::AsyncLatch gate;
    int runs = 0;
    auto handle = TaskHandle<int>::start(GatedBody{&gate, &runs});
    // THEN the caller can store it before the body has run
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(handle.isFinished());
    drainEvents();
    EXPECT_EQ(runs, 1);
    gate.open();
    EXPECT_EQ(runTask(handle.value()), 42);
    EXPECT_TRUE(handle.isFinished());
}

TEST(TaskHandle, SeveralAwaitersShareOneValue)
{
    // GIVEN a task held open by its gate, awaited three times through different copies
    sk::AsyncLatch gate;
    int runs = 0;
    auto handle = TaskHandle<int>::start(GatedBody{&gate, &runs});
    const TaskHandle<int> copy = handle;
    Outcome a, b, c;
    runTask([&]() -> QCoro::Task<void> {
        auto first = awaitInto(handle, a);
        auto second = awaitInto(copy, b);
        co_await sk::resumeOnMain();
        // WHEN the body finishes
        gate.open();
        auto third = awaitInto(handle, c);
        co_await first;
        co_await second;
        co_await third;
    }());
    // THEN each awaiter gets the one value, on the main thread, from a single run of the body
    for (const Outcome* o : {&a, &b, &c}) {
        EXPECT_EQ(o->value, 42);
        EXPECT_TRUE(o->onMain);
    }
    EXPECT_EQ(runs, 1);
}

TEST(TaskHandle, EveryAwaiterGetsTheWholeResultNotWhatAnEarlierOneLeft)
{
    // GIVEN a finished task whose result is a text
    auto handle = TaskHandle<std::string>::start(
        [](std::stop_token) -> QCoro::Task<std::string> { co_return std::string("Mix.ptx"); });
    const std::string first = runTask(handle.value());

    // WHEN it is awaited again
    const std::string second = runTask(handle.value());

    // THEN the second awaiter gets the same text, not one moved out by the first
    EXPECT_EQ(first, "Mix.ptx");
    EXPECT_EQ(second, "Mix.ptx");
}

TEST(TaskHandle, SeveralAwaitersSeeTheSameError)
{
    // GIVEN a task whose body fails after the gate opens
    sk::AsyncLatch gate;
    auto handle = TaskHandle<int>::start([&gate](std::stop_token) -> QCoro::Task<int> {
        co_await gate.wait();
        throw std::runtime_error("disk full");
    });
    Outcome a, b;
    const std::exception* seenByA = nullptr;
    const std::exception* seenByB = nullptr;
    runTask([&]() -> QCoro::Task<void> {
        auto first = awaitIgnoringError(handle, a);
        auto second = awaitIgnoringError(handle, b);
        gate.open();
        co_await first;
        co_await second;
        seenByA = a.errorObject;
        seenByB = b.errorObject;
    }());
    // THEN both awaiters caught the one exception object, with its message
    EXPECT_EQ(a.error, "disk full");
    EXPECT_EQ(b.error, "disk full");
    EXPECT_EQ(seenByA, seenByB);
    // AND an awaiter arriving later gets it too, with its type
    EXPECT_THROW(runTask(handle.value()), std::runtime_error);
}

TEST(TaskHandle, CancelStopsACooperatingBodyAtAnyPointBeforeItFinishes)
{
    enum class When { beforeBodyStarts, whileBodyWaits, afterFinish };
    struct Case {
        const char* name;
        When when;
        bool stopAware;
        bool expectCancellation;
    };
    const Case cases[] = {
        {"before the body starts", When::beforeBodyStarts, true, true},
        {"while the body waits (stop-aware wait)", When::whileBodyWaits, true, true},
        {"while the body waits (checked after the wait)", When::whileBodyWaits, false, true},
        {"after it finished", When::afterFinish, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a gated task
        sk::AsyncLatch gate;
        int runs = 0;
        auto handle = TaskHandle<int>::start(GatedBody{&gate, &runs, c.stopAware});
        // WHEN it is cancelled at the case's moment
        if (c.when == When::beforeBodyStarts) {
            handle.cancel();
        } else if (c.when == When::whileBodyWaits) {
            drainEvents();
            ASSERT_EQ(runs, 1);
            handle.cancel();
            if (!c.stopAware) {
                gate.open();
            }
        } else {
            gate.open();
            runTask(handle.value());
            handle.cancel();
        }
        // THEN it reports the request, and awaiters see CancellationError or the value
        EXPECT_TRUE(handle.isCancelled());
        if (c.expectCancellation) {
            EXPECT_THROW(runTask(handle.value()), sk::CancellationError);
        } else {
            EXPECT_EQ(runTask(handle.value()), 42);
        }
        EXPECT_TRUE(handle.isFinished());
    }
}

TEST(TaskHandle, CancellationIsCooperative)
{
    // GIVEN a body that never looks at its token
    sk::AsyncLatch gate;
    auto handle = TaskHandle<int>::start([&gate](std::stop_token) -> QCoro::Task<int> {
        co_await gate.wait();
        co_return 7;
    });
    drainEvents();
    // WHEN it is cancelled while waiting, then the gate opens
    handle.cancel();
    gate.open();
    // THEN it finishes normally
    EXPECT_EQ(runTask(handle.value()), 7);
    EXPECT_TRUE(handle.isCancelled());
}

TEST(TaskHandle, AwaitingAFinishedTaskReturnsAtOnce)
{
    sk::AsyncLatch gate;
    gate.open();
    int runs = 0;
    auto handle = TaskHandle<int>::start(GatedBody{&gate, &runs});
    runTask(handle.value());
    auto again = handle.value();
    EXPECT_TRUE(again.isReady());
    EXPECT_EQ(runTask(std::move(again)), 42);
}

TEST(TaskHandle, DroppingEveryHandleNeitherCancelsNorStopsTheBody)
{
    // GIVEN a running task that reports how it ended
    sk::AsyncLatch gate;
    sk::AsyncLatch ended;
    bool sawStop = true;
    int result = 0;
    auto handle = TaskHandle<void>::start([&](std::stop_token stop) -> QCoro::Task<void> {
        co_await gate.wait();
        sawStop = stop.stop_requested();
        result = 42;
        ended.open();
    });
    drainEvents();
    // WHEN the last handle is dropped and the gate opens afterwards
    handle = {};
    gate.open();
    // THEN the body still runs to its end, never asked to stop
    runTask(ended.wait());
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(sawStop);
}

TEST(TaskHandle, EmptyHandleIsAFinishedNilTask)
{
    const TaskHandle<int> empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(static_cast<bool>(empty));
    EXPECT_TRUE(empty.isFinished());
    EXPECT_FALSE(empty.isCancelled());
    empty.cancel();
    EXPECT_FALSE(empty.isCancelled());
    EXPECT_THROW(runTask(empty.value()), sk::CancellationError);
    EXPECT_TRUE(empty == TaskHandle<int>());
}

TEST(TaskHandle, CopiesAreTheSameTask)
{
    sk::AsyncLatch gate;
    int runs = 0;
    auto handle = TaskHandle<int>::start(GatedBody{&gate, &runs});
    const auto copy = handle;
    const auto other = TaskHandle<int>::start(GatedBody{&gate, &runs});
    EXPECT_TRUE(copy == handle);
    EXPECT_FALSE(other == handle);
    copy.cancel();
    EXPECT_TRUE(handle.isCancelled());
    EXPECT_FALSE(other.isCancelled());
    gate.open();
    EXPECT_THROW(runTask(handle.value()), sk::CancellationError);
    EXPECT_EQ(runTask(other.value()), 42);
}

TEST(TaskHandle, VoidTaskReportsCompletionAndError)
{
    int calls = 0;
    auto ok = TaskHandle<void>::start([&](std::stop_token) -> QCoro::Task<void> {
        ++calls;
        co_return;
    });
    auto failing = TaskHandle<void>::start([](std::stop_token) -> QCoro::Task<void> {
        throw std::logic_error("bad state");
        co_return;
    });
    EXPECT_NO_THROW(runTask(ok.value()));
    EXPECT_EQ(calls, 1);
    EXPECT_THROW(runTask(failing.value()), std::logic_error);
}

// Resumes the awaiting coroutine on a fresh thread, as some library awaitables do.
struct ResumeOnThread {
    explicit ResumeOnThread(std::thread* t) : thread(t) {}
    std::thread* thread;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const
    {
        std::thread* slot = thread; // the awaiter may be gone once the new thread resumes `h`
        *slot = std::thread([h] { h.resume(); });
    }
    void await_resume() const noexcept {}
};

TEST(TaskHandle, AwaitersResumeOnTheMainThreadWhenTheBodyEndsElsewhere)
{
    // GIVEN a body that finishes on another thread
    std::thread worker;
    bool bodyEndedOffMain = false;
    auto handle = TaskHandle<int>::start([&](std::stop_token) -> QCoro::Task<int> {
        co_await ResumeOnThread(&worker);
        bodyEndedOffMain = !sk::isMainThread();
        co_return 5;
    });
    // WHEN a coroutine awaits it
    Outcome out;
    runTask(awaitInto(handle, out));
    worker.join();
    // THEN the awaiter is resumed on the main thread
    EXPECT_TRUE(bodyEndedOffMain);
    EXPECT_EQ(out.value, 5);
    EXPECT_TRUE(out.onMain);
}

// An owner whose work is started with TaskHandle and which holds the task's handle.
class Owner : public QObject {
public:
    int loaded = 0;
    TaskHandle<void> task;

    void startLoading(sk::AsyncLatch& gate, bool stopAware, int& bodyOutcome)
    {
        // The body reaches its owner only through a QPointer, checked after each await.
        task = TaskHandle<void>::start(
            this,
            [self = QPointer<Owner>(this), &gate, stopAware, &bodyOutcome](std::stop_token stop) -> QCoro::Task<void> {
                const std::stop_token waitToken = stopAware ? stop : std::stop_token();
                co_await gate.wait(waitToken);
                if (!self) {
                    bodyOutcome = 1; // owner gone: nothing to update
                    co_return;
                }
                ++self->loaded;
                bodyOutcome = 2;
            });
    }
};

TEST(TaskHandle, TaskHoldsItsOwnerWeaklyAndStopsWhenItIsDestroyed)
{
    struct Case {
        const char* name;
        bool destroyOwner;
        bool stopAware;
        int bodyOutcome; // 0 cancelled inside the wait, 1 saw the owner gone, 2 updated the owner
    };
    const Case cases[] = {
        {"owner stays", false, true, 2},
        {"owner destroyed mid-await, stop-aware wait", true, true, 0},
        {"owner destroyed mid-await, pointer checked after the wait", true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN an owner whose task waits on a gate
        sk::AsyncLatch gate;
        int bodyOutcome = 0;
        auto owner = std::make_unique<Owner>();
        owner->startLoading(gate, c.stopAware, bodyOutcome);
        const TaskHandle<void> handle = owner->task;
        drainEvents();
        // WHEN the owner is destroyed mid-await (or not), then the gate opens
        if (c.destroyOwner) {
            owner.reset();
            EXPECT_TRUE(handle.isCancelled());
        }
        gate.open();
        // THEN the task ends without touching a dead owner
        if (c.bodyOutcome == 0) {
            EXPECT_THROW(runTask(handle.value()), sk::CancellationError);
        } else {
            EXPECT_NO_THROW(runTask(handle.value()));
        }
        EXPECT_EQ(bodyOutcome, c.bodyOutcome);
        if (owner) {
            EXPECT_EQ(owner->loaded, 1);
            EXPECT_FALSE(handle.isCancelled());
        }
    }
}

TEST(TaskHandle, NullOwnerStartsCancelled)
{
    auto handle = TaskHandle<int>::start(static_cast<QObject*>(nullptr), [](std::stop_token stop) -> QCoro::Task<int> {
        sk::throwIfCancelled(stop);
        co_return 1;
    });
    EXPECT_TRUE(handle.isCancelled());
    EXPECT_THROW(runTask(handle.value()), sk::CancellationError);
}

} // namespace
