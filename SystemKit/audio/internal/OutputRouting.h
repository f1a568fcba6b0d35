#pragma once

// Which output a stream plays to, shared by every AudioOutput: the device asked for, else the
// system's default, else where it was.

#include <SystemKit/audio/OutputDevices.h>

#include <memory>
#include <optional>
#include <string>

namespace sk::audio::internal {

class OutputRouting {
public:
    explicit OutputRouting(std::shared_ptr<OutputDeviceSource> devices);

    // Resolves and keeps the device for this id (see AudioOutput::route).
    void route(const std::string& deviceId);
    const std::string& routedDeviceId() const { return routedId_; }
    double routedSampleRate() const { return routedRate_; }
    // Whether the device the last route() would now resolve to, or its rate, differs from the one
    // routed to.
    bool hasDrifted() const;

    OutputDeviceSource& devices() const { return *devices_; }

private:
    struct Resolved {
        std::string id;
        double sampleRate = 0;
    };
    std::optional<Resolved> resolve(const std::string& deviceId) const;

    std::shared_ptr<OutputDeviceSource> devices_;
    std::string requestedId_;
    std::string routedId_;
    double routedRate_ = 0;
};

} // namespace sk::audio::internal
