/*
 * Computes lane positions for multichannel waveforms and settles which renderer draws them.
 * Environment lookups go through a passed-in function, for which the process environment reader
 * here fits.
 */
#include <vEditorEngine/document/Waveform.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <cstdlib>

namespace ve {

namespace ChannelLayout {

Lane lane(int channel, int channelCount, double height, double spacing)
{
    if (channelCount <= 0) {
        return {};
    }
    // Height 100 with two channels and spacing 4 gives lanes of 48, the second at offset 52. Gaps
    // larger than the height give zero-height lanes, not negative ones.
    const double laneHeight = std::max(0.0, (height - (channelCount - 1) * spacing) / channelCount);
    return {channel * (laneHeight + spacing), laneHeight};
}

} // namespace ChannelLayout

namespace WaveformRenderingBackends {

WaveformRenderingBackendResolved
fromEnvironment(WaveformRenderingBackend requested, bool gpuRendererAvailable,
                const std::function<std::optional<std::string>(const std::string&)>& environment)
{
    using Resolved = WaveformRenderingBackendResolved;
    // An empty lookup function counts as an unset variable.
    const std::optional<std::string> value = environment ? environment("VEDITOR_WAVEFORM_BACKEND") : std::nullopt;
    const std::string choice = value ? sk::text::lowercased(*value) : std::string();
    if (choice == "metal") {
        // The variable overrides the request, but cannot select a GPU renderer that is
        // unavailable.
        return gpuRendererAvailable ? Resolved::metal : Resolved::shapeLayers;
    }
    if (choice == "shape") {
        return Resolved::shapeLayers;
    }
    // Reached when the variable is unset or holds another value, so an unknown word leaves the
    // request in charge.
    const bool wantsGPU =
        requested == WaveformRenderingBackend::automatic || requested == WaveformRenderingBackend::metal;
    return gpuRendererAvailable && wantsGPU ? Resolved::metal : Resolved::shapeLayers;
}

bool debugOverlayFromEnvironment(const std::function<std::optional<std::string>(const std::string&)>& environment)
{
    return environment("VEDITOR_WAVEFORM_DEBUG_OVERLAY") == std::optional<std::string>("1");
}

std::optional<std::string> processEnvironment(const std::string& name)
{
    if (const char* value = std::getenv(name.c_str())) {
        // Copied because later environment changes may invalidate the returned pointer.
        return std::string(value);
    }
    return std::nullopt;
}

} // namespace WaveformRenderingBackends

} // namespace ve
