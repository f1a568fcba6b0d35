#include <vEditorEngine/audio/StreamingMixPlayer.h>

#include <vEditorEngine/audio/AudioEngineOutputDevice.h>
#include <vEditorEngine/audio/MixRender.h>
#include <vEditorEngine/audio/TrackPrefetcher.h>
#include <vEditorEngine/audio/internal/HeardPosition.h>

#include <SystemKit/audio/AudioOutput.h>
#include <SystemKit/concurrency/SerialQueue.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/text/Text.h>

#include <QObject>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>

namespace ve {

namespace {

const sk::log::Logger& logger()
{
    static const sk::log::Logger instance("vEditorEngine", "mix-player");
    return instance;
}

constexpr double fallbackRate = 44100;

// Seconds to frames at a rate, rounding halves away from zero; a NaN is frame 0 and what lies
// beyond the 64-bit range stops at its ends.
std::int64_t framesAt(double seconds, double rate)
{
    const double frames = std::round(seconds * rate);
    if (std::isnan(frames)) {
        return 0;
    }
    constexpr auto largest = static_cast<double>(std::numeric_limits<std::int64_t>::max());
    if (frames >= largest) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (frames <= -largest) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(frames);
}

// The output's render function: the mix in slices of at most a millisecond, so that a fade takes
// its 5 ms however long the output's passes are, and a render gone silent says so within a
// millisecond of its fade's end. Each slice is noted for the position heard.
struct SlicedMixRender {
    static constexpr int maxPlanes = 8; // the most channels a configuration has

    MixRender mix;
    internal::HeardPosition* heard = nullptr;
    std::int64_t sliceFrames = 48;

    void operator()(float* const* planes, int planeCount, std::int64_t frames) const noexcept
    {
        const std::int64_t slice = planeCount <= maxPlanes ? sliceFrames : frames;
        std::array<float*, maxPlanes> part{};
        for (std::int64_t offset = 0; offset < frames;) {
            const std::int64_t n = std::min(slice, frames - offset);
            float* const* target = planes;
            if (planeCount <= maxPlanes) {
                for (int c = 0; c < planeCount; ++c) {
                    part[static_cast<std::size_t>(c)] = planes[c] != nullptr ? planes[c] + offset : nullptr;
                }
                target = part.data();
            }
            heard->passBegins();
            const std::int64_t before = ring_index_load(&mix.cells->positionFrames, std::memory_order_relaxed);
            mix(target, planeCount, n);
            const std::int64_t after = ring_index_load(&mix.cells->positionFrames, std::memory_order_relaxed);
            heard->passEnds(n, after - before == n);
            offset += n;
        }
    }
};

} // namespace

struct StreamingMixPlayer::Impl {
    std::shared_ptr<sk::audio::AudioOutput> output;
    // The prefetch queue: a worker of the player's own, or the one given, which the player holds.
    // Blocks left on it hold prefetchers, never the queue: it goes with the player and drops them.
    std::unique_ptr<sk::SerialWorker> ownWorker;
    std::shared_ptr<sk::SerialQueue> heldQueue;
    sk::SerialQueue* queue = nullptr;
    MixerConfiguration requestedConfiguration;
    MixerConfiguration config;
    std::atomic<double> outputRate{0};
    int channels = 2;
    std::optional<std::string> desiredOutputUID;
    QMetaObject::Connection configurationObserver;
    std::shared_ptr<MixCells> cells;
    std::shared_ptr<TrackPrefetcher> prefetcher;
    std::vector<Track> currentTracks;
    std::vector<std::shared_ptr<SampleRingBuffer>> rings;
    std::int64_t ringSampleCapacity = 0;
    float rampStep = 0;
    std::map<QUuid, std::int64_t> laneIndexByID;
    std::int64_t repositionings = 0;
    internal::HeardPosition heard;
    // The position of the latest seek or stop: the time never reads earlier while the place left
    // is still on its way to the listener.
    RingIndexCell floorFrames{0};

    double rate() const { return outputRate.load(std::memory_order_relaxed); }
    std::string deviceId() const { return desiredOutputUID.value_or(std::string()); }

    void applyRate(double newRate)
    {
        config = requestedConfiguration.clamped(newRate);
        outputRate.store(newRate, std::memory_order_relaxed);
        ringSampleCapacity = channels * framesAt(config.ringBufferDuration, newRate);
        rampStep = static_cast<float>(1.0 / std::max(1.0, 0.005 * newRate));
    }

    // The rate the output should run at now: the one asked for, else the routed device's, else
    // the current one.
    double resolvedRate() const
    {
        if (requestedConfiguration.outputSampleRate > 0) {
            return rate();
        }
        const double device = output->deviceSampleRate();
        return device > 0 ? device : rate();
    }

    std::shared_ptr<TrackPrefetcher> makePrefetcher() const
    {
        return TrackPrefetcher::make(*queue, rate(), channels, config.prefetchChunkFrames, resetPermission(arming()));
    }

    void installRender()
    {
        const std::int64_t slice = std::max<std::int64_t>(1, std::llround(rate() / 1000));
        output->setRenderFunction(SlicedMixRender{MixRender{cells.get(), channels, rampStep}, &heard, slice});
    }

    // A new repositioning: the render goes silent until this one's lanes are in place.
    std::int64_t beginRepositioning()
    {
        cells->arming.disarm(++repositionings);
        return repositionings;
    }

    // The arming as the prefetcher holds it: weakly, within the cells.
    std::weak_ptr<RenderArming> arming() const { return std::shared_ptr<RenderArming>(cells, &cells->arming); }
    TrackPrefetcher::ReadyCallback readyFor(std::int64_t number) const { return readyCallback(arming(), number); }

    std::optional<std::string> startOutput()
    {
        cells->arming.setOutputStopped(false);
        std::optional<std::string> failure = output->start(deviceId(), rate(), channels);
        if (failure) {
            cells->arming.setOutputStopped(true);
        }
        return failure;
    }

    // No pass runs after the output's stop, so the master gain and the idle cell are the player's
    // to set: a later start fades in from silence, reading no ring before the lanes are armed.
    void stopOutput()
    {
        output->stop();
        cells->renderGain.store(0, std::memory_order_relaxed);
        cells->arming.markIdle();
        cells->arming.setOutputStopped(true);
    }

    void ensureRings(std::int64_t laneCount)
    {
        while (static_cast<std::int64_t>(rings.size()) < laneCount) {
            auto ring = std::make_shared<SampleRingBuffer>(ringSampleCapacity);
            cells->renderViews[rings.size()] = ring->renderView();
            rings.push_back(std::move(ring));
        }
    }

    // While the output is stopped no pass reads a ring: the rings past the lanes go, and with the
    // prefetcher's lanes that still hold them their memory (the editor cleared gives it all back).
    // While it runs a fading pass may still read them, so they stay for the lanes to come.
    void releaseRingsBeyond(std::int64_t laneCount)
    {
        if (output->isRunning()) {
            return;
        }
        for (auto slot = static_cast<std::size_t>(laneCount); slot < rings.size(); ++slot) {
            cells->renderViews[slot] = {};
        }
        rings.resize(static_cast<std::size_t>(std::min<std::int64_t>(laneCount, std::ssize(rings))));
    }

    void setTracks(const std::vector<Track>& tracks);
    void refreshOutputFormat();
    void rebuildGraph(double newRate);
    void handleConfigurationChange();
    void play();
    // Silent until the lanes stand at `frame` again.
    void reposition(std::int64_t frame);
};

void StreamingMixPlayer::Impl::setTracks(const std::vector<Track>& tracks)
{
    currentTracks = tracks;
    const auto total = static_cast<std::int64_t>(tracks.size());
    const std::int64_t laneCount = std::min(total, config.maxTracks);
    if (total > config.maxTracks) {
        logger().error("setTracks: ", sk::log::pub(total), " lanes but maxTracks is ", sk::log::pub(config.maxTracks),
                       " — lanes beyond it are silent");
    }
    ensureRings(laneCount);
    releaseRingsBeyond(laneCount);

    // Every track has an index, those beyond the lanes too; of a repeated id the later one counts.
    laneIndexByID.clear();
    for (std::int64_t i = 0; i < total; ++i) {
        laneIndexByID[tracks[static_cast<std::size_t>(i)].id] = i;
    }

    const std::int64_t number = beginRepositioning();
    for (std::int64_t i = 0; i < laneCount; ++i) {
        cells->gains[static_cast<std::size_t>(i)].store(1.0F, std::memory_order_release);
    }
    ring_index_store(&cells->trackCount, laneCount, std::memory_order_release);

    std::optional<double> latestEnd;
    for (const Track& track : tracks) {
        for (const TrackClip& clip : track.clips) {
            latestEnd = latestEnd ? std::max(*latestEnd, clip.endTime()) : clip.endTime();
        }
    }
    ring_index_store(&cells->durationFrames, latestEnd ? framesAt(*latestEnd, rate()) : 0);

    const std::int64_t startFrame = ring_index_load(&cells->positionFrames);
    std::vector<Track> laneTracks(tracks.begin(), tracks.begin() + laneCount);
    std::vector<std::shared_ptr<SampleRingBuffer>> laneRings(rings.begin(), rings.begin() + laneCount);
    // At once: the prefetcher waits for the render's fade-out itself, so the lanes stand again as
    // soon as the render has gone silent, not after a delay that may miss the next pass.
    queue->async([prefetcher = prefetcher, laneTracks = std::move(laneTracks), laneRings = std::move(laneRings),
                  startFrame, laneRate = rate(), ready = readyFor(number)]() mutable {
        prefetcher->configure(std::move(laneTracks), std::move(laneRings), startFrame, laneRate, std::move(ready));
    });
}

void StreamingMixPlayer::Impl::refreshOutputFormat()
{
    AudioEngineOutputDevice::setOutputDevice(desiredOutputUID, *output);
    const double newRate = resolvedRate();
    if (newRate != rate()) {
        rebuildGraph(newRate);
    }
}

// Only while the output is stopped: the old rings go, and no pass can reach them.
void StreamingMixPlayer::Impl::rebuildGraph(double newRate)
{
    const double seconds =
        static_cast<double>(std::min(ring_index_load(&cells->positionFrames), ring_index_load(&cells->durationFrames)))
        / rate();
    cells->arming.disarm(0);
    ring_index_store(&cells->trackCount, 0, std::memory_order_release);
    prefetcher->stop();

    applyRate(newRate);
    prefetcher = makePrefetcher();
    rings.clear();
    installRender();
    const std::int64_t position = framesAt(seconds, newRate);
    ring_index_store(&cells->positionFrames, position);
    // Nothing rendered at the old rate is on its way any more.
    heard.forget();
    ring_index_store(&floorFrames, position);
    const std::vector<Track> tracks = currentTracks;
    setTracks(tracks);
}

void StreamingMixPlayer::Impl::handleConfigurationChange()
{
    const bool wasPlaying = ring_index_load(&cells->playingFlag) != 0;
    stopOutput();
    AudioEngineOutputDevice::setOutputDevice(desiredOutputUID, *output);
    const double newRate = resolvedRate();
    logger().notice("configuration change: rebuilding graph ", sk::log::pub(sk::text::formatFixed(rate())), " → ",
                    sk::log::pub(sk::text::formatFixed(newRate)), " Hz, ",
                    sk::log::pub(static_cast<std::int64_t>(currentTracks.size())),
                    " lanes, wasPlaying=", sk::log::pub(wasPlaying));
    rebuildGraph(newRate);
    if (wasPlaying) {
        play();
    }
}

void StreamingMixPlayer::Impl::play()
{
    if (output->isRunning()) {
        ring_index_store(&cells->playingFlag, 1);
        return;
    }
    // Also after the output stopped by itself: no pass may run while the graph may be rebuilt.
    stopOutput();
    refreshOutputFormat();
    if (const std::optional<std::string> failure = startOutput()) {
        logger().error("engine.start failed at ", sk::log::pub(sk::text::formatFixed(rate())),
                       " Hz: ", sk::log::pub(*failure));
        // Also after a configuration change that found the player playing: it is paused now.
        ring_index_store(&cells->playingFlag, 0);
        return;
    }
    ring_index_store(&cells->playingFlag, 1);
}

void StreamingMixPlayer::Impl::reposition(std::int64_t frame)
{
    const std::int64_t number = beginRepositioning();
    ring_index_store(&floorFrames, frame);
    ring_index_store(&cells->positionFrames, frame);
    prefetcher->moveTo(frame, readyFor(number));
}

StreamingMixPlayer::StreamingMixPlayer(MixerConfiguration configuration, std::shared_ptr<sk::audio::AudioOutput> output,
                                       std::shared_ptr<sk::SerialQueue> queue)
    : impl_(std::make_unique<Impl>())
{
    Impl& d = *impl_;
    d.output = std::move(output);
    if (queue != nullptr) {
        d.heldQueue = std::move(queue);
    } else {
        d.ownWorker = std::make_unique<sk::SerialWorker>("com.velto.vEditorEngine.multitrack.prefetch");
    }
    d.queue = d.heldQueue != nullptr ? d.heldQueue.get() : d.ownWorker.get();
    d.requestedConfiguration = configuration;

    AudioEngineOutputDevice::setOutputDevice(std::nullopt, *d.output);
    const double deviceRate = d.output->deviceSampleRate();
    double rate = fallbackRate;
    if (configuration.outputSampleRate > 0) {
        rate = configuration.outputSampleRate;
    } else if (deviceRate > 0) {
        rate = deviceRate;
    }
    d.channels = static_cast<int>(configuration.clamped(rate).channelCount);
    d.applyRate(rate);
    d.cells = std::make_shared<MixCells>(d.channels);
    d.prefetcher = d.makePrefetcher();
    d.installRender();
    d.configurationObserver = QObject::connect(d.output.get(), &sk::audio::AudioOutput::configurationChanged,
                                               d.output.get(), [&d] { d.handleConfigurationChange(); });
}

StreamingMixPlayer::~StreamingMixPlayer()
{
    Impl& d = *impl_;
    QObject::disconnect(d.configurationObserver);
    d.cells->arming.disarm(0);
    d.stopOutput();
    d.output->setRenderFunction({});
    d.prefetcher->stop();
    // Waits for a block that is running and drops the rest.
    d.ownWorker.reset();
}

bool StreamingMixPlayer::isPlaying() const
{
    return ring_index_load(&impl_->cells->playingFlag) != 0;
}

double StreamingMixPlayer::currentTime() const
{
    const Impl& d = *impl_;
    const MixCells& cells = *d.cells;
    const double rate = d.rate();
    const std::int64_t heard = d.heard.heard(cells.positionFrames, std::llround(d.output->latency() * rate));
    const std::int64_t frames =
        std::min(std::max(heard, ring_index_load(&d.floorFrames)), ring_index_load(&cells.durationFrames));
    return static_cast<double>(std::max<std::int64_t>(frames, 0)) / rate;
}

void StreamingMixPlayer::setTracks(const std::vector<Track>& tracks)
{
    impl_->setTracks(tracks);
}

void StreamingMixPlayer::setGains(const TrackGains& gains)
{
    Impl& d = *impl_;
    for (const auto& [id, gain] : gains) {
        const auto found = d.laneIndexByID.find(id);
        if (found != d.laneIndexByID.end() && found->second < static_cast<std::int64_t>(d.rings.size())) {
            d.cells->gains[static_cast<std::size_t>(found->second)].store(gain, std::memory_order_release);
        }
    }
}

void StreamingMixPlayer::play()
{
    impl_->play();
}

void StreamingMixPlayer::pause()
{
    ring_index_store(&impl_->cells->playingFlag, 0);
}

void StreamingMixPlayer::stop()
{
    ring_index_store(&impl_->cells->playingFlag, 0);
    impl_->reposition(0);
}

void StreamingMixPlayer::seek(double seconds)
{
    Impl& d = *impl_;
    double target = 0;
    if (seconds > 0) {
        const double duration = static_cast<double>(ring_index_load(&d.cells->durationFrames)) / d.rate();
        target = duration > 0 ? std::min(seconds, duration) : 0;
    }
    d.reposition(framesAt(target, d.rate()));
}

void StreamingMixPlayer::setOutputDevice(const std::optional<std::string>& uid)
{
    Impl& d = *impl_;
    d.desiredOutputUID = uid;
    if (!d.output->isRunning()) {
        d.stopOutput();
        d.refreshOutputFormat();
        return;
    }
    d.stopOutput();
    d.refreshOutputFormat();
    // Playback goes on on the new device; a failure to start there is dropped.
    (void)d.startOutput();
}

double StreamingMixPlayer::outputRate() const
{
    return impl_->rate();
}

const MixerConfiguration& StreamingMixPlayer::configuration() const
{
    return impl_->config;
}

std::size_t StreamingMixPlayer::ringCount() const
{
    return impl_->rings.size();
}

} // namespace ve
