/*
 * Decodes a clip completely into memory on the calling thread, publishes it to the render pass
 * through an atomic pointer, and learns of its end through an event descriptor watched by the Qt
 * event loop. playClip() starts a segment and halt() ends one; stop(), playbackFinished() and
 * configurationChanged() all go through halt() and differ in what they do with the resume target.
 * Two cancellable tasks run beside playback: one retries a failed or interrupted start, the other
 * stops the idle output. Coroutines and queued calls hold a QPointer and test it after suspending,
 * since the object may be gone by then.
 */
#include <Quenda2/onboarding/OnboardingVoice.h>

#include <Quenda2/onboarding/OnboardingResources.h>

#include <SystemKit/audio/AudioFile.h>
#include <SystemKit/audio/AudioOutput.h>
#include <SystemKit/time/Clock.h>
#include <SystemKit/time/Sleeper.h>

#include <QPointer>
#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace quenda::onboarding {

using namespace std::chrono_literals;

namespace {

constexpr int outputChannels = 2;
// Equal to the size of the meter's window table, so the blocks measured here use the prebuilt
// window.
constexpr std::int64_t meterBlockFrames = 1024;
// The pauses between attempts, one fewer than resumeAttempts: the fifth failure gives up before a
// pause is looked up. All four together make 4.5 s of waiting.
constexpr std::array<double, 4> resumeDelays{0.3, 0.6, 1.2, 2.4};
constexpr int resumeAttempts = 5;

std::chrono::nanoseconds seconds(double s)
{
    return std::chrono::nanoseconds(static_cast<std::int64_t>(s * 1e9));
}

} // namespace

// One scheduled stretch of a clip, decoded ahead, read by the render pass.
struct OnboardingVoice::Segment {
    // Filled before the segment is published and not changed afterwards, which lets the render
    // pass read it without a lock. Only the two atomics below change during playback.
    std::vector<std::vector<float>> planes; // the clip's channels, from the start frame on
    std::int64_t frames = 0;
    std::int64_t generation = 0;
    std::atomic<std::int64_t> played{0};
    std::atomic<bool> ended{false};
};

// What the render pass shares with the main thread. The render pass reads `current`, writes the
// segment's progress and signals its end through the event descriptor; it allocates nothing.
struct OnboardingVoice::RenderState {
    // A plain pointer that owns nothing; `kept` holds the ownership, so the render pass never
    // drops the last reference and never frees sample memory.
    std::atomic<Segment*> current{nullptr};
    // The segments the render pass may still hold: kept until two later ones were scheduled.
    std::array<std::shared_ptr<Segment>, 3> kept;
    std::shared_ptr<OnboardingVoiceMeterStore> store;
    std::atomic<double> rate{0};
    int endSignal = -1;
    std::array<std::vector<float>, outputChannels> block;
    std::int64_t blockFill = 0;

    void render(float* const* out, int channels, std::int64_t frames)
    {
        Segment* segment = current.load(std::memory_order_acquire);
        std::int64_t written = 0;
        if (segment) {
            const std::int64_t at = segment->played.load(std::memory_order_relaxed);
            // With 2500 frames in the segment and passes of 1024, the third pass starts at 2048
            // and copies 452 frames; the other 572 are filled with silence below.
            written = std::clamp<std::int64_t>(segment->frames - at, 0, frames);
            const int sourceChannels = static_cast<int>(segment->planes.size());
            for (int c = 0; c < channels; ++c) {
                // Output channels beyond the clip's own repeat its last one, so a mono clip is
                // heard on both sides.
                const float* source = segment->planes[static_cast<std::size_t>(std::min(c, sourceChannels - 1))].data();
                std::copy_n(source + at, written, out[c]);
            }
            segment->played.store(at + written, std::memory_order_release);
            if (at + written >= segment->frames) {
                Segment* expected = segment;
                // Cleared only if it still points to this segment: the main thread may have
                // published another one during this pass, and a plain store would wipe it.
                current.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
                // Must be set before the descriptor is written, because segmentEnded() checks this
                // flag when the signal wakes it.
                segment->ended.store(true, std::memory_order_release);
                const std::uint64_t one = 1;
                [[maybe_unused]] const auto w = ::write(endSignal, &one, sizeof one);
            }
        }
        for (int c = 0; c < channels; ++c) {
            std::fill(out[c] + written, out[c] + frames, 0.0f);
        }
        // Runs after the silence fill, so with no segment the meter reads zero as long as the
        // output keeps running.
        meter(out, std::min(channels, outputChannels), frames);
    }

    // The tap: what leaves the output, measured in blocks of 1024 frames.
    void meter(const float* const* out, int channels, std::int64_t frames)
    {
        std::int64_t offset = 0;
        while (offset < frames) {
            // A block fills across passes of any size. With passes of 480 frames, the third one
            // adds 64 to complete the block and starts the next with its remaining 416.
            const std::int64_t take = std::min(frames - offset, meterBlockFrames - blockFill);
            for (int c = 0; c < channels; ++c) {
                std::copy_n(out[c] + offset, take, block[static_cast<std::size_t>(c)].data() + blockFill);
            }
            blockFill += take;
            offset += take;
            if (blockFill == meterBlockFrames) {
                const std::array<const float*, outputChannels> planes{block[0].data(), block[1].data()};
                store->offer(OnboardingVoiceMeter::measure(planes.data(), channels, meterBlockFrames,
                                                           rate.load(std::memory_order_relaxed)));
                blockFill = 0;
            }
        }
    }
};

OnboardingVoice::OnboardingVoice(sk::audio::AudioOutput& output, sk::Sleeper& sleeper, sk::Clock& clock,
                                 ClipLocator clips, QObject* parent)
    : QObject(parent)
    , output_(output)
    , sleeper_(sleeper)
    , clock_(clock)
    , clips_(std::move(clips))
    , meterStore_(std::make_shared<OnboardingVoiceMeterStore>())
    , render_(std::make_shared<RenderState>())
{
    // Builds the window table here, so that the render pass doesn't have to build it during its
    // first measurement.
    OnboardingVoiceMeter::prepareTables();
    render_->store = meterStore_;
    for (auto& plane : render_->block) {
        // Sized once here because meter() copies into these planes without growing them.
        plane.assign(meterBlockFrames, 0.0f);
    }
    render_->endSignal = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (render_->endSignal >= 0) {
        endNotifier_ = std::make_unique<QSocketNotifier>(render_->endSignal, QSocketNotifier::Read);
        connect(endNotifier_.get(), &QSocketNotifier::activated, this, [this] {
            std::uint64_t count = 0;
            // Reading sets the descriptor's counter back to zero; otherwise the notifier would
            // keep firing. Several ends may arrive as one signal, which is why segmentEnded()
            // looks at the segment's state and not at the count.
            [[maybe_unused]] const auto r = ::read(render_->endSignal, &count, sizeof count);
            segmentEnded();
        });
    }
    // The render function shares ownership of the state and doesn't touch the QObject, so the
    // state lives as long as the output holds the function.
    std::shared_ptr<RenderState> render = render_;
    output_.setRenderFunction(
        [render](float* const* planes, int channels, std::int64_t frames) { render->render(planes, channels, frames); });
    connect(&output_, &sk::audio::AudioOutput::configurationChanged, this, &OnboardingVoice::configurationChanged);
}

OnboardingVoice::~OnboardingVoice()
{
    // The order matters: the output is stopped and loses its render function before the descriptor
    // that render() writes to is closed, and the notifier goes before the descriptor it watches.
    resumeTask_.cancel();
    releaseTask_.cancel();
    output_.stop();
    output_.setRenderFunction(nullptr);
    endNotifier_.reset();
    if (render_->endSignal >= 0) {
        ::close(render_->endSignal);
    }
}

// Everything up to the finished decode works on local values, so nothingToPlay leaves a clip that
// is already playing untouched. The decode runs synchronously and takes longer for a longer
// remainder.
OnboardingVoice::Outcome OnboardingVoice::playClip(const std::string& name, double startSeconds)
{
    const auto path = clips_ ? clips_(name) : std::nullopt;
    if (!path) {
        return Outcome::nothingToPlay;
    }
    auto segment = std::make_shared<Segment>();
    double rate = 0;
    double startOffset = 0;
    try {
        sk::audio::AudioFileReader reader(*path);
        rate = reader.sampleRate();
        // A negative start becomes 0, while NaN passes through std::max and is caught by the next
        // test.
        const double startFrameValue = std::max(startSeconds, 0.0) * rate;
        // A start that is no number or lies past any frame count plays nothing.
        if (!std::isfinite(startFrameValue) || startFrameValue >= 9.2e18) {
            return Outcome::nothingToPlay;
        }
        const auto startFrame = static_cast<std::int64_t>(startFrameValue);
        const std::int64_t remaining = reader.frameCount() - startFrame;
        if (remaining < 1 || remaining >= (std::int64_t{1} << 32)) {
            return Outcome::nothingToPlay;
        }
        reader.seek(startFrame);
        sk::audio::AudioBuffer buffer(reader.channelCount(), 16384);
        segment->planes.assign(static_cast<std::size_t>(reader.channelCount()), {});
        for (auto& plane : segment->planes) {
            plane.reserve(static_cast<std::size_t>(remaining));
        }
        while (true) {
            const std::int64_t got = reader.read(buffer);
            if (got == 0) {
                break;
            }
            for (int c = 0; c < reader.channelCount(); ++c) {
                const float* samples = buffer.channel(c);
                segment->planes[static_cast<std::size_t>(c)].insert(segment->planes[static_cast<std::size_t>(c)].end(),
                                                                     samples, samples + got);
            }
        }
        segment->frames = static_cast<std::int64_t>(segment->planes.front().size());
        if (segment->frames < 1) {
            return Outcome::nothingToPlay;
        }
        // Taken from the whole frame really used, not from the requested time, so positions
        // reported later match the samples.
        startOffset = static_cast<double>(startFrame) / rate;
    } catch (const std::exception&) {
        return Outcome::nothingToPlay;
    }

    // The output runs at the clip's own rate, as nothing here resamples. A running output with the
    // same rate is reused without a restart.
    if (!output_.isRunning() || runningRate_ != rate) {
        output_.stop();
        output_.route("");
        render_->rate.store(rate);
        if (output_.start("", rate, outputChannels)) {
            scheduleRelease();
            return Outcome::engineFailed;
        }
        runningRate_ = rate;
    }
    ++playbackGeneration_;
    segment->generation = playbackGeneration_;
    scheduled_ = segment;
    elapsedOffset_ = startOffset;
    // Moves the oldest of the three segments to the front, where the next line replaces it. This
    // must come before the publishing store, so that the pointer refers to an owned segment.
    std::rotate(render_->kept.rbegin(), render_->kept.rbegin() + 1, render_->kept.rend());
    render_->kept.front() = segment;
    render_->current.store(segment.get(), std::memory_order_release);
    speaking_ = name;
    startedAt_ = clock_.monotonicNow().time_since_epoch();
    completedClip_.reset();
    return Outcome::started;
}

// A finished clip stays blocked until another one starts: after A ends, speak(A) does nothing, but
// once B has started, speak(A) plays again. A null name stops only when a clip has completed,
// which also drops a pending resume.
QCoro::Task<void> OnboardingVoice::speak(std::optional<std::string> name)
{
    if (!name) {
        if (!speaking_ && isPlaying()) {
            co_return;
        }
        if (completedClip_) {
            stop();
        }
        co_return;
    }
    if (name == speaking_ && isPlaying()) {
        co_return;
    }
    if (name == completedClip_) {
        co_return;
    }
    stop();
    QPointer<OnboardingVoice> self(this);
    // Keeps an idle release from stopping the output around the coming start; an output still
    // running can then be reused.
    co_await awaitRelease();
    if (!self) {
        co_return;
    }
    if (playClip(*name, 0) == Outcome::engineFailed) {
        resumeTarget_ = ResumeTarget{*name, 0};
        scheduleResume();
    }
}

// Ends playback and also gives up any pending resume. completedClip_ is kept, so speak() still
// recognises the clip that finished last.
void OnboardingVoice::stop()
{
    resumeTarget_.reset();
    resumeTask_.cancel();
    resumeTask_ = {};
    halt();
}

QCoro::Task<void> OnboardingVoice::awaitRelease()
{
    if (!releaseTask_.isEmpty()) {
        // Waits on a copy of the handle after cancelling it, so the release task has ended before
        // the caller goes on. Its exceptions are swallowed, because only its end matters here.
        sk::TaskHandle<void> pending = releaseTask_;
        pending.cancel();
        try {
            co_await pending.value();
        } catch (...) {
        }
    }
    releaseTask_ = {};
}

// Needs resumeTarget_ to be set beforehand; without it the loop ends at once. The target is read
// again at each attempt, so a change made during a pause takes effect, and clearing it ends the
// retries.
void OnboardingVoice::scheduleResume()
{
    resumeTask_.cancel();
    QPointer<OnboardingVoice> self(this);
    resumeTask_ = sk::TaskHandle<void>::start(this, [self](std::stop_token stop) -> QCoro::Task<void> {
        for (int attempt = 0; self && self->resumeTarget_; ++attempt) {
            co_await self->awaitRelease();
            if (!self || !self->resumeTarget_ || stop.stop_requested()) {
                co_return;
            }
            const ResumeTarget target = *self->resumeTarget_;
            const Outcome outcome = self->playClip(target.name, target.seconds);
            if (outcome != Outcome::engineFailed) {
                self->resumeTarget_.reset();
                co_return;
            }
            if (attempt + 1 >= resumeAttempts) {
                self->resumeTarget_.reset();
                co_return;
            }
            const auto delay = seconds(resumeDelays[static_cast<std::size_t>(attempt)]);
            const sk::SleepResult slept = co_await self->sleeper_.sleep(delay, stop);
            if (slept == sk::SleepResult::cancelled || !self) {
                co_return;
            }
        }
    });
}

bool OnboardingVoice::isPlaying() const
{
    // The render pass sets `ended` before the main thread handles the signal, so for a moment this
    // is false while speaking_ still names the clip.
    return scheduled_ && !scheduled_->ended.load(std::memory_order_acquire) && output_.isRunning();
}

std::optional<double> OnboardingVoice::playerPosition(const std::string& name) const
{
    const double rate = render_->rate.load();
    if (speaking_ != name || !isPlaying() || !(rate > 0)) {
        return std::nullopt;
    }
    // Subtracts what has been rendered but not yet heard. With an offset of 4 s, 96000 frames
    // played at 48000 and a latency of 0.1 s, the position is 5.9.
    const double heard = static_cast<double>(scheduled_->played.load()) / rate - output_.latency();
    return elapsedOffset_ + std::max(heard, 0.0);
}

std::optional<double> OnboardingVoice::resumePosition(const std::string& name) const
{
    std::optional<double> position = playerPosition(name);
    // Once the output has stopped, its progress can't be asked for, so the time since the start on
    // the monotonic clock stands in for it.
    if (!position && speaking_ == name && startedAt_) {
        const auto since = clock_.monotonicNow().time_since_epoch() - *startedAt_;
        position = elapsedOffset_ + std::chrono::duration<double>(since).count();
    }
    if (!position) {
        return std::nullopt;
    }
    // Steps back a little so the words around the break are heard again: 5.9 resumes at 5.55, and
    // 0.2 at 0.
    return std::max(*position - 0.35, 0.0);
}

// Silences the player but leaves the resume target and its task to the caller, which
// configurationChanged() relies on. The new generation makes a late end of the old segment count
// for nothing.
void OnboardingVoice::halt()
{
    ++playbackGeneration_;
    render_->current.store(nullptr, std::memory_order_release);
    scheduleRelease();
    scheduled_.reset();
    meterStore_->resetIfFree();
    speaking_.reset();
    elapsedOffset_ = 0;
    startedAt_.reset();
}

void OnboardingVoice::segmentEnded()
{
    // A signal left over from an earlier segment finds the current one not ended and is ignored.
    if (scheduled_ && scheduled_->ended.load(std::memory_order_acquire)) {
        playbackFinished(scheduled_->generation);
    }
}

void OnboardingVoice::playbackFinished(std::int64_t generation)
{
    if (generation != playbackGeneration_) {
        return;
    }
    // Must come before halt(), which clears speaking_.
    completedClip_ = speaking_;
    resumeTarget_.reset();
    resumeTask_.cancel();
    resumeTask_ = {};
    halt();
}

void OnboardingVoice::scheduleRelease()
{
    releaseTask_.cancel();
    QPointer<OnboardingVoice> self(this);
    releaseTask_ = sk::TaskHandle<void>::start(this, [self](std::stop_token stop) -> QCoro::Task<void> {
        if (!self) {
            co_return;
        }
        const sk::SleepResult slept = co_await self->sleeper_.sleep(1500ms, stop);
        if (slept == sk::SleepResult::cancelled || !self) {
            co_return;
        }
        // Checked again after the pause, since a clip may have started meanwhile.
        if (!self->speaking_ && self->output_.isRunning()) {
            self->output_.stop();
            self->runningRate_ = 0;
        }
    });
}

void OnboardingVoice::configurationChanged()
{
    QPointer<OnboardingVoice> self(this);
    // Queued, so the output is stopped from a later turn of the event loop and not from within its
    // own signal.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self) {
                return;
            }
            std::optional<ResumeTarget> resume;
            if (self->speaking_) {
                // Read before halt(), which clears the name, the offset and the start time this
                // position is built from.
                if (const auto position = self->resumePosition(*self->speaking_)) {
                    resume = ResumeTarget{*self->speaking_, *position};
                }
            }
            self->halt();
            // The output comes back on the device it now routes to at the next start.
            self->output_.stop();
            self->runningRate_ = 0;
            if (resume) {
                self->resumeTarget_ = resume;
                self->scheduleResume();
            }
        },
        Qt::QueuedConnection);
}

OnboardingVoice::ClipLocator OnboardingVoice::installedClips()
{
    return [](const std::string& name) { return onboardingResourceFile("narration", name); };
}

} // namespace quenda::onboarding
