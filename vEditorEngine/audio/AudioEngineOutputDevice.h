#pragma once

// The output-device routing every audio engine of the editor shares: the device with a given id,
// else the system's default output, else wherever the output already goes. Never fails outwards
// and logs nothing.

#include <optional>
#include <string>

namespace sk::audio {
class AudioOutput;
class OutputDeviceSource;
} // namespace sk::audio

namespace ve {

struct AudioEngineOutputDevice {
    // The id of the output with this unique id; none when no output has it (or it is empty).
    static std::optional<std::string> deviceID(const std::string& uid, const sk::audio::OutputDeviceSource& devices);
    // Points the output at the device with this id, or at the default output when the id is
    // absent, empty or unknown; with no default output the output is left as it is. A running
    // output moves at its next start.
    static void setOutputDevice(const std::optional<std::string>& uid, sk::audio::AudioOutput& output);

    AudioEngineOutputDevice() = delete;
};

} // namespace ve
