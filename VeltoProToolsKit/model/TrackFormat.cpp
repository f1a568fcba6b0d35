/*
 * Names a channel format for display, reads it from PTSL text and stores it as a number. When
 * reading, the prefix separates the two fallbacks: a prefixed text with no known name is `other`,
 * an unprefixed one is `unknown`.
 */
#include <VeltoProToolsKit/model/TrackFormat.h>

#include <string>

namespace ptk {

std::string_view displayName(TrackFormat format)
{
    switch (format) {
    case TrackFormat::unknown:
        return "Unknown";
    case TrackFormat::mono:
        return "Mono";
    case TrackFormat::stereo:
        return "Stereo";
    case TrackFormat::other:
        return "Surround";
    }
    return "Unknown";
}

TrackFormat trackFormatFromPTSL(std::string_view text)
{
    // The exact texts first, so that "TF_Stereo" is stereo rather than a prefixed `other`.
    std::string_view name = text;
    // "TFormat_Mono" loses eight characters and "TF_Mono" three, both leaving "Mono". Neither
    // prefix begins with the other, so the order of the tests does not matter.
    if (name.starts_with("TFormat_")) {
        name.remove_prefix(8);
    } else if (name.starts_with("TF_")) {
        name.remove_prefix(3);
    } else {
        // A bare "Quad" ends here as unknown, while "TF_Quad" runs through to the last line and is
        // `other`.
        return name == "Mono" ? TrackFormat::mono : name == "Stereo" ? TrackFormat::stereo : TrackFormat::unknown;
    }
    if (name == "Unknown") {
        return TrackFormat::unknown;
    }
    if (name == "Mono") {
        return TrackFormat::mono;
    }
    if (name == "Stereo") {
        return TrackFormat::stereo;
    }
    return TrackFormat::other;
}

} // namespace ptk

sk::coding::Value sk::coding::Codec<ptk::TrackFormat>::encode(ptk::TrackFormat format)
{
    return Value(static_cast<std::int64_t>(format));
}

ptk::TrackFormat sk::coding::Codec<ptk::TrackFormat>::decode(const Decoder& d)
{
    const auto number = d.decode<std::uint8_t>();
    // `other` serves as the upper bound and must stay the last enumerator: 3 passes, 4 fails.
    // Testing before the cast keeps out numbers that have no case.
    if (number > static_cast<std::uint8_t>(ptk::TrackFormat::other)) {
        d.dataCorrupted("Cannot initialize TrackFormat from invalid UInt8 value " + std::to_string(number));
    }
    return static_cast<ptk::TrackFormat>(number);
}
