#include <vEditorEngine/audio/AudioEngineOutputDevice.h>

#include <SystemKit/audio/AudioOutput.h>
#include <SystemKit/audio/OutputDevices.h>

namespace ve {

std::optional<std::string> AudioEngineOutputDevice::deviceID(const std::string& uid,
                                                             const sk::audio::OutputDeviceSource& devices)
{
    if (uid.empty()) {
        return std::nullopt;
    }
    for (const sk::audio::OutputDeviceInfo& output : devices.outputs()) {
        if (output.id == uid) {
            return output.id;
        }
    }
    return std::nullopt;
}

void AudioEngineOutputDevice::setOutputDevice(const std::optional<std::string>& uid, sk::audio::AudioOutput& output)
{
    // The output resolves the id against its own devices by these very rules: the asked device,
    // else the default, else no change.
    output.route(uid.value_or(std::string()));
}

} // namespace ve
