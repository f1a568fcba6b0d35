#include <SystemKit/concurrency/Actor.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/errors/ContractViolation.h>

#include <SystemKit/internal/Loggers.h>

#include <condition_variable>
#include <deque>
#include <thread>
#include <utility>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace sk {

namespace detail {

void ActorCellBase::complete()
{
    std::coroutine_handle<> waiter;
    {
        std::lock_guard lock(mutex_);
        done_ = true;
        waiter = std::exchange(waiter_, {});
    }
    if (waiter) {
        postToMain([waiter] { waiter.resume(); });
    }
}

void ActorCellBase::resumeWhenDone(std::coroutine_handle<> h)
{
    {
        std::lock_guard lock(mutex_);
        if (!done_) {
            waiter_ = h;
            return;
        }
    }
    postToMain([h] { h.resume(); });
}

} // namespace detail

struct Actor::Impl {
    std::string name;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    // Set by the loop as it returns, under the same lock as its last look at the queue: a job
    // is either queued before it (and runs) or finds it set (and is refused).
    bool ended = false;
    Pacing pacing = Pacing::untracked;
    std::thread thread;

    void loop(Priority priority)
    {
        pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
        if (priority == Priority::low) {
            // Best effort: a niceness for this thread alone (Linux schedules threads by tid).
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
        }
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || !jobs.empty(); });
                if (jobs.empty()) {
                    ended = true;
                    return;
                }
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            try {
                job();
            } catch (const std::exception& e) {
                concurrencyLogger().error("actor ", log::pub(name), ": a posted job failed: ", log::pub(e.what()));
            } catch (...) {
                concurrencyLogger().error("actor ", log::pub(name), ": a posted job failed");
            }
        }
    }
};

Actor::Actor(std::string name, Priority priority, Pacing pacing) : impl_(std::make_unique<Impl>())
{
    impl_->name = std::move(name);
    impl_->pacing = pacing;
    impl_->thread = std::thread([impl = impl_.get(), priority] { impl->loop(priority); });
}

Actor::~Actor()
{
    if (isCurrent()) {
        // It would wait for its own thread to end: a hang, or a join that throws from here.
        terminateOnContractViolation("sk::Actor::~Actor", "an actor cannot be destroyed by one of its own jobs");
    }
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake.notify_one();
    impl_->thread.join();
}

bool Actor::post(std::function<void()> job)
{
    bool accepted = false;
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->ended) {
            impl_->jobs.push_back(std::move(job));
            accepted = true;
        }
    }
    if (!accepted) {
        concurrencyLogger().notice("actor ", log::pub(impl_->name), ": a job submitted after it stopped was refused");
        return false;
    }
    impl_->wake.notify_one();
    return true;
}

void Actor::refuse(detail::ActorCellBase& cell)
{
    cell.error = std::make_exception_ptr(CancellationError());
    cell.complete();
}

bool Actor::isTracked() const
{
    return impl_->pacing == Pacing::workInProgress;
}

bool Actor::isCurrent() const
{
    return std::this_thread::get_id() == impl_->thread.get_id();
}

} // namespace sk
