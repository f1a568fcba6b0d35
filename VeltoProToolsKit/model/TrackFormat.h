#pragma once

#include <SystemKit/coding/Codec.h>

#include <cstdint>
#include <string_view>

namespace ptk {

// A track's channel format. The stored form is the case's position, so the order is fixed.
enum class TrackFormat : std::uint8_t {
    unknown,
    mono,
    stereo,
    other, // every multichannel format
};

// "Unknown", "Mono", "Stereo", "Surround".
std::string_view displayName(TrackFormat format);

// "TF_Mono", "TFormat_Mono" or "Mono" is `mono` (likewise stereo and unknown); any other text
// with a "TF_" or "TFormat_" prefix is `other`; anything else is `unknown`. Never logs.
TrackFormat trackFormatFromPTSL(std::string_view text);

} // namespace ptk

// Stored as one unsigned 8-bit number; anything but 0 to 3 fails.
template <> struct sk::coding::Codec<ptk::TrackFormat> {
    static constexpr std::string_view typeName = "TrackFormat";
    static Value encode(ptk::TrackFormat format);
    static ptk::TrackFormat decode(const Decoder& d);
};
