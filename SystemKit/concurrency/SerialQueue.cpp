#include <SystemKit/concurrency/SerialQueue.h>

#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/time/VirtualTime.h>

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <utility>

namespace sk {

struct SerialWorker::Impl {
    explicit Impl(const Clock& c) : clock(c) {}
    const Clock& clock;
    std::mutex mutex;
    std::condition_variable wake;
    std::map<std::pair<MonotonicInstant, std::uint64_t>, std::function<void()>> jobs;
    std::uint64_t nextOrder = 0;
    bool stopping = false;
    std::atomic<std::thread::id> threadId{};
    std::thread thread;

    void run()
    {
        threadId = std::this_thread::get_id();
        std::unique_lock lock(mutex);
        while (!stopping) {
            if (jobs.empty()) {
                wake.wait(lock);
                continue;
            }
            const auto first = jobs.begin();
            const auto wait = first->first.first - clock.monotonicNow();
            if (wait > std::chrono::nanoseconds::zero()) {
                // A far deadline (a saturated one) would overflow the steady clock inside wait_for,
                // which then returns at once: wait in bounded steps instead of spinning.
                wake.wait_for(lock, std::min<std::chrono::nanoseconds>(wait, std::chrono::hours(1)));
                continue;
            }
            std::function<void()> job = std::move(first->second);
            jobs.erase(first);
            lock.unlock();
            job();
            job = nullptr; // its captures go before the next job
            lock.lock();
        }
    }

    void add(std::chrono::nanoseconds delay, std::function<void()> job)
    {
        const MonotonicInstant deadline =
            addingSaturated(clock.monotonicNow(), std::max(delay, std::chrono::nanoseconds::zero()));
        {
            std::lock_guard lock(mutex);
            jobs.emplace(std::pair{deadline, nextOrder++}, std::move(job));
        }
        wake.notify_one();
    }
};

SerialWorker::SerialWorker(std::string label, const Clock& clock) : impl_(std::make_unique<Impl>(clock))
{
    impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
    // Linux names threads with at most 15 bytes.
    pthread_setname_np(impl_->thread.native_handle(), label.substr(label.size() > 15 ? label.size() - 15 : 0).c_str());
}

SerialWorker::~SerialWorker()
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake.notify_one();
    impl_->thread.join();
}

void SerialWorker::async(std::function<void()> job)
{
    impl_->add(std::chrono::nanoseconds::zero(), std::move(job));
}

void SerialWorker::asyncAfter(std::chrono::nanoseconds delay, std::function<void()> job)
{
    impl_->add(delay, std::move(job));
}

bool SerialWorker::isCurrent() const
{
    return std::this_thread::get_id() == impl_->threadId;
}

struct VirtualSerialQueue::State {
    // Jobs handed over and not yet run, by hand-over number. Kept here rather than in the sleeping
    // coroutines, so that what they hold goes with the queue.
    std::map<std::uint64_t, std::function<void()>> jobs;
    std::uint64_t nextKey = 0;
    int sleeping = 0; // coroutines not yet ended
    bool running = false;
};

namespace {

QCoro::Task<void> runAfter(VirtualTime& time, std::chrono::nanoseconds delay, std::stop_token stop,
                           std::shared_ptr<VirtualSerialQueue::State> state, std::uint64_t key)
{
    QCoro::Task<SleepResult> sleeping = time.sleep(delay, stop);
    const SleepResult slept = co_await sleeping;
    --state->sleeping;
    const auto found = state->jobs.find(key);
    if (slept == SleepResult::cancelled || found == state->jobs.end()) {
        co_return;
    }
    std::function<void()> job = std::move(found->second);
    state->jobs.erase(found);
    state->running = true;
    job();
    state->running = false;
}

} // namespace

VirtualSerialQueue::VirtualSerialQueue(VirtualTime& time) : time_(time), state_(std::make_shared<State>()) {}

VirtualSerialQueue::~VirtualSerialQueue()
{
    stop_.request_stop();
    // The dropped jobs' captures go now, in hand-over order.
    std::map<std::uint64_t, std::function<void()>> dropped = std::move(state_->jobs);
    state_->jobs.clear();
    dropped.clear();
    // The cancelled sleeps end through the main loop: let them end here, while their clock still
    // lives, so that no coroutine stays suspended for good.
    for (int turn = 0; state_->sleeping > 0 && turn < 100; ++turn) {
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    }
}

void VirtualSerialQueue::async(std::function<void()> job)
{
    asyncAfter(std::chrono::nanoseconds::zero(), std::move(job));
}

void VirtualSerialQueue::asyncAfter(std::chrono::nanoseconds delay, std::function<void()> job)
{
    requireMainThread("sk::VirtualSerialQueue::asyncAfter");
    const std::uint64_t key = state_->nextKey++;
    state_->jobs.emplace(key, std::move(job));
    ++state_->sleeping;
    runAfter(time_, delay, stop_.get_token(), state_, key);
}

bool VirtualSerialQueue::isCurrent() const
{
    return state_->running;
}

int VirtualSerialQueue::pendingCount() const
{
    return static_cast<int>(state_->jobs.size());
}

} // namespace sk
