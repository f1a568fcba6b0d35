/*
 * Resolves a requested device id to an actual output and remembers both, so that a later change
 * can be noticed. route() stores the result of resolve(), and hasDrifted() runs the same
 * resolution again and compares without storing.
 */
#include <SystemKit/audio/internal/OutputRouting.h>

#include <utility>

namespace sk::audio::internal {

OutputRouting::OutputRouting(std::shared_ptr<OutputDeviceSource> devices) : devices_(std::move(devices))
{
    // An empty id matches no device, so the initial routing is the system's default, if there is
    // one.
    route({});
}

std::optional<OutputRouting::Resolved> OutputRouting::resolve(const std::string& deviceId) const
{
    const std::vector<OutputDeviceInfo> outputs = devices_->outputs();
    const auto find = [&](const std::string& id) -> std::optional<Resolved> {
        for (const OutputDeviceInfo& output : outputs) {
            if (!id.empty() && output.id == id) {
                return Resolved{output.id, output.sampleRate};
            }
        }
        return std::nullopt;
    };
    if (auto asked = find(deviceId)) {
        return asked;
    }
    const std::optional<std::string> fallback = devices_->defaultOutputId();
    if (!fallback || fallback->empty()) {
        return std::nullopt;
    }
    // A default the list does not hold yet is still the default: its rate is unknown.
    return find(*fallback).value_or(Resolved{*fallback, 0});
}

void OutputRouting::route(const std::string& deviceId)
{
    // Kept even when nothing resolves; the previous routing then stands, and hasDrifted() can
    // still find the device once it appears.
    requestedId_ = deviceId;
    if (const std::optional<Resolved> resolved = resolve(deviceId)) {
        routedId_ = resolved->id;
        routedRate_ = resolved->sampleRate;
    }
}

bool OutputRouting::hasDrifted() const
{
    const std::optional<Resolved> now = resolve(requestedId_);
    // Finding no output is not drift. A rate going from 0 (unknown) to 48000 is.
    return now && (now->id != routedId_ || now->sampleRate != routedRate_);
}

} // namespace sk::audio::internal
