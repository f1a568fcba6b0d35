#pragma once

#include <SystemKit/audio/AudioOutput.h>
#include <SystemKit/audio/OutputDevices.h>

#include <memory>

namespace sk::audio {

// A Qt audio sink in pull mode on a thread of its own, over the system's outputs (or the source
// given). Each read of the sink renders at most maxRenderFrames frames and always delivers what
// was asked (silence while nothing renders), so the sink never runs dry.
std::unique_ptr<AudioOutput> makeQtAudioOutput(std::shared_ptr<OutputDeviceSource> devices = nullptr,
                                               QObject* parent = nullptr);

} // namespace sk::audio
