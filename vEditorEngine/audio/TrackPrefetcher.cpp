/*
 * Keeps the lanes' rings filled by passes that reschedule themselves on one serial queue.
 * Configurations, wakes and moves become steps in a first-come line, where a step that must reset
 * rings waits for permission and holds back those behind it. An applied step starts a new chain of
 * passes, and the generation number ends the previous chain at its next turn. Each pass goes
 * through the lanes and chooses its next delay by whether it found work. The state has no lock, so
 * it must be touched on the queue only.
 */
#include <vEditorEngine/audio/TrackPrefetcher.h>

#include <vEditorEngine/audio/internal/PrefetchLane.h>

#include <SystemKit/platform/FreedMemory.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace ve {

namespace {

using std::chrono::milliseconds;

// The player silences the render side before it repositions; 12 ms covers its 5 ms fade.
constexpr milliseconds wakeDelay{12};
// A pass that found room comes back soon, so that a drained ring refills within milliseconds.
constexpr milliseconds busyDelay{2};
// While the render side has not yet gone silent, a repositioning waits this long and tries again.
constexpr milliseconds resetRetryDelay{2};
// The count at which the delay reaches 100 ms, so it need not grow further.
constexpr int maxIdlePasses = 8;

// Idle passes back off: 30 ms after the first, 40 after the second, … 100 from the eighth on.
milliseconds idleDelay(int idlePasses)
{
    return std::min(milliseconds{100}, milliseconds{20 + 10 * idlePasses});
}

std::int64_t prefetchFramesAt(double seconds, double rate)
{
    const double frames = std::round(seconds * rate);
    // NaN, infinity and values close to the 64-bit limit (about 9.22e18) throw, because the cast
    // below would be undefined for values out of range.
    if (!(std::fabs(frames) < 9.2e18)) {
        throw std::overflow_error("TimelineSampleSource: a time that is no frame count");
    }
    return static_cast<std::int64_t>(frames);
}

} // namespace

ClipTiming::ClipTiming(double startTime, double duration, double sourceStart)
    : startTime(startTime)
    , duration(duration)
    , sourceStart(sourceStart)
{
}

ClipTiming::ClipTiming(const TrackClip& clip) : ClipTiming(clip.startTime, clip.duration, clip.sourceStart) {}

// Expects the clips in start order. Where two overlap, the first in the list plays to its end, and
// a clip of no frames is passed over. For a clip at 2 s lasting 3 s from source second 10, at
// 48000 frames per second, frame 48000 gives 48000 frames of silence and frame 120000 gives source
// time 10.5 with 120000 frames left.
TimelineSampleSource::Segment TimelineSampleSource::segment(std::int64_t frame) const
{
    for (std::size_t index = 0; index < clips.size(); ++index) {
        const ClipTiming& clip = clips[index];
        const std::int64_t start = prefetchFramesAt(clip.startTime, outputRate);
        // The end is rounded from the summed time, not as start plus a rounded length, so a clip
        // that begins at that same time follows without a gap of one frame.
        const std::int64_t end = prefetchFramesAt(clip.startTime + clip.duration, outputRate);
        if (frame < start) {
            return {Segment::Kind::silence, 0, 0, start - frame};
        }
        if (frame < end) {
            const double sourceTime = static_cast<double>(frame) / outputRate - clip.startTime + clip.sourceStart;
            return {Segment::Kind::clip, static_cast<std::int64_t>(index), sourceTime, end - frame};
        }
    }
    return {};
}

struct TrackPrefetcher::Impl {
    // Weak, since an owning pointer here would be a cycle and the prefetcher would never be freed.
    std::weak_ptr<TrackPrefetcher> self;
    sk::SerialQueue* queue = nullptr;
    double outputRate = 0;
    int channels = 0;
    std::int64_t chunkFrames = 0;
    ResetPermission mayResetRings;

    std::vector<std::unique_ptr<internal::PrefetchLane>> lanes;
    bool running = false;
    // Final: nothing clears it, and steps submitted later are dropped with their callbacks.
    bool stopped = false;
    int idlePasses = 0;
    std::int64_t wakeCount = 0;
    // Each chain of passes carries the generation it was started in; starting another ends it.
    std::uint64_t generation = 0;
    std::vector<float> silence;
    std::vector<float> scratch;

    // Configurations and wakes in the order they came; one that must reset rings while the
    // render side may still read them holds back those after it.
    std::deque<std::function<bool()>> repositionings;
    bool retryScheduled = false;
    // Set while steps run, so that a step submitted from a ready callback joins the line instead
    // of starting a nested loop.
    bool repositioning = false;

    bool mayReset() const { return !mayResetRings || mayResetRings(); }

    void submit(std::function<bool()> repositioningStep)
    {
        if (stopped) {
            return;
        }
        repositionings.push_back(std::move(repositioningStep));
        if (!repositioning) {
            runRepositionings();
        }
    }

    void runRepositionings()
    {
        repositioning = true;
        while (!repositionings.empty() && !stopped) {
            // Taken out before it runs, since its callback may submit others. A refused step goes
            // back to the front and later runs again from its start, so it must return false
            // before it changes anything.
            std::function<bool()> step = std::move(repositionings.front());
            repositionings.pop_front();
            if (!step()) {
                repositionings.push_front(std::move(step));
                scheduleRetry();
                break;
            }
        }
        if (stopped) {
            repositionings.clear();
        }
        repositioning = false;
    }

    void scheduleRetry()
    {
        if (retryScheduled) {
            return;
        }
        retryScheduled = true;
        queue->asyncAfter(resetRetryDelay, [owner = self.lock()] {
            Impl& impl = *owner->impl_;
            impl.retryScheduled = false;
            if (!impl.repositioning) {
                impl.runRepositionings();
            }
        });
    }

    bool applyConfiguration(const std::vector<Track>& tracks,
                            const std::vector<std::shared_ptr<SampleRingBuffer>>& rings, std::int64_t startFrame,
                            double rate, const ReadyCallback& ready)
    {
        const std::size_t count = std::min(tracks.size(), rings.size());
        std::vector<std::vector<TrackClip>> sorted;
        sorted.reserve(count);
        std::vector<bool> kept(count, false);
        bool resets = false;
        for (std::size_t index = 0; index < count; ++index) {
            sorted.push_back(internal::sortedClips(tracks[index]));
            if (index < lanes.size()) {
                const internal::PrefetchLane& old = *lanes[index];
                // Lanes are matched by position, and a kept lane carries on from where it is,
                // ignoring startFrame. Editing the second of three tracks rebuilds that lane
                // alone; removing the first rebuilds the other two, as their IDs no longer line
                // up.
                kept[index] = old.ring == rings[index] && old.trackID == tracks[index].id
                              && old.timeline.outputRate == rate && old.clips == sorted.back();
            }
            resets = resets || !kept[index];
        }
        // Asked before any lane is moved, so a refusal leaves the old lanes whole for the retry.
        // Dropping lanes from the end resets nothing and needs no permission.
        if (resets && !mayReset()) {
            return false;
        }
        std::vector<std::unique_ptr<internal::PrefetchLane>> next;
        next.reserve(count);
        for (std::size_t index = 0; index < count; ++index) {
            if (kept[index]) {
                next.push_back(std::move(lanes[index]));
                continue;
            }
            next.push_back(std::make_unique<internal::PrefetchLane>(tracks[index], rings[index],
                                                                    std::move(sorted[index]), rate, startFrame));
            next.back()->ring->reset();
        }
        const bool released = lanes.size() > next.size();
        lanes = std::move(next);
        if (released) {
            // The files, converters and rings of the lanes gone were freed on this thread, the
            // decodes' buffers on others: after a clear, hundreds of tracks' worth.
            sk::returnFreedMemoryToSystem();
        }
        running = true;
        idlePasses = 0;
        // The first pass runs before ready, so the callback comes after the lanes have had their
        // first chance to fill.
        runPass(++generation);
        if (ready) {
            ready();
        }
        return true;
    }

    bool applyWake(std::int64_t frame, const ReadyCallback& ready)
    {
        // With no lanes there is no ring to reset, so the step goes through and still calls ready.
        if (!lanes.empty() && !mayReset()) {
            return false;
        }
        for (const auto& lane : lanes) {
            lane->ring->reset();
            lane->reposition(frame);
        }
        idlePasses = 0;
        runPass(++generation);
        if (ready) {
            ready();
        }
        return true;
    }

    void runPass(std::uint64_t passGeneration)
    {
        // A block scheduled by an earlier chain carries an older number and ends here. Without
        // this, each configuration or wake would add one more chain.
        if (!running || passGeneration != generation) {
            return;
        }
        ++wakeCount;
        if (lanes.empty()) {
            return;
        }
        // The lanes share both buffers, which works because they are filled one after another.
        const internal::FillContext context{channels, chunkFrames, silence.data(), scratch.data()};
        bool worked = false;
        for (const auto& lane : lanes) {
            // fill stands first because || skips its right side: the other way round, one lane
            // that worked would keep the later lanes from being filled in this pass.
            worked = lane->fill(context) || worked;
        }
        milliseconds delay = busyDelay;
        if (worked) {
            idlePasses = 0;
        } else {
            idlePasses = std::min(idlePasses + 1, maxIdlePasses);
            delay = idleDelay(idlePasses);
        }
        // Scheduled after the lanes are done, so passes of a chain do not overlap. The block owns
        // the prefetcher, so a chain with lanes keeps it alive until stop() or an empty
        // configuration ends the chain.
        queue->asyncAfter(delay, [owner = self.lock(), passGeneration] { owner->impl_->runPass(passGeneration); });
    }

    const internal::PrefetchLane& lane(std::size_t index) const
    {
        if (index >= lanes.size()) {
            throw std::out_of_range("TrackPrefetcher: no such lane");
        }
        return *lanes[index];
    }
};

std::shared_ptr<TrackPrefetcher> TrackPrefetcher::make(sk::SerialQueue& queue, double outputRate, int channels,
                                                       std::int64_t chunkFrames, ResetPermission mayResetRings)
{
    if (channels < 1 || chunkFrames < 1) {
        throw std::invalid_argument("TrackPrefetcher: a channel and a frame per chunk at least");
    }
    raiseOpenFileLimit();
    std::shared_ptr<TrackPrefetcher> prefetcher(new TrackPrefetcher());
    auto impl = std::make_unique<Impl>();
    impl->self = prefetcher;
    impl->queue = &queue;
    impl->outputRate = outputRate;
    impl->channels = channels;
    impl->chunkFrames = chunkFrames;
    impl->mayResetRings = std::move(mayResetRings);
    const auto samples = static_cast<std::size_t>(chunkFrames * channels);
    impl->silence.assign(samples, 0.0F);
    impl->scratch.assign(samples, 0.0F);
    prefetcher->impl_ = std::move(impl);
    return prefetcher;
}

TrackPrefetcher::~TrackPrefetcher() = default;

void TrackPrefetcher::configure(std::vector<Track> tracks, std::vector<std::shared_ptr<SampleRingBuffer>> rings,
                                std::int64_t startFrame, double outputRate, ReadyCallback ready)
{
    // Runs at once on the calling thread, unlike wake, moveTo and stop, which post themselves, so
    // the caller must already be on the queue. The step holds a plain pointer because Impl itself
    // stores it; an owning one would be a cycle.
    impl_->submit(
        [impl = impl_.get(), tracks = std::move(tracks), rings = std::move(rings), startFrame, outputRate,
         ready = std::move(ready)] { return impl->applyConfiguration(tracks, rings, startFrame, outputRate, ready); });
}

void TrackPrefetcher::wake(std::int64_t frame, ReadyCallback ready)
{
    impl_->queue->asyncAfter(wakeDelay, [owner = shared_from_this(), frame, ready = std::move(ready)] {
        Impl* impl = owner->impl_.get();
        impl->submit([impl, frame, ready] { return impl->applyWake(frame, ready); });
    });
}

// Differs from wake in having no delay; the permission to reset is still asked. Order follows
// arrival on the queue, so a moveTo called just after a wake is applied before it.
void TrackPrefetcher::moveTo(std::int64_t frame, ReadyCallback ready)
{
    impl_->queue->async([owner = shared_from_this(), frame, ready = std::move(ready)] {
        Impl* impl = owner->impl_.get();
        impl->submit([impl, frame, ready] { return impl->applyWake(frame, ready); });
    });
}

// Takes effect on the queue, not on return. Waiting steps are dropped without their ready
// callback, and raising the generation ends the pass already scheduled.
void TrackPrefetcher::stop()
{
    impl_->queue->async([owner = shared_from_this()] {
        Impl& impl = *owner->impl_;
        impl.stopped = true;
        impl.running = false;
        ++impl.generation;
        impl.repositionings.clear();
        impl.lanes.clear(); // closes the files and lets the rings go
    });
}

// Runs a pass now on the calling thread, which must be the queue's. The raised generation replaces
// the current chain, so repeated calls do not add chains.
void TrackPrefetcher::pump()
{
    impl_->runPass(++impl_->generation);
}

sk::SerialQueue& TrackPrefetcher::queue() const
{
    return *impl_->queue;
}

int TrackPrefetcher::channels() const
{
    return impl_->channels;
}

std::int64_t TrackPrefetcher::chunkFrames() const
{
    return impl_->chunkFrames;
}

// Counts the passes that got through the generation check, those with no lanes included.
std::int64_t TrackPrefetcher::wakeCount() const
{
    return impl_->wakeCount;
}

bool TrackPrefetcher::isRunning() const
{
    return impl_->running;
}

std::size_t TrackPrefetcher::laneCount() const
{
    return impl_->lanes.size();
}

std::int64_t TrackPrefetcher::laneFillFrame(std::size_t lane) const
{
    return impl_->lane(lane).fillFrame;
}

std::size_t TrackPrefetcher::laneOpenFileCount(std::size_t lane) const
{
    return impl_->lane(lane).files.count();
}

std::int64_t TrackPrefetcher::laneFileOpenings(std::size_t lane) const
{
    return impl_->lane(lane).files.openings();
}

void raiseOpenFileLimit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        rlimit limit{};
        // Raises only the soft limit, up to the hard one, which needs no privilege. If either call
        // fails, the old limit stays in force and nothing is reported.
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
    });
}

} // namespace ve
