// Loading audio into the document. Files are decoded away from the main thread, one gate permit
// each; decoded tracks wait in pendingAppends until a short-lived flush publishes them together,
// named uniquely, as one change of the track list. Each load holds one level of the undo group, so
// a load (and loads that overlap it) is one undo step.
//
// A load keeps going after reset() but no longer writes into the document: it takes the document
// generation at its start and, once that is stale, records no failure, queues no track and starts
// no decode; the flush drops tracks queued under an older generation.

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/text/Text.h>

#include <QPointer>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <cstddef>
#include <deque>
#include <limits>
#include <string_view>

namespace ve {

namespace {

using namespace std::chrono_literals;

// Silence detection for a single added file: the automatic threshold.
constexpr double minimumSilenceSeconds = 0.5;
constexpr double minimumSoundSeconds = 0.3;

// The flush waits this long for more tracks, then keeps waiting while they still arrive, up to a
// limit after which it publishes whatever it has.
constexpr std::chrono::nanoseconds firstFlushWait = 10ms;
constexpr std::chrono::nanoseconds furtherFlushWait = 40ms;
constexpr std::chrono::nanoseconds flushWaitLimit = 300ms;

// What one decode of a batch load gives back: its file and the model or the failure.
struct DecodeOutcome {
    std::string path; // standardized
    std::optional<TrackModel> model;
    std::exception_ptr failure;
};

// The batch load's decodes in flight: each one queues its outcome as it finishes and wakes the
// load if it waits. Main thread only.
struct DecodeGroup {
    std::deque<DecodeOutcome> finished; // in completion order
    std::coroutine_handle<> waiter;
    std::size_t running = 0; // started and not yet taken from `finished`
};

// Has a constructor on purpose: GCC destroys the members of an aggregate-initialised awaiter too
// early when it is a temporary of co_await.
class NextFinished {
public:
    explicit NextFinished(DecodeGroup& group) : group_(group) {}
    bool await_ready() const noexcept { return !group_.finished.empty(); }
    void await_suspend(std::coroutine_handle<> handle) noexcept { group_.waiter = handle; }
    void await_resume() const noexcept {}

private:
    DecodeGroup& group_;
};

// One child of the batch load: never fails, it hands its outcome to the group.
QCoro::Task<void> collectDecode(std::shared_ptr<DecodeGroup> group, std::string path, QCoro::Task<TrackModel> decode)
{
    DecodeOutcome outcome{std::move(path), std::nullopt, nullptr};
    try {
        outcome.model = co_await decode;
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    group->finished.push_back(std::move(outcome));
    if (const std::coroutine_handle<> waiter = std::exchange(group->waiter, nullptr)) {
        waiter.resume();
    }
}

// The clip a placement names in a file that decoded.
TrackClip clipFrom(const ClipPlacement& placement, const TrackModel& model)
{
    std::string name = placement.name ? *placement.name : placement.fileURL.path().stem().string();
    return TrackClip(placement.id, std::move(name), placement.fileURL, model, placement.startTime,
                     placement.sourceStart, placement.duration);
}

} // namespace

QCoro::Task<TrackModel> MultiTrackEngine::decodeModel(sk::FileURL standardizedURL, std::stop_token stop)
{
    // Everything the decode needs is held here: it may outlive the engine.
    const QPointer<MultiTrackEngine> self(this);
    const std::uint64_t generation = documentGeneration_;
    const std::shared_ptr<TrackDecodeGate> gate = decodeGate_;
    const std::shared_ptr<BackgroundRunner> runner = decodeRunner_;
    const std::shared_ptr<const AudioFileLoading> loader = loader_;
    const std::int64_t binSize = baseBinSize_;

    auto acquiring = gate->acquire();
    co_await acquiring;
    // A cancelled caller, a document reset meanwhile or a gone engine: pass the permit on at once.
    if (stop.stop_requested() || !self || self->documentGeneration_ != generation) {
        gate->release();
        throw sk::CancellationError();
    }

    struct Slot {
        std::optional<TrackModel> model;
        std::exception_ptr failure;
    };
    const auto slot = std::make_shared<Slot>();
    try {
        auto running = runner->run([slot, loader, standardizedURL, binSize] {
            try {
                slot->model = loader->load(standardizedURL, binSize);
            } catch (...) {
                slot->failure = std::current_exception();
            }
        });
        co_await running;
    } catch (...) {
        slot->failure = std::current_exception();
    }
    gate->release();
    if (slot->failure) {
        std::rethrow_exception(slot->failure);
    }
    co_return std::move(*slot->model);
}

QCoro::Task<void> MultiTrackEngine::addTrack(sk::FileURL url, std::string name, double startTime,
                                             TrackCategory category, bool splitIntoSoundRegions,
                                             bool trimLeadingSilence)
{
    const QPointer<MultiTrackEngine> self(this);
    const std::uint64_t generation = documentGeneration_;
    beginUndoGroup("Add Track");

    std::optional<TrackModel> model;
    std::exception_ptr failure;
    try {
        // No stop token: the decode is not cancelled with the caller.
        auto decode = decodeModel(standardizedFileURL(url), {});
        model = co_await decode;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }

    if (documentGeneration_ == generation) {
        if (failure) {
            setLoadError(failure);
        } else {
            const TrackClip first(QUuid::createUuid(), name, url, *model, startTime, 0, std::max(0.0, model->duration));
            std::vector<TrackClip> clips;
            if (splitIntoSoundRegions) {
                clips = first.soundRegionClips(std::nullopt, minimumSilenceSeconds, minimumSoundSeconds);
            } else if (trimLeadingSilence) {
                clips = {first.trimmingLeadingSilence(std::nullopt, minimumSilenceSeconds, minimumSoundSeconds)};
            } else {
                clips = {first};
            }
            auto appending =
                enqueueAppend({Track(QUuid::createUuid(), name, std::move(clips), 0, category)}, generation);
            co_await appending;
            if (!self) {
                co_return;
            }
        }
    }
    // After a reset its group is already closed, and the open one is a newer load's.
    if (documentGeneration_ == generation) {
        endUndoGroup();
    }
}

QCoro::Task<void> MultiTrackEngine::loadAudioFiles(std::vector<TrackPlacement> placements, std::stop_token stop)
{
    if (placements.empty()) {
        co_return;
    }
    const QPointer<MultiTrackEngine> self(this);
    const std::uint64_t generation = documentGeneration_;
    const auto isCurrent = [&self, generation] { return self && self->documentGeneration_ == generation; };
    beginUndoGroup("Add Tracks");

    // Every distinct file once, in order of first appearance.
    std::vector<sk::FileURL> urls;
    std::set<std::string> listed;
    for (const TrackPlacement& placement : placements) {
        for (const ClipPlacement& clip : placement.clips) {
            sk::FileURL url = standardizedFileURL(clip.fileURL);
            if (listed.insert(url.native()).second) {
                urls.push_back(std::move(url));
            }
        }
    }

    const auto group = std::make_shared<DecodeGroup>();
    std::size_t nextIndex = 0;
    const auto startNext = [&] {
        const sk::FileURL& url = urls[nextIndex++];
        ++group->running;
        // Runs on by itself; the load takes its outcome from the group.
        collectDecode(group, url.native(), decodeModel(url, stop));
    };
    const std::size_t width = std::min(urls.size(), static_cast<std::size_t>(decodeBatchWidth_));
    while (nextIndex < width) {
        startNext();
    }

    std::map<std::string, TrackModel> results;
    std::set<std::string> completed;
    std::size_t cursor = 0;
    while (group->running > 0) {
        NextFinished next(*group);
        co_await next;
        DecodeOutcome outcome = std::move(group->finished.front());
        group->finished.pop_front();
        --group->running;
        if (!isCurrent()) {
            continue; // the document it was for is gone: only wait for the decodes in flight
        }
        if (nextIndex < urls.size()) {
            startNext();
        }
        completed.insert(outcome.path);
        if (outcome.failure) {
            setLoadError(outcome.failure);
        } else {
            results.insert_or_assign(outcome.path, std::move(*outcome.model));
        }

        // Placements in order, each once all of its files are done.
        while (cursor < placements.size() && isCurrent()) {
            const TrackPlacement& placement = placements[cursor];
            const bool ready = std::all_of(placement.clips.begin(), placement.clips.end(), [&](const ClipPlacement& c) {
                return completed.contains(standardizedFileURL(c.fileURL).native());
            });
            if (!ready) {
                break;
            }
            if (std::optional<Track> track = makeTrack(placement, results)) {
                auto appending = enqueueAppend({std::move(*track)}, generation);
                co_await appending;
            }
            ++cursor;
        }
    }
    if (isCurrent()) {
        endUndoGroup();
    }
}

QCoro::Task<void> MultiTrackEngine::loadTrack(TrackPlacement placement, std::stop_token stop)
{
    std::vector<TrackPlacement> placements;
    placements.push_back(std::move(placement));
    auto loading = loadAudioFiles(std::move(placements), std::move(stop));
    co_await loading;
}

std::optional<Track>
MultiTrackEngine::makeTrack(const TrackPlacement& placement,
                            const std::map<std::string, TrackModel>& modelsByStandardizedPath) const
{
    std::vector<const ClipPlacement*> byStart;
    for (const ClipPlacement& clip : placement.clips) {
        byStart.push_back(&clip);
    }
    std::stable_sort(byStart.begin(), byStart.end(),
                     [](const ClipPlacement* a, const ClipPlacement* b) { return a->startTime < b->startTime; });

    std::vector<TrackClip> clips;
    for (const ClipPlacement* clip : byStart) {
        const auto model = modelsByStandardizedPath.find(standardizedFileURL(clip->fileURL).native());
        if (model != modelsByStandardizedPath.end()) {
            clips.push_back(clipFrom(*clip, model->second));
        }
    }
    if (clips.empty()) {
        return std::nullopt;
    }
    return Track(QUuid::createUuid(), placement.name, resolveClipOverlaps(std::move(clips)), 0, placement.category);
}

std::vector<TrackClip> MultiTrackEngine::resolveClipOverlaps(std::vector<TrackClip> clips)
{
    std::vector<TrackClip> kept;
    double nextStart = std::numeric_limits<double>::infinity();
    for (auto clip = clips.rbegin(); clip != clips.rend(); ++clip) {
        if (!(clip->startTime < nextStart)) {
            continue; // starts together with the clip after it, which wins
        }
        if (clip->startTime + clip->duration > nextStart) {
            const double fileEnd = clip->startTime + clip->model.duration - clip->sourceStart;
            clip->duration = std::min(fileEnd, nextStart) - clip->startTime;
        }
        nextStart = clip->startTime;
        kept.push_back(std::move(*clip));
    }
    std::reverse(kept.begin(), kept.end());
    return kept;
}

QCoro::Task<void> MultiTrackEngine::enqueueAppend(std::vector<Track> tracks, std::uint64_t generation)
{
    for (Track& track : tracks) {
        pendingAppends_.push_back({generation, std::move(track)});
    }
    if (pendingFlush_.isEmpty()) {
        pendingFlush_ = sk::TaskHandle<void>::start(
            this, [self = QPointer<MultiTrackEngine>(this)](std::stop_token) -> QCoro::Task<void> {
                if (!self) {
                    co_return;
                }
                auto flushing = self->flushPendingAppends();
                co_await flushing;
            });
    }
    const sk::TaskHandle<void> flush = pendingFlush_;
    auto published = flush.value();
    co_await published;
}

QCoro::Task<void> MultiTrackEngine::flushPendingAppends()
{
    const QPointer<MultiTrackEngine> self(this);
    sk::Clock* const clock = clock_;
    sk::Sleeper* const sleeper = sleeper_;

    // Wait a moment for more tracks, and longer while they keep coming, up to the limit.
    const sk::MonotonicInstant start = clock->monotonicNow();
    std::size_t noted = pendingAppends_.size();
    {
        auto sleeping = sleeper->sleep(firstFlushWait);
        co_await sleeping;
    }
    while (self && self->pendingAppends_.size() != noted && clock->monotonicNow() - start < flushWaitLimit) {
        noted = self->pendingAppends_.size();
        auto sleeping = sleeper->sleep(furtherFlushWait);
        co_await sleeping;
    }
    if (!self) {
        co_return;
    }

    // Tracks queued from now on start a new flush.
    std::vector<PendingAppend> pending = std::exchange(pendingAppends_, {});
    pendingFlush_ = {};
    std::vector<Track> batch;
    for (PendingAppend& append : pending) {
        if (append.generation == documentGeneration_) {
            batch.push_back(std::move(append.track));
        }
    }
    if (batch.empty()) {
        co_return;
    }

    std::set<std::string> namesInUse;
    for (const Track& track : tracks_) {
        namesInUse.insert(sk::text::lowercased(track.name));
    }
    // Once the load's undo step holds the list from before it, the list before this flush is
    // not kept: it is moved on, not copied, so a flush costs its own tracks, not all before them.
    const bool keepsPrevious = isUndoEnabled_ && !isRestoringUndo_ && !pendingUndo_;
    TrackList published = keepsPrevious ? tracks_ : std::exchange(tracks_, {});
    const auto base = static_cast<std::int64_t>(published.size());
    for (std::size_t p = 0; p < batch.size(); ++p) {
        Track& track = batch[p];
        track.name = uniqueTrackName(track.name, namesInUse);
        namesInUse.insert(sk::text::lowercased(track.name));
        track.index = base + static_cast<std::int64_t>(p);
        published.push_back(std::move(track));
    }
    // The tracks before the batch stay as they were, so readers of the list can read the batch alone.
    tracksKeptByNextChange_ = static_cast<std::size_t>(base);
    setTracks(std::move(published));
    player_->setTracks(tracks_);
    recomputeLaneGains();
    scheduleAutoTempoDetection();
}

std::string MultiTrackEngine::uniqueTrackName(const std::string& name,
                                              const std::set<std::string>& lowerCasedNamesInUse)
{
    if (!lowerCasedNamesInUse.contains(sk::text::lowercased(name))) {
        return name;
    }
    auto [base, n] = splitNumericSuffix(name);
    std::string candidate = base + " " + std::to_string(n);
    while (lowerCasedNamesInUse.contains(sk::text::lowercased(candidate))) {
        ++n;
        candidate = base + " " + std::to_string(n);
    }
    return candidate;
}

std::pair<std::string, std::int64_t> MultiTrackEngine::splitNumericSuffix(const std::string& name)
{
    const std::size_t space = name.rfind(' ');
    if (space == std::string::npos || space == 0 || space + 1 == name.size()) {
        return {name, 1};
    }
    const std::optional<std::int64_t> value = sk::text::parseInt(std::string_view(name).substr(space + 1));
    if (!value || *value == std::numeric_limits<std::int64_t>::max()) {
        return {name, 1};
    }
    return {name.substr(0, space), *value + 1};
}

} // namespace ve
