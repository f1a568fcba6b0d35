/*
 * Translates track types between the enum, their PTSL spellings, their display names and their
 * stored number. One table holds all the texts and is indexed by the enum's value: row() goes from
 * a type to its texts, and matching() searches one column to get from a text to its type. The
 * table, the enum and trackTypeCount must therefore change together. New cases belong at the end,
 * because stored numbers are positions.
 */
#include <VeltoProToolsKit/model/TrackType.h>

#include <VeltoProToolsKit/client/PTSLLogger.h>

#include <array>

namespace ptk {
namespace {

// The texts of one type. The first three columns are the spellings searched when reading;
// `display` is never searched.
struct Row {
    std::string_view legacy;
    std::string_view current;
    std::string_view bare;
    std::string_view display;
};

// In case order.
constexpr std::array<Row, trackTypeCount> rows{{
    {"TT_Unknown", "TType_Unknown", "Unknown", "Unknown"},
    {"TT_Midi", "TType_Midi", "Midi", "MIDI"},
    {"TT_Audio", "TType_Audio", "AudioTrack", "Audio"},
    {"TT_Aux", "TType_Aux", "Aux", "Aux"},
    {"TT_Video", "TType_Video", "VideoTrack", "Video"},
    {"TT_Vca", "TType_Vca", "Vca", "VCA"},
    {"TT_Tempo", "TType_Tempo", "Tempo", "Tempo"},
    {"TT_Markers", "TType_Markers", "Markers", "Markers"},
    {"TT_Meter", "TType_Meter", "Meter", "Meter"},
    {"TT_KeySignature", "TType_KeySignature", "KeySignature", "Key Signature"},
    {"TT_ChordSymbols", "TType_ChordSymbols", "ChordSymbols", "Chord Symbols"},
    {"TT_Instrument", "TType_Instrument", "Instrument", "Instrument"},
    {"TT_Master", "TType_Master", "Master", "Master"},
    {"TT_Heat", "TType_Heat", "Heat", "Heat"},
    {"TT_BasicFolder", "TType_BasicFolder", "BasicFolder", "Folder"},
    {"TT_RoutingFolder", "TType_RoutingFolder", "RoutingFolder", "Routing Folder"},
    {"TT_CompLane", "TType_CompLane", "CompLane", "Comp Lane"},
}};

const Row& row(TrackType type)
{
    // There is no bounds check, so the type must be a real enumerator. matching() and the codec's
    // decode produce only such values.
    return rows[static_cast<std::size_t>(type)];
}

// `column` is a pointer to a member of Row, which lets one loop serve every spelling. The index of
// the first exact match is the enum value, so finding "TT_Audio" at index 2 gives audio.
std::optional<TrackType> matching(std::string_view text, std::string_view Row::*column)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].*column == text) {
            return static_cast<TrackType>(i);
        }
    }
    return std::nullopt;
}

} // namespace

std::string_view displayName(TrackType type)
{
    return row(type).display;
}

std::string_view legacyPTSLText(TrackType type)
{
    return row(type).legacy;
}

std::string_view currentPTSLText(TrackType type)
{
    return row(type).current;
}

std::string_view barePTSLText(TrackType type)
{
    return row(type).bare;
}

std::string_view ptslText(TrackType type, const std::optional<PTSLVersion>& host)
{
    return PTSLVocabulary::usesCurrentSpellings(host) ? currentPTSLText(type) : legacyPTSLText(type);
}

TrackType trackTypeFromPTSL(std::string_view text)
{
    // The prefix says which column can hold the text.
    const auto column = text.starts_with("TType_") ? &Row::current
                        : text.starts_with("TT_")  ? &Row::legacy
                                                   : &Row::bare;
    // Only the chosen column is searched: "TT_Vca" is found in `legacy` at index 5, which is vca.
    // "TT_Foo" is not tried against the other columns and goes on to the fallback.
    const std::optional<TrackType> found = matching(text, column);
    if (found) {
        return *found;
    }
    // "TT_Unknown" is a known text and has already returned `unknown`; only a text without a match
    // gets here.
    ptslLogger().error("TrackType: unrecognized PTSL track type '", sk::log::pub(text), "' — defaulting to Audio");
    return TrackType::audio;
}

} // namespace ptk

sk::coding::Value sk::coding::Codec<ptk::TrackType>::encode(ptk::TrackType type)
{
    return Value(static_cast<std::int64_t>(type));
}

ptk::TrackType sk::coding::Codec<ptk::TrackType>::decode(const Decoder& d)
{
    const auto number = d.decode<std::uint8_t>();
    // 16 is still compLane, while 17 already reads as audio. The test also keeps row() inside its
    // table for decoded values.
    return number < ptk::trackTypeCount ? static_cast<ptk::TrackType>(number) : ptk::TrackType::audio;
}
