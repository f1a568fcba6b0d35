#pragma once

// What the Qt output renders through: every read renders the stream on the spot, interleaved as
// the sink takes it. Planes and the interleaving buffer are made with the device, so a read
// allocates nothing.

#include <SystemKit/audio/AudioOutput.h>

#include <QIODevice>

#include <atomic>
#include <cstdint>
#include <vector>

namespace sk::audio::internal {

class RenderDevice final : public QIODevice {
public:
    RenderDevice(RenderFunction render, int channels);

    int channels() const { return channels_; }
    std::int64_t bytesPerFrame() const { return static_cast<std::int64_t>(channels_) * sizeof(float); }

    // After it returns no render pass runs, and reads deliver silence. Any thread.
    void shutOff();

    bool isSequential() const override { return true; }
    // Always a full pass' worth: the stream never runs dry.
    qint64 bytesAvailable() const override;

protected:
    // Fills every whole frame asked for, in render passes of at most AudioOutput::maxRenderFrames.
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    void renderPass(char* destination, std::int64_t frames);

    const RenderFunction render_;
    const int channels_;
    std::vector<float> planeStorage_;
    std::vector<float*> planes_;
    std::vector<float> interleaved_;
    std::atomic<bool> accepting_{true};
    std::atomic<int> passesInFlight_{0};
};

} // namespace sk::audio::internal
