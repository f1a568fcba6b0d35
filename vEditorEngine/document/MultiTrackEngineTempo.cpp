// Tempo detection: a pass on request (the control bar's button) and a debounced automatic pass
// after loads and meter changes. A pass copies what it analyses on the main thread, analyses it
// on the analysis runner, and publishes and perhaps adopts the estimate back on the main thread.
//
// Every pass has a number; the one kept in tempoDetectionTask_ is the held pass. Only the held
// pass writes isDetectingTempo: a pass that was replaced (and so cancelled) leaves the flag to
// the pass that replaced it, which clears it when it ends.

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <QPointer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

namespace ve {

namespace {

// Automatic passes wait this long after the last request, so a burst of them gives one pass.
constexpr std::chrono::nanoseconds autoDetectionDebounce = std::chrono::milliseconds(400);

TempoAnalysisInput captureAnalysisInput(const TrackList& tracks, double duration, const TimeSignature& signature)
{
    TempoAnalysisInput input;
    input.tracks = tracks;
    input.duration = duration;
    input.analysedLanes =
        std::count_if(tracks.begin(), tracks.end(), [](const Track& track) { return !track.clips.empty(); });
    input.signature = signature;
    return input;
}

} // namespace

QCoro::Task<void> MultiTrackEngine::detectTempo(bool adopt)
{
    tempoDetectionTask_.cancel();
    // The body starts on a later turn, after the pass has its number.
    auto number = std::make_shared<std::uint64_t>(0);
    const sk::TaskHandle<void> task = sk::TaskHandle<void>::start(
        this, [engine = QPointer<MultiTrackEngine>(this), adopt, number](std::stop_token stop) -> QCoro::Task<void> {
            if (!engine) {
                co_return;
            }
            auto running = engine->runTempoDetection(adopt, false, false, stop, *number);
            co_await running;
        });
    const std::uint64_t pass = holdTempoPass(task);
    *number = pass;

    const QPointer<MultiTrackEngine> self(this);
    auto finished = task.value();
    co_await finished;
    if (self && self->heldTempoPass_ == pass) {
        self->tempoDetectionTask_ = {};
        self->heldTempoPass_ = 0;
    }
}

void MultiTrackEngine::scheduleAutoTempoDetection()
{
    if (!isAutoTempoDetectionEnabled_ || tracks_.empty()) {
        return;
    }
    tempoDetectionTask_.cancel();
    auto number = std::make_shared<std::uint64_t>(0);
    const sk::TaskHandle<void> task = sk::TaskHandle<void>::start(
        this, [engine = QPointer<MultiTrackEngine>(this), number](std::stop_token stop) -> QCoro::Task<void> {
            if (!engine) {
                co_return;
            }
            auto waiting = engine->sleeper_->sleep(autoDetectionDebounce, stop);
            const sk::SleepResult slept = co_await waiting;
            if (slept == sk::SleepResult::cancelled || stop.stop_requested() || !engine) {
                co_return;
            }
            auto running = engine->runTempoDetection(true, true, true, stop, *number);
            co_await running;
        });
    *number = holdTempoPass(task);
}

std::uint64_t MultiTrackEngine::holdTempoPass(sk::TaskHandle<void> task)
{
    tempoDetectionTask_ = std::move(task);
    heldTempoPass_ = ++lastTempoPass_;
    return heldTempoPass_;
}

QCoro::Task<void> MultiTrackEngine::runTempoDetection(bool adopt, bool respectUserTempo, bool requireConfidence,
                                                      std::stop_token stop, std::uint64_t pass)
{
    if (tracks_.empty()) {
        // A pass it replaced may have left the flag raised; a held pass always ends with it down.
        if (heldTempoPass_ == pass && isDetectingTempo_) {
            setIsDetectingTempo(false);
        }
        co_return;
    }

    auto input =
        std::make_shared<const TempoAnalysisInput>(captureAnalysisInput(tracks_, duration(), tempo_.signature));
    if (heldTempoPass_ == pass) {
        setIsDetectingTempo(true);
    }

    // The job sees copies only: the input, the analysis function and its own stop, which a stop of
    // this pass requests.
    std::stop_source analysisStop;
    const std::stop_callback relayStop(stop, [analysisStop]() mutable { analysisStop.request_stop(); });
    auto result = std::make_shared<std::optional<TempoEstimate>>();
    auto job = [analysis = tempoAnalysis_, input, token = analysisStop.get_token(), result] {
        try {
            *result = analysis(*input, token);
        } catch (...) {
            result->reset();
        }
    };
    const QPointer<MultiTrackEngine> self(this);
    auto analysing = analysisRunner_->run(std::move(job));
    co_await analysing;
    if (!self) {
        co_return;
    }

    if (heldTempoPass_ == pass) {
        setIsDetectingTempo(false);
    }
    if (stop.stop_requested() || !*result) {
        co_return;
    }
    const TempoEstimate estimate = **result;
    setTempoEstimate(estimate);
    if (!adopt) {
        co_return;
    }
    if (respectUserTempo && tempoSource_ == TempoSource::user) {
        co_return;
    }
    if (requireConfidence && estimate.level() == TempoEstimate::Confidence::low) {
        co_return;
    }
    applyDetectedTempo(estimate.bpm);
}

} // namespace ve
