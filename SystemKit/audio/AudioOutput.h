#pragma once

// A stream of float audio to one of the machine's outputs, pulled from a render function: the
// output engine of the players. Devices are the system's outputs by their ids (OutputDevices.h).

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace sk::audio {

// Renders `frames` frames (at most AudioOutput::maxRenderFrames) into `channels` planes, each with
// room for them. Runs on the output's render thread: it must not block, lock, allocate or log.
using RenderFunction = std::function<void(float* const* planes, int channels, std::int64_t frames)>;

class AudioOutput : public QObject {
    Q_OBJECT

public:
    static constexpr std::int64_t maxRenderFrames = 16384;

    using QObject::QObject;

    // Set while stopped; the output renders silence without one.
    virtual void setRenderFunction(RenderFunction render) = 0;

    // Points the output at the device with this id; an empty id, or one no output has, points it
    // at the system's default output; with no default output it stays where it was. A running
    // output moves at its next start. Main thread.
    virtual void route(const std::string& deviceId) = 0;
    // The device routed to (empty before any was found) and the rate it prefers (0 when unknown).
    virtual std::string routedDeviceId() const = 0;
    virtual double deviceSampleRate() const = 0;

    // Routes as route() does and starts rendering there at this rate and channel count (a running
    // output is restarted). The failure's text, or nothing when it runs. Main thread.
    virtual std::optional<std::string> start(const std::string& deviceId, double sampleRate, int channels) = 0;
    // No render pass runs after it returns. Main thread.
    virtual void stop() = 0;
    // Any thread: the mix player's prefetch queue asks it before resetting a ring.
    virtual bool isRunning() const = 0;
    // Seconds from the render of a frame to its being heard: what the output has rendered and
    // the device not yet played. 0 while stopped. Any thread, so that a player can tell what is
    // heard from what it has rendered ahead.
    virtual double latency() const = 0;

signals:
    // On the main thread: the device the output would now route to, or that device's rate, differs
    // from the one in use, or the output stopped with an error.
    void configurationChanged();
};

} // namespace sk::audio
