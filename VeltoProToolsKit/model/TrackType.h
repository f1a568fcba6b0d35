#pragma once

#include <VeltoProToolsKit/client/PTSLVersion.h>

#include <SystemKit/coding/Codec.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace ptk {

// A track's kind. The stored form is the case's position, so the order is fixed.
enum class TrackType : std::uint8_t {
    unknown,
    midi,
    audio,
    aux,
    video,
    vca,
    tempo,
    markers,
    meter,
    keySignature,
    chordSymbols,
    instrument,
    master,
    heat,
    basicFolder,
    routingFolder,
    compLane,
};

inline constexpr std::size_t trackTypeCount = 17;

// "Audio", "MIDI", "Folder", ... for texts shown to the user.
std::string_view displayName(TrackType type);

// The three PTSL spellings: "TT_Audio" (before 2025.06), "TType_Audio" (from 2025.06) and the
// bare "AudioTrack" (audio and video carry a "Track" suffix in this form).
std::string_view legacyPTSLText(TrackType type);
std::string_view currentPTSLText(TrackType type);
std::string_view barePTSLText(TrackType type);
// The prefixed spelling a host of this version expects (the older one while unknown).
std::string_view ptslText(TrackType type, const std::optional<PTSLVersion>& host);

// Any of the three spellings, whatever the host version, compared exactly. Any other text,
// the empty one included, is `audio` and logged as an error: a track is never dropped for it.
TrackType trackTypeFromPTSL(std::string_view text);

} // namespace ptk

// Stored as one unsigned 8-bit number; 17 to 255 (cases of a newer version) read as `audio`.
template <> struct sk::coding::Codec<ptk::TrackType> {
    static constexpr std::string_view typeName = "TrackType";
    static Value encode(ptk::TrackType type);
    static ptk::TrackType decode(const Decoder& d);
};
