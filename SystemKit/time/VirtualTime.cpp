/*
 * Simulates a clock together with the sleeps waiting on it, kept in order of deadline and then of
 * starting. A sleep registers itself and suspends; pause(), advance() and spend() move the clock,
 * take out the sleeps that have come due and settle them, and the event loop resumes their
 * coroutines. Sleep bookkeeping stays on the main thread, while the elapsed time is atomic so that
 * spend() can add to it from another thread.
 */
#include <SystemKit/time/VirtualTime.h>

#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/concurrency/WorkInProgress.h>
#include <SystemKit/time/internal/PendingSleep.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace sk {

namespace {

// Counts every event delivered on the main thread while installed on the application.
class EventCounter final : public QObject {
public:
    bool eventFilter(QObject*, QEvent*) override
    {
        ++count;
        // False lets the event continue to its receiver; the filter just counts.
        return false;
    }
    int count = 0;
};

// Work that never settles (a coroutine re-queuing itself forever) must not hang a test.
constexpr int maxIdleRounds = 10000;

} // namespace

VirtualTime::VirtualTime(Date start) : start_(start) {}

VirtualTime::~VirtualTime()
{
    // This list also covers sleeps already taken out of `pending_` but not yet released by their
    // coroutine. Holding them weakly keeps none alive, and those already freed are skipped.
    for (const auto& weak : unfinished_) {
        if (const auto sleep = weak.lock()) {
            sleep->abandon();
        }
    }
}

MonotonicInstant VirtualTime::monotonicNow() const
{
    return MonotonicInstant(std::chrono::nanoseconds(elapsed_.load(std::memory_order_acquire)));
}

ContinuousInstant VirtualTime::continuousNow() const
{
    // Virtual time has no system sleep, so both steady timelines read the same.
    return ContinuousInstant(monotonicNow().time_since_epoch());
}

Date VirtualTime::now() const
{
    return start_.addingSeconds(std::chrono::duration<double>(monotonicNow().time_since_epoch()).count());
}

QCoro::Task<SleepResult> VirtualTime::sleep(std::chrono::nanoseconds duration, std::stop_token stop)
{
    return sleepUntil(addingSaturated(monotonicNow(), duration), std::move(stop));
}

QCoro::Task<SleepResult> VirtualTime::sleepUntil(MonotonicInstant deadline, std::stop_token stop)
{
    requireMainThread("sk::VirtualTime::sleepUntil");
    if (stop.stop_requested()) {
        co_return SleepResult::cancelled;
    }
    auto sleep = std::make_shared<internal::PendingSleep>();
    prune();
    unfinished_.push_back(sleep);
    // A deadline already reached is settled without entering `pending_`, so it does not count as a
    // pending sleep.
    if (deadline <= monotonicNow()) {
        sleep->settle(SleepResult::elapsed);
    } else {
        // The running number breaks ties: sleeps with equal deadlines settle in the order they
        // started.
        pending_.emplace(Key{deadline, nextOrder_++}, sleep);
        notifyWaiters();
    }
    internal::SleepWait wait(std::move(sleep), std::move(stop));
    co_return co_await wait;
}

void VirtualTime::pause(std::chrono::nanoseconds duration)
{
    requireMainThread("sk::VirtualTime::pause");
    // The clock jumps straight to the end before anything settles. With sleeps due at 1s and 2s,
    // pausing 3s from zero makes both resume at 3s, whereas advance() lets them resume at 1s and
    // 2s.
    moveTo(addingSaturated(monotonicNow(), std::max(duration, std::chrono::nanoseconds::zero())));
    // Settling only queues the resumptions, in deadline order; they run when the loop turns.
    MonotonicInstant deadline;
    while (auto sleep = takeDue(monotonicNow(), deadline)) {
        sleep->settle(SleepResult::elapsed);
    }
}

void VirtualTime::advance(std::chrono::nanoseconds duration)
{
    requireMainThread("sk::VirtualTime::advance");
    // The target is fixed before queued work runs, so time which that work moves itself counts
    // towards this window instead of extending it.
    const auto target = addingSaturated(monotonicNow(), std::max(duration, std::chrono::nanoseconds::zero()));
    // Work already queued may be on its way to a sleep inside the window.
    runUntilIdle();
    MonotonicInstant deadline;
    while (auto sleep = takeDue(target, deadline)) {
        // The clock must reach the deadline before the sleep settles, so that resumed code does
        // not read a time earlier than its deadline.
        moveTo(deadline);
        sleep->settle(SleepResult::elapsed);
        // Nothing is held across this: resumed work may sleep again, cancel other sleeps,
        // finish and free its frame, or advance time itself.
        runUntilIdle();
    }
    moveTo(target);
}

void VirtualTime::spend(std::chrono::nanoseconds duration)
{
    const auto step = std::max(duration, std::chrono::nanoseconds::zero()).count();
    auto current = elapsed_.load(std::memory_order_acquire);
    // A failed exchange reloads `current`, so steps added concurrently by other threads are not
    // lost.
    while (!elapsed_.compare_exchange_weak(current, current + step, std::memory_order_acq_rel)) {
    }
    // Sleeps are settled on the main thread, whichever thread spent the time. The task may run
    // late, so it holds `self_` weakly and does nothing once that has expired.
    postToMain([weak = std::weak_ptr<VirtualTime*>(self_)] {
        const auto self = weak.lock();
        if (!self) {
            return;
        }
        VirtualTime& time = **self;
        MonotonicInstant deadline;
        // The time is read afresh here, so one task also settles what later spends made due, and
        // their own tasks may then find nothing.
        while (auto sleep = time.takeDue(time.monotonicNow(), deadline)) {
            sleep->settle(SleepResult::elapsed);
        }
    });
}

bool VirtualTime::advanceToNextDeadline()
{
    // Queued work may be about to start a sleep with an earlier deadline, so it runs before the
    // next one is chosen.
    runUntilIdle();
    const auto next = nextDeadline();
    if (!next) {
        return false;
    }
    // spend() may already have passed the deadline; advancing by zero still settles that sleep.
    advance(std::max(*next - monotonicNow(), std::chrono::nanoseconds::zero()));
    return true;
}

std::size_t VirtualTime::pendingSleepCount() const
{
    requireMainThread("sk::VirtualTime::pendingSleepCount");
    prune();
    return pending_.size();
}

std::optional<MonotonicInstant> VirtualTime::nextDeadline() const
{
    requireMainThread("sk::VirtualTime::nextDeadline");
    prune();
    if (pending_.empty()) {
        return std::nullopt;
    }
    return pending_.begin()->first.first;
}

bool VirtualTime::waitForPendingSleeps(std::size_t count, std::chrono::milliseconds watchdog)
{
    requireMainThread("sk::VirtualTime::waitForPendingSleeps");
    runUntilIdle();
    if (pendingSleepCount() >= count) {
        return true;
    }
    // A nested loop keeps events flowing until notifyWaiters() sees enough sleeps or the watchdog,
    // which runs in real time, quits it.
    QEventLoop loop;
    Waiter waiter{count, &loop};
    waiters_.push_back(&waiter);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(watchdog);
    loop.exec();
    // The waiter lives on this stack frame, so its pointer must leave the list before returning.
    std::erase(waiters_, &waiter);
    // Counting again tells success from a timeout, and allows for sleeps that settled in the
    // meantime.
    return pendingSleepCount() >= count;
}

void VirtualTime::runUntilIdle()
{
    requireMainThread("sk::VirtualTime::runUntilIdle");
    auto* app = QCoreApplication::instance();
    EventCounter counter;
    app->installEventFilter(&counter);
    for (int round = 0; round < maxIdleRounds; ++round) {
        counter.count = 0;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        // Idle means a full round delivered no event and no background work is counted. Any
        // delivered event forces another round, since its handler may have queued more.
        if (counter.count == 0) {
            if (workInProgress::count() == 0) {
                break;
            }
            // Its end posts to this loop, so this wait ends on an event, never on a timer.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    app->removeEventFilter(&counter);
}

void VirtualTime::moveTo(MonotonicInstant instant)
{
    // Never backwards: a resumed sleeper, or another thread's spend(), may have gone past it.
    auto current = elapsed_.load(std::memory_order_acquire);
    const auto wanted = instant.time_since_epoch().count();
    while (wanted > current && !elapsed_.compare_exchange_weak(current, wanted, std::memory_order_acq_rel)) {
    }
}

void VirtualTime::prune() const
{
    // A sleep can settle while still listed, for instance when its stop is requested. Such entries
    // are dropped here, so code that counts sleeps or looks for the earliest must prune first.
    std::erase_if(pending_, [](const auto& entry) { return entry.second->isSettled(); });
    std::erase_if(unfinished_, [](const auto& weak) { return weak.expired(); });
}

std::shared_ptr<internal::PendingSleep> VirtualTime::takeDue(MonotonicInstant limit, MonotonicInstant& deadline)
{
    prune();
    if (pending_.empty() || pending_.begin()->first.first > limit) {
        return nullptr;
    }
    // The entry leaves the map before the caller settles it, so a nested advance() cannot take it
    // again. `deadline` is written only when a sleep is returned.
    auto node = pending_.extract(pending_.begin());
    deadline = node.key().first;
    return std::move(node.mapped());
}

void VirtualTime::notifyWaiters()
{
    if (waiters_.empty()) {
        return;
    }
    const auto count = pendingSleepCount();
    for (auto* waiter : waiters_) {
        if (count >= waiter->count) {
            waiter->loop->quit();
        }
    }
}

} // namespace sk
