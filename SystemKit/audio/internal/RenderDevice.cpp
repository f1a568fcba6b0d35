/*
 * Serves a sink's reads by calling the render function and interleaving its planes into the sink's
 * buffer. readData cuts a request into passes that fit the preallocated planes, and renderPass
 * does one of them. A gate flag and a count of running passes let another thread stop rendering
 * and wait for the pass in progress.
 */
#include <SystemKit/audio/internal/RenderDevice.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace sk::audio::internal {

RenderDevice::RenderDevice(RenderFunction render, int channels)
    : render_(std::move(render))
    , channels_(std::max(channels, 1))
    , planeStorage_(static_cast<std::size_t>(channels_ * AudioOutput::maxRenderFrames))
    , planes_(static_cast<std::size_t>(channels_))
    , interleaved_(static_cast<std::size_t>(channels_ * AudioOutput::maxRenderFrames))
{
    // Each plane is a slice of planeStorage_, which must therefore never be resized.
    for (int channel = 0; channel < channels_; ++channel) {
        planes_[static_cast<std::size_t>(channel)] =
            planeStorage_.data() + static_cast<std::ptrdiff_t>(channel) * AudioOutput::maxRenderFrames;
    }
}

// Must not be called from within the render function: it would wait for its own pass to end.
void RenderDevice::shutOff()
{
    // Sequentially consistent on both sides: either a pass sees the gate shut, or this sees the
    // pass in flight and waits for it.
    accepting_.store(false);
    while (passesInFlight_.load() != 0) {
        std::this_thread::yield();
    }
}

qint64 RenderDevice::bytesAvailable() const
{
    return AudioOutput::maxRenderFrames * bytesPerFrame() + QIODevice::bytesAvailable();
}

qint64 RenderDevice::readData(char* data, qint64 maxSize)
{
    // Rounds down to whole frames: with 2 channels a frame is 8 bytes, so a request for 20 yields
    // 2 frames and returns 16.
    const std::int64_t frames = maxSize / bytesPerFrame();
    for (std::int64_t done = 0; done < frames;) {
        const std::int64_t n = std::min(frames - done, AudioOutput::maxRenderFrames);
        renderPass(data + done * bytesPerFrame(), n);
        done += n;
    }
    return frames * bytesPerFrame();
}

qint64 RenderDevice::writeData(const char*, qint64)
{
    return -1;
}

void RenderDevice::renderPass(char* destination, std::int64_t frames)
{
    const auto bytes = static_cast<std::size_t>(frames * bytesPerFrame());
    // Counted before the gate is checked. The other way round, shutOff() could see a count of 0
    // between the two and return just before the render function starts.
    passesInFlight_.fetch_add(1);
    if (!render_ || !accepting_.load()) {
        passesInFlight_.fetch_sub(1);
        std::memset(destination, 0, bytes);
        return;
    }
    // Whatever the render function leaves unwritten is then silence, not the previous pass'
    // samples.
    for (float* plane : planes_) {
        std::fill_n(plane, frames, 0.0F);
    }
    render_(planes_.data(), channels_, frames);
    passesInFlight_.fetch_sub(1);
    for (std::int64_t frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < channels_; ++channel) {
            interleaved_[static_cast<std::size_t>(frame * channels_ + channel)] =
                planes_[static_cast<std::size_t>(channel)][frame];
        }
    }
    // The sink's buffer need not be aligned for floats.
    std::memcpy(destination, interleaved_.data(), bytes);
}

} // namespace sk::audio::internal
