#pragma once

// One playback lane of the prefetcher: a track's timeline, the ring it fills and the files it
// reads. Touched only on the prefetch queue.

#include <vEditorEngine/audio/SampleRingBuffer.h>
#include <vEditorEngine/audio/TrackPrefetcher.h>
#include <vEditorEngine/audio/internal/ClipConverter.h>
#include <vEditorEngine/document/TrackClip.h>

#include <SystemKit/audio/AudioFile.h>
#include <SystemKit/files/FileURL.h>

#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ve::internal {

// The files a lane has opened, least recently used first; clips of one file share its reader.
class OpenFiles {
public:
    static constexpr std::size_t limit = 4;

    // The reader of `url`, opened when it is not yet open (dropping the least recently used
    // beyond the limit); null when the file cannot be opened.
    sk::audio::AudioFileReader* open(const sk::FileURL& url);
    std::size_t count() const { return files_.size(); }
    // Files opened since the lane was made.
    std::int64_t openings() const { return openings_; }

private:
    std::vector<std::pair<sk::FileURL, std::unique_ptr<sk::audio::AudioFileReader>>> files_;
    std::int64_t openings_ = 0;
};

// What every lane of one prefetcher fills with: the output's shape and shared buffers.
struct FillContext {
    int channels = 0;
    std::int64_t chunkFrames = 0;
    const float* silence = nullptr; // chunkFrames × channels zeros
    float* scratch = nullptr;       // chunkFrames × channels floats
};

struct PrefetchLane {
    QUuid trackID;
    std::shared_ptr<SampleRingBuffer> ring;
    std::vector<TrackClip> clips; // by startTime, stable
    TimelineSampleSource timeline;
    std::int64_t fillFrame = 0;
    std::optional<std::int64_t> activeClipIndex;
    OpenFiles files;
    ClipConverter converter;

    PrefetchLane(const Track& track, std::shared_ptr<SampleRingBuffer> ring, std::vector<TrackClip> sortedClips,
                 double outputRate, std::int64_t startFrame);

    // The next fill starts at `frame` and reopens its clip there.
    void reposition(std::int64_t frame);
    // One fill step of at most chunkFrames frames; false when the ring had no room.
    bool fill(const FillContext& context);

private:
    void fillFromClip(const FillContext& context, std::int64_t index, std::int64_t frames, double sourceTime);
    void openClip(const FillContext& context, std::int64_t index, double sourceTime);
    void writeSilence(const FillContext& context, std::int64_t frames);
};

// A track's clips ordered by start time, ties in their given order.
std::vector<TrackClip> sortedClips(const Track& track);

} // namespace ve::internal
