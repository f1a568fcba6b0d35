/*
 * Fills a lane's ring one step at a time: fill() asks the timeline what lies at fillFrame, then
 * writes clip audio or silence and advances by the same count. Clip audio passes from a reader in
 * OpenFiles through the converter into the shared scratch buffer. A clip is opened and sought
 * once, then streamed until another clip begins or reposition() is called. Files that fail cost
 * only sound, not timing.
 */
#include <vEditorEngine/audio/internal/PrefetchLane.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace ve::internal {

sk::audio::AudioFileReader* OpenFiles::open(const sk::FileURL& url)
{
    const auto found =
        std::find_if(files_.begin(), files_.end(), [&](const auto& entry) { return entry.first == url; });
    if (found != files_.end()) {
        // Moves the entry to the back, the most recently used place. Readers are held by pointer,
        // so shifting entries does not move them.
        std::rotate(found, std::next(found), files_.end());
        return files_.back().second.get();
    }
    std::unique_ptr<sk::audio::AudioFileReader> reader;
    try {
        reader = std::make_unique<sk::audio::AudioFileReader>(url.path());
    } catch (...) {
        // Missing, unreadable or no audio: the clip plays as silence.
        return nullptr;
    }
    ++openings_;
    files_.emplace_back(url, std::move(reader));
    while (files_.size() > limit) {
        // The new file sits at the back, so opening a fifth drops the front one and never itself.
        files_.erase(files_.begin());
    }
    return files_.back().second.get();
}

std::vector<TrackClip> sortedClips(const Track& track)
{
    std::vector<TrackClip> clips = track.clips;
    std::stable_sort(clips.begin(), clips.end(),
                     [](const TrackClip& a, const TrackClip& b) { return a.startTime < b.startTime; });
    return clips;
}

PrefetchLane::PrefetchLane(const Track& track, std::shared_ptr<SampleRingBuffer> ring,
                           std::vector<TrackClip> sortedClips, double outputRate, std::int64_t startFrame)
    : trackID(track.id)
    , ring(std::move(ring))
    , clips(std::move(sortedClips))
    , fillFrame(startFrame)
{
    // Built in the same order as clips, so a segment's index is valid in both lists.
    timeline.outputRate = outputRate;
    timeline.clips.reserve(clips.size());
    for (const TrackClip& clip : clips) {
        timeline.clips.emplace_back(clip);
    }
}

void PrefetchLane::reposition(std::int64_t frame)
{
    fillFrame = frame;
    // Forgetting the index forces a new seek even when the frame lies in the clip already playing.
    // The ring's content and the open files are left alone.
    activeClipIndex.reset();
    converter.clear();
}

bool PrefetchLane::fill(const FillContext& context)
{
    const std::int64_t written = ring->writeIndex();
    const std::int64_t read = ring->readIndex();
    // Ring indices count samples: capacity 8192, written 6000 and read 2000 in stereo leave 4192
    // samples, or 2096 frames.
    const std::int64_t freeFrames = (ring->capacity() - (written - read)) / context.channels;
    if (freeFrames <= 0) {
        return false;
    }
    const TimelineSampleSource::Segment segment = timeline.segment(fillFrame);
    // The chunk limit also keeps within the shared buffers. With 2096 free and a clip ending in
    // 500, this step writes 500 and the next one starts on the following segment.
    std::int64_t frames = std::min(context.chunkFrames, freeFrames);
    switch (segment.kind) {
    case TimelineSampleSource::Segment::Kind::clip:
        frames = std::min(frames, segment.frames);
        fillFromClip(context, segment.index, frames, segment.sourceTime);
        break;
    case TimelineSampleSource::Segment::Kind::silence:
        frames = std::min(frames, segment.frames);
        writeSilence(context, frames);
        break;
    case TimelineSampleSource::Segment::Kind::endOfContent:
        // Silence after the last clip, so that the render side never runs dry.
        writeSilence(context, frames);
        break;
    }
    fillFrame += frames;
    return true;
}

void PrefetchLane::fillFromClip(const FillContext& context, std::int64_t index, std::int64_t frames, double sourceTime)
{
    // An empty index differs from every clip. sourceTime matters only here; afterwards the
    // converter reads on from where it stopped.
    if (activeClipIndex != index) {
        openClip(context, index, sourceTime);
    }
    const std::int64_t got = converter.produce(context.scratch, frames);
    if (got > 0) {
        ring->write(context.scratch, got * context.channels);
    }
    // The lane advances by exactly the clip's frames, whatever the file delivered.
    writeSilence(context, frames - got);
}

void PrefetchLane::openClip(const FillContext& context, std::int64_t index, double sourceTime)
{
    // Set first, so that a clip that fails to open is not retried on every step.
    activeClipIndex = index;
    // Must precede open(), which may drop the very reader the converter points to.
    converter.clear();
    sk::audio::AudioFileReader* file = files.open(clips[static_cast<std::size_t>(index)].sourceURL);
    if (file == nullptr) {
        return;
    }
    double position = std::trunc(sourceTime * file->sampleRate());
    // Written this way round so that NaN also becomes 0.
    if (!(position > 0)) {
        position = 0;
    }
    // A start beyond the file lands on its end, so the clip reads nothing and plays as silence.
    position = std::min(position, static_cast<double>(file->frameCount()));
    try {
        file->seek(static_cast<std::int64_t>(position));
    } catch (...) {
        return;
    }
    converter.start(*file, timeline.outputRate, context.channels, context.chunkFrames);
}

void PrefetchLane::writeSilence(const FillContext& context, std::int64_t frames)
{
    if (frames > 0) {
        ring->write(context.silence, frames * context.channels);
    }
}

} // namespace ve::internal
