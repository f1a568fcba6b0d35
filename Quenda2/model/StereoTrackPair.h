#pragma once

#include <SystemKit/coding/Codec.h>

#include <string>

namespace quenda {

// Two mono tracks that an organise run merges into one stereo track named `base`.
struct StereoTrackPair {
    std::string base{};
    std::string left{};
    std::string right{};
    bool hasClips = true;

    // All four fields; texts by canonical equivalence.
    bool operator==(const StereoTrackPair& other) const;
};

} // namespace quenda

template <> struct std::hash<quenda::StereoTrackPair> {
    std::size_t operator()(const quenda::StereoTrackPair& pair) const;
};

// Field names as keys, all optional: texts default to empty, "hasClips" to true.
template <> struct sk::coding::Codec<quenda::StereoTrackPair> {
    static constexpr std::string_view typeName = "StereoTrackPair";
    static Value encode(const quenda::StereoTrackPair& pair);
    static quenda::StereoTrackPair decode(const Decoder& d);
};
