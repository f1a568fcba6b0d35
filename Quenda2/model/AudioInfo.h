#pragma once

#include <SystemKit/coding/Codec.h>

#include <cstdint>
#include <optional>
#include <string>

namespace quenda {

// Facts read from an audio file.
struct AudioInfo {
    double durationSeconds = 0;
    std::int64_t sampleRate = 0;
    std::int64_t channelCount = 0;
    std::optional<std::int64_t> bitDepth{};
    std::string fileFormat{};

    // Field by field; the format text by canonical equivalence.
    bool operator==(const AudioInfo& other) const;
};

} // namespace quenda

// Field names as keys; every key but "bitDepth" is required.
template <> struct sk::coding::Codec<quenda::AudioInfo> {
    static constexpr std::string_view typeName = "AudioInfo";
    static Value encode(const quenda::AudioInfo& info);
    static quenda::AudioInfo decode(const Decoder& d);
};
