#pragma once

#include <SystemKit/coding/Value.h>

#include <optional>
#include <string>

namespace ptk {

// One entry of Pro Tools' clip list, with its times in seconds.
struct PTSLClip {
    std::string fileID{};
    std::string name{};
    std::optional<double> timelineStart{};
    std::optional<double> sourceStart{};
    std::optional<double> sourceEnd{};

    // One entry of a GetClipList reply's "clip_list". Never fails. A time is present only
    // when its position is in samples and the sample rate (Hz) is above zero.
    static PTSLClip fromPTSL(const sk::coding::Object& entry, double sampleRate);

    // sourceEnd - sourceStart when both are present and the length is positive.
    std::optional<double> sourceDuration() const;

    bool operator==(const PTSLClip& other) const;
};

} // namespace ptk
