#pragma once

// A point on the timeline in one of Pro Tools' notations, and the sample rate and bit depth of
// audio, shared by the export-mix, import and session bodies.

#include <VeltoProToolsKit/bodies/BodyConventions.h>

#include <optional>
#include <string>
#include <string_view>

namespace ptk {

enum class PTSLTimelineLocationType { samples, ticks, frames, minSecs, timeCode, barsBeats, feetFrames, seconds };

// The bare word that hosts older than 2025.06 take for a notation ("Samples", "MinSecs",
// "TimeCode", "BarsBeats", "FeetFrames"); ticks, frames and seconds have none.
std::optional<std::string_view> olderTimeScaleName(PTSLTimelineLocationType type);

enum class PTSLSampleRate { sr44100, sr48000, sr88200, sr96000, sr176400, sr192000, none };
enum class PTSLBitDepth { bit16, bit24, bit32Float, none };

// A position in samples (fractional, e.g. seconds × rate) as PTSL's whole-sample text, rounded
// to the nearest sample, halves away from zero. A position that is not finite or lies beyond
// the 64-bit range is refused with an sk::coding::EncodingError rather than sent as an
// arbitrary number, so a body built from it is never sent.
std::string wholeSamplesText(double samples);
std::string wholeSamplesText(double seconds, double sampleRate);

struct PTSLTimelineLocation {
    std::string location;
    PTSLTimelineLocationType time_type = PTSLTimelineLocationType::samples;

    // A position in samples, written as wholeSamplesText gives it.
    static PTSLTimelineLocation samples(double position);
    bool operator==(const PTSLTimelineLocation&) const = default;
};

} // namespace ptk

template <> struct sk::coding::EnumCases<ptk::PTSLTimelineLocationType> {
    using E = ptk::PTSLTimelineLocationType;
    static constexpr std::string_view typeName = "PTSLTimelineLocationType";
    static constexpr ptk::Spellings<E, 8> cases{{
        {E::samples, "TLType_Samples"},
        {E::ticks, "TLType_Ticks"},
        {E::frames, "TLType_Frames"},
        {E::minSecs, "TLType_MinSecs"},
        {E::timeCode, "TLType_TimeCode"},
        {E::barsBeats, "TLType_BarsBeats"},
        {E::feetFrames, "TLType_FeetFrames"},
        {E::seconds, "TLType_Seconds"},
    }};
};

template <> struct sk::coding::EnumCases<ptk::PTSLSampleRate> {
    using E = ptk::PTSLSampleRate;
    static constexpr std::string_view typeName = "PTSLSampleRate";
    static constexpr ptk::Spellings<E, 7> cases{{
        {E::sr44100, "SR_44100"},
        {E::sr48000, "SR_48000"},
        {E::sr88200, "SR_88200"},
        {E::sr96000, "SR_96000"},
        {E::sr176400, "SR_176400"},
        {E::sr192000, "SR_192000"},
        {E::none, "SR_None"},
    }};
};

template <> struct sk::coding::EnumCases<ptk::PTSLBitDepth> {
    using E = ptk::PTSLBitDepth;
    static constexpr std::string_view typeName = "PTSLBitDepth";
    static constexpr ptk::Spellings<E, 4> cases{{
        {E::bit16, "Bit16"},
        {E::bit24, "Bit24"},
        {E::bit32Float, "Bit32Float"},
        {E::none, "Bit_None"},
    }};
};

template <> struct sk::coding::Codec<ptk::PTSLTimelineLocation> {
    static Value encode(const ptk::PTSLTimelineLocation& location);
};
