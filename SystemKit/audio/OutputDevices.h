#pragma once

// The machine's audio outputs as the system's sound server reports them, and word of every change
// of them or of the default output.

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sk::audio {

// One output as the system reports it, unfiltered: an id or a name may be empty, and a device may
// report no output channels.
struct OutputDeviceInfo {
    std::string id; // persistent: PulseAudio and PipeWire sink names ("alsa_output.pci-0000_00_1f.3.analog-stereo")
    std::string name;
    int channelCount = 0;
    double sampleRate = 0; // the rate the device prefers; 0 when unknown
    bool operator==(const OutputDeviceInfo&) const = default;
};

class OutputDeviceSource {
public:
    virtual ~OutputDeviceSource() = default;
    // The outputs in the system's order. Main thread.
    virtual std::vector<OutputDeviceInfo> outputs() const = 0;
    // The id of the default output; none when there is none or it cannot be read. Main thread.
    virtual std::optional<std::string> defaultOutputId() const = 0;
    // Calls `changed` on the main thread once for every change of the outputs or of the default,
    // none coalesced, for as long as the returned subscription lives: destroying it ends the calls.
    virtual std::unique_ptr<QObject> subscribe(std::function<void()> changed) = 0;
};

// The system's outputs through Qt Multimedia (QMediaDevices).
std::unique_ptr<OutputDeviceSource> makeSystemOutputDeviceSource();

// A source whose outputs and default tests set; changed() calls every live subscriber once.
class FakeOutputDeviceSource : public OutputDeviceSource {
public:
    std::vector<OutputDeviceInfo> outputs() const override { return outputs_; }
    std::optional<std::string> defaultOutputId() const override { return defaultId_; }
    std::unique_ptr<QObject> subscribe(std::function<void()> changed) override;

    void setOutputs(std::vector<OutputDeviceInfo> outputs) { outputs_ = std::move(outputs); }
    void setDefaultOutputId(std::optional<std::string> id) { defaultId_ = std::move(id); }
    // Delivers one change to every subscriber, as the system does (on the main thread).
    void changed();
    int subscriberCount() const;

private:
    std::vector<OutputDeviceInfo> outputs_;
    std::optional<std::string> defaultId_;
    struct Subscribers;
    std::shared_ptr<Subscribers> subscribers_ = makeSubscribers();
    static std::shared_ptr<Subscribers> makeSubscribers();
};

} // namespace sk::audio
