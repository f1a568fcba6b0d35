/*
 * Runs blocking jobs on a fixed set of threads and estimates a document's tempo. A job that finds
 * no free thread parks its coroutine in a queue, and each finished job wakes the oldest waiter
 * through the main thread. The busy flags and the queue have no lock, so they must be touched on
 * the main thread alone.
 */
#include <vEditorEngine/document/BackgroundWork.h>

#include <vEditorEngine/audio/OnsetEnvelope.h>

#include <SystemKit/concurrency/MainThread.h>

#include <coroutine>
#include <cstddef>
#include <deque>
#include <utility>

namespace ve {

namespace {

// The envelope and the detector must share this rate: at 100 frames per second a beat at 120 BPM
// spans 50 frames.
constexpr double analysisFrameRate = 100;

// A fixed set of threads; a job takes the first free one or waits its turn in arrival order.
class ThreadedRunner final : public BackgroundRunner, public std::enable_shared_from_this<ThreadedRunner> {
public:
    ThreadedRunner(const std::string& name, int width, sk::Actor::Pacing pacing)
    {
        // A width of 0 or less still makes one thread; with none, every job would wait forever.
        for (int i = 0; i < std::max(width, 1); ++i) {
            threads_.push_back(
                std::make_unique<sk::Actor>(name + " " + std::to_string(i + 1), sk::Actor::Priority::low, pacing));
            busy_.push_back(false);
        }
    }

    QCoro::Task<void> run(std::function<void()> job) override
    {
        // Held for the whole run: the last job may outlive the runner's owner.
        const std::shared_ptr<ThreadedRunner> self = shared_from_this();
        // As a coroutine parameter, self is stored in the coroutine frame, which keeps the runner
        // alive until the job is done.
        return self->runOnThread(self, std::move(job));
    }

private:
    struct Turn {
        std::deque<std::coroutine_handle<>>& queue;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) const { queue.push_back(h); }
        void await_resume() const noexcept {}
    };

    QCoro::Task<void> runOnThread(std::shared_ptr<ThreadedRunner> self, std::function<void()> job)
    {
        std::size_t index = freeThread();
        // A loop, because a new caller can take the freed thread before the woken waiter runs.
        while (index == busy_.size()) {
            co_await Turn{waiting_};
            index = freeThread();
        }
        busy_[index] = true;
        auto running = threads_[index]->run(std::move(job));
        co_await std::move(running);
        busy_[index] = false;
        if (!waiting_.empty()) {
            const std::coroutine_handle<> next = waiting_.front();
            waiting_.pop_front();
            // Posted, so the waiter runs in a later turn and not nested in this coroutine.
            sk::postToMain([next] { next.resume(); });
        }
        (void)self;
    }

    // Gives busy_.size() when all are taken; check before indexing.
    std::size_t freeThread() const
    {
        std::size_t i = 0;
        while (i < busy_.size() && busy_[i]) {
            ++i;
        }
        return i;
    }

    std::vector<std::unique_ptr<sk::Actor>> threads_;
    std::vector<bool> busy_;
    std::deque<std::coroutine_handle<>> waiting_;
};

} // namespace

std::shared_ptr<BackgroundRunner> makeThreadedRunner(std::string name, int width, sk::Actor::Pacing pacing)
{
    return std::make_shared<ThreadedRunner>(name, width, pacing);
}

std::optional<TempoEstimate> analyseTempo(const TempoAnalysisInput& input, std::stop_token stop)
{
    const std::vector<float> envelope = OnsetEnvelope::envelope(input.tracks, input.duration, analysisFrameRate, stop);
    // detect takes no stop token, so this is the last point where a stop has an effect.
    if (envelope.empty() || stop.stop_requested()) {
        return std::nullopt;
    }
    const std::optional<TempoEstimate> found =
        TempoDetector::detect(envelope, input.signature.beats, input.signature.noteValue, analysisFrameRate,
                              TempoDetector::defaultBPMRange.lower, TempoDetector::defaultBPMRange.upper);
    if (!found) {
        return std::nullopt;
    }
    return TempoEstimate(found->bpm, found->confidence, input.analysedLanes);
}

} // namespace ve
