// Beside the work chain: the clip map and envelope, the Main Counter sensor and the transport poll.

#include <Quenda2/preview/PrintPreviewController.h>

#include <Quenda2/automation/windows/DAWWindowOps.h>
#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>
#include <Quenda2/preview/PreviewTimeField.h>
#include <Quenda2/preview/PrintPreviewShared.h>
#include <Quenda2/recognition/ClipPeakSampler.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/concurrency/Actor.h>
#include <SystemKit/text/Text.h>

#include <chrono>
#include <cmath>

namespace quenda {

using sk::log::pub;

namespace {
constexpr int previewMapBins = 480;
constexpr std::uint32_t previewFramesPerBin = 1024;
constexpr auto previewSensorPeriod = std::chrono::milliseconds(250);
constexpr auto previewPollPeriod = std::chrono::milliseconds(500);
constexpr double previewDriftLimit = 0.12;
constexpr double previewSensorEndMargin = 0.5;
constexpr double previewPollEndMargin = 1.0;

std::string previewSignedFixed3(double value)
{
    return (value >= 0 ? "+" : "") + sk::text::formatFixed(value, 3);
}
} // namespace

QCoro::Task<void> PrintPreviewController::buildClipMap(Print print, std::stop_token stop)
{
    QPointer<PrintPreviewController> self(this);
    QPointer<ProToolsExportSessionViewModel> model = viewModel_;
    if (!model) {
        co_return;
    }
    std::vector<std::string> sessionNames;
    for (const ptk::Track& track : model->sessionTracks()) {
        sessionNames.push_back(track.name);
    }
    const std::string identity = sk::text::joined(sessionNames, "\x01");
    if (!cachedSessionNames_ || *cachedSessionNames_ != identity) {
        cachedSessionNames_ = identity;
        cachedArrangement_ = std::nullopt;
        cachedMaps_.clear();
    }
    std::vector<std::string> names;
    std::string prefix;
    const std::optional<std::vector<std::string>> heard = model->printTracks(print);
    if (heard) {
        names = *heard;
        prefix = "heard:";
    } else {
        std::vector<std::string> own;
        for (const ptk::Track& track : print.tracks) {
            own.push_back(track.name);
        }
        names = expandFolderNames(own, model->sessionTracks());
        prefix = print.isSetSoloExport ? "solo:" : "mute:";
    }
    const std::string key = mapKey(prefix, names);
    if (const auto cached = cachedMaps_.find(key); cached != cachedMaps_.end()) {
        applyClipMap(cached->second, print);
        co_return;
    }
    if (!cachedArrangement_) {
        try {
            std::vector<ptk::SessionTrackImport> arrangement = co_await model->sessionArrangement();
            if (!self) {
                co_return;
            }
            cachedArrangement_ = std::move(arrangement);
        } catch (...) {
            if (self) {
                previewLog().error("PrintPreview: couldn't read the session's clips: ",
                                   pub(previewErrorText(std::current_exception())));
            }
            co_return;
        }
    }
    if (stop.stop_requested() || !self) {
        co_return;
    }
    if (activePrintID_ != print.id && panelPrintID_ != print.id) {
        co_return;
    }
    const std::vector<ptk::SessionTrackImport> tracks = (heard || print.isSetSoloExport)
                                                            ? selectArrangementTracks(*cachedArrangement_, names)
                                                            : excludeArrangementTracks(names, *cachedArrangement_);
    const PrintClipMap map = PrintClipMap::build(tracks, previewMapBins);
    cachedMaps_[key] = map;
    applyClipMap(map, print);
    previewLog().notice("PrintPreview: clip map for '", pub(print.displayName()), "' — ", pub(static_cast<long>(tracks.size())),
                        " track(s), ", pub(sk::text::formatFixed(map.duration, 1)), "s");
    startRefine(map, tracks, print, key);
}

void PrintPreviewController::applyClipMap(const PrintClipMap& map, const Print& print)
{
    if (panelPrintID_ != print.id) {
        return;
    }
    const PrintClipMap shaped = windowEnd_ ? map.activityBuckets(windowStart_, *windowEnd_) : map;
    setEnvelope(shaped.activity);
    windowDuration_ = windowHasOrigin_ ? shaped.duration : 0.0;
    announceClock();
}

void PrintPreviewController::startRefine(const PrintClipMap& map, const std::vector<ptk::SessionTrackImport>& heard,
                                         const Print& print, const std::string& key)
{
    if (map.isMeasured || !(map.duration > 0)) {
        return;
    }
    std::vector<SampledClip> clips;
    for (const ptk::SessionTrackImport& track : heard) {
        for (const ptk::SessionClipImport& clip : track.clips) {
            clips.push_back(SampledClip{clip.fileURL, clip.startTime, clip.duration.value_or(0.0), clip.sourceStart});
        }
    }
    if (clips.empty()) {
        return;
    }
    refineTask_.cancel();
    QPointer<PrintPreviewController> self(this);
    const double duration = map.duration;
    const int bins = static_cast<int>(map.activity.size());
    refineTask_ = sk::TaskHandle<void>::start(
        this, [self, clips, duration, bins, print, key](std::stop_token stop) -> QCoro::Task<void> {
            if (self) {
                co_await self->measureClips(clips, duration, bins, print, key, stop);
            }
        });
}

QCoro::Task<void> PrintPreviewController::measureClips(std::vector<SampledClip> clips, double duration, int bins,
                                                       Print print, std::string key, std::stop_token stop)
{
    QPointer<PrintPreviewController> self(this);
    // Its own thread at low priority; it runs to its end whatever happens to the refine task.
    auto thread = std::make_shared<sk::Actor>("print-preview-measure", sk::Actor::Priority::low,
                                              sk::Actor::Pacing::workInProgress);
    // Named, not a temporary of the co_await expression (which GCC 12 may destroy twice).
    auto job = [clips, duration, bins] { return ClipPeakSampler::sample(clips, bins, previewFramesPerBin, duration); };
    auto measuring = thread->run(std::move(job));
    const std::vector<float> values = co_await std::move(measuring);
    if (stop.stop_requested() || values.empty() || !self) {
        co_return;
    }
    const PrintClipMap measured{values, duration, true};
    cachedMaps_[key] = measured;
    applyClipMap(measured, print);
    previewLog().notice("PrintPreview: measured shape for '", pub(print.displayName()), "' — ",
                        pub(static_cast<long>(clips.size())), " clip(s) sampled");
}

QCoro::Task<std::optional<double>> PrintPreviewController::readMainCounter()
{
    QPointer<PrintPreviewController> self(this);
    if (!viewModel_ || !viewModel_->deps() || viewModel_->deps()->windowOps == nullptr) {
        co_return std::nullopt;
    }
    const std::optional<std::string> text = co_await viewModel_->deps()->windowOps->mainCounterText();
    if (!text || !self) {
        co_return std::nullopt;
    }
    co_return parseSignedTimeField(*text, currentSampleRate());
}

void PrintPreviewController::startSensor()
{
    sensorTask_.cancel();
    sensorTask_ = {};
    if (!viewModel_ || !viewModel_->deps() || viewModel_->deps()->windowOps == nullptr) {
        return;
    }
    DAWWindowOps* ops = viewModel_->deps()->windowOps;
    QPointer<PrintPreviewController> self(this);
    sensorTask_ = sk::TaskHandle<void>::start(this, [self, ops](std::stop_token stop) -> QCoro::Task<void> {
        if (self) {
            co_await self->followCounter(ops, stop);
        }
    });
}

QCoro::Task<void> PrintPreviewController::followCounter(DAWWindowOps* ops, std::stop_token stop)
{
    QPointer<PrintPreviewController> self(this);
    sk::Sleeper& sleeper = sleeper_;
    sk::Clock& clock = clock_;
    while (true) {
        if (stop.stop_requested()) {
            co_return;
        }
        if (co_await sleeper.sleep(previewSensorPeriod, stop) == sk::SleepResult::cancelled) {
            co_return;
        }
        if (stop.stop_requested() || !self) {
            co_return;
        }
        if (!isPlaying_) {
            co_return;
        }
        if (isDrivingTransport_ || !windowHasOrigin_) {
            continue;
        }
        const sk::MonotonicInstant before = clock.monotonicNow();
        const std::optional<std::string> text = co_await ops->mainCounterText();
        const sk::MonotonicInstant after = clock.monotonicNow();
        if (stop.stop_requested() || !self) {
            co_return;
        }
        if (!text) {
            continue;
        }
        if (!isPlaying_ || isDrivingTransport_) {
            continue;
        }
        const std::optional<double> counter = parseSignedTimeField(*text, currentSampleRate());
        if (!counter) {
            continue;
        }
        const double position = std::max(*counter - windowStart_, 0.0);
        const sk::MonotonicInstant midpoint = before + (after - before) / 2;
        const double clockAtReading =
            clockStart_ ? clockBase_ + std::chrono::duration<double>(midpoint - *clockStart_).count() : clockBase_;
        const double drift = clockAtReading - position;
        if (std::abs(drift) > previewDriftLimit) {
            previewLog().notice("PrintPreview: clock ", pub(previewSignedFixed3(drift)), "s off Pro Tools' counter (",
                                pub(sk::text::trimmingWhitespace(*text)), ") — re-anchoring");
            clockBase_ = position;
            frozenTime_ = position;
            clockStart_ = midpoint;
            announceClock();
        }
        if (windowDuration_ > 0 && position >= windowDuration_ + previewSensorEndMargin) {
            previewLog().notice("PrintPreview: Pro Tools is past the end of the window (",
                                pub(sk::text::formatFixed(position, 2)), "s of ",
                                pub(sk::text::formatFixed(windowDuration_, 2)), "s) — ending the preview");
            this->stop();
            co_return;
        }
    }
}

QCoro::Task<void> PrintPreviewController::pollTransport(std::stop_token stop)
{
    QPointer<PrintPreviewController> self(this);
    sk::Sleeper& sleeper = sleeper_;
    while (true) {
        if (stop.stop_requested()) {
            co_return;
        }
        if (co_await sleeper.sleep(previewPollPeriod, stop) == sk::SleepResult::cancelled) {
            co_return;
        }
        if (stop.stop_requested() || !self) {
            co_return;
        }
        if (!isPlaying_) {
            co_return;
        }
        if (isDrivingTransport_) {
            continue;
        }
        if (!viewModel_ || !viewModel_->deps() || viewModel_->deps()->ptsl == nullptr) {
            co_return;
        }
        std::optional<ptk::PTSLTransportState> state;
        try {
            state = co_await readPreviewTransportState(*viewModel_->deps()->ptsl);
        } catch (...) {
        }
        // A state that arrives once the poll was cancelled (a pause, a stop, a newer start while
        // the read was under way) belongs to a preview that has moved on: it ends nothing.
        if (stop.stop_requested() || !self || !isPlaying_) {
            co_return;
        }
        if (!state) {
            continue;
        }
        if (state->kind() == ptk::PTSLTransportState::Case::stopped) {
            previewLog().notice("PrintPreview: Pro Tools' transport stopped — ending the preview");
            this->stop();
            co_return;
        }
        if (windowHasOrigin_ && windowDuration_ > 0 && currentTime() >= windowDuration_ + previewPollEndMargin) {
            previewLog().notice("PrintPreview: the window has run out on the clock — ending the preview");
            this->stop();
            co_return;
        }
    }
}

} // namespace quenda
