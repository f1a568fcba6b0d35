#include <SystemKit/accessibility/InProcessDesktop.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>

namespace sk {

namespace {

bool holdsElements(const ax::Value& value)
{
    return value.element().has_value() || value.list().has_value();
}

} // namespace

// Waits a little for `ready` without sleeping: a hop that is answered within the window costs no
// trip through the scheduler, which is most of its price. Returns whether it became ready.
template <typename Ready> bool spinFor(Ready&& ready)
{
    constexpr auto window = std::chrono::microseconds(50);
    const auto until = std::chrono::steady_clock::now() + window;
    while (true) {
        for (int i = 0; i < 64; ++i) {
            if (ready()) {
                return true;
            }
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        if (std::chrono::steady_clock::now() >= until) {
            return ready();
        }
    }
}

// One thread taking jobs in arrival order. A job lives on its caller's stack until it has run.
struct InProcessDesktop::Worker {
    struct Job {
        void* context = nullptr;
        void (*invoke)(void*) = nullptr;
        std::atomic<bool> done{false};
    };

    Worker() : thread([this] { serve(); }) {}

    ~Worker()
    {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        thread.join();
    }

    void serve()
    {
        std::unique_lock lock(mutex);
        while (true) {
            if (jobs.empty() && !stopping) {
                lock.unlock();
                spinFor([this] { return queued.load(std::memory_order_acquire) != 0; });
                lock.lock();
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            }
            if (jobs.empty()) {
                return;
            }
            Job* job = jobs.front();
            jobs.pop_front();
            queued.fetch_sub(1, std::memory_order_relaxed);
            lock.unlock();
            job->invoke(job->context);
            // Callers that are still spinning see `done` without the lock; only sleeping ones
            // need waking, under the lock so that none is between its check and its sleep.
            job->done.store(true);
            if (sleepers.load() > 0) {
                const std::lock_guard wakeLock(mutex);
                finished.notify_all();
            }
            lock.lock();
        }
    }

    void run(Job& job)
    {
        if (std::this_thread::get_id() == thread.get_id()) {
            job.invoke(job.context);
            return;
        }
        {
            const std::lock_guard lock(mutex);
            jobs.push_back(&job);
            queued.fetch_add(1, std::memory_order_release);
        }
        wake.notify_one();
        // The worker touches the job no more once it is done, so it may leave this stack at once.
        if (spinFor([&job] { return job.done.load(std::memory_order_acquire); })) {
            return;
        }
        std::unique_lock lock(mutex);
        sleepers.fetch_add(1);
        finished.wait(lock, [&job] { return job.done.load(); });
        sleepers.fetch_sub(1);
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    std::deque<Job*> jobs;
    std::atomic<std::size_t> queued{0};
    std::atomic<int> sleepers{0};
    bool stopping = false;
    std::thread thread; // last: it starts serving at once
};

InProcessDesktop::InProcessDesktop(std::shared_ptr<ax::Backend> backend, std::shared_ptr<EventSink> events,
                                   std::shared_ptr<DesktopBackend> desktop)
    : backend_(std::move(backend))
    , events_(std::move(events))
    , desktop_(std::move(desktop))
    , worker_(std::make_unique<Worker>())
{
}

InProcessDesktop::~InProcessDesktop() = default;

template <typename Job> void InProcessDesktop::run(Job&& job) const
{
    Worker::Job entry;
    entry.context = &job;
    entry.invoke = [](void* context) { (*static_cast<std::remove_reference_t<Job>*>(context))(); };
    worker_->run(entry);
}

void InProcessDesktop::runOnServingThread(const std::function<void()>& job)
{
    run([&job] { job(); });
}

ax::Element InProcessDesktop::served(const ax::Element& element) const
{
    return ax::Element(backend_, element.pid(), element.id());
}

ax::Answer<ax::Value> InProcessDesktop::read(const ax::Element& element, std::string_view attribute,
                                             std::chrono::nanoseconds timeout)
{
    if (element.backend().get() != this) {
        return {ax::Status::invalidElement, {}};
    }
    ax::Answer<ax::Value> answer;
    run([&] { answer = backend_->read(served(element), attribute, timeout); });
    // Most answers are text or numbers: only those holding elements pay for a handle on us.
    if (holdsElements(answer.value)) {
        answer.value = answer.value.madeOn(shared_from_this());
    }
    return answer;
}

ax::Answer<std::vector<ax::Answer<ax::Value>>> InProcessDesktop::readMany(const ax::Element& element,
                                                                          const std::vector<std::string>& attributes,
                                                                          std::chrono::nanoseconds timeout)
{
    if (element.backend().get() != this) {
        return {ax::Status::invalidElement, {}};
    }
    // The slots go into memory of the caller's, and the served answer is freed where it was
    // made: memory that changes threads on every call costs more than the hop itself.
    ax::Answer<std::vector<ax::Answer<ax::Value>>> answer;
    answer.value.reserve(attributes.size());
    run([&] {
        auto result = backend_->readMany(served(element), attributes, timeout);
        answer.status = result.status;
        std::move(result.value.begin(), result.value.end(), std::back_inserter(answer.value));
    });
    for (auto& slot : answer.value) {
        if (holdsElements(slot.value)) {
            slot.value = slot.value.madeOn(shared_from_this());
        }
    }
    return answer;
}

ax::Answer<std::vector<std::string>> InProcessDesktop::attributeNames(const ax::Element& element,
                                                                      std::chrono::nanoseconds timeout)
{
    if (element.backend().get() != this) {
        return {ax::Status::invalidElement, {}};
    }
    ax::Answer<std::vector<std::string>> answer;
    run([&] { answer = backend_->attributeNames(served(element), timeout); });
    return answer;
}

ax::Answer<bool> InProcessDesktop::isSettable(const ax::Element& element, std::string_view attribute,
                                              std::chrono::nanoseconds timeout)
{
    if (element.backend().get() != this) {
        return {ax::Status::invalidElement, false};
    }
    ax::Answer<bool> answer;
    run([&] { answer = backend_->isSettable(served(element), attribute, timeout); });
    return answer;
}

ax::Answer<std::vector<std::string>> InProcessDesktop::actionNames(const ax::Element& element,
                                                                   std::chrono::nanoseconds timeout)
{
    if (element.backend().get() != this) {
        return {ax::Status::invalidElement, {}};
    }
    ax::Answer<std::vector<std::string>> answer;
    run([&] { answer = backend_->actionNames(served(element), timeout); });
    return answer;
}

ax::Status InProcessDesktop::write(const ax::Element& element, std::string_view attribute, const ax::Value& value,
                                   std::chrono::nanoseconds timeout)
{
    if (element.backend().get() != this) {
        return ax::Status::invalidElement;
    }
    const auto sent = value.madeOn(backend_);
    auto status = ax::Status::failure;
    run([&] { status = backend_->write(served(element), attribute, sent, timeout); });
    return status;
}

ax::Status InProcessDesktop::perform(const ax::Element& element, std::string_view action,
                                     std::chrono::nanoseconds timeout)
{
    if (element.backend().get() != this) {
        return ax::Status::invalidElement;
    }
    auto status = ax::Status::failure;
    run([&] { status = backend_->perform(served(element), action, timeout); });
    return status;
}

bool InProcessDesktop::isTrusted() const
{
    bool trusted = false;
    run([&] { trusted = backend_->isTrusted(); });
    return trusted;
}

void InProcessDesktop::post(const PostedEvent& event, const EventTarget& target)
{
    if (events_) {
        run([&] { events_->post(event, target); });
    }
}

std::vector<DesktopApplication> InProcessDesktop::applications()
{
    std::vector<DesktopApplication> result;
    if (desktop_) {
        run([&] { result = desktop_->applications(); });
    }
    return result;
}

std::optional<ProcessId> InProcessDesktop::frontmostApplication()
{
    std::optional<ProcessId> result;
    if (desktop_) {
        run([&] { result = desktop_->frontmostApplication(); });
    }
    return result;
}

bool InProcessDesktop::activate(ProcessId pid)
{
    bool taken = false;
    if (desktop_) {
        run([&] { taken = desktop_->activate(pid); });
    }
    return taken;
}

bool InProcessDesktop::hide(ProcessId pid)
{
    bool taken = false;
    if (desktop_) {
        run([&] { taken = desktop_->hide(pid); });
    }
    return taken;
}

} // namespace sk
