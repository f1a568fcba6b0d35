#pragma once

// An output whose passes the test drives: it renders when pulled, on the pulling thread, or every
// period of a virtual time, and keeps what it rendered. Devices, rates, latency, a failing start
// and configuration changes are scripted.

#include <SystemKit/audio/AudioOutput.h>
#include <SystemKit/audio/OutputDevices.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace sk {
class VirtualTime;
}

namespace sk::audio {

class OfflineAudioOutput final : public AudioOutput {
    Q_OBJECT

public:
    // The outputs are those of `devices` (their sampleRate is what deviceSampleRate() reports); a
    // change the source reports is checked against the device in use as the real output does.
    explicit OfflineAudioOutput(std::shared_ptr<FakeOutputDeviceSource> devices, QObject* parent = nullptr);
    ~OfflineAudioOutput() override;

    void setRenderFunction(RenderFunction render) override;
    void route(const std::string& deviceId) override;
    std::string routedDeviceId() const override;
    double deviceSampleRate() const override;
    std::optional<std::string> start(const std::string& deviceId, double sampleRate, int channels) override;
    void stop() override;
    bool isRunning() const override;
    // What setLatency() said while running, else 0.
    double latency() const override;

    // Renders `frames` frames now on the calling thread, in passes of at most maxRenderFrames, and
    // keeps them. Nothing while stopped. Returns the frames rendered.
    std::int64_t pull(std::int64_t frames);
    // While running, pulls `periodFrames` each time that many frames' worth of virtual time has
    // passed (from the start, or from this call when already running): periods of 512 frames at
    // 48 kHz come every 10.666… ms. Ends with stop().
    void pullPeriodically(VirtualTime& time, std::int64_t periodFrames);

    // Whether pull() keeps what it rendered (on by default). Off, a pass renders into planes made
    // at start and nothing else allocates: for tests that count the render's allocations.
    void setKeepsRendered(bool keeps);
    // What the passes rendered since the last start or clearRendered(), one plane per channel.
    const std::vector<std::vector<float>>& rendered() const;
    void clearRendered();
    // Render calls made since the output was made, and the frames each asked for.
    const std::vector<std::int64_t>& passSizes() const;

    // The rate and channel count of the running (or last) start; how many starts succeeded.
    double runningSampleRate() const;
    int runningChannels() const;
    int startCount() const;

    // The latency the output reports while it runs, as a device that plays this far behind the
    // passes would (0 unless told). Any thread.
    void setLatency(double seconds);

    // The next start fails with this text.
    void failNextStart(std::string text);
    // The output stops with an error, as a sink whose device went away.
    void failWhileRunning();
    // Posts a configuration change to the main thread, whatever the devices say.
    void postConfigurationChange();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace sk::audio
