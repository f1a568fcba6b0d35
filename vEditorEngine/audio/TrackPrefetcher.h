#pragma once

// Keeps every playback lane's ring filled ahead of the render thread: walks the track's timeline
// at the output rate, reads the clips' files, converts them to the interleaved output format,
// writes silence between and after clips. All its work runs on one serial queue, polled with a
// period that backs off while there is nothing to do.

#include <vEditorEngine/audio/SampleRingBuffer.h>
#include <vEditorEngine/document/Track.h>

#include <SystemKit/concurrency/SerialQueue.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ve {

struct ClipTiming {
    double startTime = 0;
    double duration = 0;
    double sourceStart = 0;

    ClipTiming() = default;
    ClipTiming(double startTime, double duration, double sourceStart);
    explicit ClipTiming(const TrackClip& clip);
    bool operator==(const ClipTiming&) const = default;
};

// A track's clips as segments measured in output frames.
struct TimelineSampleSource {
    struct Segment {
        enum class Kind { clip, silence, endOfContent };
        Kind kind = Kind::endOfContent;
        std::int64_t index = 0;  // clip: position in `clips`
        double sourceTime = 0;   // clip: seconds into the file where the segment starts
        std::int64_t frames = 0; // clip: frames until the clip ends; silence: until the next clip
        bool operator==(const Segment&) const = default;
    };

    std::vector<ClipTiming> clips; // sorted by startTime
    double outputRate = 0;

    // The segment that begins at a timeline frame.
    Segment segment(std::int64_t frame) const;
};

class TrackPrefetcher : public std::enable_shared_from_this<TrackPrefetcher> {
public:
    // Called on the queue once lanes are positioned.
    using ReadyCallback = std::function<void()>;
    // Thread-safe: whether rings may be reset now (the render side has gone silent). When it says
    // no, the repositioning is tried again 2 ms later.
    using ResetPermission = std::function<bool()>;

    // Main thread. The queue is the prefetch queue; several prefetchers (one replacing another)
    // may share one. It must outlive the blocks the prefetcher leaves on it: whoever owns the queue
    // drops them when it goes, and with them the prefetchers they hold.
    static std::shared_ptr<TrackPrefetcher> make(sk::SerialQueue& queue, double outputRate, int channels,
                                                 std::int64_t chunkFrames, ResetPermission mayResetRings = {});
    ~TrackPrefetcher();

    // On the queue: builds or keeps the lanes, starts running, runs a pass and then signals
    // readiness, so that lanes start in step.
    void configure(std::vector<Track> tracks, std::vector<std::shared_ptr<SampleRingBuffer>> rings,
                   std::int64_t startFrame, double outputRate, ReadyCallback ready);
    // Main thread: 12 ms later on the queue, repositions every lane at the frame, runs a pass and
    // then signals readiness.
    void wake(std::int64_t frame, ReadyCallback ready);
    // Main thread: as wake(), but as soon as the queue comes to it, in order with configurations:
    // the render side's leave (asked again every 2 ms) is all it waits for.
    void moveTo(std::int64_t frame, ReadyCallback ready);
    // Main thread: asynchronously on the queue, stops for good.
    void stop();
    // On the queue: one pass over all lanes, then the next one is scheduled.
    void pump();

    sk::SerialQueue& queue() const;
    int channels() const;
    std::int64_t chunkFrames() const;
    // Queue only: passes run since creation, and whether it is running.
    std::int64_t wakeCount() const;
    bool isRunning() const;
    // Queue only, for tests and diagnostics: the lanes, the timeline frame each writes next, the
    // files each holds open and how many it has opened since it was made.
    std::size_t laneCount() const;
    std::int64_t laneFillFrame(std::size_t lane) const;
    std::size_t laneOpenFileCount(std::size_t lane) const;
    std::int64_t laneFileOpenings(std::size_t lane) const;

    struct Impl;

private:
    TrackPrefetcher() = default;
    std::unique_ptr<Impl> impl_;
};

// A process may open as many files as its soft limit allows; 512 lanes of 4 files each pass
// Linux's default of 1,024. Raises the soft limit to the hard one, once per process.
void raiseOpenFileLimit();

} // namespace ve
