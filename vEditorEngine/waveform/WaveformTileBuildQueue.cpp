#include <vEditorEngine/waveform/WaveformTileCache.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ve {

namespace {

// One thread, one job at a time, in the order they were added. Destruction drops what has not
// started and waits for the running job (which finds its cache gone or its operation cancelled).
class ThreadedTileBuildQueue final : public WaveformTileBuildQueue {
public:
    ThreadedTileBuildQueue(const char* name, bool lowPriority)
        : thread_([this, label = std::string("wftiles-") + name, lowPriority] { run(label, lowPriority); })
    {
    }

    ~ThreadedTileBuildQueue() override
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            jobs_.clear();
        }
        wake_.notify_all();
    }

    void add(std::function<void()> job) override
    {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
            ++outstanding_;
        }
        wake_.notify_one();
    }

    bool hasOperations() const override
    {
        std::lock_guard lock(mutex_);
        return outstanding_ > 0;
    }

private:
    void run(const std::string& label, bool lowPriority)
    {
        pthread_setname_np(pthread_self(), label.substr(0, 15).c_str());
        if (lowPriority) {
            setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
        }
        while (true) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
                if (stopping_) {
                    return;
                }
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
            std::lock_guard lock(mutex_);
            --outstanding_;
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    int outstanding_ = 0;
    bool stopping_ = false;
    std::jthread thread_; // last: it starts once the rest is made
};

} // namespace

std::shared_ptr<WaveformTileBuildQueue> makeThreadedTileBuildQueue(const char* name, bool lowPriority)
{
    return std::make_shared<ThreadedTileBuildQueue>(name, lowPriority);
}

} // namespace ve
