#pragma once

// How the waveform views draw: a peak pair, the lanes of a multichannel clip, the render mode and
// the backend, resolved once from the request, the machine and "VEDITOR_WAVEFORM_BACKEND".

#include <functional>
#include <optional>
#include <string>

namespace ve {

struct WaveformPeak {
    float min = 0;
    float max = 0;
    bool operator==(const WaveformPeak&) const = default;
};

namespace ChannelLayout {
struct Lane {
    double offset = 0;
    double height = 0;
    bool operator==(const Lane&) const = default;
};
// Lane i of n in a height h with spacing s between lanes; both 0 when n ≤ 0.
Lane lane(int channel, int channelCount, double height, double spacing);
} // namespace ChannelLayout

enum class WaveformRenderMode { minMax, full };

enum class WaveformRenderingBackend { automatic, metal, shapeLayers };

// What the views use. `metal` names the GPU renderer; the waveform views supply whether one is
// available.
enum class WaveformRenderingBackendResolved { metal, shapeLayers };

namespace WaveformRenderingBackends {
// Reads the variable through `environment` (none when unset).
WaveformRenderingBackendResolved
fromEnvironment(WaveformRenderingBackend requested, bool gpuRendererAvailable,
                const std::function<std::optional<std::string>(const std::string&)>& environment);
// Whether the cards draw their own waveforms over the GPU renderer's, to compare the two: only
// "VEDITOR_WAVEFORM_DEBUG_OVERLAY" = "1" exactly.
bool debugOverlayFromEnvironment(const std::function<std::optional<std::string>(const std::string&)>& environment);
// The process environment.
std::optional<std::string> processEnvironment(const std::string& name);
} // namespace WaveformRenderingBackends

} // namespace ve
