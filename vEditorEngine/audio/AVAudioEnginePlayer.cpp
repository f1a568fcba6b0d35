#include <vEditorEngine/audio/AVAudioEnginePlayer.h>

#include <vEditorEngine/audio/AudioEngineOutputDevice.h>
#include <vEditorEngine/audio/RenderArming.h>
#include <vEditorEngine/audio/SampleRingBuffer.h>
#include <vEditorEngine/audio/TrackPrefetcher.h>

#include <SystemKit/audio/AudioFile.h>
#include <SystemKit/audio/AudioOutput.h>
#include <SystemKit/audio/QtAudioOutput.h>
#include <SystemKit/concurrency/SerialQueue.h>

#include <QObject>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace ve {

namespace {

using sk::audio::AudioOutput;

// The output plays the file's channels, up to this many; a file with more plays its first ones.
constexpr int maxChannels = 8;
// How far the lane is decoded ahead of the render, as the mix player's lanes are.
constexpr double ringSeconds = 0.68;
constexpr std::int64_t chunkFrames = 4096;

// What the render thread reads and writes: made once with the player and never moved, so the
// render reaches it through a raw pointer and touches nothing else.
struct RenderCells {
    RenderCells() : scratch(new float[static_cast<std::size_t>(maxChannels * AudioOutput::maxRenderFrames)]()) {}

    // The lane's ring and the channel count: written only while the output is stopped.
    SampleRingBuffer::RenderView view{};
    int channels = 1;
    std::unique_ptr<float[]> scratch; // interleaved, as the ring holds it

    RingIndexCell playing{0};
    // Schedule n is repositioning n of the lane: armed once its ring is filled.
    RenderArming arming;
    // The schedule whose frames `played` counts (render only writes both).
    RingIndexCell countedSchedule{0};
    RingIndexCell played{0};
};

// The output's render function: it allocates nothing, takes no lock and never calls into the
// player.
struct FileRender {
    RenderCells* cells = nullptr;

    void operator()(float* const* planes, int planeCount, std::int64_t frames) const noexcept
    {
        for (int c = 0; c < planeCount; ++c) {
            std::fill_n(planes[c], frames, 0.0F);
        }
        RenderCells& k = *cells;
        k.arming.markReading();
        const std::int64_t schedule = k.arming.armedNumber();
        if (ring_index_load(&k.playing, std::memory_order_seq_cst) == 0 || schedule <= 0) {
            k.arming.markIdle();
            return;
        }
        if (ring_index_load(&k.countedSchedule, std::memory_order_relaxed) != schedule) {
            ring_index_store(&k.played, 0, std::memory_order_relaxed);
            ring_index_store(&k.countedSchedule, schedule, std::memory_order_release);
        }
        const int channels = k.channels;
        const std::int64_t n = std::min(frames, AudioOutput::maxRenderFrames);
        k.view.readOrSilence(k.scratch.get(), n * channels);
        const int outputs = std::min(planeCount, channels);
        for (int c = 0; c < outputs; ++c) {
            float* plane = planes[c];
            const float* source = k.scratch.get() + c;
            for (std::int64_t i = 0; i < n; ++i) {
                plane[i] = source[i * channels];
            }
        }
        k.played.fetch_add(n, std::memory_order_release);
    }
};

// The whole file as one clip from the start of a lane. The lane schedules the whole rest of the
// file from any frame, however long: it knows no 32-bit limit on a segment.
Track wholeFileTrack(const sk::FileURL& url, double rate, std::int64_t frames, int channels)
{
    const std::string name = url.path().filename().string();
    TrackClip clip(QUuid::createUuid(), name, url, TrackModel(rate, frames, channels, {}), 0, 0);
    return Track(QUuid::createUuid(), name, {std::move(clip)}, 0, TrackCategory{});
}

} // namespace

struct AVAudioEnginePlayer::Impl {
    struct LoadedFile {
        sk::FileURL url;
        int channels = 1;
        std::shared_ptr<SampleRingBuffer> ring;
        std::shared_ptr<TrackPrefetcher> prefetcher;
    };

    std::shared_ptr<AudioOutput> output;
    std::shared_ptr<sk::SerialQueue> queue;
    std::shared_ptr<RenderCells> cells = std::make_shared<RenderCells>();
    std::unique_ptr<QObject> connections = std::make_unique<QObject>();

    std::optional<LoadedFile> file;
    PlaybackClock clock;
    bool isPlaying = false;
    std::optional<std::int64_t> heldFrame = 0;
    std::optional<std::string> desiredOutputUID;
    // Numbers every schedule; the render counts frames only for the latest once it is in place.
    std::int64_t scheduleNumber = 0;

    void stopOutput()
    {
        output->stop();
        cells->arming.setOutputStopped(true);
    }

    bool startOutput()
    {
        cells->arming.setOutputStopped(false);
        if (output->start(output->routedDeviceId(), clock.sampleRate, file->channels)) {
            cells->arming.setOutputStopped(true);
            return false;
        }
        return true;
    }

    // As a player node stops: nothing plays and what was scheduled is dropped, so the render goes
    // silent until the next schedule is in place, and counts its frames from 0 then.
    void stopNode()
    {
        ring_index_store(&cells->playing, 0);
        cells->arming.disarm(++scheduleNumber);
    }

    // The arming as the prefetcher holds it: weakly, within the cells.
    std::weak_ptr<RenderArming> arming() const { return std::shared_ptr<RenderArming>(cells, &cells->arming); }
    TrackPrefetcher::ReadyCallback readyFor(std::int64_t number) const { return readyCallback(arming(), number); }

    // The lane moves to the frame (once the render has gone silent) and the schedule plays from
    // there once its ring is filled.
    void scheduleFrom(std::int64_t frame) { file->prefetcher->wake(frame, readyFor(scheduleNumber)); }

    std::int64_t position() const
    {
        if (heldFrame) {
            return *heldFrame;
        }
        if (ring_index_load(&cells->countedSchedule) != scheduleNumber) {
            return clock.seekFrame; // the render has played nothing of this schedule yet
        }
        return clock.frame(ring_index_load(&cells->played));
    }
};

AVAudioEnginePlayer::AVAudioEnginePlayer() : AVAudioEnginePlayer(sk::audio::makeQtAudioOutput()) {}

AVAudioEnginePlayer::AVAudioEnginePlayer(std::shared_ptr<AudioOutput> output, std::shared_ptr<sk::SerialQueue> queue)
    : impl_(std::make_unique<Impl>())
{
    impl_->output = std::move(output);
    impl_->queue = queue ? std::move(queue) : std::make_shared<sk::SerialWorker>("vEditorEngine.player.prefetch");
    impl_->output->setRenderFunction(FileRender{impl_->cells.get()});
    // An output that stopped by itself (its device went) runs no pass any more: the lane may be
    // repositioned. The next play starts it again.
    QObject::connect(impl_->output.get(), &AudioOutput::configurationChanged, impl_->connections.get(),
                     [impl = impl_.get()] {
                         if (!impl->output->isRunning()) {
                             impl->cells->arming.setOutputStopped(true);
                         }
                     });
}

AVAudioEnginePlayer::~AVAudioEnginePlayer()
{
    impl_->connections.reset();
    impl_->output->stop();
    impl_->output->setRenderFunction(nullptr);
    if (impl_->file) {
        impl_->file->prefetcher->stop();
    }
}

bool AVAudioEnginePlayer::isPlaying() const
{
    return impl_->isPlaying;
}

std::int64_t AVAudioEnginePlayer::position() const
{
    return impl_->position();
}

void AVAudioEnginePlayer::load(const sk::FileURL& url)
{
    stop();
    // Throws the reader's own error; the previous file stays, scheduled from 0 by the stop.
    std::optional<sk::audio::AudioFileReader> reader(std::in_place, url.path());
    const double rate = reader->sampleRate();
    const std::int64_t length = reader->frameCount();
    const int channels = std::clamp(reader->channelCount(), 1, maxChannels);
    reader.reset();

    Impl& impl = *impl_;
    if (impl.file) {
        impl.file->prefetcher->stop();
    }
    auto ring = std::make_shared<SampleRingBuffer>(channels * std::llround(ringSeconds * rate));
    auto prefetcher = TrackPrefetcher::make(*impl.queue, rate, channels, chunkFrames, resetPermission(impl.arming()));
    // The output is stopped: no pass reads the cells while they change.
    impl.cells->view = ring->renderView();
    impl.cells->channels = channels;
    impl.file = Impl::LoadedFile{url, channels, ring, prefetcher};
    impl.clock = PlaybackClock{0, rate, length};

    impl.stopNode();
    impl.queue->async([prefetcher, ring, rate, track = wholeFileTrack(url, rate, length, channels),
                       ready = impl.readyFor(impl.scheduleNumber)]() mutable {
        prefetcher->configure({std::move(track)}, {ring}, 0, rate, std::move(ready));
    });
}

void AVAudioEnginePlayer::play()
{
    Impl& impl = *impl_;
    if (!impl.file) {
        return;
    }
    if (!impl.output->isRunning()) {
        AudioEngineOutputDevice::setOutputDevice(impl.desiredOutputUID, *impl.output);
        if (!impl.startOutput()) {
            impl.isPlaying = false; // the failure is dropped
            return;
        }
    }
    impl.heldFrame.reset();
    ring_index_store(&impl.cells->playing, 1);
    impl.isPlaying = true;
}

void AVAudioEnginePlayer::pause()
{
    Impl& impl = *impl_;
    impl.heldFrame = impl.position();
    ring_index_store(&impl.cells->playing, 0);
    impl.isPlaying = false;
}

void AVAudioEnginePlayer::stop()
{
    Impl& impl = *impl_;
    impl.stopNode();
    if (impl.output->isRunning()) {
        impl.stopOutput();
    }
    impl.isPlaying = false;
    impl.clock.seekFrame = 0;
    impl.heldFrame = 0;
    if (impl.file) {
        impl.scheduleFrom(0);
    }
}

void AVAudioEnginePlayer::seek(std::int64_t frame)
{
    Impl& impl = *impl_;
    if (!impl.file) {
        return;
    }
    const bool wasPlaying = impl.isPlaying;
    impl.stopNode();
    const std::int64_t target = std::clamp<std::int64_t>(frame, 0, impl.clock.frameLength);
    impl.clock.seekFrame = target;
    impl.scheduleFrom(target);
    if (wasPlaying) {
        impl.heldFrame.reset();
        ring_index_store(&impl.cells->playing, 1);
        impl.isPlaying = true;
    } else {
        impl.heldFrame = target;
    }
}

void AVAudioEnginePlayer::setOutputDevice(const std::optional<std::string>& uid)
{
    Impl& impl = *impl_;
    impl.desiredOutputUID = uid;
    if (impl.output->isRunning() && impl.file) {
        impl.stopOutput();
        AudioEngineOutputDevice::setOutputDevice(uid, *impl.output);
        impl.startOutput(); // a failed restart is dropped: the player plays on once started again
        return;
    }
    AudioEngineOutputDevice::setOutputDevice(uid, *impl.output);
}

const PlaybackClock& AVAudioEnginePlayer::clock() const
{
    return impl_->clock;
}

const std::optional<std::string>& AVAudioEnginePlayer::desiredOutputUID() const
{
    return impl_->desiredOutputUID;
}

} // namespace ve
