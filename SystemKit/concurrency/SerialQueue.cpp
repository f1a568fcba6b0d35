#include <SystemKit/concurrency/SerialQueue.h>

#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/time/VirtualTime.h>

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
    int pending = 0;
    bool running = false;
};

namespace {

QCoro::Task<void> runAfter(VirtualTime& time, std::chrono::nanoseconds delay, std::stop_token stop,
                           std::weak_ptr<VirtualSerialQueue::State> weak, std::function<void()> job);

} // namespace

VirtualSerialQueue::VirtualSerialQueue(VirtualTime& time) : time_(time), state_(std::make_shared<State>()) {}

VirtualSerialQueue::~VirtualSerialQueue()
{
    stop_.request_stop();
}

void VirtualSerialQueue::async(std::function<void()> job)
{
    asyncAfter(std::chrono::nanoseconds::zero(), std::move(job));
}

void VirtualSerialQueue::asyncAfter(std::chrono::nanoseconds delay, std::function<void()> job)
{
    requireMainThread("sk::VirtualSerialQueue::asyncAfter");
    ++state_->pending;
    runAfter(time_, delay, stop_.get_token(), state_, std::move(job));
}

bool VirtualSerialQueue::isCurrent() const
{
    return state_->running;
}

int VirtualSerialQueue::pendingCount() const
{
    return state_->pending;
}

namespace {

QCoro::Task<void> runAfter(VirtualTime& time, std::chrono::nanoseconds delay, std::stop_token stop,
                           std::weak_ptr<VirtualSerialQueue::State> weak, std::function<void()> job)
{
    const SleepResult slept = co_await time.sleep(delay, stop);
    const auto state = weak.lock();
    if (slept == SleepResult::cancelled || !state) {
        co_return;
    }
    --state->pending;
    state->running = true;
    job();
    state->running = false;
}

} // namespace

} // namespace sk
