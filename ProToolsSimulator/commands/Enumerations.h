#pragma once

#include <ProToolsSimulator/commands/CommandError.h>
#include <ProToolsSimulator/host/Vocabulary.h>
#include <ProToolsSimulator/model/MixSource.h>
#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/model/TimeFormat.h>
#include <ProToolsSimulator/model/Timeline.h>
#include <ProToolsSimulator/model/Track.h>
#include <ProToolsSimulator/schema/bodies.pb.h>

#include <optional>
#include <string>

namespace ptsim {

// The simulator's model values and the schema's enumeration values they stand for. A reading
// gives nothing for a value the simulator does not model.
std::optional<TrackType> modelValue(bodies::TrackType value);
std::optional<TrackFormat> modelValue(bodies::TrackFormat value);
std::optional<Timebase> modelValue(bodies::TrackTimebase value);
std::optional<TimeType> modelValue(bodies::TimelineLocationType value);
std::optional<TimeType> modelValue(bodies::TrackOffsetOptions value); // the notation older hosts take
std::optional<BitDepth> modelValue(bodies::BitDepth value);
std::optional<int> modelValue(bodies::SampleRate value); // hertz
std::optional<SessionFileType> modelValue(bodies::FileType value);
std::optional<MixSourceType> modelValue(bodies::EM_SourceType value);

bodies::TrackType schemaValue(TrackType value);
bodies::TrackFormat schemaValue(TrackFormat value);
bodies::TrackTimebase schemaValue(Timebase value);
bodies::TimelineLocationType schemaValue(TimeType value);
bodies::BitDepth schemaValue(BitDepth value);
bodies::SampleRate sampleRateValue(int hertz); // SR_None for a rate the schema does not name
bodies::SessionAudioFormat schemaValue(SessionFileType value);
bodies::TransportState schemaValue(TransportState value);

// Refusals of a member a command cannot act on: left out (at its zero value), or holding a value
// the simulator does not model, named in the given words.
inline CommandError missingParameter(const std::string& member)
{
    return invalidParameter("Missing required parameter '" + member + "'");
}
template <class E> CommandError invalidValue(E value, const std::string& member, Vocabulary vocabulary)
{
    return invalidParameter("Invalid value '" + spell(value, vocabulary) + "' for parameter '" + member + "'");
}

// The model value of a member a command needs: refused as missing when the member holds its zero
// value (a client leaves such a member out), and as invalid when it holds one the simulator does
// not model.
template <class P, class M> M required(std::optional<M> value, P sent, const std::string& member)
{
    if (value) {
        return *value;
    }
    if (static_cast<int>(sent) == 0) {
        throw missingParameter(member);
    }
    throw invalidValue(sent, member, Vocabulary::current);
}

// An enumeration member a command needs as it is: refused as missing at its zero value, and as
// invalid for a number the enumeration does not name.
template <class E> E requiredOption(E value, const std::string& member)
{
    const bool named = google::protobuf::GetEnumDescriptor<E>()->FindValueByNumber(value) != nullptr;
    return required(value != 0 && named ? std::optional<E>(value) : std::nullopt, value, member);
}

} // namespace ptsim
