/*
 * Translates between the simulator's enumerations and the schema's through constant tables of
 * pairs, searched from either side. The modelValue() overloads read a request and give nothing for
 * a value without a row, which required() then turns into a missing or invalid parameter. The
 * schemaValue() overloads write a reply and fall back to the schema's zero value. Sample rates
 * have no table, because their numbers carry over directly.
 */
#include <ProToolsSimulator/commands/Enumerations.h>

#include <array>
#include <utility>

namespace ptsim {

namespace {

// Scans the rows in order and returns the first match, so a schema value listed twice would read
// as its earlier row. The types and the row count are deduced from the table.
template <class M, class P, std::size_t N>
std::optional<M> modelOf(const std::array<std::pair<M, P>, N>& pairs, P value)
{
    for (const auto& [model, schema] : pairs) {
        if (schema == value) {
            return model;
        }
    }
    return std::nullopt;
}

template <class M, class P, std::size_t N> P schemaOf(const std::array<std::pair<M, P>, N>& pairs, M value)
{
    for (const auto& [model, schema] : pairs) {
        if (model == value) {
            return schema;
        }
    }
    // A model value without a row becomes zero silently, so a new enumerator needs its row in the
    // table before it is sent.
    return P{};
}

// The row count is part of the type: adding a pair means raising it too, and a count set too high
// would leave zero-valued rows that could match.
constexpr std::array<std::pair<TrackType, bodies::TrackType>, 8> trackTypes{{
    {TrackType::audio, bodies::TT_Audio},
    {TrackType::aux, bodies::TT_Aux},
    {TrackType::midi, bodies::TT_Midi},
    {TrackType::instrument, bodies::TT_Instrument},
    {TrackType::master, bodies::TT_Master},
    {TrackType::vca, bodies::TT_Vca},
    {TrackType::basicFolder, bodies::TT_BasicFolder},
    {TrackType::routingFolder, bodies::TT_RoutingFolder},
}};
// Tracks without audio channels report the format's unknown value.
constexpr std::array<std::pair<TrackFormat, bodies::TrackFormat>, 3> trackFormats{{
    {TrackFormat::mono, bodies::TF_Mono},
    {TrackFormat::stereo, bodies::TF_Stereo},
    {TrackFormat::none, bodies::TF_Unknown},
}};
constexpr std::array<std::pair<Timebase, bodies::TrackTimebase>, 2> timebases{{
    {Timebase::samples, bodies::TTB_Samples},
    {Timebase::ticks, bodies::TTB_Ticks},
}};
constexpr std::array<std::pair<TimeType, bodies::TimelineLocationType>, 8> timeTypes{{
    {TimeType::samples, bodies::TLType_Samples},
    {TimeType::ticks, bodies::TLType_Ticks},
    {TimeType::frames, bodies::TLType_Frames},
    {TimeType::minSecs, bodies::TLType_MinSecs},
    {TimeType::timeCode, bodies::TLType_TimeCode},
    {TimeType::barsBeats, bodies::TLType_BarsBeats},
    {TimeType::feetFrames, bodies::TLType_FeetFrames},
    {TimeType::seconds, bodies::TLType_Seconds},
}};
// Used for reading only, and narrower than timeTypes: ticks, frames and seconds have no
// counterpart here.
constexpr std::array<std::pair<TimeType, bodies::TrackOffsetOptions>, 5> offsetTimeTypes{{
    {TimeType::samples, bodies::Samples},
    {TimeType::minSecs, bodies::MinSecs},
    {TimeType::timeCode, bodies::TimeCode},
    {TimeType::barsBeats, bodies::BarsBeats},
    {TimeType::feetFrames, bodies::FeetFrames},
}};
constexpr std::array<std::pair<BitDepth, bodies::BitDepth>, 3> bitDepths{{
    {BitDepth::bit16, bodies::Bit16},
    {BitDepth::bit24, bodies::Bit24},
    {BitDepth::bit32Float, bodies::Bit32Float},
}};
// The file type is read through this table but written through audioFormats, as the schema has a
// separate enumeration for each direction. A new file type needs a row in both.
constexpr std::array<std::pair<SessionFileType, bodies::FileType>, 2> fileTypes{{
    {SessionFileType::wave, bodies::FT_WAVE},
    {SessionFileType::aiff, bodies::FT_AIFF},
}};
constexpr std::array<std::pair<SessionFileType, bodies::SessionAudioFormat>, 2> audioFormats{{
    {SessionFileType::wave, bodies::SAF_WAVE},
    {SessionFileType::aiff, bodies::SAF_AIFF},
}};
constexpr std::array<std::pair<TransportState, bodies::TransportState>, 4> transportStates{{
    {TransportState::stopped, bodies::TS_TransportStopped},
    {TransportState::playing, bodies::TS_TransportPlaying},
    {TransportState::recording, bodies::TS_TransportRecording},
    {TransportState::playingHalfSpeed, bodies::TS_TransportPlayingHalfSpeed},
}};
// Physical outputs and renderers are translated as well, so refusing them is left to the command
// that checks the source, not to the reading of its type.
constexpr std::array<std::pair<MixSourceType, bodies::EM_SourceType>, 4> mixSourceTypes{{
    {MixSourceType::output, bodies::EMSType_Output},
    {MixSourceType::bus, bodies::EMSType_Bus},
    {MixSourceType::physicalOut, bodies::EMSType_PhysicalOut},
    {MixSourceType::renderer, bodies::EMSType_Renderer},
}};

} // namespace

std::optional<TrackType> modelValue(bodies::TrackType value)
{
    return modelOf(trackTypes, value);
}
// TF_Unknown has a row, so it reads as TrackFormat::none and not as an absent value; required()
// would accept it.
std::optional<TrackFormat> modelValue(bodies::TrackFormat value)
{
    return modelOf(trackFormats, value);
}
std::optional<Timebase> modelValue(bodies::TrackTimebase value)
{
    return modelOf(timebases, value);
}
std::optional<TimeType> modelValue(bodies::TimelineLocationType value)
{
    return modelOf(timeTypes, value);
}
std::optional<TimeType> modelValue(bodies::TrackOffsetOptions value)
{
    return modelOf(offsetTimeTypes, value);
}
std::optional<BitDepth> modelValue(bodies::BitDepth value)
{
    return modelOf(bitDepths, value);
}
std::optional<SessionFileType> modelValue(bodies::FileType value)
{
    return modelOf(fileTypes, value);
}
std::optional<MixSourceType> modelValue(bodies::EM_SourceType value)
{
    return modelOf(mixSourceTypes, value);
}

std::optional<int> modelValue(bodies::SampleRate value)
{
    // The schema's rate values are the rates themselves.
    const int hertz = static_cast<int>(value);
    // The floor turns zero, which a member left out holds, into no value: 48000 gives 48000, 0
    // gives nothing. Whether the schema names the number is not tested here.
    return hertz >= 44100 ? std::optional<int>(hertz) : std::nullopt;
}

bodies::TrackType schemaValue(TrackType value)
{
    return schemaOf(trackTypes, value);
}
bodies::TrackFormat schemaValue(TrackFormat value)
{
    return schemaOf(trackFormats, value);
}
bodies::TrackTimebase schemaValue(Timebase value)
{
    return schemaOf(timebases, value);
}
bodies::TimelineLocationType schemaValue(TimeType value)
{
    return schemaOf(timeTypes, value);
}
bodies::BitDepth schemaValue(BitDepth value)
{
    return schemaOf(bitDepths, value);
}
bodies::SessionAudioFormat schemaValue(SessionFileType value)
{
    return schemaOf(audioFormats, value);
}
bodies::TransportState schemaValue(TransportState value)
{
    return schemaOf(transportStates, value);
}

bodies::SampleRate sampleRateValue(int hertz)
{
    // Both tests are needed: IsValid alone would let through a named value below 44100, and the
    // floor alone would cast a rate the schema has no name for.
    return bodies::SampleRate_IsValid(hertz) && hertz >= 44100 ? static_cast<bodies::SampleRate>(hertz)
                                                               : bodies::SR_None;
}

} // namespace ptsim
