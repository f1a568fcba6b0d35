/*
 * Renders audio with no device behind it. start() routes, sizes one plane per channel and empties
 * the record; pull() then calls the render function on the calling thread and, while keeping is
 * on, appends each pass to that record. pullPeriodically() leaves a coroutine running that calls
 * pull() after each sleep on a virtual time, until stop() cancels it. One mutex keeps passes apart
 * from start(), stop() and the setters that affect a pass, while the running flag and latency are
 * atomics read without it.
 */
#include <SystemKit/audio/OfflineAudioOutput.h>

#include <SystemKit/audio/internal/OutputRouting.h>
#include <SystemKit/time/VirtualTime.h>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>

namespace sk::audio {

struct OfflineAudioOutput::State {
    explicit State(std::shared_ptr<FakeOutputDeviceSource> devices) : routing(std::move(devices)) {}

    internal::OutputRouting routing;
    // Declared after routing so that it is destroyed first: its callback reads routing.
    std::unique_ptr<QObject> subscription;
    RenderFunction render;
    std::atomic<bool> running{false};
    std::atomic<double> latency{0};
    double sampleRate = 0;
    int channels = 0;
    int startCount = 0;
    std::optional<std::string> failure;
    bool keepsRendered = true;
    // One pass at a time, and none once stop() has returned.
    std::mutex pass;
    std::vector<std::vector<float>> planes;
    // Point into planes, so start() rebuilds both together.
    std::vector<float*> planePointers;
    std::vector<std::vector<float>> rendered;
    std::vector<std::int64_t> passSizes;
    std::stop_source periodic;
};

namespace {

// After a cancelled sleep the output is not touched again, so the raw pointer may dangle by then;
// the output's destructor requests the stop.
QCoro::Task<void> pullEvery(OfflineAudioOutput* output, VirtualTime& time, std::chrono::nanoseconds period,
                            std::int64_t frames, std::stop_token stop)
{
    while (true) {
        // Awaited as a named task, outside the condition: GCC 12 miscompiles a co_await there.
        auto sleeping = time.sleep(period, stop);
        const SleepResult slept = co_await sleeping;
        // A sleep that ended just before a stop must not pull on a stopped or gone output.
        if (slept == SleepResult::cancelled || stop.stop_requested()) {
            co_return;
        }
        output->pull(frames);
    }
}

} // namespace

OfflineAudioOutput::OfflineAudioOutput(std::shared_ptr<FakeOutputDeviceSource> devices, QObject* parent)
    : AudioOutput(parent)
    , state_(std::make_unique<State>(devices))
{
    state_->subscription = devices->subscribe([this] {
        if (state_->routing.hasDrifted()) {
            postConfigurationChange();
        }
    });
}

OfflineAudioOutput::~OfflineAudioOutput()
{
    stop();
}

void OfflineAudioOutput::setRenderFunction(RenderFunction render)
{
    std::lock_guard lock(state_->pass);
    state_->render = std::move(render);
}

void OfflineAudioOutput::route(const std::string& deviceId)
{
    state_->routing.route(deviceId);
}

std::string OfflineAudioOutput::routedDeviceId() const
{
    return state_->routing.routedDeviceId();
}

double OfflineAudioOutput::deviceSampleRate() const
{
    return state_->routing.routedSampleRate();
}

std::optional<std::string> OfflineAudioOutput::start(const std::string& deviceId, double sampleRate, int channels)
{
    // Must come before the lock below, since stop() takes the same non-recursive mutex.
    stop();
    route(deviceId);
    // A scripted failure is used up by one start. The route has already moved by then and the
    // output stays stopped, with the previous rate, planes and record untouched.
    if (state_->failure) {
        std::optional<std::string> failure = std::move(state_->failure);
        // Moving out of an optional leaves it engaged, so without the reset the next start would
        // fail too.
        state_->failure.reset();
        return failure;
    }
    std::lock_guard lock(state_->pass);
    state_->sampleRate = sampleRate;
    state_->channels = std::max(channels, 0);
    state_->planes.assign(static_cast<std::size_t>(state_->channels),
                          std::vector<float>(static_cast<std::size_t>(maxRenderFrames)));
    state_->planePointers.clear();
    for (std::vector<float>& plane : state_->planes) {
        state_->planePointers.push_back(plane.data());
    }
    state_->rendered.assign(static_cast<std::size_t>(state_->channels), {});
    ++state_->startCount;
    // A requested stop cannot be withdrawn, so each start needs a fresh source; loops from an
    // earlier start hold tokens of the old one and stay ended.
    state_->periodic = std::stop_source();
    state_->running = true;
    return std::nullopt;
}

void OfflineAudioOutput::stop()
{
    state_->periodic.request_stop();
    // Waits for a pass in flight to finish. The render function runs with this mutex held, so it
    // must not call stop().
    std::lock_guard lock(state_->pass);
    state_->running = false;
}

bool OfflineAudioOutput::isRunning() const
{
    return state_->running;
}

double OfflineAudioOutput::latency() const
{
    return state_->running ? state_->latency.load() : 0.0;
}

void OfflineAudioOutput::setLatency(double seconds)
{
    state_->latency = seconds;
}

std::int64_t OfflineAudioOutput::pull(std::int64_t frames)
{
    std::lock_guard lock(state_->pass);
    State& state = *state_;
    if (!state.running) {
        return 0;
    }
    std::int64_t done = 0;
    while (done < frames) {
        // A pull of 40000 frames makes passes of 16384, 16384 and 7232.
        const std::int64_t n = std::min(frames - done, maxRenderFrames);
        for (std::vector<float>& plane : state.planes) {
            // The planes still hold the previous pass; cleared, they give silence where the render
            // function is unset or writes nothing.
            std::fill_n(plane.begin(), n, 0.0F);
        }
        if (state.render) {
            state.render(state.planePointers.data(), state.channels, n);
        }
        if (state.keepsRendered) {
            state.passSizes.push_back(n);
            for (std::size_t c = 0; c < state.planes.size(); ++c) {
                state.rendered[c].insert(state.rendered[c].end(), state.planes[c].begin(), state.planes[c].begin() + n);
            }
        }
        done += n;
    }
    return done;
}

void OfflineAudioOutput::pullPeriodically(VirtualTime& time, std::int64_t periodFrames)
{
    // Written as a negation so that a NaN rate is refused as well.
    if (!state_->running || periodFrames <= 0 || !(state_->sampleRate > 0)) {
        return;
    }
    // 512 frames at 48000 Hz round to 10666667 ns.
    const auto period =
        std::chrono::nanoseconds(std::llround(static_cast<double>(periodFrames) / state_->sampleRate * 1e9));
    // Dropping the returned task does not end the loop: a QCoro task starts at once and runs on
    // detached.
    pullEvery(this, time, period, periodFrames, state_->periodic.get_token());
}

const std::vector<std::vector<float>>& OfflineAudioOutput::rendered() const
{
    return state_->rendered;
}

void OfflineAudioOutput::clearRendered()
{
    std::lock_guard lock(state_->pass);
    // Empties each plane but keeps one per channel, because pull() indexes them by channel.
    for (std::vector<float>& plane : state_->rendered) {
        plane.clear();
    }
}

const std::vector<std::int64_t>& OfflineAudioOutput::passSizes() const
{
    return state_->passSizes;
}

void OfflineAudioOutput::setKeepsRendered(bool keeps)
{
    std::lock_guard lock(state_->pass);
    state_->keepsRendered = keeps;
}

double OfflineAudioOutput::runningSampleRate() const
{
    return state_->sampleRate;
}

int OfflineAudioOutput::runningChannels() const
{
    return state_->channels;
}

int OfflineAudioOutput::startCount() const
{
    return state_->startCount;
}

void OfflineAudioOutput::failNextStart(std::string text)
{
    state_->failure = std::move(text);
}

void OfflineAudioOutput::failWhileRunning()
{
    stop();
    postConfigurationChange();
}

void OfflineAudioOutput::postConfigurationChange()
{
    // Queued, so listeners run from the event loop and not inside the caller; a call still pending
    // when the output is destroyed is dropped.
    QMetaObject::invokeMethod(
        this, [this] { emit configurationChanged(); }, Qt::QueuedConnection);
}

} // namespace sk::audio
