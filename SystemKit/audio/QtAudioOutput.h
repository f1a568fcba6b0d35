#pragma once

#include <SystemKit/audio/AudioOutput.h>
#include <SystemKit/audio/OutputDevices.h>

#include <memory>

namespace sk::audio {

// A Qt audio sink on a thread of its own, over the system's outputs (or the source given). Every
// 2 ms the thread renders as much as the sink has room for, in passes of at most maxRenderFrames
// (silence while nothing renders), so the sink never runs dry and passes stay a few milliseconds
// long. The latency is what the sink holds and the device has not played.
std::unique_ptr<AudioOutput> makeQtAudioOutput(std::shared_ptr<OutputDeviceSource> devices = nullptr,
                                               QObject* parent = nullptr);

} // namespace sk::audio
